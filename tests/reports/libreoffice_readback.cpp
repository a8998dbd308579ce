// The report's exports opened by a real reader: LibreOffice (soffice) converts
// each file the preview's "Salvar" writes, a small report laid out here, and
// what it read is compared with the page model: every text whole (accents
// included, as far as the format's code page holds them), every amount of a
// spreadsheet a number of the exact value (a column's sum equal to the
// report's total), every column head over its column. The spreadsheets are
// read back as LibreOffice's own flat file (.fods), the documents through the
// PDF LibreOffice prints of them (pdftotext gives each word's place), the PDF
// export by pdftotext itself, the dot-matrix text as LibreOffice's text.
//
// Then every report of the annex table on the demo product, exported and read
// back in one call of LibreOffice per format: in the spreadsheets every
// amount is a number of its value, and a column of the sheet holds one column
// of the report (its amounts end under one another) on every page; the RTF
// read by Writer has the report's pages, each amount where the report prints
// it.
//
// One CTest test per format (libreoffice_<suffix>, tests/CMakeLists.txt), and
// one per format of the annex table's check (libreoffice_annexes_<suffix>):
//   libreoffice_readback readBack:xlsx
//   libreoffice_readback annexTable:xlsx
// Skipped, with the reason, where soffice or pdftotext is not installed.

#include "annexperiod.h"
#include "annextable.h"
#include "database.h"
#include "dbgen.h"
#include "doscodepage.h"
#include "pageexporter.h"
#include "pagesource.h"
#include "pagetext.h"
#include "productfixture.h"
#include "reportformat.h"
#include "reportlayout.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>
#include <tuple>

using namespace divuv;
using namespace divuv::report;

