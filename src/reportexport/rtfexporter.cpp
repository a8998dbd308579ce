// RTF: the paper of the report, one page of the document per page of the
// report, each row of texts (pagetext.h) a table row across the report's
// columns, a text's cell across the columns its box covers.
// Characters beyond ASCII are written as Unicode with their Windows-1252 byte
// for the readers that want one.

#include "cp1252.h"
#include "exporters.h"
#include "pagetext.h"

#include <cmath>

namespace divuv::report {

namespace {

qint64 twipsOf(double millimetres)
{
    return std::lround(millimetres * 1440.0 / 25.4);
}

QByteArray twips(double millimetres)
{
    return QByteArray::number(twipsOf(millimetres));
}

QByteArray rtfText(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)); // signed 16 bits, as the format has it
            const QByteArray fallback = c.isSurrogate() ? QByteArray("?") : toCp1252(QStringView(&c, 1));
            if (fallback == "?")
                out += '?';
            else
                out += "\\'" + fallback.toHex();
        }
    }
    return out;
}

class RtfExporter : public StagedExporter {
public:
    bool placesInColumns() const override { return true; }

protected:
    bool writeHead() override
    {
        const Paper &p = paper();
        const QSizeF size = p.sizeMm();
        QByteArray head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
                          "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n"
                          "{\\info{\\title " +
            rtfText(title()) + "}}\n";
        head += "\\paperw" + twips(size.width()) + "\\paperh" + twips(size.height()) + "\\margl" + twips(p.left) +
            "\\margr" + twips(p.right) + "\\margt" + twips(p.top) + "\\margb" + twips(p.bottom);
        if (p.orientation == Orientation::Landscape)
            head += "\\landscape";
        head += "\n";
        out().write(head);
        return true;
    }

    bool writePage(const Page &page) override
    {
        const PageGrid grid = gridOf(page);
        QByteArray rtf;
        // The break to the next page in a paragraph of its own between the
        // two pages' tables (a reader drops one left open before a table),
        // 2 twips high: the rows leave that much free at the foot of a page.
        if (pagesWritten() > 0)
            rtf += "\\pard\\plain\\fs2\\sl-2\\slmult0\\page\\par\n";
        if (grid.columnCount() == 0 || grid.rows.isEmpty()) {
            out().write(rtf);
            return true;
        }
        const double left = paper().left;
        // Every row starts at the same place, the left margin or the first
        // column when a text starts left of it, ends at the last column's
        // edge, and its cells (a text's, across the columns of its box; an
        // empty one between two texts) end on the report's column edges: a
        // reader makes the table's columns of the rows' cell edges and
        // stretches the last cell of a row that ends short of the others.
        const double tableLeft = std::min(left, grid.edges.first());
        const bool margin = grid.edges.first() > tableLeft + 0.5;
        // Each row as high as from its top to the next row's on paper (at
        // least its own height), exactly: the document's pages hold what
        // the report's do. Heights are the differences of rounded places,
        // so that no rounding adds up.
        const double top = grid.rows.first().top;
        const double bottom = top + paper().sizeMm().height() - paper().top - paper().bottom - 0.1;
        double y = top; // where the row starts in the document
        for (int r = 0; r < grid.rows.size(); ++r) {
            const GridRow &row = grid.rows.at(r);
            double next = y + row.height;
            if (r + 1 < grid.rows.size())
                next = std::max(next, grid.rows.at(r + 1).top);
            next = std::min(next, bottom);
            // an exact height of 0 would be no height at all: as high as the text
            const qint64 height = std::max<qint64>(1, twipsOf(next - top) - twipsOf(y - top));
            y = std::max(y, next);
            QByteArray defs =
                "\\trowd\\trgaph0\\trleft" + twips(tableLeft - left) + "\\trrh-" + QByteArray::number(height);
            QByteArray cells;
            const auto emptyTo = [&](double x) {
                defs += "\\cellx" + twips(x - left);
                cells += "\\pard\\intbl\\cell\n";
            };
            if (margin)
                emptyTo(grid.edges.first());
            int col = 0;
            for (const GridCell &cell : row.cells) {
                if (col < cell.first)
                    emptyTo(grid.edges.at(cell.first));
                col = cell.first + cell.span;
                defs += "\\cellx" + twips(grid.edges.at(col) - left);
                cells += cellOf(cell.line);
            }
            if (col < grid.columnCount())
                emptyTo(grid.edges.last());
            rtf += defs + "\n" + cells + "\\row\n";
        }
        out().write(rtf);
        return true;
    }

    bool writeTail() override
    {
        out().write("\\pard\\plain\\par\n}\n");
        return true;
    }

private:
    static QByteArray cellOf(const TextLine &line)
    {
        QByteArray c = "\\pard\\intbl";
        c += line.align == Align::Right ? "\\qr" : line.align == Align::Center ? "\\qc" : "\\ql";
        c += "{\\f0\\fs" + QByteArray::number(std::max(2L, std::lround(line.font.size * 2)));
        if (line.font.bold)
            c += "\\b";
        if (line.font.italic)
            c += "\\i";
        return c + ' ' + rtfText(line.text) + "}\\cell\n";
    }
};

} // namespace

std::unique_ptr<PageExporter> makeRtfExporter()
{
    return std::make_unique<RtfExporter>();
}

} // namespace divuv::report
