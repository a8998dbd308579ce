// The report's exports read back: every format the preview's save dialog
// offers writes a file its kind of reader opens, holding the page's texts
// where they print (rows and columns), accented letters and markup characters
// intact, what the page clips left out, nothing written over anything else.
// The readers share no code with the writers where one exists: Python's for
// the zip of the workbook, the DOS sheets and the dot-matrix text, Qt's HTML
// and XML readers for the pages, a small RTF reader here. The spreadsheets
// hold the amounts as numbers, the others as the page prints them.

#include "cp1252.h"
#include "doscodepage.h"
#include "pageexporter.h"
#include "pagesource.h"
#include "pagetext.h"
#include "report.h"

#include "../workbooks/xlsxreadback.h"
#include "independentread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QXmlStreamReader>
#include <QtTest>

using namespace divuv;
using namespace divuv::report;

namespace {

// A page's rows of cell texts (an empty text for an empty cell).
using Rows = QList<QStringList>;

const QString kName = QStringLiteral("JOSÉ D'ÁVILA & FILHOS <LTDA> {1} \\ \"X\"");
const QString kLong = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");

DrawOp &addText(Page &page, const QString &text, const QRectF &rect, Align align = Align::Left, bool bold = false,
                double lineHeight = 0)
{
    DrawOp op;
    op.kind = DrawOp::Text;
    op.rect = rect;
    op.text = text;
    op.align = align;
    op.font.bold = bold;
    op.lineHeight = lineHeight;
    page.ops << op;
    return page.ops.last();
}

// A text printed from an amount through mask.
void addAmount(Page &page, const QString &text, Money amount, const QString &mask, const QRectF &rect,
               bool bold = false)
{
    DrawOp &op = addText(page, text, rect, Align::Right, bold);
    op.hasAmount = true;
    op.amount = amount;
    op.mask = mask;
}

// Two A4 pages: a centred title, a heading, a name with every character a
// markup escapes and an amount, a text wider than its box against an amount
// (negatives in parentheses), a text of three lines in a box of two, a rule, a
// box and a red picture; then a bold total.
Document twoPages()
{
    Document doc;
    doc.title = QStringLiteral("RELATÓRIO DE EMPENHOS");
    Page one;
    one.size = QSizeF(210, 297);
    addText(one, QStringLiteral("RELATÓRIO DE EMPENHOS"), QRectF(6.35, 8, 197.3, 5), Align::Center, true);
    DrawOp rule;
    rule.kind = DrawOp::Line;
    rule.rect = QRectF(6.35, 14, 197.3, 0);
    rule.penWidth = 0.3;
    one.ops << rule;
    DrawOp box;
    box.kind = DrawOp::Rect;
    box.rect = QRectF(6.35, 18, 197.3, 40);
    box.penWidth = 0.2;
    one.ops << box;
    DrawOp picture;
    picture.kind = DrawOp::Image;
    picture.rect = QRectF(180, 60, 20, 20);
    picture.image = QImage(40, 40, QImage::Format_RGB32);
    picture.image.fill(Qt::red);
    one.ops << picture;
    addText(one, QStringLiteral("CREDOR"), QRectF(10, 20, 60, 4), Align::Left, true);
    addText(one, QStringLiteral("VALOR"), QRectF(150, 20, 30, 4), Align::Right, true);
    addText(one, kName, QRectF(10, 26, 120, 4));
    addAmount(one, QStringLiteral("1.234,56"), Money::fromTicks(12345600), kMoney, QRectF(150, 26, 30, 4));
    addText(one, kLong, QRectF(10, 31, 20, 4));
    addAmount(one, QStringLiteral("(5,00)"), Money::fromUnits(-5), kMoneyParens, QRectF(30, 31, 15, 4));
    addText(one, QStringLiteral("HISTÓRICO LONGO\nSEGUNDA LINHA\nLINHA CORTADA"), QRectF(10, 37, 120, 7), Align::Left,
            false, 3.5);
    doc.pages << one;

    Page two;
    two.size = QSizeF(210, 297);
    addText(two, QStringLiteral("TOTAL"), QRectF(10, 20, 60, 4), Align::Left, true);
    addAmount(two, QStringLiteral("9.999,99"), Money::fromTicks(99999900), kMoney, QRectF(150, 20, 30, 4), true);
    addText(two, QStringLiteral("Página 2 de 2"), QRectF(150, 285, 50, 4), Align::Right);
    doc.pages << two;
    return doc;
}

// Splits the rows of one sheet into pages at the blank rows between them.
QList<Rows> pagesOfSheet(const QMap<int, QMap<int, QString>> &cells)
{
    QList<Rows> pages(1);
    int columns = 0;
    for (const auto &row : cells)
        if (!row.isEmpty())
            columns = std::max(columns, row.lastKey() + 1);
    const int last = cells.isEmpty() ? -1 : cells.lastKey();
    for (int r = 0; r <= last; ++r) {
        if (!cells.contains(r) || cells.value(r).isEmpty()) {
            pages << Rows();
            continue;
        }
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << cells.value(r).value(c);
        pages.last() << row;
    }
    return pages;
}

QList<Rows> readHtml(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(f.readAll()));
    QList<Rows> pages;
    for (QTextFrame *frame : doc.rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        Rows rows;
        for (int r = 0; r < table->rows(); ++r) {
            QStringList row;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                QTextCursor cur = cell.firstCursorPosition();
                cur.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                row << cur.selectedText();
            }
            rows << row;
        }
        pages << rows;
    }
    return pages;
}

