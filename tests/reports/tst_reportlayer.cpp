// The band report layer: formats, currency, the page model produced by the
// layout (page breaks, groups, stretching, sections, side-by-side tables),
// the template override and the PDF output.
#include "courtheader.h"
#include "database.h"
#include "dialogs.h"
#include "money.h"
#include "pagemodel.h"
#include "pagespool.h"
#include "pipeline.h"
#include "productfixture.h"
#include "report.h"
#include "reportformat.h"
#include "reportlayout.h"
#include "reportpreview.h"
#include "reportrender.h"
#include "reporttemplate.h"

#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace divuv;
using namespace divuv::report;

namespace {

// Texts of every page, page by page.
QList<QStringList> pageTexts(const Document &doc)
{
    QList<QStringList> out;
    for (const Page &p : doc.pages)
        out << p.texts();
    return out;
}

// Page index and op of the first text equal to text, searching all pages.
std::pair<int, const DrawOp *> findText(const Document &doc, const QString &text)
{
    for (int p = 0; p < doc.pages.size(); ++p)
        for (const DrawOp &op : doc.pages.at(p).ops)
            if (op.kind == DrawOp::Text && op.text == text)
                return {p, &op};
    return {-1, nullptr};
}

// A report with 10 mm margins, a 10 mm page header with the page number,
// a 10 mm page footer and a detail band of the given height: an A4 body of
// 297 - 20 - 10 - 10 = 257 mm.
Report simpleReport(double detailHeight)
{
    Report r;
    r.paper.left = r.paper.top = r.paper.right = r.paper.bottom = 10;
    r.pageHeader.height = 10;
    r.pageHeader.addPageNumber(QStringLiteral("Pagina"), QRectF(100, 0, 90, 5));
    r.pageFooter.height = 10;
    r.pageFooter.addText(QStringLiteral("Rodape"), QRectF(0, 2, 50, 5), QStringLiteral("rodapé"));
    r.main().detail.height = detailHeight;
    return r;
}

std::shared_ptr<ListPipeline> numbered(int n)
{
    auto p = std::make_shared<ListPipeline>(QStringList{QStringLiteral("N"), QStringLiteral("VALOR")});
    for (int i = 1; i <= n; ++i)
        p->append({i, i * 1.5});
    return p;
}

// The same row over and over, made as it is read: a report as long as asked
// for that holds no rows.
class RepeatedRows : public Pipeline {
public:
    explicit RepeatedRows(int count) : m_count(count) {}
    void open() override { m_read = 0; }
    bool next() override { return m_read++ < m_count; }
    QStringList fieldNames() const override
    {
        return {QStringLiteral("N"), QStringLiteral("NOME"), QStringLiteral("HISTORICO"), QStringLiteral("VALOR")};
    }
    QVariant value(int index) const override
    {
        switch (index) {
        case 0:
            return m_read;
        case 1:
            return QStringLiteral("Fornecedor de materiais de consumo %1").arg(m_read % 97);
        case 2:
            return QStringLiteral("Pagamento da nota fiscal %1 referente ao contrato de fornecimento").arg(m_read);
        default:
            return m_read * 12.5;
        }
    }

private:
    int m_count;
    int m_read = 0;
};

// Resident memory of this process in kB: now, or its high-water mark since
// the last resetPeak(); -1 when the system does not tell.
long residentKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}

bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// A report of rows detail rows, 64 to a page.
Report longReport(int rows)
{
    Report r = simpleReport(4);
    r.title = QStringLiteral("Memória");
    r.main().pipeline = std::make_shared<RepeatedRows>(rows);
    Band &d = r.main().detail;
    d.addField(QStringLiteral("N"), QRectF(0, 0, 15, 4), QStringLiteral("N"), QStringLiteral("0"), Align::Right);
    d.addField(QStringLiteral("Nome"), QRectF(17, 0, 60, 4), QStringLiteral("NOME"));
    d.addField(QStringLiteral("Historico"), QRectF(79, 0, 75, 4), QStringLiteral("HISTORICO"));
    d.addField(QStringLiteral("Valor"), QRectF(156, 0, 30, 4), QStringLiteral("VALOR"), kMoney, Align::Right);
    d.addHLine(QStringLiteral("Linha"), 0, 4, 186, 0.1);
    r.main().summary.height = 5;
    r.main().summary.addSum(QStringLiteral("Total"), QRectF(156, 0, 30, 4), QStringLiteral("VALOR"));
    r.pageFooter.addSum(QStringLiteral("Acumulado"), QRectF(156, 2, 30, 5), QStringLiteral("VALOR"));
    return r;
}

// How much the memory rose above what the process held before output ran;
// -1 when output failed or the system does not tell.
long peakGrowthKb(const std::function<bool()> &output)
{
    if (!resetPeak())
        return -1;
    const long before = residentKb("VmRSS:");
    if (!output())
        return -1;
    return residentKb("VmHWM:") - before;
}

// The report of rows rows written as PDF.
long pdfPeakGrowthKb(int rows, const QString &path)
{
    Report r = longReport(rows);
    return peakGrowthKb([&] { return exportPdf(r, path); });
}

// The report of rows rows laid out for the preview, and every page read
// back as the user pages through it; its count of pages in pages.
long previewPeakGrowthKb(int rows, int *pages)
{
    Report r = longReport(rows);
    return peakGrowthKb([&] {
        PageSpool spool(r.title, r.paper);
        if (layoutReport(r, spool) < 0)
            return false;
        Page page;
        for (int i = 0; i < spool.pageCount(); ++i)
            if (!spool.page(i, page))
                return false;
        *pages = spool.pageCount();
        return true;
    });
}

} // namespace

