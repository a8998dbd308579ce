#include "xlsxsheet.h"

#include "syserror.h"
#include "zipwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace divuv {

namespace {

// A sheet's limits.
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;

// The cell styles of styles.xml, by index.
enum StyleIndex { DefaultStyle = 0, BoldStyle = 1, DateStyle = 2, MoneyStyle = 3 };

const char ContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "</Types>";

const char PackageRelations[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/>"
    "</Relationships>";

const char Workbook[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<bookViews><workbookView xWindow=\"240\" yWindow=\"15\" windowWidth=\"16095\" windowHeight=\"9660\"/>"
    "</bookViews>"
    "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
    "</workbook>";

const char WorkbookRelations[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/>"
    "</Relationships>";

// styles.xml: the cell styles in StyleIndex order (plain, bold, date,
// amount), then one per number style the cells asked for (XlsxSheet::
// writeNumber), in the order they were first asked for.
std::string stylesXml(const std::vector<std::pair<std::string, bool>> &numberStyles)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    // The number formats, each once, from 164 on.
    std::vector<std::string> formats{"dd/mm/yyyy", "#,##0.00"};
    std::vector<size_t> formatOf;
    for (const auto &[code, bold] : numberStyles) {
        const auto at = std::find(formats.begin(), formats.end(), code);
        formatOf.push_back(size_t(at - formats.begin()));
        if (at == formats.end())
            formats.push_back(code);
    }
    xml += "<numFmts count=\"" + std::to_string(formats.size()) + "\">";
    for (size_t i = 0; i < formats.size(); ++i) {
        xml += "<numFmt numFmtId=\"" + std::to_string(164 + i) + "\" formatCode=\"";
        for (const char ch : formats[i]) {
            switch (ch) {
            case '"':
                xml += "&quot;";
                break;
            case '&':
                xml += "&amp;";
                break;
            case '<':
                xml += "&lt;";
                break;
            case '>':
                xml += "&gt;";
                break;
            default:
                xml += ch;
            }
        }
        xml += "\"/>";
    }
    xml += "</numFmts>"
           "<fonts count=\"2\">"
           "<font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
           "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
           "</fonts>"
           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    xml += "<cellXfs count=\"" + std::to_string(4 + numberStyles.size()) + "\">";
    xml += "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
           "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
           "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
           "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>";
    for (size_t i = 0; i < numberStyles.size(); ++i) {
        const bool bold = numberStyles[i].second;
        xml += "<xf numFmtId=\"" + std::to_string(164 + formatOf[i]) + "\" fontId=\"" + (bold ? "1" : "0") +
            "\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"" + (bold ? " applyFont=\"1\"" : "") +
            "/>";
    }
    xml += "</cellXfs>"
           "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
           "<dxfs count=\"0\"/>"
           "<tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" defaultPivotStyle=\"PivotStyleLight16\"/>"
           "</styleSheet>";
    return xml;
}

const char SheetHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                         "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
                         "<sheetFormatPr defaultRowHeight=\"15\"/>";

const char SheetTail[] = "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
                         "header=\"0.3\" footer=\"0.3\"/></worksheet>";

// A column width as the spreadsheet stores it: the characters asked for plus
// the cell's margins, in whole pixels of Calibri 11's digit (7 pixels, 5 of
// margin), in 1/256ths of a character.
double storedWidth(double width)
{
    constexpr double digit = 7, margin = 5;
    const int pixels = width < 1 ? int(width * (digit + margin) + 0.5) : int(width * digit + 0.5) + int(margin);
    return int(pixels / digit * 256.0) / 256.0;
}

// Excel's day number of a date from 1 January 1900 (which counts the
// 29 February 1900 that never was); -1 before.
qint64 excelDay(const QDate &date)
{
    static const qint64 before1900 = QDate(1899, 12, 31).toJulianDay();
    static const qint64 march1900 = QDate(1900, 3, 1).toJulianDay();
    const qint64 jd = date.toJulianDay();
    if (jd <= before1900)
        return -1;
    return jd - before1900 + (jd >= march1900 ? 1 : 0);
}

} // namespace

// One call to make on the sheet. A text is kept in its batch's buffer.
struct XlsxSheet::Cell {
    enum Kind : quint8 { Width, Text, Integer, Amount, Date };
    int row = 0;
    int col = 0;
    Kind kind = Text;
    bool bold = false;
    int style = MoneyStyle; // Amount: its cell style
    double width = 0;
    qint64 number = 0; // Integer: the value; Amount: ticks; Date: the day number
    size_t textAt = 0; // Text: where in the batch's texts, and how long
    size_t textSize = 0;
};

// The workbook's zip, fed from a queue of batches of cells by a thread of its
// own. Batches are recycled, and a cell's text is copied into its batch's
// buffer: after the first few batches nothing is allocated for a cell, and
// nothing the caller allocated is freed by the writer's thread.
class XlsxSheet::Writer {
public:
    explicit Writer(int fd) : m_zip(fd)
    {
        reserve(m_fill);
        m_xml.reserve(FlushBytes + 64 * 1024);
        m_thread = std::thread([this] { run(); });
    }