QList<Rows> readXhtml(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&f);
    QList<Rows> pages;
    QString cell;
    int span = 1;
    bool inCell = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"html" && xml.namespaceUri() != u"http://www.w3.org/1999/xhtml") {
                qWarning("not in the XHTML namespace");
                return {};
            }
            if (xml.name() == u"div" && xml.attributes().value(QStringLiteral("class")) == u"pagina")
                pages << Rows();
            else if (xml.name() == u"tr" && !pages.isEmpty())
                pages.last() << QStringList();
            else if (xml.name() == u"td") {
                inCell = true;
                cell.clear();
                span = std::max(1, xml.attributes().value(QStringLiteral("colspan")).toInt());
            }
        } else if (xml.isCharacters() && inCell) {
            cell += xml.text();
        } else if (xml.isEndElement() && xml.name() == u"td") {
            inCell = false;
            if (!pages.isEmpty() && !pages.last().isEmpty())
                for (int i = 0; i < span; ++i) // a spanning cell read in every column it covers
                    pages.last().last() << cell;
        }
    }
    if (xml.hasError()) {
        qWarning("not well-formed XML: %s", qPrintable(xml.errorString()));
        return {};
    }
    return pages;
}

// What an RTF reader makes of the file: control words, groups, \'hh bytes of
// Windows-1252, \uN characters (their one-character fallback skipped), the
// font table and information groups skipped, \cell, \row and \page.
QList<Rows> readRtf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray s = f.readAll();
    if (!s.startsWith("{\\rtf1"))
        return {};
    QList<Rows> pages(1);
    QStringList row;
    QString cell;
    int depth = 0;
    int skipDepth = -1; // inside a group that holds no text
    int skipFallback = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '{') {
            ++depth;
            continue;
        }
        if (c == '}') {
            if (depth == skipDepth)
                skipDepth = -1;
            --depth;
            continue;
        }
        if (c == '\r' || c == '\n')
            continue;
        QString text;
        if (c == '\\') {
            const char n = i + 1 < s.size() ? s[i + 1] : 0;
            if (n == '\\' || n == '{' || n == '}') {
                text = QChar(n);
                ++i;
            } else if (n == '\'') {
                text = fromCp1252(QByteArray::fromHex(s.mid(i + 2, 2)));
                i += 3;
            } else {
                qsizetype j = i + 1;
                while (j < s.size() && std::isalpha(uchar(s[j])))
                    ++j;
                const QByteArray word = s.mid(i + 1, j - i - 1);
                qsizetype k = j;
                if (k < s.size() && (s[k] == '-' || std::isdigit(uchar(s[k]))))
                    ++k;
                while (k < s.size() && std::isdigit(uchar(s[k])))
                    ++k;
                const int arg = s.mid(j, k - j).toInt();
                if (k < s.size() && s[k] == ' ')
                    ++k;
                i = k - 1;
                if (word == "fonttbl" || word == "info")
                    skipDepth = depth;
                if (skipDepth >= 0)
                    continue;
                if (word == "u") {
                    cell += QChar(char16_t(quint16(qint16(arg))));
                    skipFallback = 1;
                } else if (word == "cell") {
                    row << cell;
                    cell.clear();
                } else if (word == "row") {
                    pages.last() << row;
                    row.clear();
                } else if (word == "page") {
                    pages << Rows();
                }
                continue;
            }
        } else {
            text = QChar(c);
        }
        if (skipDepth >= 0)
            continue;
        if (skipFallback > 0) {
            --skipFallback;
            continue;
        }
        cell += text;
    }
    if (depth != 0) {
        qWarning("unbalanced groups in the RTF");
        return {};
    }
    return pages;
}