namespace {

// The creditors: every accented letter of Portuguese, the characters markup
// escapes, amounts beyond eight significant digits, negative and small ones.
struct Creditor {
    QString name;
    Money previous; // "Anterior"
    Money month; // "Mês ref."
};

QList<Creditor> creditors()
{
    return {
        {QStringLiteral("ÁGUA E ESGOTO DE SÃO JOÃO"), Money::fromTicks(27422472600), Money::fromTicks(12345000)},
        {QStringLiteral("CONSTRUÇÕES ÍNDIO & CIA"), Money::fromTicks(999999999900), Money::fromTicks(2848741800)},
        {QStringLiteral("JOSÉ D'ÁVILA <LTDA>"), Money::fromUnits(-1500), Money::fromTicks(100)},
        {QStringLiteral("ÔNIBUS ÊXITO ÚNICO"), Money::fromTicks(2848741700), Money::fromTicks(123456789000)},
        {QStringLiteral("MÃE DE DEUS, ÂNCORA ÀS 8"), Money::fromTicks(5000), Money::fromUnits(3)},
        {QStringLiteral("distribuição ãõáéíóúâêôàü nº 1ª"), Money::fromTicks(1), Money::fromTicks(-12345)},
    };
}

// A report of one page, laid out as the preview lays it out: a title, two
// rows of column heads (the first holds only "Mês ref.", centred over the
// last column), a row per creditor and the totals.
Document creditorsReport()
{
    Report r;
    r.title = QStringLiteral("RELATÓRIO DE EMPENHOS");
    r.paper.orientation = Orientation::Landscape;
    r.paper.left = r.paper.right = r.paper.top = r.paper.bottom = 10;
    r.pageHeader.height = 12;
    r.pageHeader
        .addText(QStringLiteral("Titulo"), QRectF(0, 0, 277, 6), QStringLiteral("RELATÓRIO DE EMPENHOS"), Align::Center)
        .bold()
        .size(12);
    r.pageHeader.addPageNumber(QStringLiteral("Pagina"), QRectF(217, 6, 60, 5));
    Section &s = r.main();
    auto rows = std::make_shared<ListPipeline>(
        QStringList{QStringLiteral("NOME"), QStringLiteral("ANTERIOR"), QStringLiteral("MES")});
    for (const Creditor &c : creditors())
        rows->append({c.name, QVariant::fromValue(c.previous), QVariant::fromValue(c.month)});
    s.pipeline = rows;
    s.columnHeader.height = 11;
    s.columnHeader.addText(QStringLiteral("MesRef"), QRectF(150, 0, 50, 5), QStringLiteral("Mês ref."), Align::Center)
        .bold();
    s.columnHeader.addText(QStringLiteral("Credor"), QRectF(0, 5.5, 90, 5), QStringLiteral("Credor")).bold();
    s.columnHeader
        .addText(QStringLiteral("Anterior"), QRectF(100, 5.5, 40, 5), QStringLiteral("Anterior"), Align::Right)
        .bold();
    s.columnHeader.addText(QStringLiteral("Valor"), QRectF(150, 5.5, 50, 5), QStringLiteral("Valor"), Align::Right)
        .bold();
    s.detail.height = 5;
    s.detail.addField(QStringLiteral("Nome"), QRectF(0, 0, 90, 5), QStringLiteral("NOME"));
    s.detail.addField(QStringLiteral("Previous"), QRectF(100, 0, 40, 5), QStringLiteral("ANTERIOR"), kMoney,
                      Align::Right);
    s.detail.addField(QStringLiteral("Month"), QRectF(150, 0, 50, 5), QStringLiteral("MES"), kMoneyParens,
                      Align::Right);
    s.summary.height = 6;
    s.summary.addText(QStringLiteral("Total"), QRectF(0, 1, 90, 5), QStringLiteral("TOTAL")).bold();
    s.summary.addSum(QStringLiteral("TotalPrevious"), QRectF(100, 1, 40, 5), QStringLiteral("ANTERIOR")).bold();
    s.summary.addSum(QStringLiteral("TotalMonth"), QRectF(150, 1, 50, 5), QStringLiteral("MES"), kMoneyParens).bold();
    return layoutReport(r);
}

// The amounts the page prints under name, in order, as their exact decimals.
QStringList amountsOf(const Page &page, const QString &name)
{
    QStringList out;
    for (const DrawOp *op : page.findAll(name))
        if (op->hasAmount)
            out << op->amount.toPlainString();
    return out;
}

QString simplified(const QString &s)
{
    return s.simplified();
}

// Runs program; false (with why) when it does not end well within minutes.
bool run(const QString &program, const QStringList &args, QString *why, QByteArray *out = nullptr, int minutes = 2)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(30000)) {
        *why = program + QStringLiteral(" did not start");
        return false;
    }
    if (!p.waitForFinished(minutes * 60000)) {
        p.kill();
        p.waitForFinished(5000);
        *why = program + QStringLiteral(" did not finish within %1 minutes").arg(minutes);
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *why = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

// LibreOffice's conversion of files (in one call) into the folder out, with a
// profile of its own under profile (parallel tests do not share one); the
// converted files, in the order of files.
QStringList convertAll(const QString &soffice, const QString &profile, const QStringList &files, const QString &to,
                       const QString &out, const QStringList &extra, QString *why)
{
    QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                     QStringLiteral("--headless"), QStringLiteral("--norestore")};
    args << extra << QStringLiteral("--convert-to") << to << QStringLiteral("--outdir") << out << files;
    if (!run(soffice, args, why, nullptr, 5))
        return {};
    QStringList converted;
    for (const QString &file : files) {
        converted << QDir(out).filePath(QFileInfo(file).completeBaseName() + u'.' + to.section(u':', 0, 0));
        if (!QFile::exists(converted.last())) {
            *why = QStringLiteral("LibreOffice wrote no ") + converted.last();
            return {};
        }
    }
    return converted;
}

QString convert(const QString &soffice, const QString &profile, const QString &file, const QString &to,
                const QString &out, const QStringList &extra, QString *why)
{
    return convertAll(soffice, profile, {file}, to, out, extra, why).value(0);
}

// A spreadsheet as LibreOffice read it: each cell's text or number.
struct SheetCell {
    int row = 0;
    int col = 0;
    bool number = false;
    QString text; // a text cell's text, a number's value as LibreOffice stores it
};

