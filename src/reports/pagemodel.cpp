#include "pagemodel.h"

#include <QFontMetricsF>
#include <QImage>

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
    QFontMetricsF fm(font.toQFont(), &measureDevice());
    return pxToMm(fm.lineSpacing());
}

double textWidthMm(const FontSpec &font, const QString &text)
{
    QFontMetricsF fm(font.toQFont(), &measureDevice());
    return pxToMm(fm.horizontalAdvance(text));
}

QStringList wrapText(const FontSpec &font, const QString &text, double widthMm)
{
    QFontMetricsF fm(font.toQFont(), &measureDevice());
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

} // namespace divuv::report