    ~Writer() { stop(false); }

    Cell &add()
    {
        if (m_fill.cells.size() >= BatchCells || m_fill.text.size() >= BatchText)
            hand();
        return m_fill.cells.emplace_back();
    }

    // A text cell's characters, after add().
    void setText(Cell &c, const QString &text)
    {
        c.textAt = m_fill.text.size();
        c.textSize = size_t(text.size());
        m_fill.text.append(reinterpret_cast<const char16_t *>(text.constData()), c.textSize);
    }

    // Ends the thread: with write, after every queued cell is in the zip and
    // the zip is complete (its styles numberStyles); without, dropping what
    // is still queued.
    void stop(bool write, const std::vector<std::pair<std::string, bool>> &numberStyles = {})
    {
        if (!m_thread.joinable())
            return;
        if (write && !m_fill.cells.empty())
            hand();
        {
            std::lock_guard lock(m_mutex);
            m_numberStyles = numberStyles;
            m_closing = true;
            m_complete = write;
            if (!write)
                m_queue.clear();
        }
        m_changed.notify_all();
        m_thread.join();
        m_fill.clear();
    }

    // After stop(true): the system error of the zip (0: none) and whether a
    // row went beyond the sheet's last.
    int errorCode() const { return m_zip.errorCode(); }
    bool overflowed() const { return m_overflow; }

private:
    struct Batch {
        std::vector<Cell> cells;
        std::u16string text; // the texts of the cells, one after another
        void clear()
        {
            cells.clear();
            text.clear();
        }
    };

    // Cells per batch (and characters of text, for long texts), and batches
    // waiting at most: the rows held in memory stay a few thousand whatever
    // the size of the workbook.
    static constexpr size_t BatchCells = 4096;
    static constexpr size_t BatchText = size_t(1) << 16;
    static constexpr size_t MaxQueued = 16;

    static void reserve(Batch &b)
    {
        b.cells.reserve(BatchCells);
        b.text.reserve(BatchText);
    }
    // XML gathered before it goes to the zip.
    static constexpr size_t FlushBytes = size_t(1) << 20;

