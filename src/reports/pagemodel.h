#pragma once
// The laid-out report: pages of drawing operations positioned in millimetres
// from the paper's top-left corner. Tests read it; the renderer paints it.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "money.h"

namespace divuv::report {

enum class PaperSize { A4, Letter };
enum class Orientation { Portrait, Landscape };

struct Paper {
    PaperSize size = PaperSize::A4;
    Orientation orientation = Orientation::Portrait;
    // Margins in millimetres.
    double left = 6.35;
    double top = 6.35;
    double right = 6.35;
    double bottom = 6.35;

    // Paper size in millimetres, turned for landscape.
    QSizeF sizeMm() const;
    // Width between the left and right margins.
    double contentWidth() const { return sizeMm().width() - left - right; }
};

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double size = 8.0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    QFont toQFont() const;
    bool operator==(const FontSpec &) const = default;
};

enum class Align { Left, Center, Right };

struct DrawOp {
    enum Kind { Text, Line, Rect, Image };
    Kind kind = Text;
    QString name; // the item that produced it (may be empty)
    QRectF rect; // mm; a line runs from rect.topLeft() to rect.bottomRight()
    QString text; // Text: its lines joined by '\n', already wrapped
    FontSpec font;
    Align align = Align::Left;
    double lineHeight = 0; // mm between the tops of two text lines
    QColor color = Qt::black;
    QColor fill; // Rect (and a text background) when valid
    double penWidth = 0; // mm; Line and Rect border (0: no border)
    QImage image;
    bool keepAspect = true;
    // Text printed from an amount through a number mask (reportformat.h):
    // the exports that hold numbers write the amount as one, shown through
    // the mask.
    bool hasAmount = false;
    Money amount;
    QString mask;
};

struct Page {
    QSizeF size; // mm
    QList<DrawOp> ops;

    // Texts of the page in drawing order.
    QStringList texts() const;
    // The first operation drawn by the item called name, or nullptr.
    const DrawOp *find(const QString &name) const;
    QList<const DrawOp *> findAll(const QString &name) const;
};

struct Document {
    QString title;
    Paper paper;
    QList<Page> pages;

    int pageCount() const { return int(pages.size()); }
};

// Text measurement shared by the layout: one fixed resolution, so the
// page model does not depend on the device it will be painted on. A font's
// advances depend on its size in pixels (hinting rounds them): the texts are
// drawn with their font at this resolution too (reportrender.h), so a line
// takes on every device the room it was measured to take.
constexpr double kTextDpi = 1200.0;
double lineHeightMm(const FontSpec &font);
double textWidthMm(const FontSpec &font, const QString &text);
// Breaks text into lines no wider than widthMm (on spaces when possible;
// explicit line breaks are kept).
QStringList wrapText(const FontSpec &font, const QString &text, double widthMm);

} // namespace divuv::report