QList<SheetCell> readFods(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&f);
    QList<SheetCell> cells;
    int row = 0, col = 0, tables = 0;
    int rowRepeat = 1, colRepeat = 1;
    qsizetype rowStart = 0; // the first cell of the row
    SheetCell cell;
    bool inCell = false;
    bool inParagraph = false;
    const auto count = [&](const QString &attribute) { return std::max(1, xml.attributes().value(attribute).toInt()); };
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView name = xml.name();
        if (xml.isStartElement()) {
            if (name == u"table" && xml.prefix() == u"table") {
                if (++tables > 1)
                    break; // one sheet
            } else if (name == u"table-row") {
                rowRepeat = count(QStringLiteral("table:number-rows-repeated"));
                rowStart = cells.size();
                col = 0;
            } else if (name == u"table-cell" || name == u"covered-table-cell") {
                colRepeat = count(QStringLiteral("table:number-columns-repeated"));
                cell = SheetCell{row, col, xml.attributes().value(QStringLiteral("office:value-type")) == u"float",
                                 xml.attributes().value(QStringLiteral("office:value")).toString()};
                inCell = true;
            } else if (inCell && !cell.number && name == u"s") {
                cell.text += QString(count(QStringLiteral("text:c")), u' ');
            } else if (inCell && name == u"p") {
                if (!cell.text.isEmpty())
                    cell.text += u'\n';
                inParagraph = true;
            }
        } else if (xml.isCharacters() && inParagraph && !cell.number) {
            cell.text += xml.text();
        } else if (xml.isEndElement() && name == u"p") {
            inParagraph = false;
        } else if (xml.isEndElement() && (name == u"table-cell" || name == u"covered-table-cell")) {
            // the same cell repeated: once in each column (two equal amounts side by side)
            for (int c = 0; (cell.number || !cell.text.isEmpty()) && c < colRepeat; ++c) {
                cells << cell;
                cells.last().col = col + c;
            }
            col += colRepeat;
            inCell = false;
        } else if (xml.isEndElement() && name == u"table-row") {
            // a row repeated: its cells in each row
            const qsizetype end = cells.size();
            for (int r = 1; r < rowRepeat; ++r)
                for (qsizetype i = rowStart; i < end; ++i) {
                    cells << cells.at(i);
                    cells.last().row = row + r;
                }
            row += rowRepeat;
        }
    }
    if (xml.hasError())
        qWarning("%s: %s", qPrintable(path), qPrintable(xml.errorString()));
    return cells;
}

// A word of a PDF where it prints (points from the page's top-left corner).
struct Word {
    int page = 0;
    double left = 0, top = 0, right = 0;
    QString text;
};

QList<Word> readPdfWords(const QString &pdftotext, const QString &pdf, QString *why)
{
    QByteArray out;
    if (!run(pdftotext, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}, why, &out))
        return {};
    QList<Word> words;
    QXmlStreamReader xml(out);
    int page = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"page") {
            ++page;
        } else if (xml.name() == u"word") {
            Word w;
            w.page = page;
            w.left = xml.attributes().value(QStringLiteral("xMin")).toDouble();
            w.top = xml.attributes().value(QStringLiteral("yMin")).toDouble();
            w.right = xml.attributes().value(QStringLiteral("xMax")).toDouble();
            w.text = xml.readElementText();
            words << w;
        }
    }
    return words;
}

// The words in lines: those of a page at about the same height, left to right.
QList<QList<Word>> linesOf(QList<Word> words)
{
    std::stable_sort(words.begin(), words.end(),
                     [](const Word &a, const Word &b) { return a.page != b.page ? a.page < b.page : a.top < b.top; });
    QList<QList<Word>> lines;
    for (const Word &w : words) {
        if (lines.isEmpty() || lines.last().first().page != w.page || w.top - lines.last().first().top > 3)
            lines << QList<Word>();
        lines.last() << w;
    }
    for (QList<Word> &line : lines)
        std::sort(line.begin(), line.end(), [](const Word &a, const Word &b) { return a.left < b.left; });
    return lines;
}

