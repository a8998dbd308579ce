// The extra-budgetary ledger annexes TC-04, TC-17 and TC-18 on a small
// journal whose figures are worked out by hand, and their reports.
#include "anexo_iv.h"
#include "anexo_iv_report.h"
#include "anexo_xvii.h"
#include "anexo_xvii_report.h"
#include "annexdefinition.h"
#include "dialogs.h"
#include "dm.h"
#include "frmanexo_xvii.h"
#include "productfixture.h"
#include "reportlayout.h"

#include <QtTest>

#include <memory>

using namespace divuv;

namespace {

// Checks the extra-budgetary ledger annexes against a March 2012 journal whose figures are worked
// out by hand. AnexoIV (TC-04) and AnexoXVII (TC-17 for receipts, TC-18 for expenditure, each with
// two options) are computed on the seeded database and compared row by row, and then the same data
// is printed through the annex windows and report layouts. initTestCase must seed the fixture
// database and fill CADCLI, then close the fixture's connection, and only then create Tdm; cleanup
// destroys Tdm before the fixture. RecordingDialogs gathers the messages a window shows, so an
// empty list means the print raised none.
QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

// The journal (every line of the tiny product is removed first); the period
// is March 2012. BALCO, TITCO, EMPRESA, DATAE, DEBIT, CREDI:
void seedJournal(db::Connection &c)
{
    // Every journal line of the product is removed first, so the annexes see only the lines below
    // and each total can be checked by hand.
    c.execute(QStringLiteral("DELETE FROM CONDIA"));
    // A default QVariant binds as SQL NULL. It is the entity of one TC-17 line, which the expected
    // rows print as entity 0.
    const QVariant null;
    // Balance accounts of extra-budgetary allocations (and one of a budgetary one).
    const QList<QVariantList> allocations = {
        {92001, "S", "219981"}, {92002, "S", "219982"}, {92003, "S", "219983"}, {92004, "N", "219984"}};
    // Only 219981 to 219983 are flagged EXTRA 'S'. 219984 is budgetary, so its March credit of 10
    // must not reach TC-04. 219983 has no journal line, so it yields no row.
    for (const QVariantList &a : allocations)
        c.execute(QStringLiteral("INSERT INTO DESDIS (FICHA, EXTRA, BALCO) VALUES (?, ?, ?)"), a);
    // Each entry lists BALCO, TITCO, EMPRESA, DATAE, DEBIT, CREDI in the order the INSERT binds
    // them. Lines before 1 March build the previous balances and March lines the period's
    // movement; the April line of 9999 must be ignored.
    const QList<QVariantList> journal = {
        // TC-04
        {"219981", "CONSIGNACOES INSS", 1, d(2012, 2, 10), 0.0, 500.0},
        {"219981", "CONSIGNACOES INSS", 1, d(2012, 2, 20), 200.0, 0.0},
        {"219981", "CONSIGNACOES INSS", 1, d(2012, 3, 5), 0.0, 300.0},
        {"219981", "CONSIGNACOES INSS", 1, d(2012, 3, 20), 100.0, 0.0},
        {"219981", "CONSIGNACOES INSS ANTIGO", 1, d(2012, 1, 10), 0.0, 40.0}, // credits before, no movement
        {"219982", "DEPOSITOS", 1, d(2012, 2, 1), 1000.0, 0.0},
        {"219982", "DEPOSITOS", 1, d(2012, 3, 10), 0.0, 100.0},
        {"219982", "DEPOSITOS", 1, d(2012, 4, 1), 0.0, 9999.0}, // after the period
        {"219984", "BUDGETARY", 1, d(2012, 3, 1), 0.0, 10.0},
        // TC-17 and TC-18
        {"313901", "RETENCAO ISS", 1, d(2012, 2, 5), 0.0, 100.0},
        {"313901", "RETENCAO ISS", 1, d(2012, 2, 6), 30.0, 0.0},
        {"313901", "RETENCAO ISS", 1, d(2012, 3, 3), 0.0, 70.0},
        {"313901", "RETENCAO ISS", 1, d(2012, 3, 9), 20.0, 0.0},
        {"313901", "RETENCAO ISS", 2, d(2012, 3, 4), 0.0, 10.0},
        {"313901", "RETENCAO ISS", null, d(2012, 3, 6), 0.0, 5.0},
        {"321901", "DEPOSITOS DIVERSOS", 1, d(2012, 3, 8), 40.0, 0.0},
        {"411101", "OUTRA", 1, d(2012, 3, 8), 40.0, 0.0},
    };
    // The pre-increment makes the first ID 920001; IE is 10 on every line.
    int id = 920000;
    for (const QVariantList &j : journal)
        c.execute(QStringLiteral("INSERT INTO CONDIA (ID, IE, BALCO, TITCO, EMPRESA, DATAE, DEBIT, CREDI) "
                                 "VALUES (?, 10, ?, ?, ?, ?, ?, ?)"),
                  {++id, j[0], j[1], j[2], j[3], j[4], j[5]});
}

// Flattens each TC-17/18 row to "balco/empresa anterior inscricao baixa atual", the shape of the
// data table, so one QTEST checks order, keys and amounts together.
QStringList xviiRows(const AnexoXVIIResult &r)
{
    QStringList out;
    for (const AnexoXVIIRow &x : r.rows)
        out << QStringLiteral("%1/%2 %3 %4 %5 %6")
                   .arg(x.balco)
                   .arg(x.empresa)
                   .arg(x.anterior.toPlainString(), x.inscricao.toPlainString(), x.baixa.toPlainString(),
                        x.atual.toPlainString());
    return out;
}

// The four column totals, in the same order as a row's amounts.
QStringList xviiTotals(const AnexoXVIIResult &r)
{
    return {r.anterior.toPlainString(), r.inscricao.toPlainString(), r.baixa.toPlainString(), r.atual.toPlainString()};
}

} // namespace