QList<Rows> readXlsx(const QString &path)
{
    test::XlsxReadBack book(path);
    if (!book.isValid())
        return {};
    QMap<int, QMap<int, QString>> cells;
    static const QRegularExpression ref(QStringLiteral("^([A-Z]+)([0-9]+)$"));
    for (auto it = book.cells().cbegin(); it != book.cells().cend(); ++it) {
        const QRegularExpressionMatch m = ref.match(it.key());
        int col = 0;
        for (const QChar ch : m.captured(1))
            col = col * 26 + (ch.unicode() - 'A' + 1);
        const test::XlsxCell &c = it.value();
        // a number: "#", the value, its format and "bold" when it is
        cells[m.captured(2).toInt() - 1][col - 1] =
            c.type == u"n" ? u'#' + c.text + u' ' + c.format + (c.bold ? QStringLiteral(" bold") : QString()) : c.text;
    }
    return pagesOfSheet(cells);
}

QList<Rows> readWorksheet(const QString &path, int version)
{
    QString why;
    const QJsonObject sheet = test::independentRead(QStringLiteral("worksheet"), path, &why);
    if (sheet.isEmpty()) {
        qWarning("%s", qPrintable(why));
        return {};
    }
    if (sheet.value(u"version").toInt() != version) {
        qWarning("version %d", sheet.value(u"version").toInt());
        return {};
    }
    QMap<int, QMap<int, QString>> cells;
    int lastRow = 0, lastCol = 0;
    for (const QJsonValue &v : sheet.value(u"labels").toArray()) {
        const QJsonArray l = v.toArray();
        cells[l.at(0).toInt()][l.at(1).toInt()] = l.at(3).toString();
        lastRow = std::max(lastRow, l.at(0).toInt());
        lastCol = std::max(lastCol, l.at(1).toInt());
    }
    // a formula of the amount, without a stored result: "#", the value and
    // the format byte in hexadecimal
    for (const QJsonValue &v : sheet.value(u"formulas").toArray()) {
        const QJsonArray f = v.toArray();
        if (f.at(3).toDouble() != 0) {
            qWarning("a stored result");
            return {};
        }
        cells[f.at(0).toInt()][f.at(1).toInt()] =
            u'#' + Money::fromDouble(f.at(4).toDouble()).toPlainString() + u' ' + QString::number(f.at(2).toInt(), 16);
        lastRow = std::max(lastRow, f.at(0).toInt());
        lastCol = std::max(lastCol, f.at(1).toInt());
    }
    // the range the sheet declares is the one it uses
    const QJsonArray range = sheet.value(u"range").toArray();
    if (range != QJsonArray{0, 0, lastCol, lastRow}) {
        qWarning("range %s", QJsonDocument(range).toJson().constData());
        return {};
    }
    return pagesOfSheet(cells);
}

QList<Rows> readDosText(const QString &path)
{
    QString why;
    const QJsonObject text = test::independentRead(QStringLiteral("dostext"), path, &why);
    if (text.isEmpty()) {
        qWarning("%s", qPrintable(why));
        return {};
    }
    static const QRegularExpression gap(QStringLiteral(" {2,}"));
    QList<Rows> pages;
    for (const QJsonValue &p : text.value(u"pages").toArray()) {
        Rows rows;
        for (const QJsonValue &line : p.toArray())
            rows << line.toString().trimmed().split(gap, Qt::SkipEmptyParts);
        pages << rows;
    }
    return pages;
}

// The rows holding text, each without its empty cells at the end.
Rows filled(const Rows &rows)
{
    Rows out;
    for (QStringList row : rows) {
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
        if (!row.isEmpty())
            out << row;
    }
    return out;
}

QString shown(const Rows &rows)
{
    QStringList lines;
    for (const QStringList &row : rows)
        lines << row.join(u'|');
    return lines.join(u'\n');
}