// The run of words of one line that reads text (words separated by single
// blanks); empty when none does.
QList<Word> find(const QList<QList<Word>> &lines, const QString &text)
{
    const QStringList wanted = text.split(u' ', Qt::SkipEmptyParts);
    for (const QList<Word> &line : lines)
        for (qsizetype i = 0; i + wanted.size() <= line.size(); ++i) {
            bool all = true;
            for (qsizetype k = 0; k < wanted.size() && all; ++k)
                all = line.at(i + k).text == wanted.at(k);
            if (all)
                return line.mid(i, wanted.size());
        }
    return {};
}

// An amount as its page prints it.
struct PrintedAmount {
    QString text;
    QString value; // the exact decimals
    Align align = Align::Right;
    // mm: the edge the text is aligned to, where its column of the report is
    // (a right-aligned amount's right edge, another's left edge)
    double edge = 0;
};

// A report of the annex table, laid out and exported.
struct AnnexExport {
    QString name;
    QString file;
    QString pdf; // the report's PDF, beside it
    QList<QList<PrintedAmount>> pages; // each page's amounts, top to bottom, left to right
};

QList<PrintedAmount> amountsOf(const Page &page)
{
    QList<TextLine> lines = textLines(page);
    std::stable_sort(lines.begin(), lines.end(), [](const TextLine &a, const TextLine &b) {
        return a.rect.top() != b.rect.top() ? a.rect.top() < b.rect.top() : a.rect.left() < b.rect.left();
    });
    QList<PrintedAmount> out;
    for (const TextLine &l : lines)
        if (l.hasAmount)
            out << PrintedAmount{l.text.trimmed(), l.amount.toPlainString(), l.align,
                                 l.align == Align::Right ? l.rect.right() : l.rect.left()};
    return out;
}

// Every report of the annex table on the demo product for March, as the
// selectors hand it the month, laid out and written in format and as a PDF
// into folder.
QList<AnnexExport> exportAnnexTable(ExportFormat format, const QString &folder, QString *why)
{
    const QString product = test::cachedProductDir(1, dbgen::Profile::Demo);
    db::Connection conn, previous;
    conn.open(dbgen::connectParams(dbgen::databasePath(product, 2012)));
    previous.open(dbgen::connectParams(dbgen::databasePath(product, 2011)));
    const ClientInfo client = clientInfo(conn);
    AnnexPeriod period;
    computeAnnexPeriod(3, client.exerciseYear, {}, {}, &period);
    QTemporaryDir lc101Folder;
    QList<AnnexExport> exports;
    for (const AnnexEntry &e : annexTable()) {
        AnnexInput in = annexInputFor(e, 3, period, client);
        in.connection = &conn;
        in.previousYear = &previous;
        in.dataFolder = lc101Folder.path();
        for (const AnnexChoice &choice : e.reports()) {
            AnnexReport a = choice.build(in);
            if (a.fill)
                a.fill(a.report);
            const Document doc = layoutReport(a.report);
            AnnexExport x{choice.name,
                          QDir(folder).filePath(choice.name + u'.' + formatInfo(format).suffix),
                          QDir(folder).filePath(choice.name + QStringLiteral(".pdf")),
                          {}};
            for (const Page &page : doc.pages)
                x.pages << amountsOf(page);
            for (const ExportFormat f : {format, ExportFormat::Pdf}) {
                DocumentPages pages(doc);
                const ExportResult written = exportPages(f, pages, f == format ? x.file : x.pdf);
                if (!written.ok) {
                    *why = choice.name + QStringLiteral(": ") + written.error;
                    return {};
                }
            }
            exports << x;
        }
    }
    return exports;
}

