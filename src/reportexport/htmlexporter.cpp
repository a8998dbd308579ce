// HTML and XHTML: one table per page, the page's texts in its rows and the
// report's columns (pagetext.h), the columns as wide as on paper, a text
// across the columns its box covers. The XHTML file is
// well-formed XML (XHTML 1.0 Strict); the HTML file is HTML5. Both UTF-8.

#include "exporters.h"
#include "pagetext.h"

namespace divuv::report {

namespace {

// toHtmlEscaped turns <, >, & and " into entities before the text is encoded as UTF-8.
QByteArray escaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

// One decimal place: 25.44 gives "25.4mm".
QByteArray mm(double v)
{
    return QByteArray::number(v, 'f', 1) + "mm";
}

class MarkupExporter : public StagedExporter {
public:
    bool placesInColumns() const override { return true; }

protected:
    explicit MarkupExporter(bool xhtml) : m_xhtml(xhtml) {}

    // The XHTML head needs the XML declaration, the Strict doctype and the xmlns; HTML5 needs only
    // the short doctype. The self-closed meta suits both. white-space: pre keeps each text's
    // spaces, and the one-letter classes are the ones that cellOf sets.
    bool writeHead() override
    {
        QByteArray head;
        if (m_xhtml) {
            head += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
                    "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"pt-BR\" lang=\"pt-BR\">\n"
                    "<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\n";
        } else {
            head += "<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\" />\n";
        }
        head += "<title>" + escaped(title()) +
            "</title>\n"
            "<style type=\"text/css\">\n"
            "body { font-family: Arial, Helvetica, sans-serif; }\n"
            "div.pagina { page-break-after: always; margin-bottom: 10mm; }\n"
            "table { border-collapse: collapse; table-layout: fixed; }\n"
            "td { padding: 0; vertical-align: top; white-space: pre; font-size: 8pt; }\n"
            "td.d { text-align: right; }\n"
            "td.c { text-align: center; }\n"
            "td.n { font-weight: bold; }\n"
            "td.i { font-style: italic; }\n"
            "</style>\n</head>\n<body>\n";
        out().write(head);
        return true;
    }

    bool writePage(const Page &page) override
    {
        const PageGrid grid = gridOf(page);
        // A page without rows still gets its empty div, so the page breaks and the page count
        // follow the report.
        QByteArray html = "<div class=\"pagina\">\n";
        if (!grid.rows.isEmpty()) {
            html += "<table>\n<colgroup>";
            for (int c = 0; c < grid.columnCount(); ++c)
                html += "<col style=\"width:" + mm(grid.columnWidth(c)) + "\" />";
            html += "</colgroup>\n";
            for (const GridRow &row : grid.rows) {
                html += "<tr>";
                // the columns between two texts in one empty cell
                const auto empty = [&html](int span) {
                    html += span > 1 ? "<td colspan=\"" + QByteArray::number(span) + "\"></td>" : "<td></td>";
                };
                // next is the first column not yet written. Take 7 columns with cells at column 1
                // spanning 2 and at column 5 spanning 1. The row becomes an empty td, the first
                // text with colspan 2, an empty td with colspan 2, the second text and a final
                // empty td. This expects row.cells ordered by first and not overlapping.
                int next = 0;
                for (const GridCell &cell : row.cells) {
                    if (next < cell.first)
                        empty(cell.first - next);
                    html += cellOf(cell.line, cell.span);
                    next = cell.first + cell.span;
                }
                if (next < grid.columnCount())
                    empty(grid.columnCount() - next);
                html += "</tr>\n";
            }
            html += "</table>\n";
        }
        html += "</div>\n";
        out().write(html);
        return true;
    }

    bool writeTail() override
    {
        out().write("</body>\n</html>\n");
        return true;
    }

private:
    // Left alignment adds no class. 8 pt is the stylesheet's td size, so only other sizes get an
    // inline style; 10.5 becomes "10.5pt".
    static QByteArray cellOf(const TextLine &line, int span)
    {
        QByteArrayList classes;
        if (line.align == Align::Right)
            classes << "d";
        else if (line.align == Align::Center)
            classes << "c";
        if (line.font.bold)
            classes << "n";
        if (line.font.italic)
            classes << "i";
        QByteArray td = "<td";
        if (span > 1)
            td += " colspan=\"" + QByteArray::number(span) + '"';
        if (!classes.isEmpty())
            td += " class=\"" + classes.join(' ') + '"';
        if (line.font.size != 8.0)
            td += " style=\"font-size:" + QByteArray::number(line.font.size, 'g', 4) + "pt\"";
        return td + '>' + escaped(line.text) + "</td>";
    }

    bool m_xhtml;
};

// The two formats differ only in the flag that chooses the head.
class HtmlExporter : public MarkupExporter {
public:
    HtmlExporter() : MarkupExporter(false) {}
};

class XhtmlExporter : public MarkupExporter {
public:
    XhtmlExporter() : MarkupExporter(true) {}
};

} // namespace

std::unique_ptr<PageExporter> makeHtmlExporter()
{
    return std::make_unique<HtmlExporter>();
}

std::unique_ptr<PageExporter> makeXhtmlExporter()
{
    return std::make_unique<XhtmlExporter>();
}

} // namespace divuv::report