// All test functions share one fixture and one Tdm, created in initTestCase and destroyed in
// cleanupTestCase.
class TstExtraLedgerAnnexes : public QObject {
    Q_OBJECT

private slots:
    // The seed and the CADCLI update go through the fixture's own connection, which is closed
    // before Tdm is made. CADCLI supplies the exercise year, the city (checked as cidade) and the
    // names PREN and CONN that appear as nome2 and nome1 on the printed pages.
    void initTestCase()
    {
        m_fx = std::make_unique<test::ProductFixture>();
        seedJournal(m_fx->connection());
        m_fx->connection().execute(QStringLiteral("UPDATE CADCLI SET MEXER = 2012, CLNT1 = 'MUNICÍPIO DE TESTE', "
                                                  "CID = 'QUEIJOLÂNDIA', PREN = 'ANA PREFEITA', PRE = 'PREFEITA', "
                                                  "TESN = 'JOÃO TESOUREIRO', TES = 'TESOUREIRO', "
                                                  "CONN = 'LUÍSA CONTADORA', CON = 'CONTADORA'"));
        m_fx->closeConnection();
        m_dm = std::make_unique<Tdm>();
    }

    // Tdm is reset before the fixture.
    void cleanupTestCase()
    {
        m_dm.reset();
        m_fx.reset();
    }

    // TC-04: credit and debit balances, an account under two titles, an
    // account without journal lines left out.
    void tc04()
    {
        // The period is March 2012; anything dated before 1 March forms the previous balances.
        const AnexoIVResult r = AnexoIV(dm->Conexao.db(), d(2012, 3, 1), d(2012, 3, 31)).compute();
        QStringList rows;
        for (const AnexoIVRow &x : r.rows)
            rows << QStringLiteral("%1 %2: %3 %4 %5 %6 %7 %8")
                        .arg(x.balco, x.titco, x.antCre.toPlainString(), x.antDeb.toPlainString(),
                             x.inscricao.toPlainString(), x.baixa.toPlainString(), x.atuDev.toPlainString(),
                             x.atuCred.toPlainString());
        // Worked for the first row: before March, 500 credited and 200 debited; in March, 300
        // credited and 100 debited; so the fifth figure is 500 − 200 + 300 − 100 = 500. DEPOSITOS
        // nets 1000 − 100 = 900 on the debit side, which lands in the last figure. The ANTIGO
        // title keeps its own row although it has no March line.
        const QStringList expected{
            "219981 CONSIGNACOES INSS: 500 200 300 100 500 0",
            "219981 CONSIGNACOES INSS ANTIGO: 40 0 0 0 40 0",
            "219982 DEPOSITOS: 0 1000 100 0 0 900",
        };
        QCOMPARE(rows, expected);
        // The totals add the rows: 500 + 40 = 540 previous credits, 200 + 1000 = 1200 previous
        // debits, 300 + 100 = 400 entries, 500 + 40 = 540 in atuDev.
        QCOMPARE(r.antCre.toPlainString(), QStringLiteral("540"));
        QCOMPARE(r.antDeb.toPlainString(), QStringLiteral("1200"));
        QCOMPARE(r.inscricao.toPlainString(), QStringLiteral("400"));
        QCOMPARE(r.baixa.toPlainString(), QStringLiteral("100"));
        QCOMPARE(r.atuDev.toPlainString(), QStringLiteral("540"));
        QCOMPARE(r.atuCred.toPlainString(), QStringLiteral("900"));
    }