// Where a sheet's amounts landed against where their pages print them: a
// column of the sheet holds amounts aligned to one edge (across every page),
// and the amounts aligned to one edge are in one column. Faults are added to
// faults, one line each.
void checkSheet(const AnnexExport &x, const QList<SheetCell> &cells, QStringList &faults)
{
    // The sheet's pages: its rows one below the other, a blank row between two.
    QMap<int, QList<SheetCell>> rows;
    for (const SheetCell &c : cells)
        rows[c.row] << c;
    QList<QList<SheetCell>> pages(1);
    int lastRow = -1;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        if (lastRow >= 0)
            for (int blank = lastRow + 1; blank < it.key(); ++blank)
                pages << QList<SheetCell>();
        lastRow = it.key();
        QList<SheetCell> row = it.value();
        std::sort(row.begin(), row.end(), [](const SheetCell &a, const SheetCell &b) { return a.col < b.col; });
        for (const SheetCell &c : row)
            if (c.number)
                pages.last() << c;
    }
    // Each amount of a page paired with the number of the same value that
    // comes in the same place in reading order.
    QMap<int, QList<double>> edgesOfColumn;
    QList<std::pair<double, int>> columnOfEdge;
    for (int p = 0; p < x.pages.size(); ++p) {
        QMap<QString, QList<PrintedAmount>> printed;
        for (const PrintedAmount &a : x.pages.at(p))
            printed[a.value] << a;
        QMap<QString, QList<int>> numbers;
        for (const SheetCell &c : pages.value(p)) {
            bool ok = false;
            const Money value = Money::fromText(c.text, &ok);
            numbers[ok ? value.toPlainString() : c.text] << c.col;
        }
        for (auto it = printed.cbegin(); it != printed.cend(); ++it) {
            const QList<int> columns = numbers.take(it.key());
            if (columns.size() != it.value().size()) {
                faults << QStringLiteral("%1, page %2: %3 printed %4 times, %5 numbers in the sheet")
                              .arg(x.name)
                              .arg(p + 1)
                              .arg(it.value().first().text)
                              .arg(it.value().size())
                              .arg(columns.size());
                continue;
            }
            for (int i = 0; i < columns.size(); ++i) {
                edgesOfColumn[columns.at(i)] << it.value().at(i).edge;
                columnOfEdge.append({it.value().at(i).edge, columns.at(i)});
            }
        }
        for (auto it = numbers.cbegin(); it != numbers.cend(); ++it)
            faults << QStringLiteral("%1, page %2: the sheet has %3, which the page does not print")
                          .arg(x.name)
                          .arg(p + 1)
                          .arg(it.key());
    }
    constexpr double kTolerance = 1.5; // mm: edges closer than this are one
    for (auto it = edgesOfColumn.cbegin(); it != edgesOfColumn.cend(); ++it) {
        const auto [low, high] = std::minmax_element(it.value().cbegin(), it.value().cend());
        if (*high - *low > kTolerance)
            faults << QStringLiteral("%1: column %2 of the sheet holds amounts aligned at %3 mm and at %4 mm")
                          .arg(x.name)
                          .arg(it.key() + 1)
                          .arg(*low)
                          .arg(*high);
    }
    std::sort(columnOfEdge.begin(), columnOfEdge.end());
    for (qsizetype i = 1; i < columnOfEdge.size(); ++i) {
        const auto &[edge, column] = columnOfEdge.at(i);
        const auto &[before, columnBefore] = columnOfEdge.at(i - 1);
        if (edge - before <= kTolerance / 10 && column != columnBefore)
            faults << QStringLiteral("%1: amounts aligned at %2 mm in columns %3 and %4 of the sheet")
                          .arg(x.name)
                          .arg(edge)
                          .arg(columnBefore + 1)
                          .arg(column + 1);
    }
}

