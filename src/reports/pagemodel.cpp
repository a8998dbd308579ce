#include "pagemodel.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QMutex>

#include <algorithm>
#include <vector>

namespace divuv::report {

namespace {

const QPaintDevice &measureDevice()
{
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        const int dpm = int(kTextDpi / 0.0254 + 0.5);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return img;
}

double pxToMm(double px)
{
    return px / kTextDpi * 25.4;
}

// The metrics of the few fonts a report uses, made once: building a font and
// its metrics for every item measured is most of the cost of a layout. Kept
// for the whole program (never freed); the lock lets any thread measure.
struct FontMeasure {
    FontSpec spec;
    QFontMetricsF metrics;
    double lineHeightMm;
    // The advance of each character met so far, alone (px).
    mutable QHash<char16_t, double> advances;

    double charAdvance(char16_t c) const
    {
        auto it = advances.constFind(c);
        if (it == advances.cend())
            it = advances.insert(c, metrics.horizontalAdvance(QChar(c)));
        return it.value();
    }
};

QMutex g_measureLock;

QStringList wrapLines(const FontMeasure &m, const QString &text, double widthMm);

template <typename F> auto withMetrics(const FontSpec &font, F &&use)
{
    static auto *const cache = new std::vector<FontMeasure>;
    QMutexLocker lock(&g_measureLock);
    for (const FontMeasure &m : *cache)
        if (m.spec == font)
            return use(m);
    QFontMetricsF fm(font.toQFont(), &measureDevice());
    cache->push_back(FontMeasure{font, fm, pxToMm(fm.lineSpacing()), {}});
    return use(cache->back());
}

} // namespace

QSizeF Paper::sizeMm() const
{
    const QSizeF portrait = size == PaperSize::Letter ? QSizeF(215.9, 279.4) : QSizeF(210.0, 297.0);
    return orientation == Orientation::Landscape ? portrait.transposed() : portrait;
}

QFont FontSpec::toQFont() const
{
    QFont f(family);
    f.setPointSizeF(size);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QStringList Page::texts() const
{
    QStringList out;
    for (const DrawOp &op : ops)
        if (op.kind == DrawOp::Text)
            out << op.text;
    return out;
}

const DrawOp *Page::find(const QString &name) const
{
    for (const DrawOp &op : ops)
        if (op.name == name)
            return &op;
    return nullptr;
}

QList<const DrawOp *> Page::findAll(const QString &name) const
{
    QList<const DrawOp *> out;
    for (const DrawOp &op : ops)
        if (op.name == name)
            out << &op;
    return out;
}

double lineHeightMm(const FontSpec &font)
{
    return withMetrics(font, [](const FontMeasure &m) { return m.lineHeightMm; });
}

double textWidthMm(const FontSpec &font, const QString &text)
{
    return withMetrics(font, [&](const FontMeasure &m) { return pxToMm(m.metrics.horizontalAdvance(text)); });
}

QStringList wrapText(const FontSpec &font, const QString &text, double widthMm)
{
    return withMetrics(font, [&](const FontMeasure &m) { return wrapLines(m, text, widthMm); });
}

namespace {

// Where a paragraph may break: its words (split at each space) and, to guide
// the search for each line's end, an estimate of the width of any stretch of
// it from the advances of its characters alone (no kerning, no shaping).
class Paragraph {
public:
    Paragraph(QStringView text, const FontMeasure &m)
    {
        m_ends.reserve(text.size() / 4 + 1);
        m_advance.reserve(text.size() + 1);
        m_advance.append(0);
        double sum = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c == u' ')
                m_ends.append(i);
            sum += m.charAdvance(c);
            m_advance.append(sum);
        }
        m_ends.append(text.size());
    }

    int words() const { return int(m_ends.size()); }
    // The word's first and one-past-last characters.
    qsizetype start(int word) const { return word == 0 ? 0 : m_ends.at(word - 1) + 1; }
    qsizetype end(int word) const { return m_ends.at(word); }
    double estimate(qsizetype from, qsizetype to) const { return m_advance.at(to) - m_advance.at(from); }

private:
    QList<qsizetype> m_ends;
    QList<double> m_advance;
};

// The first of the candidates lo+1 .. hi-1 that does not fit, hi when all of
// them fit: lo is taken as fitting and hi as not. A candidate's width grows
// with its number, so after a guess (the last one the estimate says fits)
// and its neighbour, the boundary is found by halving.
template <typename Fits> int firstNotFitting(int lo, int hi, int guess, Fits &&fits)
{
    int probes = 0;
    bool lastFit = false;
    while (hi - lo > 1) {
        int p;
        if (probes == 0)
            p = guess;
        else if (probes == 1)
            p = lastFit ? lo + 1 : hi - 1;
        else
            p = lo + (hi - lo) / 2;
        p = std::clamp(p, lo + 1, hi - 1);
        ++probes;
        lastFit = fits(p);
        if (lastFit)
            lo = p;
        else
            hi = p;
    }
    return hi;
}

// Whether a text of Latin letters, digits and punctuation fits on one line
// for its characters' own advances adding up to half the column or less:
// shaping moves a glyph of these by a fraction of its width (kerning), never
// by as much as the glyph, so such a text is not measured at all.
bool plainlyFits(const FontMeasure &m, QStringView text, double limit)
{
    double sum = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x20 || (c >= 0x7f && c < 0xa0) || c > 0x24f)
            return false;
        sum += m.charAdvance(c);
        if (2 * sum > limit)
            return false;
    }
    return 2 * sum <= limit;
}