    // Worked for 313901, entity 1, in TC-17: 100 credited less 30 debited before March gives
    // anterior 70; March credits of 70 and debits of 20 give atual 70 + 70 − 20 = 120. The totals
    // are 5 + 70 + 10 = 85 entries, 20 + 40 = 60 settlements and 5 + 120 + 10 − 40 = 95. The
    // 411101 line never appears.
    void tc17tc18_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("option");
        QTest::addColumn<QStringList>("rows"); // balco/entity anterior inscricao baixa atual
        QTest::addColumn<QStringList>("totals");
        // Receipts: one row per account and entity (no entity reads 0).
        QTest::newRow("TC-17, entries and settlements")
            << int(AnexoXVIIKind::Receita) << int(AnexoXVIIOption::InscricaoEBaixa)
            << QStringList{"313901/0 0 5 0 5", "313901/1 70 70 20 120", "313901/2 0 10 0 10", "321901/1 0 0 40 -40"}
            << QStringList{"70", "85", "60", "95"};
        // With entries only, settlements are still listed but not subtracted. Entity 1 starts from
        // the prior credits alone, 100, and ends at 100 + 70 = 170, and 321901 ends at 0 instead
        // of −40, so the totals become 100 and 185.
        QTest::newRow("TC-17, entries only")
            << int(AnexoXVIIKind::Receita) << int(AnexoXVIIOption::SoInscricao)
            << QStringList{"313901/0 0 5 0 5", "313901/1 100 70 20 170", "313901/2 0 10 0 10", "321901/1 0 0 40 0"}
            << QStringList{"100", "85", "60", "185"};
        // Expenditure: the 313 accounts; entries are debits.
        QTest::newRow("TC-18, entries and settlements")
            << int(AnexoXVIIKind::Despesa) << int(AnexoXVIIOption::InscricaoEBaixa)
            << QStringList{"313901/0 -70 20 85 -135"} << QStringList{"-70", "20", "85", "-135"};
        // Only accounts with a debit somewhere, and the period's debits alone.
        QTest::newRow("TC-18, entries only")
            << int(AnexoXVIIKind::Despesa) << int(AnexoXVIIOption::SoInscricao)
            << QStringList{"313901/0 30 20 85 50", "321901/0 0 40 0 40"} << QStringList{"30", "60", "85", "90"};
    }

    void tc17tc18()
    {
        QFETCH(int, kind);
        QFETCH(int, option);
        // For TC-18 the sides swap and all 313901 lines meet under entity 0: anterior 30 − 100 =
        // −70, March debits 20, March credits 70 + 10 + 5 = 85, atual −70 + 20 − 85 = −135. With
        // entries only, anterior is the prior debits, 30, atual is 30 + 20 = 50, and 321901 joins
        // through its March debit of 40.
        const AnexoXVIIResult r =
            AnexoXVII(dm->Conexao.db(), d(2012, 3, 1), d(2012, 3, 31), AnexoXVIIKind(kind), AnexoXVIIOption(option))
                .compute();
        // QTEST takes the expected value from the current data row by column name.
        QTEST(xviiRows(r), "rows");
        QTEST(xviiTotals(r), "totals");
    }

    void tc04Report()
    {
        // Created before the window so that it records any message the print raises.
        RecordingDialogs dlg;
        // The window is built from the TFrmAnexo_IV annex definition.
        DefinedAnnexWindow w(annexDefinition(QStringLiteral("TFrmAnexo_IV")));
        report::Document doc;
        // The previewer lays the report out into doc instead of showing it; the lambda holds doc
        // by reference, so doc must outlive the print call.
        w.previewer = [&](report::Report &r) { doc = report::layoutReport(r); };
        // The period the window receives: March 2012, 01.03.2012 to 31.03.2012, with the remaining
        // fields empty.
        w.receive({3,
                   QStringLiteral("03 - Março"),
                   3,
                   QStringLiteral("01.03.2012"),
                   QStringLiteral("31.03.2012"),
                   {},
                   {},
                   {},
                   {}});
        w.SpeedButton1Click();
        // On failure, the texts of any recorded messages are joined and become the test message.
        QVERIFY2(dlg.messages.isEmpty(), qPrintable(dlg.texts().join(u'|')));
        const report::Page &p = doc.pages.first();
        QCOMPARE(p.find(QStringLiteral("Titulo"))->text, QStringLiteral("BALANCETE EXTRA ORÇAMENTARIO"));
        // There is one titco item per TC-04 row, so three.
        QCOMPARE(p.findAll(QStringLiteral("titco")).size(), 3);
        // A zero balance prints nothing: one debit balance among three lines.
        QCOMPARE(p.findAll(QStringLiteral("AtuCred")).size(), 1);
        // Amounts print in Brazilian format: 900 as 900,00 and 1200 as 1.200,00.
        QCOMPARE(p.findAll(QStringLiteral("AtuCred")).first()->text, QStringLiteral("900,00"));
        // The totals and the signatures sit on the last page.
        QCOMPARE(doc.pages.last().find(QStringLiteral("TotAntDeb"))->text, QStringLiteral("1.200,00"));
        QCOMPARE(doc.pages.last().find(QStringLiteral("nome2"))->text, QStringLiteral("ANA PREFEITA"));
    }

    // The dialog: "Só Inscrição" hides the settlements; city, date and two
    // signatures; the dialog closes after printing.
    void tc18Dialog()
    {
        RecordingDialogs dlg;
        // The Despesa kind gives the form named FrmAnexo_XVIII, whose option starts at
        // InscricaoEBaixa.
        TFrmAnexo_XVII w(AnexoXVIIKind::Despesa);
        QCOMPARE(w.objectName(), QStringLiteral("FrmAnexo_XVIII"));
        QCOMPARE(w.option(), AnexoXVIIOption::InscricaoEBaixa);
        report::Document doc;
        w.previewer = [&](report::Report &r) { doc = report::layoutReport(r); };
        w.receive({3,
                   QStringLiteral("03 - Março"),
                   3,
                   QStringLiteral("01.03.2012"),
                   QStringLiteral("31.03.2012"),
                   {},
                   {},
                   {},
                   {}});
        // Switching to entries only before printing is what takes the settlement column and its
        // total off the page.
        w.setOption(AnexoXVIIOption::SoInscricao);
        w.BitImprimirClick();
        QVERIFY2(dlg.messages.isEmpty(), qPrintable(dlg.texts().join(u'|')));
        // Printing accepts the dialog.
        QCOMPARE(w.result(), int(QDialog::Accepted));
        const report::Page &p = doc.pages.first();
        QCOMPARE(p.find(QStringLiteral("Anexo"))->text, QStringLiteral("ANEXO TC-18"));
        // Two rows, 313901 and 321901, as in the TC-18 entries-only data row.
        QCOMPARE(p.findAll(QStringLiteral("balco")).size(), 2);
        QVERIFY(!p.find(QStringLiteral("Baixa")));
        QVERIFY(!p.find(QStringLiteral("lblBaixa")));
        QVERIFY(p.find(QStringLiteral("lblInscricao")));
        const report::Page &last = doc.pages.last();
        QVERIFY(!last.find(QStringLiteral("TotBaixa")));
        // 90,00 is the TC-18 entries-only total, 50 + 40.
        QCOMPARE(last.find(QStringLiteral("TotAtual"))->text, QStringLiteral("90,00"));
        QCOMPARE(last.find(QStringLiteral("cidade"))->text, QStringLiteral("QUEIJOLÂNDIA"));
        QVERIFY(!last.find(QStringLiteral("nomedata"))->text.isEmpty());
        QCOMPARE(last.find(QStringLiteral("nome2"))->text, QStringLiteral("ANA PREFEITA"));
        QCOMPARE(last.find(QStringLiteral("nome1"))->text, QStringLiteral("LUÍSA CONTADORA"));
        // Only two signatures are drawn. ppVariable1, which carries the no-movement text in
        // emptyList, is absent or blank because this list has rows.
        QVERIFY(!last.find(QStringLiteral("nome3")));
        QVERIFY(!last.find(QStringLiteral("ppVariable1")) || last.find(QStringLiteral("ppVariable1"))->text.isEmpty());
    }

    // An empty list says so, with zero totals.
    void emptyList()
    {
        // A default AnexoXVIIResult has no rows and zero totals. The report is built, filled and
        // laid out directly, with no window or database.
        const AnexoXVIIResult empty;
        report::Report r = buildAnexoXVIIReport(empty, AnexoXVIIKind::Receita);
        fillAnexoXVIIReport(r, empty, AnexoXVIIOption::InscricaoEBaixa, {}, QStringLiteral("x"), d(2012, 3, 31));
        const report::Document doc = report::layoutReport(r);
        // With no rows, ppVariable1 carries the no-movement text and TotAtual still prints 0,00.
        QCOMPARE(doc.pages.last().find(QStringLiteral("ppVariable1"))->text,
                 QStringLiteral("Sem Movimento no Período"));
        QCOMPARE(doc.pages.last().find(QStringLiteral("TotAtual"))->text, QStringLiteral("0,00"));
    }

private:
    // Owns the database fixture, created once for every test function.
    std::unique_ptr<test::ProductFixture> m_fx;
    // Created after the fixture's connection is closed and reset before the fixture.
    std::unique_ptr<Tdm> m_dm;
};

QTEST_MAIN(TstExtraLedgerAnnexes)
#include "tst_extraledgerannexes.moc"