// Where Writer prints a report's amounts against where the report's PDF does:
// as many pages, on each the words that hold an amount (a sign printed beside
// it joins it) ending at the same places, within a millimetre.
void checkDocument(const AnnexExport &x, const QList<Word> &report, const QList<Word> &writer, QStringList &faults)
{
    const auto pagesOf = [](const QList<Word> &words) { return words.isEmpty() ? 0 : words.last().page + 1; };
    if (pagesOf(writer) != pagesOf(report) || pagesOf(report) != x.pages.size()) {
        faults << QStringLiteral("%1: %2 pages in Writer, the report has %3")
                      .arg(x.name)
                      .arg(pagesOf(writer))
                      .arg(x.pages.size());
        return;
    }
    constexpr double kMillimetre = 72 / 25.4; // points
    for (int p = 0; p < x.pages.size(); ++p) {
        QStringList texts;
        for (const PrintedAmount &a : x.pages.at(p))
            texts << a.text;
        // where each word holding an amount ends, from the left
        const auto ends = [&](const QList<Word> &words) {
            QMap<QString, QList<double>> at;
            for (const Word &w : words)
                if (w.page == p &&
                    std::any_of(texts.cbegin(), texts.cend(), [&](const QString &t) { return w.text.contains(t); }))
                    at[w.text] << w.right;
            for (QList<double> &places : at)
                std::sort(places.begin(), places.end());
            return at;
        };
        const QMap<QString, QList<double>> printed = ends(report);
        const QMap<QString, QList<double>> read = ends(writer);
        for (auto it = printed.cbegin(); it != printed.cend(); ++it) {
            const QList<double> at = read.value(it.key());
            bool same = at.size() == it.value().size();
            for (qsizetype i = 0; same && i < at.size(); ++i)
                same = std::abs(at.at(i) - it.value().at(i)) <= kMillimetre;
            if (!same) {
                const auto mm = [](const QList<double> &places) {
                    QStringList out;
                    for (double v : places)
                        out << QString::number(v / kMillimetre, 'f', 1);
                    return out.join(u' ');
                };
                faults << QStringLiteral("%1, page %2: %3 ends at %4 mm in the report, at %5 mm in Writer")
                              .arg(x.name)
                              .arg(p + 1)
                              .arg(it.key(), mm(it.value()), mm(at));
            }
        }
    }
}

// LibreOffice (soffice) and pdftotext, which read the exports back; when
// one is not installed, why the test is skipped.
const char *findReaders(QString *soffice, QString *pdftotext)
{
    *soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    *pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (soffice->isEmpty())
        return "LibreOffice (soffice) is not installed: the exports are not read back by it "
               "(bash scripts/install-deps.sh --tests installs it)";
    if (pdftotext->isEmpty())
        return "pdftotext (poppler-utils) is not installed (bash scripts/install-deps.sh --tests installs it)";
    return nullptr;
}

} // namespace

class TestLibreOfficeReadBack : public QObject {
    Q_OBJECT
private slots:
    void readBack_data();
    void readBack();
    void annexTable_data();
    void annexTable();
};

void TestLibreOfficeReadBack::readBack_data()
{
    QTest::addColumn<int>("format");
    for (const ExportFormatInfo &f : exportFormats())
        if (f.format != ExportFormat::Png) // pictures: no text to read
            QTest::newRow(qPrintable(f.suffix)) << int(f.format);
}