int rowWith(const Rows &rows, const QString &text)
{
    for (int r = 0; r < rows.size(); ++r)
        if (rows.at(r).contains(text))
            return r;
    return -1;
}

// The pages of a document, the second of which cannot be read on a given
// reading of them (1: the first; an export that needs the report's columns
// reads them twice), as a spool whose temporary file went away.
class UnreadablePages : public PageSource {
public:
    UnreadablePages(const Document &doc, int failingReading) : m_doc(doc), m_failingReading(failingReading) {}
    QString title() const override { return m_doc.title; }
    Paper paper() const override { return m_doc.paper; }
    bool next(Page &page) override
    {
        if (m_reading == m_failingReading && m_next == 1) {
            m_error = QStringLiteral("Não foi possível ler as páginas do relatório");
            return false;
        }
        if (m_next >= m_doc.pages.size())
            return false;
        page = m_doc.pages.at(m_next++);
        return true;
    }
    QString error() const override { return m_error; }
    void rewind() override
    {
        ++m_reading;
        m_next = 0;
    }

private:
    const Document &m_doc;
    int m_failingReading;
    int m_reading = 0;
    qsizetype m_next = 0;
    QString m_error;
};

} // namespace

class TestReportExports : public QObject {
    Q_OBJECT
private slots:
    void readBack_data();
    void readBack();
    void sheetBeyondItsRowsKeepsThePreviousFile_data();
    void sheetBeyondItsRowsKeepsThePreviousFile();
    void sheetLabelLongerThanACell_data() { sheetBeyondItsRowsKeepsThePreviousFile_data(); }
    void sheetLabelLongerThanACell();
    void reportColumns_data();
    void reportColumns();
    void pagesThatCannotBeReadKeepThePreviousFile_data();
    void pagesThatCannotBeReadKeepThePreviousFile();
};

void TestReportExports::readBack_data()
{
    QTest::addColumn<int>("format");
    for (const ExportFormatInfo &f : exportFormats())
        QTest::newRow(qPrintable(f.suffix)) << int(f.format);
}

