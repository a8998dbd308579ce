#include "pagemodel.h"

#include <QFontMetricsF>
#include <QImage>
#include <QMutex>

#include <vector>

namespace divuv::report {

namespace {

constexpr double kMeasureDpi = 1200.0;

const QPaintDevice &measureDevice()
{
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        const int dpm = int(kMeasureDpi / 0.0254 + 0.5);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return img;
}

double pxToMm(double px)
{
    return px / kMeasureDpi * 25.4;
}

// The metrics of the few fonts a report uses, made once: building a font and
// its metrics for every item measured is most of the cost of a layout. Kept
// for the whole program (never freed); the lock lets any thread measure.
struct FontMeasure {
    FontSpec spec;
    QFontMetricsF metrics;
    double lineHeightMm;
};

QMutex g_measureLock;

QStringList wrapLines(const QFontMetricsF &fm, const QString &text, double widthMm);

template <typename F> auto withMetrics(const FontSpec &font, F &&use)
{
    static auto *const cache = new std::vector<FontMeasure>;
    QMutexLocker lock(&g_measureLock);
    for (const FontMeasure &m : *cache)
        if (m.spec == font)
            return use(m);
    QFontMetricsF fm(font.toQFont(), &measureDevice());
    cache->push_back(FontMeasure{font, fm, pxToMm(fm.lineSpacing())});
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
    return withMetrics(font, [&](const FontMeasure &m) { return wrapLines(m.metrics, text, widthMm); });
}

namespace {

QStringList wrapLines(const QFontMetricsF &fm, const QString &text, double widthMm)
{
    const double limit = widthMm / 25.4 * kMeasureDpi;
    QStringList out;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QString &para : normalized.split(u'\n')) {
        QString line;
        const QStringList words = para.split(u' ');
        for (int w = 0; w < words.size(); ++w) {
            const QString candidate = w == 0 ? words.at(w) : line + u' ' + words.at(w);
            if (w == 0 || fm.horizontalAdvance(candidate) <= limit) {
                line = candidate;
            } else {
                out << line;
                line = words.at(w);
            }
            // A single word wider than the column is cut where it no longer fits.
            while (fm.horizontalAdvance(line) > limit && line.size() > 1) {
                int cut = int(line.size()) - 1;
                while (cut > 1 && fm.horizontalAdvance(line.left(cut)) > limit)
                    --cut;
                out << line.left(cut);
                line = line.mid(cut);
            }
        }
        out << line;
    }
    return out;
}

} // namespace

} // namespace divuv::report
