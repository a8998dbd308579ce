// RTF: the paper of the report, one page of the document per page of the
// report, each row of texts (pagetext.h) a table row whose cells start where
// the texts start on paper. Characters beyond ASCII are written as Unicode
// with their Windows-1252 byte for the readers that want one.

#include "cp1252.h"
#include "exporters.h"
#include "pagetext.h"

#include <cmath>

namespace divuv::report {

namespace {

QByteArray twips(double millimetres)
{
    return QByteArray::number(qint64(std::lround(millimetres * 1440.0 / 25.4)));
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
        if (pagesWritten() > 0)
            rtf += "\\pard\\plain\\page\n";
        const double left = paper().left;
        const double right = page.size.width() - paper().right;
        // Every row of the page starts at the same place, the left margin or
        // the page's first column when a text starts left of it: a reader
        // draws the rows of a table from one left edge (LibreOffice takes
        // no row's own indent), so a row's first text that starts further
        // right has an empty cell before it.
        const double tableLeft = grid.columns.isEmpty() ? left : std::min(left, grid.columns.first());
        for (const GridRow &row : grid.rows) {
            // The row's cells: a text's cell runs from its column to the next
            // text's column (a right-aligned or centred one ends with its box);
            // the space between two becomes an empty cell.
            QByteArray defs = "\\trowd\\trgaph0\\trleft" + twips(tableLeft - left);
            QByteArray cells;
            double cursor = tableLeft;
            for (int i = 0; i < row.cells.size(); ++i) {
                const GridCell &cell = row.cells.at(i);
                const double start = std::max(cursor, grid.columns.at(cell.column));
                if (start > cursor + 0.5) {
                    defs += "\\cellx" + twips(start - left);
                    cells += "\\pard\\intbl\\cell\n";
                }
                const double next = i + 1 < row.cells.size() ? grid.columns.at(row.cells.at(i + 1).column) : right;
                double end = next;
                if (cell.line.align != Align::Left)
                    end = std::min(next, std::max(cell.line.rect.right(), start + 1.0));
                end = std::max(end, start + 1.0);
                defs += "\\cellx" + twips(end - left);
                cells += cellOf(cell.line);
                cursor = end;
            }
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