    void hand()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_queue.size() < MaxQueued; });
        m_queue.push_back(std::move(m_fill));
        m_fill = Batch();
        if (!m_spare.empty()) {
            m_fill = std::move(m_spare.back());
            m_spare.pop_back();
        } else {
            reserve(m_fill);
        }
        lock.unlock();
        m_changed.notify_all();
    }

    void run()
    {
        for (const auto &[name, text] : {std::pair{"[Content_Types].xml", ContentTypes},
                                         {"_rels/.rels", PackageRelations},
                                         {"xl/workbook.xml", Workbook},
                                         {"xl/_rels/workbook.xml.rels", WorkbookRelations}})
            m_zip.add(name, QByteArray::fromRawData(text, qsizetype(qstrlen(text))));
        m_zip.begin("xl/worksheets/sheet1.xml");
        m_xml.append(SheetHead);
        for (;;) {
            Batch batch;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return !m_queue.empty() || m_closing; });
                if (m_queue.empty())
                    break;
                batch = std::move(m_queue.front());
                m_queue.pop_front();
            }
            m_changed.notify_all();
            for (const Cell &c : batch.cells)
                put(c, batch.text);
            batch.clear();
            std::lock_guard lock(m_mutex);
            m_spare.push_back(std::move(batch));
        }
        {
            std::lock_guard lock(m_mutex);
            if (!m_complete)
                return;
        }
        endRow();
        startRows();
        m_xml.append(SheetTail);
        flush();
        m_zip.end();
        // The styles once the cells are known: the number styles they use.
        const std::string styles = stylesXml(m_numberStyles);
        m_zip.add("xl/styles.xml", QByteArray::fromRawData(styles.data(), qsizetype(styles.size())));
        m_zip.finish();
    }

    void put(const Cell &c, const std::u16string &texts)
    {
        if (c.kind == Cell::Width) {
            if (!m_started && c.col >= 0 && c.col < MaxColumns)
                m_widths[c.col] = c.width;
            return;
        }
        if (c.row < 0 || c.col < 0 || c.col >= MaxColumns || c.row < m_row)
            return;
        if (c.row >= MaxRows) {
            m_overflow = true;
            return;
        }
        if (c.row != m_row) {
            endRow();
            startRows();
            m_row = c.row;
        }
        const size_t at = m_cells.size();
        if (!m_segments.empty() && c.col <= m_segments.back().col)
            m_ordered = false;
        cell(c, texts);
        m_segments.push_back({c.col, at, m_cells.size() - at});
    }

    // The head of the sheet data, once: the columns' widths, then the rows.
    void startRows()
    {
        if (m_started)
            return;
        m_started = true;
        if (!m_widths.empty()) {
            m_xml.append("<cols>");
            for (const auto &[col, width] : m_widths) {
                m_xml.append("<col min=\"");
                number(m_xml, col + 1);
                m_xml.append("\" max=\"");
                number(m_xml, col + 1);
                m_xml.append("\" width=\"");
                char buf[32];
                const auto r = std::to_chars(buf, buf + sizeof buf, storedWidth(width));
                m_xml.append(buf, r.ptr);
                m_xml.append("\" customWidth=\"1\"/>");
            }
            m_xml.append("</cols>");
        }
        m_xml.append("<sheetData>");
    }

    // The current row's cells, in column order (of a cell written twice,
    // the last), into the sheet.
    void endRow()
    {
        if (m_segments.empty())
            return;
        m_xml.append("<row r=\"");
        number(m_xml, m_row + 1);
        m_xml.append("\">");
        if (m_ordered) {
            m_xml.append(m_cells);
        } else {
            std::stable_sort(m_segments.begin(), m_segments.end(),
                             [](const Segment &a, const Segment &b) { return a.col < b.col; });
            for (size_t i = 0; i < m_segments.size(); ++i) {
                if (i + 1 < m_segments.size() && m_segments[i + 1].col == m_segments[i].col)
                    continue;
                m_xml.append(m_cells, m_segments[i].at, m_segments[i].size);
            }
        }
        m_xml.append("</row>");
        m_cells.clear();
        m_segments.clear();
        m_ordered = true;
        if (m_xml.size() >= FlushBytes)
            flush();
    }

    void flush()
    {
        m_zip.write(m_xml.data(), m_xml.size());
        m_xml.clear();
    }

    static void number(std::string &to, qint64 v)
    {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        to.append(buf, r.ptr);
    }

    // <c r="AB12" ...>: the cell's reference and style.
    void cellStart(const Cell &c, int style)
    {
        m_cells.append("<c r=\"");
        m_cells.append(columnName(c.col));
        number(m_cells, c.row + 1);
        m_cells.push_back('"');
        if (style != DefaultStyle) {
            m_cells.append(" s=\"");
            number(m_cells, style);
            m_cells.push_back('"');
        }
    }

    void cell(const Cell &c, const std::u16string &texts)
    {
        switch (c.kind) {
        case Cell::Width:
            break;
        case Cell::Text:
            cellStart(c, c.bold ? BoldStyle : DefaultStyle);
            m_cells.append(" t=\"inlineStr\"><is>");
            text(texts.data() + c.textAt, qsizetype(c.textSize));
            m_cells.append("</is></c>");
            break;
        case Cell::Integer:
            cellStart(c, DefaultStyle);
            m_cells.append("><v>");
            number(m_cells, c.number);
            m_cells.append("</v></c>");
            break;
        case Cell::Amount:
            cellStart(c, c.style);
            m_cells.append("><v>");
            amount(c.number);
            m_cells.append("</v></c>");
            break;
        case Cell::Date:
            cellStart(c, DateStyle);
            m_cells.append("><v>");
            number(m_cells, c.number);
            m_cells.append("</v></c>");
            break;
        }
    }

    // The amount's exact decimal text: "1234.5", "-0.0001", "100".
    void amount(qint64 ticks)
    {
        const bool negative = ticks < 0;
        const quint64 magnitude = negative ? quint64(0) - quint64(ticks) : quint64(ticks);
        const quint64 units = magnitude / quint64(Money::Scale);
        quint64 fraction = magnitude % quint64(Money::Scale);
        if (negative)
            m_cells.push_back('-');
        number(m_cells, qint64(units));
        if (fraction == 0)
            return;
        char digits[Money::Decimals];
        for (int i = Money::Decimals - 1; i >= 0; --i, fraction /= 10)
            digits[i] = char('0' + fraction % 10);
        int n = Money::Decimals;
        while (digits[n - 1] == '0')
            --n;
        m_cells.push_back('.');
        m_cells.append(digits, size_t(n));
    }

    // <t>: the text in UTF-8, with &, < and > as entities and the control
    // characters XML cannot hold as _xHHHH_ (the spreadsheet's own escape;
    // an underscore that would read as one is escaped itself). Spaces at
    // either end are kept.
    void text(const char16_t *p, qsizetype n)
    {
        const auto blank = [](char16_t ch) { return ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r'; };
        m_cells.append(n > 0 && (blank(p[0]) || blank(p[n - 1])) ? "<t xml:space=\"preserve\">" : "<t>");
        const auto plain = [](char16_t ch) {
            return (ch >= 0x20 && ch < 0x80 && ch != u'&' && ch != u'<' && ch != u'>' && ch != u'_') || ch == u'\t' ||
                ch == u'\n';
        };
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t ch = p[i];
            if (plain(ch)) {
                // A run of characters written as they are, in one step.
                qsizetype end = i + 1;
                while (end < n && plain(p[end]))
                    ++end;
                const size_t at = m_cells.size();
                m_cells.resize(at + size_t(end - i));
                char *to = m_cells.data() + at;
                for (qsizetype k = i; k < end; ++k)
                    *to++ = char(p[k]);
                i = end - 1;
                continue;
            }
            if (ch < 0x80) {
                switch (ch) {
                case u'&':
                    m_cells.append("&amp;");
                    break;
                case u'<':
                    m_cells.append("&lt;");
                    break;
                case u'>':
                    m_cells.append("&gt;");
                    break;
                case u'_':
                    m_cells.append(looksEscaped(p + i, n - i) ? "_x005F_" : "_");
                    break;
                default:
                    if (ch < 0x20 && ch != u'\t' && ch != u'\n')
                        escaped(ch);
                    else
                        m_cells.push_back(char(ch));
                }
                continue;
            }
            char32_t code = ch;
            if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
                code = 0x10000 + ((char32_t(ch) - 0xD800) << 10) + (char32_t(p[i + 1]) - 0xDC00);
                ++i;
            } else if (ch >= 0xD800 && ch <= 0xDFFF) {
                code = 0xFFFD; // half of a pair
            } else if (ch == 0xFFFE || ch == 0xFFFF) {
                escaped(ch);
                continue;
            }
            utf8(code);
        }
        m_cells.append("</t>");
    }

    static bool looksEscaped(const char16_t *p, qsizetype left)
    {
        if (left < 7 || p[1] != u'x' || p[6] != u'_')
            return false;
        for (int k = 2; k < 6; ++k) {
            const char16_t h = p[k];
            if (!((h >= u'0' && h <= u'9') || (h >= u'A' && h <= u'F') || (h >= u'a' && h <= u'f')))
                return false;
        }
        return true;
    }

    void escaped(char16_t ch)
    {
        static const char hex[] = "0123456789ABCDEF";
        m_cells.append("_x");
        for (int shift = 12; shift >= 0; shift -= 4)
            m_cells.push_back(hex[(ch >> shift) & 0xF]);
        m_cells.push_back('_');
    }

    void utf8(char32_t code)
    {
        if (code < 0x800) {
            m_cells.push_back(char(0xC0 | (code >> 6)));
        } else if (code < 0x10000) {
            m_cells.push_back(char(0xE0 | (code >> 12)));
            m_cells.push_back(char(0x80 | ((code >> 6) & 0x3F)));
        } else {
            m_cells.push_back(char(0xF0 | (code >> 18)));
            m_cells.push_back(char(0x80 | ((code >> 12) & 0x3F)));
            m_cells.push_back(char(0x80 | ((code >> 6) & 0x3F)));
        }
        m_cells.push_back(char(0x80 | (code & 0x3F)));
    }

    // "A", "Z", "AA", ... for a 0-based column, kept once made.
    const std::string &columnName(int col)
    {
        while (int(m_columnNames.size()) <= col) {
            int c = int(m_columnNames.size()) + 1;
            std::string name;
            while (c > 0) {
                name.insert(name.begin(), char('A' + (c - 1) % 26));
                c = (c - 1) / 26;
            }
            m_columnNames.push_back(std::move(name));
        }
        return m_columnNames[size_t(col)];
    }

    struct Segment {
        int col;
        size_t at;
        size_t size;
    };

    ZipWriter m_zip;
    std::string m_xml; // sheet XML not yet in the zip
    std::string m_cells; // the current row's cells
    std::vector<Segment> m_segments; // each cell's place in m_cells
    bool m_ordered = true; // columns so far ascending, none twice
    int m_row = -1;
    bool m_started = false;
    bool m_overflow = false;
    std::map<int, double> m_widths;
    std::vector<std::string> m_columnNames;

    Batch m_fill; // the caller's batch
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_queue;
    std::vector<Batch> m_spare;
    bool m_closing = false;
    bool m_complete = false;
    std::vector<std::pair<std::string, bool>> m_numberStyles; // set by stop()
    std::thread m_thread;
};