void TestLibreOfficeReadBack::readBack()
{
    QFETCH(int, format);
    const ExportFormatInfo &info = formatInfo(ExportFormat(format));
    QString soffice, pdftotext;
    if (const char *missing = findReaders(&soffice, &pdftotext))
        QSKIP(missing);

    const Document doc = creditorsReport();
    QCOMPARE(doc.pageCount(), 1);
    const Page &page = doc.pages.first();
    const QList<Creditor> rows = creditors();
    QCOMPARE(amountsOf(page, QStringLiteral("Month")).size(), rows.size());

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("empenhos.") + info.suffix);
    DocumentPages pages(doc);
    const ExportResult written = exportPages(info.format, pages, file);
    QVERIFY2(written.ok, qPrintable(written.error));
    const QString profile = dir.filePath(QStringLiteral("profile"));
    const QString out = dir.filePath(QStringLiteral("read"));
    QVERIFY(QDir().mkpath(out));
    QString why;

    // Every text of the page as the format carries it: the DOS sheets in code
    // page 437, the dot-matrix text in 850.
    const auto carried = [&](const QString &t) {
        if (info.format == ExportFormat::Lotus || info.format == ExportFormat::Quattro)
            return fromCp437(toCp437(t));
        if (info.format == ExportFormat::Text)
            return fromCp850(toCp850(t));
        return t;
    };

    switch (info.format) {
    case ExportFormat::Xlsx:
    case ExportFormat::Lotus:
    case ExportFormat::Quattro: {
        const QString fods = convert(soffice, profile, file, QStringLiteral("fods"), out, {}, &why);
        QVERIFY2(!fods.isEmpty(), qPrintable(why));
        const QList<SheetCell> cells = readFods(fods);
        QVERIFY2(!cells.isEmpty(), "LibreOffice read no cell");
        // the texts, each once and whole; nothing else
        QStringList texts, expected;
        for (const SheetCell &c : cells)
            if (!c.number)
                texts << c.text;
        for (const TextLine &line : textLines(page))
            if (!line.hasAmount)
                expected << carried(line.text);
        texts.sort();
        expected.sort();
        QCOMPARE(texts, expected);
        // the column of a head, and the numbers below it down to the totals
        const auto at = [&](const QString &text) {
            for (const SheetCell &c : cells)
                if (!c.number && c.text == carried(text))
                    return c;
            return SheetCell{-1, -1, false, {}};
        };
        const SheetCell heading = at(QStringLiteral("Credor"));
        const SheetCell totalRow = at(QStringLiteral("TOTAL"));
        QVERIFY(heading.row >= 0 && totalRow.row > heading.row);
        QCOMPARE(at(QStringLiteral("Mês ref.")).col, at(QStringLiteral("Valor")).col);
        for (const auto &[head, name, totalName] :
             {std::tuple{QStringLiteral("Anterior"), QStringLiteral("Previous"), QStringLiteral("TotalPrevious")},
              std::tuple{QStringLiteral("Valor"), QStringLiteral("Month"), QStringLiteral("TotalMonth")}}) {
            const int col = at(head).col;
            QStringList column;
            Money sum, total;
            bool hasTotal = false;
            for (const SheetCell &c : cells) {
                if (c.col != col || c.row <= heading.row)
                    continue;
                QVERIFY2(c.number, qPrintable(QStringLiteral("not a number: ") + c.text));
                bool ok = false;
                const Money value = Money::fromText(c.text, &ok);
                QVERIFY2(ok, qPrintable(c.text));
                if (c.row == totalRow.row) {
                    total = value;
                    hasTotal = true;
                } else {
                    column << value.toPlainString();
                    sum += value;
                }
            }
            QCOMPARE(column, amountsOf(page, name));
            QVERIFY(hasTotal);
            QCOMPARE(total.toPlainString(), amountsOf(page, totalName).value(0));
            // the column's sum, the report's total
            QCOMPARE(sum.toPlainString(), total.toPlainString());
        }
        return;
    }
    case ExportFormat::Text: {
        // the text for printers is in code page 850, which the reader is told
        const QString text = convert(soffice, profile, file, QStringLiteral("txt:Text (encoded):UTF8"), out,
                                     {QStringLiteral("--infilter=Text (encoded):IBM_850")}, &why);
        QVERIFY2(!text.isEmpty(), qPrintable(why));
        QFile f(text);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)).split(u'\n');
        for (const TextLine &line : textLines(page)) {
            const QString wanted = carried(line.text);
            const bool found =
                std::any_of(lines.cbegin(), lines.cend(), [&](const QString &l) { return l.contains(wanted); });
            QVERIFY2(found, qPrintable(wanted));
        }
        // "Mês ref." over the last column: between the end of the column
        // before it and the end of its own
        for (const QString &l : lines) {
            const qsizetype head = l.indexOf(carried(QStringLiteral("Mês ref.")));
            if (head < 0)
                continue;
            const QString first = formatNumber(rows.first().previous, kMoney);
            const QString month = formatNumber(rows.first().month, kMoneyParens);
            for (const QString &row : lines)
                if (row.contains(first)) {
                    const qsizetype centre = head + 4;
                    QVERIFY2(centre > row.indexOf(first) + first.size() && centre < row.indexOf(month) + month.size(),
                             qPrintable(l + u'\n' + row));
                }
        }
        return;
    }
    default:
        break;
    }

    // The documents through the PDF LibreOffice prints of them; the PDF as it is.
    QString pdf = file;
    if (info.format != ExportFormat::Pdf) {
        pdf = convert(soffice, profile, file, QStringLiteral("pdf"), out, {}, &why);
        QVERIFY2(!pdf.isEmpty(), qPrintable(why));
    }
    const QList<Word> words = readPdfWords(pdftotext, pdf, &why);
    QVERIFY2(!words.isEmpty(), qPrintable(why.isEmpty() ? QStringLiteral("no word in the PDF") : why));
    const QList<QList<Word>> lines = linesOf(words);
    for (const TextLine &line : textLines(page))
        QVERIFY2(!find(lines, simplified(line.text)).isEmpty(), qPrintable(line.text));
    // "Mês ref." over the last column: its middle right of the column before
    // (its head and amounts) and left of the end of its own
    // where text ends on the line that starts with start (-1: not there)
    const auto end = [&](const QString &start, const QString &text) {
        for (const QList<Word> &line : lines) {
            if (find({line}, start).isEmpty() || find({line}, start).first().left != line.first().left)
                continue;
            const QList<Word> w = find({line}, text);
            return w.isEmpty() ? -1.0 : w.last().right;
        }
        return -1.0;
    };
    const QList<Word> head = find(lines, QStringLiteral("Mês ref."));
    const double centre = (head.first().left + head.last().right) / 2;
    double previousEnd = end(QStringLiteral("Credor"), QStringLiteral("Anterior"));
    double monthEnd = end(QStringLiteral("Credor"), QStringLiteral("Valor"));
    for (const Creditor &c : rows) {
        previousEnd = std::max(previousEnd, end(c.name, formatNumber(c.previous, kMoney)));
        monthEnd = std::max(monthEnd, end(c.name, formatNumber(c.month, kMoneyParens)));
    }
    QVERIFY2(centre > previousEnd && centre < monthEnd,
             qPrintable(QStringLiteral("\"Mês ref.\" centred at %1 pt, the column before ends at %2, its own at %3")
                            .arg(centre)
                            .arg(previousEnd)
                            .arg(monthEnd)));
}

