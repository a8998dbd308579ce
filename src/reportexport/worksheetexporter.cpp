// The DOS spreadsheets: Lotus 1-2-3 release 2 (.wk1) and Quattro Pro (.wq1),
// the same records under a different first one. One sheet holds the pages one
// below the other, a blank row between two, each page's texts as labels in
// its rows and the report's columns (pagetext.h), the columns as wide as on
// paper.
//
// Records: a 16-bit code, a 16-bit length, the data (little-endian). BOF
// (the version), RANGE (the cells used, filled in at the end), COLW1 (a
// column's width), LABEL, FORMULA, EOF. A sheet holds 8,192 rows and 256
// columns, a label 240 characters: a longer text goes on in the next
// columns, a report beyond the sheet is refused (the file is not written)
// rather than cut.
//
// A label is its format byte, column, row, alignment prefix and text (a
// Quattro Pro label has its length in a byte after the prefix) and a NUL.
// The texts are in code page 437: the files declare none, and that is the
// one spreadsheet readers take (a letter it lacks loses its accent).
//
// An amount is a formula of one constant, the amount, in the display format
// nearest to the report's mask (fixed, or with thousands grouping; its
// decimals), and no stored result: the reader computes it when it opens the
// sheet. A stored number would not do: LibreOffice passes a stored value on
// with eight significant digits (2.742.247,26 shows as 2.742.247,30), while
// it computes a formula's constant whole.

#include "doscodepage.h"
#include "exporters.h"
#include "pagetext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace divuv::report {

namespace {

constexpr int kMaxRows = 8192;
constexpr int kMaxColumns = 256;
constexpr int kMaxLabel = 240;
constexpr int kRangeOffset = 10; // the RANGE record's data: after BOF (6 bytes) and its own code and length

enum Record : quint16 {
    Bof = 0x0000,
    Eof = 0x0001,
    Range = 0x0006,
    ColumnWidth = 0x0008,
    Label = 0x000F,
    Formula = 0x0010,
};

// Formula codes: a constant (8 bytes of IEEE double follow), the end.
constexpr char kConstant = 0x00;
constexpr char kEnd = 0x03;

// The format byte of an amount shown through mask: protected (as the
// sheet's default), fixed or with thousands grouping ("comma"), and the
// decimals of the mask's first section.
char formatByte(const QString &mask)
{
    const QString first = mask.isEmpty() ? QStringLiteral("0.00") : mask.section(u';', 0, 0);
    const qsizetype point = first.indexOf(u'.');
    int decimals = 0;
    if (point >= 0)
        for (qsizetype i = point + 1; i < first.size() && (first.at(i) == u'0' || first.at(i) == u'#'); ++i)
            ++decimals;
    const bool grouped = first.left(point < 0 ? first.size() : point).contains(u',');
    return char(0x80 | (grouped ? 0x40 : 0x00) | std::min(decimals, 15));
}

class WorksheetExporter : public StagedExporter {
public:
    bool placesInColumns() const override { return true; }

protected:
    // quattro: the labels carry their length, the formulas a header of theirs.
    WorksheetExporter(quint16 version, QString program, bool quattro)
        : m_version(version), m_program(std::move(program)), m_quattro(quattro)
    {
    }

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
            for (int c = 0; c < grid.columnCount() && c < kMaxColumns; ++c) {
                QByteArray w;
                put16(w, quint16(c));
                w += char(std::clamp(int(std::lround(grid.columnWidth(c) / kSheetMmPerCharacter)), 1, 240));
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
            const auto beyondColumns = [this] {
                return fail(
                    cannotWrite(target(),
                                QStringLiteral("o relatório passa das %1 colunas que uma planilha do %2 comporta")
                                    .arg(kMaxColumns)
                                    .arg(m_program)));
            };
            for (const GridCell &cell : row.cells) {
                if (cell.line.hasAmount) {
                    if (cell.column >= kMaxColumns)
                        return beyondColumns();
                    formula(cell.column, cell.line.amount, cell.line.mask);
                    m_lastColumn = std::max(m_lastColumn, cell.column);
                    continue;
                }
                const QByteArray bytes = toCp437(cell.line.text);
                int col = cell.column;
                for (qsizetype at = 0; at < bytes.size(); at += kMaxLabel, ++col) {
                    if (col >= kMaxColumns)
                        return beyondColumns();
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
        if (m_quattro)
            d += char(text.size());
        d += text;
        d += '\0';
        record(Label, d);
    }

    // The amount as a formula of its constant, with no stored result (0).
    void formula(int col, Money amount, const QString &mask)
    {
        // the one double of the export: the amount as the format holds numbers
        const double value = amount.toDouble();
        quint64 bits = 0;
        static_assert(sizeof bits == sizeof value);
        std::memcpy(&bits, &value, sizeof bits);
        QByteArray code;
        code += kConstant;
        for (int i = 0; i < 8; ++i)
            code += char((bits >> (8 * i)) & 0xFF);
        code += kEnd;
        if (m_quattro) {
            // where the list of the cells the formula refers to starts, and
            // where its ranges start: at the end, as it has none
            const quint16 size = quint16(4 + code.size());
            QByteArray head;
            put16(head, size);
            put16(head, size);
            code.prepend(head);
        }
        QByteArray d;
        d += formatByte(mask);
        put16(d, quint16(col));
        put16(d, quint16(m_row));
        d += QByteArray(8, '\0');
        put16(d, quint16(code.size()));
        d += code;
        record(Formula, d);
    }

    quint16 m_version;
    QString m_program;
    bool m_quattro;
    int m_row = 0;
    int m_lastColumn = 0;
};

class LotusExporter : public WorksheetExporter {
public:
    LotusExporter() : WorksheetExporter(0x0406, QStringLiteral("Lotus 1-2-3"), false) {}
};

class QuattroExporter : public WorksheetExporter {
public:
    QuattroExporter() : WorksheetExporter(0x5120, QStringLiteral("Quattro Pro"), true) {}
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