// Greedy: each line takes words while the line with the next one still fits
// (the first word of a line always goes on it); a piece of a word wider than
// the column is cut after its longest start that fits (one character at
// least). The widths are those of the lines as printed; only the order in
// which candidate lines are measured comes from the estimate, so a line is
// measured a couple of times instead of once per word it holds.
void wrapParagraph(const FontMeasure &m, const QString &para, double limit, QStringList &out)
{
    if (plainlyFits(m, para, limit)) {
        out << para;
        return;
    }
    const Paragraph words(para, m);
    const int n = words.words();
    const auto width = [&](qsizetype from, qsizetype to) {
        return m.metrics.horizontalAdvance(para.mid(from, to - from));
    };
    // The last candidate from `from` whose estimate fits, between lo and hi.
    const auto guessWord = [&](qsizetype from, int lo, int hi) {
        int g = lo + 1;
        while (g + 1 < hi && words.estimate(from, words.end(g + 1)) <= limit)
            ++g;
        return g;
    };

    qsizetype lineStart = 0; // where the line being filled starts
    int first = 0; // the word the line starts in
    bool taken = false; // is the line's first piece (lineStart to the end of `first`) on it yet?
    for (;;) {
        const int lo = taken ? first : first - 1;
        const int stop = firstNotFitting(lo, n, guessWord(lineStart, lo, n),
                                         [&](int w) { return width(lineStart, words.end(w)) <= limit; });
        if (!taken && stop == first) {
            // The line's first piece alone is too wide.
            const qsizetype size = words.end(first) - lineStart;
            if (size <= 1) {
                taken = true; // nothing to cut: it stands alone
                continue;
            }
            qsizetype g = 1;
            while (g + 1 < size && words.estimate(lineStart, lineStart + g + 1) <= limit)
                ++g;
            const int cut =
                firstNotFitting(1, int(size), int(g), [&](int c) { return width(lineStart, lineStart + c) <= limit; }) -
                1;
            out << para.mid(lineStart, cut);
            lineStart += cut;
            continue;
        }
        if (stop == n) {
            out << para.mid(lineStart);
            return;
        }
        out << para.mid(lineStart, words.end(stop - 1) - lineStart);
        first = stop;
        lineStart = words.start(stop);
        taken = false;
    }
}

QStringList wrapLines(const FontMeasure &m, const QString &text, double widthMm)
{
    const double limit = widthMm / 25.4 * kTextDpi;
    QStringList out;
    if (!text.contains(u'\r') && !text.contains(u'\n')) {
        wrapParagraph(m, text, limit, out);
        return out;
    }
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QString &para : normalized.split(u'\n'))
        wrapParagraph(m, para, limit, out);
    return out;
}

} // namespace

} // namespace divuv::report