void TestLibreOfficeReadBack::annexTable_data()
{
    QTest::addColumn<int>("format");
    for (const ExportFormat f : {ExportFormat::Rtf, ExportFormat::Xlsx, ExportFormat::Lotus, ExportFormat::Quattro})
        QTest::newRow(qPrintable(formatInfo(f).suffix)) << int(f);
}

void TestLibreOfficeReadBack::annexTable()
{
    QFETCH(int, format);
    const ExportFormatInfo &info = formatInfo(ExportFormat(format));
    QString soffice, pdftotext;
    if (const char *missing = findReaders(&soffice, &pdftotext))
        QSKIP(missing);

    QTemporaryDir dir;
    QString why;
    const QList<AnnexExport> exports = exportAnnexTable(info.format, dir.path(), &why);
    QVERIFY2(!exports.isEmpty(), qPrintable(why));
    QStringList files;
    int amounts = 0;
    for (const AnnexExport &x : exports) {
        files << x.file;
        for (const QList<PrintedAmount> &page : x.pages)
            amounts += int(page.size());
    }
    QVERIFY(amounts > 1000); // the demo's reports print amounts
    const QString out = dir.filePath(QStringLiteral("read"));
    QVERIFY(QDir().mkpath(out));
    const bool document = info.format == ExportFormat::Rtf;
    const QStringList read = convertAll(soffice, dir.filePath(QStringLiteral("profile")), files,
                                        document ? QStringLiteral("pdf") : QStringLiteral("fods"), out, {}, &why);
    QVERIFY2(read.size() == files.size(), qPrintable(why));

    QStringList faults;
    for (int i = 0; i < exports.size(); ++i) {
        if (document) {
            checkDocument(exports.at(i), readPdfWords(pdftotext, exports.at(i).pdf, &why),
                          readPdfWords(pdftotext, read.at(i), &why), faults);
        } else {
            checkSheet(exports.at(i), readFods(read.at(i)), faults);
        }
    }
    QVERIFY2(
        faults.isEmpty(),
        qPrintable(QStringLiteral("%1 faults:\n").arg(faults.size()) + QStringList(faults.mid(0, 40)).join(u'\n')));
}

QTEST_MAIN(TestLibreOfficeReadBack)
#include "libreoffice_readback.moc"