void TestReportExports::readBack()
{
    QFETCH(int, format);
    const ExportFormatInfo &info = formatInfo(ExportFormat(format));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("anexo.") + info.suffix);
    const Document doc = twoPages();

    // a folder that does not exist: said, nothing written
    {
        DocumentPages pages(doc);
        const QString missing = dir.filePath(QStringLiteral("nada/anexo.") + info.suffix);
        const ExportResult r = exportPages(info.format, pages, missing);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.startsWith(QStringLiteral("Não foi possível gravar o arquivo")) &&
                     r.error.contains(QStringLiteral("não existe")),
                 qPrintable(r.error));
        QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }

    DocumentPages pages(doc);
    const ExportResult r = exportPages(info.format, pages, path);
    QVERIFY2(r.ok, qPrintable(r.error));

    QList<Rows> read;
    switch (info.format) {
    case ExportFormat::Pdf: {
        QCOMPARE(r.files, QStringList{path});
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        QVERIFY(pdf.startsWith("%PDF-"));
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
        QCOMPARE(QString::fromLatin1(pdf).count(page), 2);
        return;
    }
    case ExportFormat::Png: {
        // one picture per page, named after its page, the size of the paper
        // at 150 dpi, drawn (the red picture where the page has it)
        const QStringList expected{dir.filePath(QStringLiteral("anexo-1.png")),
                                   dir.filePath(QStringLiteral("anexo-2.png"))};
        QCOMPARE(r.files, expected);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
        for (const QString &file : expected) {
            QImage image;
            QVERIFY(image.load(file, "PNG"));
            QCOMPARE(image.size(), QSize(1240, 1754));
        }
        const QImage first(expected.at(0));
        QCOMPARE(first.pixelColor(int(190 / 25.4 * 150), int(70 / 25.4 * 150)), QColor(Qt::red));
        int dark = 0;
        for (int y = int(20 / 25.4 * 150); y < int(24 / 25.4 * 150); ++y)
            for (int x = int(10 / 25.4 * 150); x < int(40 / 25.4 * 150); ++x)
                dark += qGray(first.pixel(x, y)) < 128;
        QVERIFY2(dark > 20, "the heading is not drawn");
        return;
    }
    case ExportFormat::Html:
        read = readHtml(path);
        break;
    case ExportFormat::Xhtml:
        read = readXhtml(path);
        break;
    case ExportFormat::Rtf:
        read = readRtf(path);
        break;
    case ExportFormat::Xlsx:
        read = readXlsx(path);
        break;
    case ExportFormat::Text:
        read = readDosText(path);
        break;
    case ExportFormat::Lotus:
        read = readWorksheet(path, 0x0406);
        break;
    case ExportFormat::Quattro:
        read = readWorksheet(path, 0x5120);
        break;
    }
    QCOMPARE(r.files, QStringList{path});
    // only the file: nothing staged left beside it
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
    QCOMPARE(read.size(), 2);
    const Rows one = filled(read.at(0));
    const Rows two = filled(read.at(1));

    // A text as the format carries it (the DOS sheets: code page 437), an
    // amount as the format holds it (the spreadsheets: a number).
    const bool dosSheet = info.format == ExportFormat::Lotus || info.format == ExportFormat::Quattro;
    const auto text = [&](const QString &t) { return dosSheet ? fromCp437(toCp437(t)) : t; };
    const auto amount = [&](const QString &printed, const QString &xlsx, const QString &dos) {
        return info.format == ExportFormat::Xlsx ? xlsx : dosSheet ? dos : printed;
    };
    const QString first =
        amount(QStringLiteral("1.234,56"), QStringLiteral("#1234.56 #,0.00;-#,0.00"), QStringLiteral("#1234.56 c2"));
    const QString negative =
        amount(QStringLiteral("(5,00)"), QStringLiteral("#-5 #,0.00;(#,0.00)"), QStringLiteral("#-5 c2"));
    const QString total = amount(QStringLiteral("9.999,99"), QStringLiteral("#9999.99 #,0.00;-#,0.00 bold"),
                                 QStringLiteral("#9999.99 c2"));

    // the title, alone on its row
    const int title = rowWith(one, text(QStringLiteral("RELATÓRIO DE EMPENHOS")));
    QVERIFY2(title >= 0, qPrintable(shown(one)));
    // heading and name in the same columns, the amount after the name
    const int heading = rowWith(one, QStringLiteral("CREDOR"));
    const int name = rowWith(one, text(kName));
    QVERIFY2(heading > title && name > heading, qPrintable(shown(one)));
    QCOMPARE(one.at(name).indexOf(text(kName)), one.at(heading).indexOf(QStringLiteral("CREDOR")));
    QCOMPARE(one.at(name).indexOf(first), one.at(heading).indexOf(QStringLiteral("VALOR")));
    // a text wider than its box and the amount beside it: both whole
    const int wide = rowWith(one, kLong);
    QVERIFY2(wide > name, qPrintable(shown(one)));
    QVERIFY2(one.at(wide).indexOf(negative) > one.at(wide).indexOf(kLong), qPrintable(shown(one)));
    // the lines of a text one below the other; the line its box clips is not there
    const int history = rowWith(one, text(QStringLiteral("HISTÓRICO LONGO")));
    QVERIFY(history > wide);
    QCOMPARE(rowWith(one, QStringLiteral("SEGUNDA LINHA")), history + 1);
    for (const Rows &page : read)
        for (const QStringList &row : page)
            QVERIFY(!row.join(u' ').contains(QStringLiteral("CORTADA")));
    // the second page
    const int totalRow = rowWith(two, QStringLiteral("TOTAL"));
    QVERIFY2(totalRow >= 0, qPrintable(shown(two)));
    QVERIFY2(two.at(totalRow).indexOf(total) > two.at(totalRow).indexOf(QStringLiteral("TOTAL")),
             qPrintable(shown(two)));
    QVERIFY(rowWith(two, text(QStringLiteral("Página 2 de 2"))) > totalRow);
    // the columns are the report's: the total of the second page under the
    // heading of the first (where the rows read back have a cell per column)
    if (info.format != ExportFormat::Rtf && info.format != ExportFormat::Text)
        QCOMPARE(two.at(totalRow).indexOf(total), one.at(heading).indexOf(QStringLiteral("VALOR")));
}

// A report longer than the 8,192 rows of a Lotus or Quattro sheet is refused
// with the reason (never cut short), and the file it would replace is kept.
void TestReportExports::sheetBeyondItsRowsKeepsThePreviousFile_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("program");
    QTest::newRow("wk1") << int(ExportFormat::Lotus) << QStringLiteral("Lotus 1-2-3");
    QTest::newRow("wq1") << int(ExportFormat::Quattro) << QStringLiteral("Quattro Pro");
}