XlsxSheet::XlsxSheet() = default;

XlsxSheet::~XlsxSheet()
{
    discard();
}

QString XlsxSheet::cannotWrite(const QString &target, const QString &reason)
{
    return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.")
        .arg(QDir::toNativeSeparators(target), reason);
}

bool XlsxSheet::open(const QString &target, QString *error)
{
    discard();
    m_numberStyles.clear();
    const QFileInfo info(target);
    if (target.trimmed().isEmpty() || info.fileName().isEmpty()) {
        if (error)
            *error = QStringLiteral("Caminho do Arquivo não Informado ou Inválido.");
        return false;
    }
    const QDir folder = info.absoluteDir();
    if (!folder.exists()) {
        if (error)
            *error = cannotWrite(
                target,
                QStringLiteral("a pasta \"%1\" não existe").arg(QDir::toNativeSeparators(folder.absolutePath())));
        return false;
    }
    if (info.isDir()) {
        if (error)
            *error = cannotWrite(target, QStringLiteral("já existe uma pasta com esse nome"));
        return false;
    }
    // The hidden temporary file beside the target (same file system, so the
    // final rename is atomic); it also proves the folder can be written.
    m_staged.setTarget(info.absoluteFilePath());
    if (!m_staged.open()) {
        if (error)
            *error = cannotWrite(target, m_staged.errorReason());
        return false;
    }
    m_target = info.absoluteFilePath();
    m_writer = std::make_unique<Writer>(m_staged.file().handle());
    return true;
}

