// The DOS spreadsheets: Lotus 1-2-3 release 2 (.wk1) and Quattro Pro (.wq1),
// the same records under a different first one. One sheet holds the pages one
// below the other, a blank row between two, each page's texts as labels in
// its rows and columns (pagetext.h); the columns take the widths of the first
// page's. Labels are in code page 850.
//
// Records: a 16-bit code, a 16-bit length, the data (little-endian). BOF
// (the version), RANGE (the cells used, filled in at the end), COLW1 (a
// column's width), LABEL (format, column, row, alignment prefix, text, NUL),
// EOF. A sheet holds 8,192 rows and 256 columns, a label 240 characters: a
// longer text goes on in the next columns, a report beyond the sheet is
// refused (the file is not written) rather than cut.

#include "cp850.h"
#include "exporters.h"
#include "pagetext.h"

#include <QtEndian>

#include <cmath>

namespace divuv::report {

namespace {

constexpr int kMaxRows = 8192;
constexpr int kMaxColumns = 256;
constexpr int kMaxLabel = 240;
constexpr int kRangeOffset = 10; // the RANGE record's data: after BOF (6 bytes) and its own code and length

enum Record : quint16 { Bof = 0x0000, Eof = 0x0001, Range = 0x0006, ColumnWidth = 0x0008, Label = 0x000F };

class WorksheetExporter : public StagedExporter {
protected:
    WorksheetExporter(quint16 version, QString program) : m_version(version), m_program(std::move(program)) {}

    bool writeHead() override
    {
        m_row = 0;
        m_lastColumn = 0;
        QByteArray bof;
        put16(bof, m_version);
        record(Bof, bof);
        record(Range, QByteArray(8, '\0')); // filled in by writeTail()
        return true;
    }

    bool writePage(const Page &page) override
    {
        const PageGrid grid = gridOf(page);
        if (pagesWritten() == 0) {
            const double right = page.size.width() - paper().right;
            for (int c = 0; c < grid.columns.size() && c < kMaxColumns; ++c) {
                QByteArray w;
                put16(w, quint16(c));
                w += char(std::clamp(int(std::lround(grid.columnWidth(c, right) / kSheetMmPerCharacter)), 1, 240));
                record(ColumnWidth, w);
            }
        } else {
            ++m_row; // a blank row between two pages
        }
        for (const GridRow &row : grid.rows) {
            if (m_row >= kMaxRows)
                return fail(
                    cannotWrite(target(),
                                QStringLiteral("o relatório passa das %1 linhas que uma planilha do %2 comporta")
                                    .arg(QStringLiteral("8.192"), m_program)));
            for (const GridCell &cell : row.cells) {
                const QByteArray bytes = toCp850(cell.line.text);
                int col = cell.column;
                for (qsizetype at = 0; at < bytes.size(); at += kMaxLabel, ++col) {
                    if (col >= kMaxColumns)
                        return fail(cannotWrite(
                            target(),
                            QStringLiteral("o relatório passa das %1 colunas que uma planilha do %2 comporta")
                                .arg(kMaxColumns)
                                .arg(m_program)));
                    label(col, cell.line.align, bytes.mid(at, kMaxLabel));
                    m_lastColumn = std::max(m_lastColumn, col);
                }
            }
            ++m_row;
        }
        return true;
    }

    bool writeTail() override
    {
        record(Eof, {});
        QByteArray range;
        put16(range, 0);
        put16(range, 0);
        put16(range, quint16(m_lastColumn));
        put16(range, quint16(std::max(0, m_row - 1)));
        const qint64 end = out().pos();
        if (!out().seek(kRangeOffset) || out().write(range) != range.size() || !out().seek(end))
            return fail(cannotWrite(target(), out().errorString()));
        return true;
    }

private:
    static void put16(QByteArray &b, quint16 v)
    {
        b += char(v & 0xFF);
        b += char(v >> 8);
    }

    void record(quint16 code, const QByteArray &data)
    {
        QByteArray r;
        put16(r, code);
        put16(r, quint16(data.size()));
        out().write(r + data);
    }

    void label(int col, Align align, const QByteArray &text)
    {
        QByteArray d;
        d += char(0xFF); // the sheet's default format
        put16(d, quint16(col));
        put16(d, quint16(m_row));
        d += align == Align::Right ? '"' : align == Align::Center ? '^' : '\'';
        d += text;
        d += '\0';
        record(Label, d);
    }

    quint16 m_version;
    QString m_program;
    int m_row = 0;
    int m_lastColumn = 0;
};

class LotusExporter : public WorksheetExporter {
public:
    LotusExporter() : WorksheetExporter(0x0406, QStringLiteral("Lotus 1-2-3")) {}
};

class QuattroExporter : public WorksheetExporter {
public:
    QuattroExporter() : WorksheetExporter(0x5120, QStringLiteral("Quattro Pro")) {}
};

} // namespace

std::unique_ptr<PageExporter> makeLotusExporter()
{
    return std::make_unique<LotusExporter>();
}

std::unique_ptr<PageExporter> makeQuattroExporter()
{
    return std::make_unique<QuattroExporter>();
}

} // namespace divuv::report