void TestReportExports::sheetBeyondItsRowsKeepsThePreviousFile()
{
    QFETCH(int, format);
    QFETCH(QString, program);
    Document doc;
    doc.title = QStringLiteral("LISTA");
    for (int p = 0; p < 74; ++p) { // 74 pages of 110 rows and the blank rows between
        Page page;
        page.size = QSizeF(210, 297);
        for (int r = 0; r < 110; ++r)
            addText(page, QString::number(p * 110 + r), QRectF(10, 10 + r * 2.5, 30, 2.5));
        doc.pages << page;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lista.") + formatInfo(ExportFormat(format)).suffix);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("PREVIOUS");
    }
    DocumentPages pages(doc);
    const ExportResult r = exportPages(ExportFormat(format), pages, path);
    QVERIFY(!r.ok);
    QCOMPARE(r.error,
             QStringLiteral("Não foi possível gravar o arquivo %1: o relatório passa das 8.192 linhas que "
                            "uma planilha do %2 comporta")
                 .arg(QDir::toNativeSeparators(path), program));
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("PREVIOUS"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});

    // one page fewer fits: 73 pages of 110 rows and 72 blank rows are 8,102
    doc.pages.removeLast();
    DocumentPages fewer(doc);
    const ExportResult fits = exportPages(ExportFormat(format), fewer, path);
    QVERIFY2(fits.ok, qPrintable(fits.error));
    const QList<Rows> read = readWorksheet(path, format == int(ExportFormat::Lotus) ? 0x0406 : 0x5120);
    QCOMPARE(read.size(), 73);
    QCOMPARE(filled(read.last()).last(), QStringList{QString::number(73 * 110 - 1)});
}

// A Lotus or Quattro label holds 240 characters: a longer text goes on in the
// next columns, whole.
void TestReportExports::sheetLabelLongerThanACell()
{
    QFETCH(int, format);
    QString text;
    for (int i = 0; text.size() < 600; ++i)
        text += QStringLiteral("AÇÃO %1 ").arg(i);
    text = text.trimmed();
    Document doc;
    Page page;
    page.size = QSizeF(297, 210);
    addText(page, QStringLiteral("HISTÓRICO"), QRectF(10, 10, 30, 4));
    addText(page, text, QRectF(10, 15, 270, 4));
    doc.pages << page;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lista.") + formatInfo(ExportFormat(format)).suffix);
    DocumentPages pages(doc);
    const ExportResult r = exportPages(ExportFormat(format), pages, path);
    QVERIFY2(r.ok, qPrintable(r.error));
    const QList<Rows> read = readWorksheet(path, format == int(ExportFormat::Lotus) ? 0x0406 : 0x5120);
    QCOMPARE(read.size(), 1);
    const Rows rows = filled(read.first());
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).size(), 3);
    for (const QString &cell : rows.at(1))
        QVERIFY(cell.size() <= 240);
    QCOMPARE(rows.at(1).join(QString()), fromCp437(toCp437(text)));
}

// The report's columns (pagetext.h) on small hand-made pages: texts given as
// "page;top;text;left;right;align" (mm; align L, R or C, a box 4 mm high),
// and what their columns must be: "A=B" in the same column, "A<B" A's column
// left of B's (the column a sheet writes each in, across the pages).
void TestReportExports::reportColumns_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("amounts by their right edge, however wide their box")
        << QStringList{"1;10;Histórico;20;90;L", "1;10;Valor;100;150;R", "1;15;10,00;100;150;R",
                       "1;20;Saldo Anterior;60;100;L", "1;20;20,00;60;150;R"}
        << QStringList{"Valor=10,00", "Valor=20,00", "Histórico<Saldo Anterior", "Saldo Anterior<20,00"};
    QTest::newRow("a column of the sheet is one of the report on every page")
        << QStringList{"1;10;Conta;20;60;L",  "1;10;Débito;100;130;R", "1;10;Crédito;130;160;R", "1;15;1,00;100;130;R",
                       "2;10;5,00;130;160;R", "2;15;Total;40;125;L",   "3;10;Página 3;170;200;L"}
        << QStringList{"Crédito=5,00", "Débito=1,00", "Conta<Total", "Total<1,00", "5,00<Página 3"};
    QTest::newRow("a centred heading over its amounts")
        << QStringList{"1;5;RELATÓRIO;10;200;C", "1;10;Mês ref.;100;150;C", "1;15;Mês;100;150;R",
                       "1;15;Ano;150;190;R",     "1;20;1,00;100;150;R",     "1;20;2,00;150;190;R"}
        << QStringList{"Mês ref.=Mês", "Mês=1,00", "Ano=2,00", "RELATÓRIO<Mês ref.", "1,00<2,00"};
    QTest::newRow("the text before an amount on its line")
        << QStringList{"1;10;Prevista;146;180;R", "1;15;RECEITAS CORRENTES;36;146;L", "1;15;40,00;146;180;R"}
        << QStringList{"Prevista=40,00", "RECEITAS CORRENTES<40,00"};
    QTest::newRow("edges closer than 1.5 mm are one")
        << QStringList{"1;10;A;10;40;L",  "1;15;B;11.2;40;L",  "2;10;C;13;40;L",
                       "1;10;X;50;100;R", "2;15;Y;50;101.3;R", "2;20;Z;50;103;R"}
        << QStringList{"A=B", "A<C", "X=Y", "Y<Z"};
}