XlsxSheet::Cell &XlsxSheet::add(int row, int col)
{
    Cell &c = m_writer->add();
    c.row = row;
    c.col = col;
    return c;
}

void XlsxSheet::setColumn(int col, double width)
{
    if (!m_writer)
        return;
    Cell &c = add(0, col);
    c.kind = Cell::Width;
    c.width = width;
}

void XlsxSheet::writeString(int row, int col, const QString &text, Style style)
{
    if (!m_writer || text.isEmpty())
        return;
    Cell &c = add(row, col);
    c.kind = Cell::Text;
    c.bold = style == Bold;
    m_writer->setText(c, text);
}

void XlsxSheet::writeInteger(int row, int col, qint64 value)
{
    if (!m_writer)
        return;
    Cell &c = add(row, col);
    c.kind = Cell::Integer;
    c.number = value;
}

void XlsxSheet::writeMoney(int row, int col, Money value)
{
    if (!m_writer)
        return;
    // The cell holds the amount's exact decimal text; the spreadsheet reads
    // it as a number.
    Cell &c = add(row, col);
    c.kind = Cell::Amount;
    c.number = value.ticks();
}

void XlsxSheet::writeNumber(int row, int col, Money value, const QString &formatCode, Style style)
{
    if (!m_writer)
        return;
    const std::pair<std::string, bool> wanted{formatCode.toStdString(), style == Bold};
    auto at = std::find(m_numberStyles.begin(), m_numberStyles.end(), wanted);
    if (at == m_numberStyles.end())
        at = m_numberStyles.insert(at, wanted);
    Cell &c = add(row, col);
    c.kind = Cell::Amount;
    c.number = value.ticks();
    c.style = 4 + int(at - m_numberStyles.begin());
}

