// Excel: one sheet holding the pages one below the other, a blank row between
// two, each page's texts in its rows and the report's columns (pagetext.h),
// bold where the page prints them bold; an amount is a number shown through
// the report's mask. The columns are as wide as on paper.
// Written by the workbooks' streamed sheet (xlsxsheet.h), which keeps a few
// rows in memory whatever the size of the report.

#include "exporters.h"
#include "pagetext.h"
#include "xlsxsheet.h"

namespace divuv::report {

namespace {

// A report's number mask (reportformat.h) as the spreadsheet's number format:
// the same digits, separators and sections; literal text quoted. An empty
// mask prints an amount with two decimals.
QString sheetFormat(const QString &mask)
{
    if (mask.isEmpty())
        return QStringLiteral("0.00");
    QString out;
    QString literal;
    const auto flush = [&] {
        if (!literal.isEmpty())
            out += u'"' + literal + u'"';
        literal.clear();
    };
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == u'"' || c == u'\'') {
            qsizetype end = mask.indexOf(c, i + 1);
            if (end < 0)
                end = mask.size();
            literal += mask.mid(i + 1, end - i - 1).remove(u'"');
            i = end;
        } else if (QStringView(u"0#.,;-+() ").contains(c)) {
            flush();
            out += c;
        } else {
            literal += c;
        }
    }
    flush();
    return out;
}

class XlsxExporter : public PageExporter {
public:
    bool placesInColumns() const override { return true; }

    bool begin(const QString &target, const QString &, const Paper &) override
    {
        m_written.clear();
        m_row = 0;
        m_pages = 0;
        m_sheet = std::make_unique<XlsxSheet>();
        QString error;
        if (!m_sheet->open(target, &error))
            return fail(error);
        return true;
    }

    bool addPage(const Page &page) override
    {
        if (!m_sheet || !m_sheet->isOpen())
            return false;
        const PageGrid grid = gridOf(page);
        if (m_pages == 0) {
            for (int c = 0; c < grid.columnCount(); ++c)
                m_sheet->setColumn(c, std::max(1.0, grid.columnWidth(c) / kSheetMmPerCharacter));
        } else {
            ++m_row; // a blank row between two pages
        }
        for (const GridRow &row : grid.rows) {
            for (const GridCell &cell : row.cells) {
                const XlsxSheet::Style style = cell.line.font.bold ? XlsxSheet::Bold : XlsxSheet::Plain;
                if (cell.line.hasAmount)
                    m_sheet->writeNumber(m_row, cell.column, cell.line.amount, sheetFormat(cell.line.mask), style);
                else
                    m_sheet->writeString(m_row, cell.column, cell.line.text, style);
            }
            ++m_row;
        }
        ++m_pages;
        return true;
    }

    bool finish() override
    {
        QString error;
        if (!m_sheet || !m_sheet->commit(&error))
            return fail(error);
        m_written = {m_sheet->target()};
        return true;
    }

    void discard() override
    {
        if (m_sheet)
            m_sheet->discard();
    }

private:
    std::unique_ptr<XlsxSheet> m_sheet;
    int m_row = 0;
    int m_pages = 0;
};

} // namespace

std::unique_ptr<PageExporter> makeXlsxExporter()
{
    return std::make_unique<XlsxExporter>();
}

} // namespace divuv::report