void TestReportExports::reportColumns()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, expected);
    Document doc;
    for (const QString &t : texts) {
        const QStringList f = t.split(u';');
        const int page = f.at(0).toInt();
        while (doc.pages.size() < page) {
            doc.pages << Page();
            doc.pages.last().size = QSizeF(210, 297);
        }
        const double left = f.at(3).toDouble();
        const Align align = f.at(5) == u"R" ? Align::Right : f.at(5) == u"C" ? Align::Center : Align::Left;
        addText(doc.pages[page - 1], f.at(2), QRectF(left, f.at(1).toDouble(), f.at(4).toDouble() - left, 4), align);
    }
    ReportColumns columns;
    for (const Page &page : doc.pages)
        columns.add(page);
    QMap<QString, int> columnOf;
    for (const Page &page : doc.pages) {
        const PageGrid grid = columns.gridOf(page);
        QCOMPARE(grid.edges, columns.edges());
        for (const GridRow &row : grid.rows)
            for (const GridCell &cell : row.cells) {
                QVERIFY2(cell.first <= cell.column && cell.column < cell.first + cell.span, qPrintable(cell.line.text));
                columnOf[cell.line.text] = cell.column;
            }
    }
    QCOMPARE(columnOf.size(), texts.size()); // each text in a cell of its own
    for (const QString &e : expected) {
        const bool same = e.contains(u'=');
        const QStringList pair = e.split(same ? u'=' : u'<');
        QVERIFY2(columnOf.contains(pair.at(0)) && columnOf.contains(pair.at(1)), qPrintable(e));
        const int a = columnOf.value(pair.at(0));
        const int b = columnOf.value(pair.at(1));
        QVERIFY2(same ? a == b : a < b, qPrintable(QStringLiteral("%1: columns %2 and %3").arg(e).arg(a).arg(b)));
    }
}

// A page that cannot be read, on the first reading of the pages or on the
// second of a format that reads them twice: the export says why and the file
// it would replace is kept, nothing left beside it. (Not the pictures: one
// file a page, those drawn before stay.)
void TestReportExports::pagesThatCannotBeReadKeepThePreviousFile_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("reading");
    for (const ExportFormatInfo &f : exportFormats()) {
        if (f.format == ExportFormat::Png)
            continue;
        QTest::newRow(qPrintable(f.suffix + QStringLiteral(", first reading"))) << int(f.format) << 1;
        if (makeExporter(f.format)->placesInColumns())
            QTest::newRow(qPrintable(f.suffix + QStringLiteral(", second reading"))) << int(f.format) << 2;
    }
}

void TestReportExports::pagesThatCannotBeReadKeepThePreviousFile()
{
    QFETCH(int, format);
    QFETCH(int, reading);
    const Document doc = twoPages();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("anexo.") + formatInfo(ExportFormat(format)).suffix);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("PREVIOUS");
    }
    UnreadablePages pages(doc, reading);
    const ExportResult r = exportPages(ExportFormat(format), pages, path);
    QVERIFY(!r.ok);
    QCOMPARE(r.error, QStringLiteral("Não foi possível ler as páginas do relatório"));
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("PREVIOUS"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
}

QTEST_MAIN(TestReportExports)
#include "tst_reportexports.moc"