void XlsxSheet::writeDate(int row, int col, const QDate &date)
{
    if (!m_writer || !date.isValid())
        return;
    const qint64 day = excelDay(date);
    if (day < 0) {
        writeString(row, col, date.toString(QStringLiteral("dd/MM/yyyy")));
        return;
    }
    Cell &c = add(row, col);
    c.kind = Cell::Date;
    c.number = day;
}

bool XlsxSheet::commit(QString *error)
{
    if (!m_writer) {
        if (error)
            *error = cannotWrite(m_target, QStringLiteral("a planilha não foi iniciada"));
        return false;
    }
    m_writer->stop(true, m_numberStyles);
    const int code = m_writer->errorCode();
    const bool overflow = m_writer->overflowed();
    m_writer.reset();
    if (code != 0 || overflow) {
        m_staged.discard();
        if (error)
            *error = cannotWrite(m_target,
                                 overflow ? QStringLiteral("a planilha passa de 1.048.576 linhas, o máximo "
                                                           "que ela comporta")
                                          : fileErrorReason(m_target, code));
        return false;
    }
    // The workbook replaces the target in one step.
    if (!m_staged.commit()) {
        if (error) {
            const int code = m_staged.errorCode();
            QString reason;
            if (code == EACCES || code == EPERM || code == EROFS)
                reason = QStringLiteral("sem permissão de gravação (o arquivo pode estar aberto ou protegido)");
            else if (code == EBUSY || code == ETXTBSY)
                reason = QStringLiteral("o arquivo está aberto em outro programa");
            else
                reason = m_staged.errorReason();
            *error = cannotWrite(m_target, reason);
        }
        return false;
    }
    return true;
}

void XlsxSheet::discard()
{
    if (m_writer) {
        m_writer->stop(false);
        m_writer.reset();
    }
    m_staged.discard();
}

} // namespace divuv