class TstReportLayer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The report's separators must not follow the machine's locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void formats_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<bool>("blank");
        QTest::addColumn<QString>("expected");

        QTest::newRow("grouping") << QVariant(1234567.891) << kMoney << false << "1.234.567,89";
        QTest::newRow("negative minus") << QVariant(-1234.5) << kMoney << false << "-1.234,50";
        QTest::newRow("negative parentheses") << QVariant(-1234.5) << kMoneyParens << false << "(1.234,50)";
        QTest::newRow("positive parentheses mask") << QVariant(0.5) << kMoneyParens << false << "0,50";
        QTest::newRow("zero shown") << QVariant(0.0) << kMoney << false << "0,00";
        QTest::newRow("zero blank") << QVariant(0.0) << kMoney << true << "";
        QTest::newRow("rounds to zero blank") << QVariant(0.004) << kMoney << true << "";
        QTest::newRow("tiny negative has no sign") << QVariant(-0.001) << kMoney << false << "0,00";
        QTest::newRow("tiny negative parens") << QVariant(-0.001) << kMoneyParens << false << "0,00";
        QTest::newRow("null blank") << QVariant() << kMoney << false << "";
        QTest::newRow("tie up 10.125") << QVariant(10.125) << kMoney << false << "10,13";
        QTest::newRow("tie down -10.125") << QVariant(-10.125) << kMoney << false << "-10,13";
        QTest::newRow("tie 1.005") << QVariant(1.005) << kMoney << false << "1,01";
        QTest::newRow("tie 2.675") << QVariant(2.675) << kMoney << false << "2,68";
        QTest::newRow("comma mask") << QVariant(1234.5) << QStringLiteral(",0.00") << false << "1.234,50";
        QTest::newRow("hash mask") << QVariant(1234.5) << QStringLiteral("#,##0.00") << false << "1.234,50";
        QTest::newRow("no grouping") << QVariant(1234.5) << QStringLiteral("0.00") << false << "1234,50";
        QTest::newRow("zero padded") << QVariant(42) << QStringLiteral("00000") << false << "00042";
        QTest::newRow("literal prefix") << QVariant(42) << QStringLiteral("OC 00000") << false << "OC 00042";
        QTest::newRow("zero section") << QVariant(0.0) << QStringLiteral("#,0.00;-#,0.00;'-'") << false << "-";
        QTest::newRow("currency tie") << QVariant::fromValue(Money::fromTicks(1250)) << kMoney << false << "0,13";
        QTest::newRow("currency negative tie")
            << QVariant::fromValue(Money::fromTicks(-50)) << kMoney << false << "-0,01";
        QTest::newRow("currency below half cent blank")
            << QVariant::fromValue(Money::fromTicks(49)) << kMoney << true << "";
        QTest::newRow("currency no mask")
            << QVariant::fromValue(Money::fromDouble(-1234.5)) << QString() << false << "-1234,50";
        // Money prints from its own decimals: a double of this amount would end in ",55".
        QTest::newRow("currency beyond a double's digits")
            << QVariant::fromValue(Money::fromText(QStringLiteral("98765432109876.5449"))) << kMoney << false
            << "98.765.432.109.876,54";
        QTest::newRow("currency four places")
            << QVariant::fromValue(Money::fromTicks(-12345)) << QStringLiteral("0.0000") << false << "-1,2345";
        QTest::newRow("currency parentheses")
            << QVariant::fromValue(Money::fromTicks(-5000)) << kMoneyParens << false << "(0,50)";
        QTest::newRow("currency rounds to zero section")
            << QVariant::fromValue(Money::fromTicks(-49)) << QStringLiteral("#,0.00;-#,0.00;'-'") << false << "-";
        QTest::newRow("date default") << QVariant(QDate(2012, 3, 5)) << QString() << false << "05/03/2012";
        QTest::newRow("date long month") << QVariant(QDate(2012, 3, 15)) << QStringLiteral("dd\" de \"mmmm\" de \"yyyy")
                                         << false << "15 de março de 2012";
        QTest::newRow("date text outside quotes kept")
            << QVariant(QDate(2012, 3, 15)) << QStringLiteral("dd \" de \" mmmm/yy") << false << "15  de  março/12";
        QTest::newRow("long date") << QVariant(QDate(2012, 3, 15)) << QStringLiteral("dddddd") << false
                                   << "quinta-feira, 15 de março de 2012";
        QTest::newRow("text") << QVariant(QStringLiteral("SANT'ANA")) << kMoney << true << "SANT'ANA";
    }

    void formats()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, mask);
        QFETCH(bool, blank);
        QFETCH(QString, expected);
        QCOMPARE(formatValue(value, mask, blank), expected);
    }

    void currency()
    {
        QCOMPARE(Money::fromDouble(0.00005).ticks(), 1);
        QCOMPARE(Money::fromDouble(-0.00005).ticks(), -1);
        QCOMPARE(Money::fromDouble(0.00004).ticks(), 0);
        QCOMPARE(Money::fromDouble(1.23456).ticks(), 12346);
        QCOMPARE(Money::fromDouble(qQNaN()).ticks(), 0);

        // Ten times 0.1 is exactly 1, unlike doubles.
        Money sum;
        for (int i = 0; i < 10; ++i)
            sum += Money::fromDouble(0.1);
        QCOMPARE(sum, Money::fromUnits(1));

        const Money a = Money::fromDouble(12.3456);
        QCOMPARE((a * 3).ticks(), 370368);
        QCOMPARE((3 * a - a).ticks(), 246912);
        QCOMPARE((-a).ticks(), -123456);
        QVERIFY(a > Money());

        // Printing rounds half away from zero at the cent.
        QCOMPARE(Money::fromTicks(50).toString(), QStringLiteral("0,01"));
        QCOMPARE(Money::fromTicks(-50).toString(), QStringLiteral("-0,01"));
        QCOMPARE(Money::fromTicks(49).toString(), QStringLiteral("0,00"));
        QCOMPARE(Money::fromTicks(-49).toString(), QStringLiteral("0,00"));

        QCOMPARE(Money::fromVariant(QVariant(7)).ticks(), 70000);
        QCOMPARE(Money::fromVariant(QVariant(QStringLiteral("1,5"))).ticks(), 15000);
        QCOMPARE(Money::fromVariant(QVariant()).ticks(), 0);
    }

    // 60 rows of 10 mm on a 257 mm body: 25 + 25 + 10 rows on three pages,
    // each page numbered "n de 3", no row lost or repeated, none past the body.
    void pageBreaksAndPageCount()
    {
        Report r = simpleReport(10);
        r.main().pipeline = numbered(60);
        r.main().detail.addField(QStringLiteral("N"), QRectF(0, 0, 20, 5), QStringLiteral("N"));
        int passes = 0;
        r.beforePass = [&](int) { ++passes; };
        const Document doc = layoutReport(r);
        QCOMPARE(passes, 2);
        QCOMPARE(doc.pageCount(), 3);
        QStringList rows;
        for (int p = 0; p < 3; ++p) {
            const Page &page = doc.pages.at(p);
            QCOMPARE(page.find(QStringLiteral("Pagina"))->text, QStringLiteral("Página %1 de 3").arg(p + 1));
            QCOMPARE(page.find(QStringLiteral("Rodape"))->rect.top(), 297.0 - 10 - 10 + 2);
            const QList<const DrawOp *> ns = page.findAll(QStringLiteral("N"));
            QCOMPARE(ns.size(), p < 2 ? 25 : 10);
            QCOMPARE(ns.first()->rect.top(), 20.0);
            for (const DrawOp *op : ns) {
                QVERIFY(op->rect.top() + 10 <= 297.0 - 20 + 1e-6);
                rows << op->text;
            }
        }
        QStringList expected;
        for (int i = 1; i <= 60; ++i)
            expected << QString::number(i);
        QCOMPARE(rows, expected);
    }

    // Page footer sums: one reset on each page, one carried over the pages.
    void pageFooterSums()
    {
        Report r = simpleReport(10);
        r.main().pipeline = numbered(60);
        r.main().detail.addField(QStringLiteral("N"), QRectF(0, 0, 20, 5), QStringLiteral("N"));
        r.pageFooter.addCalc(QStringLiteral("DaPagina"), QRectF(60, 2, 30, 5), CalcKind::Sum, QStringLiteral("N"),
                             QStringLiteral("0"), Align::Right, ResetScope::Page);
        r.pageFooter.addSum(QStringLiteral("Acumulado"), QRectF(100, 2, 30, 5), QStringLiteral("N"),
                            QStringLiteral("0"));
        r.pageFooter.addCalc(QStringLiteral("Linhas"), QRectF(140, 2, 10, 5), CalcKind::Count, QString(), QString(),
                             Align::Right, ResetScope::Page);
        r.pageFooter.addCalc(QStringLiteral("Ultima"), QRectF(160, 2, 10, 5), CalcKind::Last, QStringLiteral("N"),
                             QString(), Align::Right, ResetScope::Page);
        const Document doc = layoutReport(r);
        QCOMPARE(doc.pageCount(), 3);
        const QStringList perPage{"325", "950", "555"}, carried{"325", "1275", "1830"}, counts{"25", "25", "10"},
            last{"25", "50", "60"};
        for (int p = 0; p < 3; ++p) {
            QCOMPARE(doc.pages.at(p).find(QStringLiteral("DaPagina"))->text, perPage.at(p));
            QCOMPARE(doc.pages.at(p).find(QStringLiteral("Acumulado"))->text, carried.at(p));
            QCOMPARE(doc.pages.at(p).find(QStringLiteral("Linhas"))->text, counts.at(p));
            QCOMPARE(doc.pages.at(p).find(QStringLiteral("Ultima"))->text, last.at(p));
        }
    }

    void emptyPipelineGivesOnePageWithSummary()
    {
        Report r = simpleReport(5);
        r.main().pipeline = numbered(0);
        r.main().detail.addField(QStringLiteral("N"), QRectF(0, 0, 20, 5), QStringLiteral("N"));
        r.main().summary.height = 5;
        r.main().summary.addSum(QStringLiteral("Total"), QRectF(0, 0, 30, 5), QStringLiteral("VALOR"));
        r.main().summary.addExpression(QStringLiteral("SemMov"), QRectF(40, 0, 60, 5), [](const Context &c) {
            return c.recordNumber() == 0 ? QVariant(QStringLiteral("Sem Movimento no Período")) : QVariant();
        });
        const Document doc = layoutReport(r);
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.pages.at(0).find(QStringLiteral("Total"))->text, QStringLiteral("0,00"));
        QCOMPARE(doc.pages.at(0).find(QStringLiteral("SemMov"))->text, QStringLiteral("Sem Movimento no Período"));
        QCOMPARE(doc.pages.at(0).find(QStringLiteral("Pagina"))->text, QStringLiteral("Página 1 de 1"));
    }

    // A text printed from an amount keeps the amount and the mask, for the
    // exports that hold numbers (fields, expressions, sums); other values
    // (a count, a text, an integer through a mask) and an amount left blank
    // at zero do not.
    void amountsKeepTheirValue()
    {
        Report r = simpleReport(5);
        auto rows = std::make_shared<ListPipeline>(
            QStringList{QStringLiteral("NOME"), QStringLiteral("VALOR"), QStringLiteral("EMPENHO")});
        rows->append({QStringLiteral("ANA"), QVariant::fromValue(Money::fromTicks(27422472600)), 42});
        rows->append({QStringLiteral("JOÃO"), QVariant::fromValue(Money()), 43});
        r.main().pipeline = rows;
        Band &d = r.main().detail;
        d.addField(QStringLiteral("Nome"), QRectF(0, 0, 40, 5), QStringLiteral("NOME"));
        d.addField(QStringLiteral("Valor"), QRectF(40, 0, 30, 5), QStringLiteral("VALOR"), kMoney, Align::Right)
            .blankWhenZero = true;
        d.addField(QStringLiteral("Empenho"), QRectF(70, 0, 20, 5), QStringLiteral("EMPENHO"), QStringLiteral("00000"));
        d.addExpression(
            QStringLiteral("Dobro"), QRectF(90, 0, 30, 5),
            [](const Context &c) { return QVariant::fromValue(c.money(QStringLiteral("VALOR")) * 2); }, kMoneyParens,
            Align::Right);
        r.main().summary.height = 5;
        r.main().summary.addSum(QStringLiteral("Total"), QRectF(40, 0, 30, 5), QStringLiteral("VALOR"));
        r.main().summary.addCalc(QStringLiteral("Linhas"), QRectF(90, 0, 10, 5), CalcKind::Count, QString());
        // a total the report works out itself and sets as the text of a label
        r.main().summary.addText(QStringLiteral("Calculado"), QRectF(120, 0, 30, 5), QString(), Align::Right);
        QVERIFY(r.setAmount(QStringLiteral("Calculado"), Money::fromTicks(-12345000), kMoney));
        const Page page = layoutReport(r).pages.at(0);

        const QList<const DrawOp *> valor = page.findAll(QStringLiteral("Valor"));
        QCOMPARE(valor.size(), 1); // the zero is left blank: no text, no amount
        QVERIFY(valor.at(0)->hasAmount);
        QCOMPARE(valor.at(0)->amount, Money::fromTicks(27422472600));
        QCOMPARE(valor.at(0)->mask, kMoney);
        QCOMPARE(valor.at(0)->text, QStringLiteral("2.742.247,26"));
        const QList<const DrawOp *> dobro = page.findAll(QStringLiteral("Dobro"));
        QCOMPARE(dobro.size(), 2);
        QVERIFY(dobro.at(1)->hasAmount);
        QCOMPARE(dobro.at(1)->amount, Money());
        QCOMPARE(dobro.at(1)->mask, kMoneyParens);
        const DrawOp *total = page.find(QStringLiteral("Total"));
        QVERIFY(total && total->hasAmount);
        QCOMPARE(total->amount, Money::fromTicks(27422472600));
        const DrawOp *calculado = page.find(QStringLiteral("Calculado"));
        QVERIFY(calculado && calculado->hasAmount);
        QCOMPARE(calculado->text, QStringLiteral("-1.234,50"));
        QCOMPARE(calculado->amount, Money::fromTicks(-12345000));
        QCOMPARE(calculado->mask, kMoney);
        for (const QString &name : {QStringLiteral("Nome"), QStringLiteral("Empenho"), QStringLiteral("Linhas"),
                                    QStringLiteral("Pagina"), QStringLiteral("Rodape")})
            for (const DrawOp *op : page.findAll(name))
                QVERIFY2(!op->hasAmount, qPrintable(name));
    }

    // Nested groups: footers sum their own rows only, counts and last values
    // reset with their group, the summary sums everything, a running sum in
    // the detail band accumulates row by row.
    void groupsResetTheirSums()
    {
        auto pipe = std::make_shared<ListPipeline>(QStringList{QStringLiteral("ORG"), QStringLiteral("UNID"),
                                                               QStringLiteral("VALOR"), QStringLiteral("NOME")});
        pipe->append({"01", "A", 10.10, "a1"});
        pipe->append({"01", "A", 20.20, "a2"});
        pipe->append({"01", "B", 0.05, "b1"});
        pipe->append({"02", "B", -5.0, "c1"});
        pipe->append({"02", "C", 1.0, "c2"});

        Report r = simpleReport(5);
        Section &s = r.main();
        s.pipeline = pipe;
        s.detail.addField(QStringLiteral("NOME"), QRectF(0, 0, 20, 5), QStringLiteral("NOME"));
        s.detail.addCalc(QStringLiteral("Acumulado"), QRectF(100, 0, 30, 5), CalcKind::Sum, QStringLiteral("VALOR"),
                         kMoney, Align::Right, ResetScope::Group, QStringLiteral("org"));
        Group &org = s.addGroup(QStringLiteral("org"), QStringLiteral("ORG"));
        org.header.height = 5;
        org.header.addField(QStringLiteral("OrgCab"), QRectF(0, 0, 20, 5), QStringLiteral("ORG"));
        org.footer.height = 5;
        org.footer.addSum(QStringLiteral("TotOrg"), QRectF(0, 0, 30, 5), QStringLiteral("VALOR"), kMoney, Align::Right,
                          QStringLiteral("org"));
        org.footer.addField(QStringLiteral("OrgRod"), QRectF(40, 0, 20, 5), QStringLiteral("ORG"));
        Group &unid = s.addGroup(QStringLiteral("unid"), QStringLiteral("UNID"));
        unid.footer.height = 5;
        unid.footer.addSum(QStringLiteral("TotUnid"), QRectF(0, 0, 30, 5), QStringLiteral("VALOR"), kMoney,
                           Align::Right, QStringLiteral("unid"));
        unid.footer.addCalc(QStringLiteral("QtdUnid"), QRectF(40, 0, 10, 5), CalcKind::Count, QString(), QString(),
                            Align::Right, ResetScope::Group, QStringLiteral("unid"));
        unid.footer.addCalc(QStringLiteral("UltUnid"), QRectF(60, 0, 10, 5), CalcKind::Last, QStringLiteral("NOME"),
                            QString(), Align::Left, ResetScope::Group, QStringLiteral("unid"));
        s.summary.height = 5;
        s.summary.addSum(QStringLiteral("Total"), QRectF(0, 0, 30, 5), QStringLiteral("VALOR"));
        s.summary.addCalc(QStringLiteral("Qtd"), QRectF(40, 0, 10, 5), CalcKind::Count, QString());

        const Document doc = layoutReport(r);
        QCOMPARE(doc.pageCount(), 1);
        const Page &p = doc.pages.at(0);
        auto texts = [&](const QString &name) {
            QStringList out;
            for (const DrawOp *op : p.findAll(name))
                out << op->text;
            return out;
        };
        QCOMPARE(texts(QStringLiteral("OrgCab")), (QStringList{"01", "02"}));
        QCOMPARE(texts(QStringLiteral("OrgRod")), (QStringList{"01", "02"}));
        QCOMPARE(texts(QStringLiteral("TotOrg")), (QStringList{"30,35", "-4,00"}));
        QCOMPARE(texts(QStringLiteral("TotUnid")), (QStringList{"30,30", "0,05", "-5,00", "1,00"}));
        QCOMPARE(texts(QStringLiteral("QtdUnid")), (QStringList{"2", "1", "1", "1"}));
        QCOMPARE(texts(QStringLiteral("UltUnid")), (QStringList{"a2", "b1", "c1", "c2"}));
        QCOMPARE(texts(QStringLiteral("Acumulado")), (QStringList{"10,10", "30,30", "30,35", "-5,00", "-4,00"}));
        QCOMPARE(texts(QStringLiteral("Total")), QStringList{"26,35"});
        QCOMPARE(texts(QStringLiteral("Qtd")), QStringList{"5"});

        // Bands print in order: header 01, a1, a2, unit footer, b1, unit footer, org footer, header 02, ...
        const QStringList order = p.texts();
        QVERIFY(order.indexOf(QStringLiteral("30,30")) < order.indexOf(QStringLiteral("b1")));
        QVERIFY(order.indexOf(QStringLiteral("30,35")) < order.lastIndexOf(QStringLiteral("02")));
    }

    // Group A is 3 rows, group B 5 rows; page body 257 mm holds 25 rows of 10 mm.
    // 20 filler rows first leave 5 rows of room: B's 7 bands (header, 5 rows,
    // footer) split across pages, unless B keeps together.
    void keepTogether_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<int>("headerPageOfB");
        QTest::newRow("split") << false << 0;
        QTest::newRow("kept together") << true << 1;
    }

    void keepTogether()
    {
        QFETCH(bool, keep);
        QFETCH(int, headerPageOfB);
        auto pipe = std::make_shared<ListPipeline>(QStringList{QStringLiteral("G"), QStringLiteral("N")});
        for (int i = 0; i < 17; ++i)
            pipe->append({"0", i});
        for (int i = 0; i < 5; ++i)
            pipe->append({"B", i});
        Report r = simpleReport(10);
        r.main().pipeline = pipe;
        r.main().detail.addField(QStringLiteral("N"), QRectF(0, 0, 20, 5), QStringLiteral("N"));
        Group &g = r.main().addGroup(QStringLiteral("g"), QStringLiteral("G"));
        g.keepTogether = keep;
        g.header.height = 10;
        g.header.addField(QStringLiteral("Cab"), QRectF(0, 0, 20, 5), QStringLiteral("G"));
        g.footer.height = 10;
        g.footer.addSum(QStringLiteral("Soma"), QRectF(0, 0, 20, 5), QStringLiteral("N"), QStringLiteral("0"),
                        Align::Right, QStringLiteral("g"));
        // Group "0": header + 17 rows + footer = 19 bands; B needs 7 more, 6 fit.
        const Document doc = layoutReport(r);
        QCOMPARE(doc.pageCount(), 2);
        const auto [page, op] = findText(doc, QStringLiteral("B"));
        QVERIFY(op);
        QCOMPARE(page, headerPageOfB);
        if (keep)
            QCOMPARE(op->rect.top(), 20.0); // top of page 2's body
        // B's footer (0+1+2+3+4) ends up on the second page either way.
        QCOMPARE(doc.pages.at(0).findAll(QStringLiteral("Soma")).size(), 1);
        QCOMPARE(doc.pages.at(1).find(QStringLiteral("Soma"))->text, QStringLiteral("10"));
    }

    // Groups kept together inside a group kept together that is longer than
    // a page (25 bands of 10 mm): the outer group starts its page and breaks
    // across pages, each group inside it stays on one page; one longer than a
    // page breaks where it must, right below the outer header.
    void keepTogetherNested_data()
    {
        QTest::addColumn<int>("groups");
        QTest::addColumn<int>("rows"); // of each inner group
        QTest::addColumn<QList<int>>("pageOfGroup");
        // Outer header + 4 groups of 5 bands fill 21 bands: the fifth group
        // (5 bands) goes to page 2 whole, and so on.
        QTest::newRow("groups of 4 rows") << 10 << 4 << QList<int>{0, 0, 0, 0, 1, 1, 1, 1, 1, 2};
        QTest::newRow("a group longer than a page") << 2 << 30 << QList<int>{0, 1};
    }

    void keepTogetherNested()
    {
        QFETCH(int, groups);
        QFETCH(int, rows);
        QFETCH(QList<int>, pageOfGroup);
        auto pipe = std::make_shared<ListPipeline>(QStringList{"T", "I", "N"});
        for (int g = 0; g < groups; ++g)
            for (int n = 0; n < rows; ++n)
                pipe->append({"TIPO", QStringLiteral("grupo %1").arg(g), g * 100 + n});
        Report r = simpleReport(10);
        r.main().pipeline = pipe;
        r.main().detail.addField(QStringLiteral("N"), QRectF(0, 0, 20, 5), QStringLiteral("N"));
        for (const char *field : {"T", "I"}) {
            Group &g = r.main().addGroup(QString::fromLatin1(field), QString::fromLatin1(field));
            g.keepTogether = true;
            g.header.height = 10;
            g.header.addField(QStringLiteral("Cab") + QLatin1String(field), QRectF(0, 0, 40, 5),
                              QString::fromLatin1(field));
        }
        const Document doc = layoutReport(r);
        QCOMPARE(doc.pages.first().find(QStringLiteral("CabT"))->rect.top(), 20.0);
        int printed = 0;
        for (int p = 0; p < doc.pageCount(); ++p)
            printed += int(doc.pages.at(p).findAll(QStringLiteral("N")).size());
        QCOMPARE(printed, groups * rows);
        for (int g = 0; g < groups; ++g) {
            const auto [page, header] = findText(doc, QStringLiteral("grupo %1").arg(g));
            QVERIFY(header);
            QCOMPARE(page, pageOfGroup.at(g));
            if (rows < 25) // the group's rows on its header's page
                for (int n = 0; n < rows; ++n)
                    QCOMPARE(findText(doc, QString::number(g * 100 + n)).first, page);
        }
        if (rows >= 25) // right below the outer header, not on a page of its own
            QCOMPARE(findText(doc, QStringLiteral("grupo 0")).second->rect.top(), 30.0);
    }

    void newPagePerGroup()
    {
        auto pipe = std::make_shared<ListPipeline>(QStringList{QStringLiteral("CONTA"), QStringLiteral("V")});
        pipe->append({"111", 1.0});
        pipe->append({"111", 2.0});
        pipe->append({"222", 3.0});
        pipe->append({"333", 4.0});
        Report r = simpleReport(5);
        r.main().pipeline = pipe;
        r.main().columnHeader.height = 5;
        r.main().columnHeader.addText(QStringLiteral("Cols"), QRectF(0, 0, 50, 5), QStringLiteral("Conta"));
        Group &g = r.main().addGroup(QStringLiteral("conta"), QStringLiteral("CONTA"));
        g.newPage = true;
        g.header.height = 5;
        g.header.addField(QStringLiteral("Conta"), QRectF(0, 0, 20, 5), QStringLiteral("CONTA"));
        const Document doc = layoutReport(r);
        QCOMPARE(doc.pageCount(), 3);
        const QStringList accounts{"111", "222", "333"};
        for (int p = 0; p < 3; ++p) {
            QCOMPARE(doc.pages.at(p).find(QStringLiteral("Conta"))->text, accounts.at(p));
            // The column header repeats on every page, above the group header.
            QCOMPARE(doc.pages.at(p).find(QStringLiteral("Cols"))->rect.top(), 20.0);
            QCOMPARE(doc.pages.at(p).find(QStringLiteral("Conta"))->rect.top(), 25.0);
        }
    }

    // Wrapping a text in a column: the column is as wide as `fits` plus a
    // hair, so the rows hold whatever font this system gives for Arial.
    void wrapText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fits");
        QTest::addColumn<QStringList>("lines");
        // Digits share one width in the usual fonts.
        const QString text = QStringLiteral("123 456 789 012");
        QTest::newRow("fits whole") << text << text << QStringList{text};
        QTest::newRow("wraps at the spaces")
            << text << QStringLiteral("123 456") << QStringList{QStringLiteral("123 456"), QStringLiteral("789 012")};
        QTest::newRow("one word a line") << text << QStringLiteral("123")
                                         << QStringList{QStringLiteral("123"), QStringLiteral("456"),
                                                        QStringLiteral("789"), QStringLiteral("012")};
        QTest::newRow("a word wider than the column is cut")
            << QStringLiteral("aaaaaaaaaa b") << QStringLiteral("aaaaaa")
            << QStringList{QStringLiteral("aaaaaa"), QStringLiteral("aaaa b")};
        QTest::newRow("cut again and again")
            << QStringLiteral("x 123456789012") << QStringLiteral("1234")
            << QStringList{QStringLiteral("x"), QStringLiteral("1234"), QStringLiteral("5678"), QStringLiteral("9012")};
        QTest::newRow("a column narrower than a character")
            << QStringLiteral("abc") << QString()
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        QTest::newRow("explicit line breaks of every kind")
            << QStringLiteral("um\ndois\r\ntrês\rquatro") << QStringLiteral("quatro")
            << QStringList{QStringLiteral("um"), QStringLiteral("dois"), QStringLiteral("três"),
                           QStringLiteral("quatro")};
        QTest::newRow("an empty line between breaks")
            << QStringLiteral("um\n\ndois") << QStringLiteral("dois")
            << QStringList{QStringLiteral("um"), QString(), QStringLiteral("dois")};
        QTest::newRow("double space kept")
            << QStringLiteral("aaa  bbb") << QStringLiteral("aaa  bbb") << QStringList{QStringLiteral("aaa  bbb")};
        QTest::newRow("empty") << QString() << QString() << QStringList{QString()};
    }

    void wrapText()
    {
        QFETCH(QString, text);
        QFETCH(QString, fits);
        QFETCH(QStringList, lines);
        const FontSpec font;
        const double width = textWidthMm(font, fits) + 0.01;
        QCOMPARE(report::wrapText(font, text, width), lines);
        QCOMPARE(report::wrapText(font, text, width), lines); // wrapped before: the same lines
    }

    // A long text of words of many lengths, in columns wider than its longest
    // word: every line fits and holds every word that fits on it.
    void wrapTextFillsEachLine()
    {
        QString text;
        for (int i = 0; i < 120; ++i)
            text += QString(1 + (i * 7) % 11, QChar(u'a' + i % 26)) +
                (i % 9 == 8 ? QStringLiteral(", ") : QStringLiteral(" "));
        text = text.trimmed();
        const FontSpec font;
        for (const double width : {30.0, 41.5, 60.0, 97.0}) {
            const QStringList lines = report::wrapText(font, text, width);
            QCOMPARE(lines.join(u' '), text);
            for (int i = 0; i < lines.size(); ++i) {
                QVERIFY2(textWidthMm(font, lines.at(i)) <= width, qPrintable(lines.at(i)));
                if (i + 1 < lines.size()) {
                    const QString longer = lines.at(i) + u' ' + lines.at(i + 1).section(u' ', 0, 0);
                    QVERIFY2(textWidthMm(font, longer) > width, qPrintable(longer));
                }
            }
        }
    }

    // A long text stretches its item; the item under it, the rest of that
    // line and the next band move down; a column beside it keeps its place.
    void stretchingText()
    {
        auto pipe = std::make_shared<ListPipeline>(QStringList{QStringLiteral("OBJETO"), QStringLiteral("V")});
        const QString longText = QStringLiteral("aquisição de material de consumo para a secretaria de educação, "
                                                "conforme processo licitatório e nota de empenho em anexo, "
                                                "com entrega parcelada ao longo do exercício");
        pipe->append({longText, 10.0});
        pipe->append({"curto", 20.0});
        Report r = simpleReport(6);
        Band &d = r.main().detail;
        d.addField(QStringLiteral("Objeto"), QRectF(0, 1, 40, 4), QStringLiteral("OBJETO")).stretch = true;
        d.addField(QStringLiteral("Valor"), QRectF(50, 1, 20, 4), QStringLiteral("V"), kMoney, Align::Right);
        d.addText(QStringLiteral("Abaixo"), QRectF(0, 5, 20, 1), QStringLiteral("x"));
        d.addText(QStringLiteral("MesmaLinha"), QRectF(50, 5, 20, 1), QStringLiteral("y"));
        d.addText(QStringLiteral("AoLado"), QRectF(50, 4, 20, 1), QStringLiteral("z"));
        d.addVLine(QStringLiteral("Grade"), 45, 0, 6).fitBandHeight = true;
        r.main().pipeline = pipe;

        const Document doc = layoutReport(r);
        const Page &p = doc.pages.at(0);
        const QList<const DrawOp *> objs = p.findAll(QStringLiteral("Objeto"));
        QCOMPARE(objs.size(), 2);
        const DrawOp *first = objs.at(0);
        const int lines = int(first->text.count(u'\n')) + 1;
        QVERIFY2(lines >= 3, qPrintable(first->text));
        QCOMPARE(first->text.split(u'\n').join(u' '), longText);
        const double lh = lineHeightMm(FontSpec());
        QCOMPARE(first->rect.height(), lines * lh);
        for (const QString &line : first->text.split(u'\n'))
            QVERIFY(textWidthMm(FontSpec(), line) <= 40.0 + 1e-6);
        const double growth = lines * lh - 4;
        // The item to its side stays; the one under it moves down by the growth.
        QCOMPARE(p.findAll(QStringLiteral("Valor")).at(0)->rect.top(), 21.0);
        QCOMPARE(p.findAll(QStringLiteral("Abaixo")).at(0)->rect.top(), 20.0 + 5 + growth);
        QCOMPARE(p.findAll(QStringLiteral("MesmaLinha")).at(0)->rect.top(), 20.0 + 5 + growth);
        QCOMPARE(p.findAll(QStringLiteral("AoLado")).at(0)->rect.top(), 20.0 + 4);
        // The vertical rule reaches the bottom of the grown band.
        QCOMPARE(p.findAll(QStringLiteral("Grade")).at(0)->rect.height(), 6 + growth);
        // The second row starts under the grown band.
        QCOMPARE(objs.at(1)->rect.top(), 20.0 + 6 + growth + 1);
        QCOMPARE(objs.at(1)->text, QStringLiteral("curto"));
    }

    // The drawing pass takes the lines the counting pass wrapped; a text that
    // reads the page count is not what the counting pass wrapped there, and
    // it and every text after it are wrapped as they are drawn.
    void stretchedTextKnowingThePageCount()
    {
        const QString longText = QStringLiteral("conforme processo licitatório e nota de empenho em anexo");
        auto pipe = std::make_shared<ListPipeline>(QStringList{QStringLiteral("OBJETO")});
        for (int i = 1; i <= 4; ++i)
            pipe->append({QStringLiteral("item %1 ").arg(i) + longText});
        Report r = simpleReport(6);
        r.main().pipeline = pipe;
        Band &d = r.main().detail;
        d.addField(QStringLiteral("Objeto"), QRectF(0, 1, 40, 4), QStringLiteral("OBJETO")).stretch = true;
        d.addExpression(QStringLiteral("Paginas"), QRectF(50, 1, 40, 4), [&](const Context &c) {
             return c.pageCount() == 0 ? QStringLiteral("curto")
                                       : QStringLiteral("de %1 ").arg(c.pageCount()) + longText;
         }).stretch = true;

        const Document doc = layoutReport(r);
        QCOMPARE(doc.pageCount(), 1);
        const Page &p = doc.pages.at(0);
        const QList<const DrawOp *> objs = p.findAll(QStringLiteral("Objeto"));
        const QList<const DrawOp *> pages = p.findAll(QStringLiteral("Paginas"));
        QCOMPARE(objs.size(), 4);
        QCOMPARE(pages.size(), 4);
        const QString shown = QStringLiteral("de 1 ") + longText;
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(objs.at(i)->text,
                     report::wrapText(FontSpec(), QStringLiteral("item %1 ").arg(i + 1) + longText, 40).join(u'\n'));
            QCOMPARE(pages.at(i)->text, report::wrapText(FontSpec(), shown, 40).join(u'\n'));
        }
    }

    // The body's summary followed by two sub-reports with their own rows,
    // titles, column headers and totals; the second starts on a new page.
    void summarySections()
    {
        Report r = simpleReport(5);
        r.main().pipeline = numbered(3);
        r.main().detail.addField(QStringLiteral("N"), QRectF(0, 0, 20, 5), QStringLiteral("N"));
        r.main().summary.height = 5;
        r.main().summary.addSum(QStringLiteral("TotRec"), QRectF(0, 0, 30, 5), QStringLiteral("VALOR"));

        Section &pas = r.addSection(QStringLiteral("Passivo"));
        pas.pipeline = numbered(2);
        pas.title.height = 5;
        pas.title.addText(QStringLiteral("TitPas"), QRectF(0, 0, 40, 5), QStringLiteral("PASSIVO"));
        pas.columnHeader.height = 5;
        pas.columnHeader.addText(QStringLiteral("ColPas"), QRectF(0, 0, 40, 5), QStringLiteral("Código"));
        pas.detail.height = 5;
        pas.detail.addField(QStringLiteral("NPas"), QRectF(0, 0, 20, 5), QStringLiteral("N"));
        pas.summary.height = 5;
        pas.summary.addSum(QStringLiteral("TotPas"), QRectF(0, 0, 30, 5), QStringLiteral("VALOR"));

        Section &var = r.addSection(QStringLiteral("Var"));
        var.newPage = true;
        var.pipeline = numbered(4);
        var.detail.height = 5;
        var.detail.addField(QStringLiteral("NVar"), QRectF(0, 0, 20, 5), QStringLiteral("N"));
        var.summary.height = 5;
        var.summary.addSum(QStringLiteral("TotVar"), QRectF(0, 0, 30, 5), QStringLiteral("VALOR"));

        const Document doc = layoutReport(r);
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(
            pageTexts(doc).at(0),
            (QStringList{"Página 1 de 2", "1", "2", "3", "9,00", "PASSIVO", "Código", "1", "2", "4,50", "rodapé"}));
        QCOMPARE(pageTexts(doc).at(1), (QStringList{"Página 2 de 2", "1", "2", "3", "4", "15,00", "rodapé"}));
        QCOMPARE(r.band(QStringLiteral("Passivo.detail")), &r.sections[1].detail);
    }

    // Two tables side by side in one band: each flows on its own across pages,
    // the page and column headers repeat, and the band below starts after the
    // longer one.
    void sideBySide()
    {
        Report r = simpleReport(0);
        Section &body = r.main();
        body.columnHeader.height = 5;
        body.columnHeader.addText(QStringLiteral("Receita"), QRectF(0, 0, 90, 5), QStringLiteral("RECEITA"));
        body.columnHeader.addText(QStringLiteral("Despesa"), QRectF(95, 0, 90, 5), QStringLiteral("DESPESA"));

        auto left = std::make_shared<Section>(QStringLiteral("Rec"));
        left->pipeline = numbered(3);
        left->detail.height = 10;
        left->detail.addField(QStringLiteral("L"), QRectF(0, 0, 30, 5), QStringLiteral("N"));
        auto right = std::make_shared<Section>(QStringLiteral("Des"));
        right->pipeline = numbered(30);
        right->columnHeader.height = 5;
        right->columnHeader.addText(QStringLiteral("CabDes"), QRectF(0, 0, 30, 5), QStringLiteral("Títulos"));
        right->detail.height = 10;
        right->detail.addField(QStringLiteral("R"), QRectF(0, 0, 30, 5), QStringLiteral("N"));
        body.detail.addSubReport(QStringLiteral("SubRec"), 0, 90, left);
        body.detail.addSubReport(QStringLiteral("SubDes"), 95, 90, right);
        body.summary.height = 5;
        body.summary.addText(QStringLiteral("Total"), QRectF(0, 0, 30, 5), QStringLiteral("TOTAL"));

        const Document doc = layoutReport(r);
        // Body 257 mm - 5 mm column header: the left table from y 25, the right
        // one under its own 5 mm header: 24 rows of 10 mm on page 1, 6 on page 2.
        QCOMPARE(doc.pageCount(), 2);
        const Page &p1 = doc.pages.at(0);
        const Page &p2 = doc.pages.at(1);
        QCOMPARE(p1.findAll(QStringLiteral("L")).size(), 3);
        QCOMPARE(p1.findAll(QStringLiteral("R")).size(), 24);
        QCOMPARE(p2.findAll(QStringLiteral("R")).size(), 6);
        QCOMPARE(p1.findAll(QStringLiteral("L")).at(0)->rect.topLeft(), QPointF(10, 25));
        QCOMPARE(p1.find(QStringLiteral("CabDes"))->rect.topLeft(), QPointF(105, 25));
        QCOMPARE(p1.findAll(QStringLiteral("R")).at(0)->rect.topLeft(), QPointF(105, 30));
        // Page 2 repeats the body's column header and the right table's own.
        QVERIFY(p2.find(QStringLiteral("Receita")));
        QCOMPARE(p2.find(QStringLiteral("CabDes"))->rect.topLeft(), QPointF(105, 25));
        QCOMPARE(p2.findAll(QStringLiteral("R")).at(0)->rect.top(), 30.0);
        QCOMPARE(p2.findAll(QStringLiteral("R")).at(0)->text, QStringLiteral("25"));
        // The summary follows the longer table.
        QCOMPARE(p2.find(QStringLiteral("Total"))->rect.top(), 30.0 + 6 * 10);
    }

    // A window changes items by name before printing; a band's callback
    // changes its own copy for one printing only.
    void itemsByNameAndBeforePrint()
    {
        Report r = simpleReport(5);
        r.main().pipeline = numbered(4);
        Band &d = r.main().detail;
        d.addField(QStringLiteral("N"), QRectF(0, 0, 20, 5), QStringLiteral("N"));
        d.addRect(QStringLiteral("Faixa"), QRectF(0, 0, 190, 5), 0, QColor(219, 219, 219));
        d.addText(QStringLiteral("Marca"), QRectF(30, 0, 20, 5), QStringLiteral("?"));
        d.beforePrint = [](BandContext &c) {
            c.item(QStringLiteral("Faixa"))->visible = c.recordNumber() % 2 == 0;
            c.item(QStringLiteral("Marca"))->text = c.value(QStringLiteral("N")).toInt() > 2 ? "alto" : "baixo";
        };
        r.pageHeader.addText(QStringLiteral("Titulo"), QRectF(0, 0, 90, 5), QStringLiteral("BALANCETE"));
        r.pageHeader.addText(QStringLiteral("ppLabel3"), QRectF(0, 5, 90, 5), QStringLiteral("R$"));
        QVERIFY(r.setText(QStringLiteral("titulo"), QStringLiteral("BALANCETE FINANCEIRO POR FUNÇÃO")));
        QVERIFY(r.setVisible(QStringLiteral("ppLabel3"), false));
        QVERIFY(!r.setText(QStringLiteral("naoExiste"), QStringLiteral("x")));

        const Document doc = layoutReport(r);
        const Page &p = doc.pages.at(0);
        QCOMPARE(p.find(QStringLiteral("Titulo"))->text, QStringLiteral("BALANCETE FINANCEIRO POR FUNÇÃO"));
        QVERIFY(!p.find(QStringLiteral("ppLabel3")));
        QCOMPARE(p.findAll(QStringLiteral("Faixa")).size(), 2);
        QCOMPARE(p.findAll(QStringLiteral("Faixa")).at(0)->rect.top(), 25.0); // second row
        QStringList marks;
        for (const DrawOp *op : p.findAll(QStringLiteral("Marca")))
            marks << op->text;
        QCOMPARE(marks, (QStringList{"baixo", "baixo", "alto", "alto"}));
        // The definition itself is untouched.
        QCOMPARE(r.item(QStringLiteral("Marca"))->text, QStringLiteral("?"));
    }

    void courtHeaderAndSignatures()
    {
        Report r;
        r.paper = Paper{PaperSize::Letter, Orientation::Portrait};
        addCourtHeader(r,
                       {QStringLiteral("ANEXO TC-01"), QStringLiteral("BALANCETE FINANCEIRO"),
                        QStringLiteral("PREFEITURA MUNICIPAL DE QJ"),
                        periodText(QStringLiteral("02.01.2012"), QStringLiteral("31.01.2012")), QImage()});
        Signatories s{QStringLiteral("JOSÉ"),       QStringLiteral("Prefeito"), QStringLiteral("MARIA"),
                      QStringLiteral("Tesoureira"), QStringLiteral("ANA"),      QStringLiteral("Contadora")};
        addSignatureBlock(r.main().summary, 0, r.paper.contentWidth(), threeSignatures(s));
        const Document doc = layoutReport(r);
        QCOMPARE(doc.pageCount(), 1);
        const Page &p = doc.pages.at(0);
        QCOMPARE(p.size, QSizeF(215.9, 279.4));
        for (const char *t : {"TRIBUNAL DE CONTAS", "ESTADO DE MORVENDA", "ANEXO TC-01", "BALANCETE FINANCEIRO",
                              "PREFEITURA MUNICIPAL DE QJ", "02/01/2012 até 31/01/2012", "Página 1 de 1"})
            QVERIFY2(p.texts().contains(QString::fromUtf8(t)), t);
        // Left to right: head, treasurer, accountant, each name over its title.
        const double x2 = p.find(QStringLiteral("nome2"))->rect.left();
        const double x3 = p.find(QStringLiteral("nome3"))->rect.left();
        const double x1 = p.find(QStringLiteral("nome1"))->rect.left();
        QVERIFY(x2 < x3 && x3 < x1);
        QCOMPARE(p.find(QStringLiteral("cargo1"))->text, QStringLiteral("Contadora"));
        QVERIFY(p.find(QStringLiteral("cargo1"))->rect.top() > p.find(QStringLiteral("nome1"))->rect.top());
        QCOMPARE(p.findAll(QStringLiteral("regua1")).at(0)->text, kSignatureRule);
    }

    // The label at the right of the court header is right-aligned in its box:
    // drawn on a screen, where it comes out wider than measured for print,
    // it still fits (wider, its first letters are cut), and it ends at the
    // right margin.
    void templateOverride()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("tceqj_frmanexo_ii.rtm"))); // the name is matched without case
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({
            "format": "divuv-report-template", "version": 1,
            "paper": {"size": "Letter", "orientation": "landscape", "margins": {"left": 12}},
            "items": [
                {"name": "Titulo", "x": 30, "y": 2, "width": 120, "font": {"size": 14, "bold": false}, "align": "left"},
                {"name": "Nome", "visible": false},
                {"name": "Rotulo", "text": "Outro rótulo"}
            ],
            "add": [
                {"band": "summary", "type": "text", "name": "Nota", "x": 0, "y": 0, "width": 80, "height": 5,
                 "text": "Conferido"}
            ]
        })");
        f.close();

        auto build = [] {
            Report r;
            r.name = QStringLiteral("FrmAnexo_II");
            r.pageHeader.height = 15;
            r.pageHeader.addText(QStringLiteral("Titulo"), QRectF(0, 0, 100, 5), QStringLiteral("T"), Align::Center)
                .bold();
            r.pageHeader.addText(QStringLiteral("Nome"), QRectF(0, 5, 100, 5), QStringLiteral("ENTIDADE"));
            r.pageHeader.addText(QStringLiteral("Rotulo"), QRectF(0, 10, 100, 5), QStringLiteral("rótulo"));
            r.main().summary.height = 5;
            return r;
        };

        RecordingDialogs dialogs;
        Report r = build();
        QCOMPARE(applyTemplateOverride(r, dir.path()), TemplateResult::Applied);
        QVERIFY(dialogs.messages.isEmpty());
        const Document doc = layoutReport(r);
        QCOMPARE(doc.paper.size, PaperSize::Letter);
        QCOMPARE(doc.pages.at(0).size, QSizeF(279.4, 215.9));
        const DrawOp *t = doc.pages.at(0).find(QStringLiteral("Titulo"));
        QCOMPARE(t->rect, QRectF(12 + 30, 6.35 + 2, 120, 5));
        QCOMPARE(t->font.size, 14.0);
        QVERIFY(!t->font.bold);
        QCOMPARE(t->align, Align::Left);
        QVERIFY(!doc.pages.at(0).find(QStringLiteral("Nome")));
        QCOMPARE(doc.pages.at(0).find(QStringLiteral("Rotulo"))->text, QStringLiteral("Outro rótulo"));
        QCOMPARE(doc.pages.at(0).find(QStringLiteral("Nota"))->text, QStringLiteral("Conferido"));

        // No template for this window: built-in layout, no notice.
        Report other = build();
        other.name = QStringLiteral("FrmAnexo_III");
        QCOMPARE(applyTemplateOverride(other, dir.path()), TemplateResult::NotFound);
        QVERIFY(dialogs.messages.isEmpty());
    }

    // A template of another report engine (binary or text) is not ours: it is
    // ignored (its path returned for the window's notice, no box from the
    // report layer) and the built-in layout prints.
    void foreignTemplateIgnored_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("binary") << QByteArray("TPF0\x0bTppReport\x0bppReport1\x00\x01", 24);
        QTest::newRow("text form") << QByteArray(
            "object ppReport1: TppReport\r\n  PrinterSetup.PaperName = 'A4'\r\nend\r\n");
        QTest::newRow("other json") << QByteArray(R"({"items": [{"name": "Titulo", "visible": false}]})");
        QTest::newRow("bad paper") << QByteArray(R"({"format": "divuv-report-template", "paper": {"size": "A3"},
                                                   "items": [{"name": "Titulo", "visible": false}]})");
        QTest::newRow("empty") << QByteArray();
    }

    void foreignTemplateIgnored()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("TCEQJ_FrmAnexo_I.RTM")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();

        RecordingDialogs dialogs;
        Report r;
        r.name = QStringLiteral("FrmAnexo_I");
        r.pageHeader.height = 5;
        r.pageHeader.addText(QStringLiteral("Titulo"), QRectF(0, 0, 100, 5), QStringLiteral("BALANCETE"));
        QString ignored;
        QCOMPARE(applyTemplateOverride(r, dir.path(), QString(), &ignored), TemplateResult::Ignored);
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(ignored.endsWith(QStringLiteral("TCEQJ_FrmAnexo_I.RTM")));
        const Document doc = layoutReport(r);
        QCOMPARE(doc.paper.size, PaperSize::A4);
        QCOMPARE(doc.pages.at(0).find(QStringLiteral("Titulo"))->text, QStringLiteral("BALANCETE"));
    }

    void pdfExport()
    {
        QTemporaryDir dir;
        Report r = simpleReport(5);
        r.title = QStringLiteral("Teste");
        r.paper.orientation = Orientation::Landscape;
        r.main().pipeline = numbered(80);
        r.main().detail.addField(QStringLiteral("N"), QRectF(0, 0, 20, 5), QStringLiteral("N"));
        r.main().detail.addField(QStringLiteral("V"), QRectF(30, 0, 30, 5), QStringLiteral("VALOR"), kMoney,
                                 Align::Right);
        r.main().detail.addHLine(QStringLiteral("Linha"), 0, 5, 60);
        QImage img(20, 20, QImage::Format_RGB32);
        img.fill(Qt::blue);
        r.pageHeader.addImage(QStringLiteral("Brasao"), QRectF(0, 0, 8, 8), img);
        const QString path = dir.filePath(QStringLiteral("relatorio.pdf"));
        QVERIFY(exportPdf(r, path));
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.size() > 1000);
        QVERIFY(pdf.read(5) == "%PDF-");
    }

    // A long report costs no more memory than a short one: pages are drawn and
    // let go as they are laid out, and the pass that counts them keeps none.
    void memoryDoesNotGrowWithPages()
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        QSKIP("the sanitizer keeps freed memory for its checks: the peak grows with what was ever allocated");
#endif
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("longo.pdf"));
        if (pdfPeakGrowthKb(64, path) < 0) // fonts and the PDF writer made once
            QSKIP("this system does not tell the process's peak memory");
        const long shortReport = pdfPeakGrowthKb(64 * 20, path);
        const long longReport = pdfPeakGrowthKb(64 * 600, path);
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.size() > 600 * 1000);
        QVERIFY2(longReport - shortReport < 8 * 1024,
                 qPrintable(QStringLiteral("20 pages: %1 kB, 600 pages: %2 kB").arg(shortReport).arg(longReport)));
    }

    // The preview holds one page: a report of 600 pages costs no more memory
    // than one of 60.
    void previewMemoryDoesNotGrowWithPages()
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        QSKIP("the sanitizer keeps freed memory for its checks: the peak grows with what was ever allocated");
#endif
        int pages = 0;
        if (previewPeakGrowthKb(64, &pages) < 0) // fonts made once
            QSKIP("this system does not tell the process's peak memory");
        const long shortReport = previewPeakGrowthKb(64 * 60, &pages);
        QVERIFY(pages >= 60);
        const long longReport = previewPeakGrowthKb(64 * 600, &pages);
        QVERIFY(pages >= 600);
        QVERIFY2(longReport - shortReport < 4 * 1024,
                 qPrintable(QStringLiteral("60 pages: %1 kB, 600 pages: %2 kB").arg(shortReport).arg(longReport)));
    }

    // The preview opens maximised at 100 % and saves the report, as PDF when
    // the name has no suffix and no other type is chosen.
    void previewWindow()
    {
        QTemporaryDir dir;
        RecordingDialogs dialogs;
        dialogs.fileAnswers << dir.filePath(QStringLiteral("anexo"));
        Report r = simpleReport(5);
        r.title = QStringLiteral("ANEXO TC-02");
        r.main().pipeline = numbered(3);
        r.main().detail.addField(QStringLiteral("N"), QRectF(0, 0, 20, 5), QStringLiteral("N"));
        bool maximised = false;
        double zoom = 0;
        bool saved = false;
        QTimer::singleShot(100, [&] {
            auto *dlg = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            maximised = dlg->windowState().testFlag(Qt::WindowMaximized);
            zoom = dlg->zoom();
            dlg->activateWindow();
            if (QTest::qWaitForWindowActive(dlg)) {
                QTest::keyClick(dlg, Qt::Key_S, Qt::AltModifier); // "&Salvar", clicked as the button shows it
                saved = QTest::qWaitFor([&] { return dialogs.files.size() == 1; }, 2000);
            }
            dlg->reject();
        });
        preview(r);
        QVERIFY(maximised);
        QCOMPARE(zoom, 1.0);
        QVERIFY(saved);
        QCOMPARE(dialogs.files.size(), 1);
        QCOMPARE(dialogs.files.at(0).kind, FileRequest::Save);
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("anexo.pdf"))).size() > 0);
        // the only box says where the file went
        QCOMPARE(dialogs.texts(),
                 QStringList{QStringLiteral("Relatório salvo em ") +
                             QDir::toNativeSeparators(dir.filePath(QStringLiteral("anexo.pdf")))});
    }

    // A database cursor streams the rows; the second pass runs the statement again.
    void queryPipeline()
    {
        test::ProductFixture fx;
        db::Connection &c = fx.connection();
        c.execute(QStringLiteral("DELETE FROM CONDIA"));
        for (int i = 1; i <= 40; ++i)
            c.execute(QStringLiteral("INSERT INTO CONDIA (ID, BALCO, DEBIT) VALUES (?, ?, ?)"),
                      {i, i <= 25 ? "111" : "222", i * 0.01});
        Report r = simpleReport(10);
        r.main().pipeline = std::make_shared<QueryPipeline>(
            c, QStringLiteral("SELECT BALCO, DEBIT FROM CONDIA WHERE BALCO <> ? ORDER BY BALCO, DEBIT"),
            QVariantList{QStringLiteral("D'ANA")});
        Group &g = r.main().addGroup(QStringLiteral("balco"), QStringLiteral("balco"));
        g.footer.height = 5;
        g.footer.addSum(QStringLiteral("Tot"), QRectF(0, 0, 30, 5), QStringLiteral("debit"), kMoney, Align::Right,
                        QStringLiteral("balco"));
        r.main().detail.addField(QStringLiteral("D"), QRectF(0, 0, 30, 5), QStringLiteral("DEBIT"), kMoney);
        const Document doc = layoutReport(r);
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(doc.pages.at(1).find(QStringLiteral("Pagina"))->text, QStringLiteral("Página 2 de 2"));
        QStringList totals;
        for (const Page &p : doc.pages)
            for (const DrawOp *op : p.findAll(QStringLiteral("Tot")))
                totals << op->text;
        QCOMPARE(totals, (QStringList{"3,25", "4,95"}));
    }
};

QTEST_MAIN(TstReportLayer)
#include "tst_reportlayer.moc"
