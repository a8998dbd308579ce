// The budget execution annexes TC-09 to TC-14 and TC-16 on a small fixture
// whose figures are worked out by hand, the payments of TC-12 against the
// payments court file, and the reports through their windows.
#include "anexo_ix.h"
#include "anexo_ix_report.h"
#include "anexo_xii.h"
#include "anexo_xii_report.h"
#include "anexo_xiv.h"
#include "anexo_xiv_report.h"
#include "annexdefinition.h"
#include "commitmentfiles.h"
#include "courtfilefixture.h"
#include "dialogs.h"
#include "dm.h"
#include "productfixture.h"
#include "reportformat.h"
#include "reportlayout.h"

#include <QtTest>

#include <memory>
#include <optional>

using namespace divuv;

namespace {

QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}
Money m(const char *text)
{
    return Money::fromVariant(QString::fromLatin1(text));
}

QString amounts(const QList<Money> &values)
{
    QStringList out;
    for (const Money &v : values)
        out << v.toPlainString();
    return out.join(u' ');
}

// "-" for an amount that has no row.
QString rowAmounts(const QList<std::optional<Money>> &values)
{
    QStringList out;
    for (const std::optional<Money> &v : values)
        out << (v ? v->toPlainString() : QStringLiteral("-"));
    return out.join(u' ');
}

// Budget lines (every line, commitment, alteration and payment of the tiny
// product is removed first), power P9, programme/activity 9001, action 0001:
//   91001 N body O91 unit U9001 programme ...9001.0000 3.1.90.11.00 appropriation 10000
//   91002 N body O91 unit U9001 programme ...9001.0001 3.3.90.30.00 appropriation  5000
//   91003 N body O92 unit U9002 programme ...9001.0000 3.3.90.30.00 appropriation     0
//   91004 S body O92 unit U9002 programme ...9001.0000 3.1.90.11.00 appropriation     0
//   91005 N body O92 unit U9002 programme ''           3.3.90.30.00 appropriation   700
//   91006 N body O92 unit U9002 programme null         3.3.90.30.00 appropriation   300
// Alterations (budget law 123/2011 of 20 Dec 2011; kind of funding):
//   91001 +1000 10 Feb (2), -300 5 Mar (1), +400 25 Mar (1); 91002 +200 15 Mar 18:00 (1),
//   +9999 1 Apr (2); 91003 +1000 20 Mar (3)
// Commitments (number, line, date, amount, paid on):
//   1 91001 2 Mar 3000, 1000 paid 15 Mar by order 95001 (two cheques)
//   2 91002 16 Mar 500, paid 20 Mar by order 95002 (no cheque)
//   3 91003 10 Jan 800, paid 10 Feb
//   4 91004 3 Mar 250, paid 15 Mar by order 95001
//   5 91001 5 Jan 2000, paid 20 Jan
void seedExecution(db::Connection &c)
{
    for (const char *t : {"RATEIO_PAGAMENTO", "DESCSUB", "DESSUB", "DESPES", "DESALD", "DESDIS", "PARAMORC"})
        c.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    const QVariant null;
    c.execute(QStringLiteral("INSERT INTO PARAMORC (LEI, DTLEI) VALUES ('123/2011', '2011-12-20 00:00')"));
    c.execute(QStringLiteral("INSERT INTO TABPODER (PODER, NOME) VALUES ('P9', 'PODER TESTE')"));
    c.execute(QStringLiteral("INSERT INTO TABORGAO (PODER, ORGAO, NOME) VALUES ('P9', 'O91', 'ÓRGÃO TESTE')"));
    c.execute(QStringLiteral("INSERT INTO TABORGAO (PODER, ORGAO, NOME) VALUES ('P9', 'O92', 'ÓRGÃO DOIS')"));
    c.execute(QStringLiteral("INSERT INTO TABUNIDADE (CODLO, NOME, PODER, ORGAO, UNIDADE) "
                             "VALUES ('U9001', 'UNIDADE A', 'P9', 'O91', '01')"));
    c.execute(QStringLiteral("INSERT INTO TABUNIDADE (CODLO, NOME, PODER, ORGAO, UNIDADE) "
                             "VALUES ('U9002', 'UNIDADE B', 'P9', 'O92', '02')"));
    c.execute(QStringLiteral("UPDATE OR INSERT INTO TABPROJATIV (PROJATIV, NOME) VALUES ('9001', 'ATIVIDADE TESTE') "
                             "MATCHING (PROJATIV)"));
    c.execute(QStringLiteral("UPDATE OR INSERT INTO TABACAO (PROJATIV, ACAO, NOME) VALUES ('9001', '0001', "
                             "'AÇÃO TESTE') MATCHING (PROJATIV, ACAO)"));
    c.execute(QStringLiteral("UPDATE OR INSERT INTO TABCATEC (CATEC, NOME) VALUES ('3.1.90.11.00', 'VENCIMENTOS') "
                             "MATCHING (CATEC)"));
    c.execute(QStringLiteral("UPDATE OR INSERT INTO TABCATEC (CATEC, NOME) VALUES ('3.3.90.30.00', 'MATERIAL') "
                             "MATCHING (CATEC)"));
    c.execute(QStringLiteral("UPDATE OR INSERT INTO DESFOR (CODIF, NOME) VALUES (9001, 'PAPELARIA') MATCHING (CODIF)"));
    c.execute(
        QStringLiteral("UPDATE OR INSERT INTO DESFOR (CODIF, NOME) VALUES (9002, 'SERVIDORES') MATCHING (CODIF)"));
    const QString a = QStringLiteral("04.122.0001.9001.0000"), b = QStringLiteral("04.122.0001.9001.0001"),
                  e = QStringLiteral("10.301.0002.9001.0000");
    const QString pessoal = QStringLiteral("3.1.90.11.00"), material = QStringLiteral("3.3.90.30.00");
    const QList<QVariantList> lines = {
        {91001, "N", "O91", "U9001", a, pessoal, 10000.0}, {91002, "N", "O91", "U9001", b, material, 5000.0},
        {91003, "N", "O92", "U9002", e, material, 0.0},    {91004, "S", "O92", "U9002", e, pessoal, 0.0},
        {91005, "N", "O92", "U9002", "", material, 700.0}, {91006, "N", "O92", "U9002", null, material, 300.0},
    };
    for (const QVariantList &x : lines)
        c.execute(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, PODER, ORGAO, CODLO, UNIDADE, FUNCAO, "
                                 "SUBFUNCAO, PROGRAMA, CFPRO, PROJATIV, ACAO, CATEC, DOTAC) "
                                 "VALUES (?, 1, ?, 'P9', ?, ?, '01', '04', '122', '0001', ?, '9001', '0001', ?, ?)"),
                  {x[0], x[1], x[2], x[3], x[4], x[5], x[6]});
    const QList<QVariantList> changes = {
        {91001, QDateTime(d(2012, 2, 10), QTime(10, 0)), 1000.0, 2},
        {91001, QDateTime(d(2012, 3, 5), QTime(10, 0)), -300.0, 1},
        {91002, QDateTime(d(2012, 3, 15), QTime(18, 0)), 200.0, 1},
        {91003, QDateTime(d(2012, 3, 20), QTime(10, 0)), 1000.0, 3},
        {91001, QDateTime(d(2012, 3, 25), QTime(10, 0)), 400.0, 1},
        {91002, QDateTime(d(2012, 4, 1), QTime(10, 0)), 9999.0, 2},
    };
    int id = 910000;
    for (const QVariantList &x : changes)
        c.execute(QStringLiteral("INSERT INTO DESALD (ID, FICHA, DTLAN, VALOR, IE) VALUES (?, ?, ?, ?, ?)"),
                  {++id, x[0], x[1], x[2], x[3]});
    // PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, VAPAG, DTPAG
    const QList<QVariantList> commitments = {
        {930001, 1, 91001, 9001, d(2012, 3, 2), 3000.0, 1000.0, d(2012, 3, 15)},
        {930002, 2, 91002, 9002, d(2012, 3, 16), 500.0, 500.0, d(2012, 3, 20)},
        {930003, 3, 91003, 9001, d(2012, 1, 10), 800.0, 800.0, d(2012, 2, 10)},
        {930004, 4, 91004, 9002, d(2012, 3, 3), 250.0, 250.0, d(2012, 3, 15)},
        {930005, 5, 91001, 9002, d(2012, 1, 5), 2000.0, 2000.0, d(2012, 1, 20)},
    };
    for (const QVariantList &x : commitments)
        c.execute(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, SUBEM, VAPAG, DTPAG, "
                                 "PROC, VENCI) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, 'PROC-' || ?, ?)"),
                  {x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7], x[1], x[7]});
    c.execute(
        QStringLiteral("INSERT INTO ORDPAG (ORDPG, CODIF, PRODU) VALUES (95001, 9001, 'MATERIAL DE EXPEDIENTE')"));
    c.execute(QStringLiteral("INSERT INTO ORDPAG (ORDPG, CODIF, PRODU) VALUES (95002, 9002, 'FOLHA')"));
    c.execute(
        QStringLiteral("INSERT INTO CHEQORD (CHEQORD, ORDPG, CONTA, CHEQN) VALUES (95002, 95001, '67890', '000124')"));
    c.execute(
        QStringLiteral("INSERT INTO CHEQORD (CHEQORD, ORDPG, CONTA, CHEQN) VALUES (95001, 95001, '12345', '000123')"));
    // PK_ID, ORDPG, PKEMP, NEMPG, DTLAN, VALOR, CONTA, CHEQN
    const QList<QVariantList> payments = {
        {1, 95001, 930001, 1, d(2012, 3, 15), 600.0, "12345", "000123"},
        {2, 95001, 930001, 1, d(2012, 3, 15), 400.0, "67890", "000124"},
        {3, 95001, 930001, 1, d(2012, 3, 15), 0.0, "1", "DESCONTO"},
        {4, 95001, 930004, 4, d(2012, 3, 15), 250.0, "12345", "000123"},
        {5, 95002, 930002, 2, d(2012, 3, 20), 500.0, null, null},
        {6, 95002, 930005, 5, d(2012, 1, 20), 2000.0, null, null},
    };
    for (const QVariantList &x : payments)
        c.execute(QStringLiteral("INSERT INTO RATEIO_PAGAMENTO (PK_ID, ID, ORDPG, PKEMP, NEMPG, NUMSUB, DTLAN, VALOR, "
                                 "CONTA, CHEQN, EMPRESA) VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, 1)"),
                  {x[0], x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7]});
}

} // namespace

class TstExecutionAnnexes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_fx = std::make_unique<test::ProductFixture>();
        seedExecution(m_fx->connection());
        m_fx->connection().execute(QStringLiteral("UPDATE CADCLI SET MEXER = 2012, CLNT1 = 'MUNICÍPIO DE TESTE', "
                                                  "CID = 'QJ', PREN = 'ANA PREFEITA', PRE = 'PREFEITA', "
                                                  "TESN = 'JOÃO TESOUREIRO', TES = 'TESOUREIRO', "
                                                  "CONN = 'LUÍSA CONTADORA', CON = 'CONTADORA'"));
        m_fx->closeConnection();
        m_dm = std::make_unique<Tdm>();
    }

    void cleanupTestCase()
    {
        m_dm.reset();
        m_fx.reset();
    }

    // TC-09 up to a date: lines with a functional programme only (neither
    // null nor empty); alterations of the whole last day count.
    void tc09_data()
    {
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("totals");
        // FICHA Orcamentario Extraorcamentario Total Realizada Diferenca
        QTest::newRow("15 March") << d(2012, 3, 15)
                                  << QStringList{"91001 10700 0 10700 5000 5700", "91002 5200 0 5200 0 5200",
                                                 "91004 0 0 0 250 -250", "91003 0 0 0 800 -800"}
                                  << "15900 0 15900 6050 9850";
        QTest::newRow("31 March") << d(2012, 3, 31)
                                  << QStringList{"91001 11100 0 11100 5000 6100", "91002 5200 0 5200 500 4700",
                                                 "91004 0 0 0 250 -250", "91003 0 1000 1000 800 200"}
                                  << "16300 1000 17300 6550 10750";
    }
    void tc09()
    {
        QFETCH(QDate, data);
        QFETCH(QStringList, rows);
        QFETCH(QString, totals);
        const AnexoIXResult r = AnexoIX(dm->Conexao.db(), data).compute();
        QStringList got;
        for (const AnexoIXRow &x : r.rows)
            got << QString::number(x.ficha) + u' ' +
                    amounts({x.orcamentario(), x.extraorcamentario(), x.total(), x.realizada, x.diferenca()});
        QCOMPARE(got, rows);
        QCOMPARE(amounts({r.orcamentario, r.extraorcamentario, r.total, r.realizada, r.diferenca}), totals);
        QCOMPARE(r.rows.first().tituloFuncional(), QStringLiteral("ATIVIDADE TESTE")); // ...0000: the activity
        QCOMPARE(r.rows.at(1).tituloFuncional(), QStringLiteral("AÇÃO TESTE"));
        QCOMPARE(r.rows.first().unid, QStringLiteral("P9O91"));
        QCOMPARE(r.rows.first().orgao, QStringLiteral("PODER TESTE"));
    }

    // TC-10: reductions as positive amounts; only lines with alterations.
    void tc10_data()
    {
        QTest::addColumn<int>("mes");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("totals");
        // FICHA SuplePosPer SupleNegPer SuplePosAtu SupleNegAtu
        QTest::newRow("February") << 2 << QStringList{"91001 1000 0 1000 0"} << "1000 0 1000 0";
        QTest::newRow("March") << 3 << QStringList{"91001 400 300 1400 300", "91002 200 0 200 0", "91003 1000 0 1000 0"}
                               << "1600 300 2600 300";
    }
    void tc10()
    {
        QFETCH(int, mes);
        QFETCH(QStringList, rows);
        QFETCH(QString, totals);
        const AnexoXResult r = AnexoX(dm->Conexao.db(), mes).compute();
        QStringList got;
        for (const AnexoXRow &x : r.rows)
            got << QString::number(x.ficha) + u' ' +
                    amounts({x.suplePosPer, x.supleNegPer, x.suplePosAtu, x.supleNegAtu});
        QCOMPARE(got, rows);
        QCOMPARE(amounts({r.suplePosPer, r.supleNegPer, r.suplePosAtu, r.supleNegAtu}), totals);
        QCOMPARE(r.rows.first().nomeUnidade, QStringLiteral("UNIDADE A"));
        QCOMPARE(r.rows.first().categoria, QStringLiteral("VENCIMENTOS"));

        // The page prints every amount through ",0.00": a line without
        // reductions shows "0,00" under them, never a blank.
        report::Report rep = buildAnexoXReport(r);
        const report::Document doc = report::layoutReport(rep);
        QStringList printed;
        for (const report::Page &p : doc.pages)
            for (const report::DrawOp *op : p.findAll(QStringLiteral("SupleNegPer")))
                printed << op->text;
        QStringList expected;
        for (const AnexoXRow &x : r.rows)
            expected << report::formatNumber(x.supleNegPer, QStringLiteral(",0.00"));
        QCOMPARE(printed, expected);
        QVERIFY(printed.contains(QStringLiteral("0,00")));
    }

    // TC-11 for March: payments of the extra-budgetary line 91004 are left
    // out, its commitments are not.
    void tc11()
    {
        const AnexoXIResult r = AnexoXI(dm->Conexao.db(), 3).compute();
        QStringList got;
        for (const AnexoXIRow &x : r.rows)
            got << QString::number(x.ficha) + u' ' + amounts(anexoXIAmounts(x));
        // DOTAC SupleMes SuplementacaoAcu DotacaoAtu EmpMes EmpAcu SaldoDisponivel PagosMes PagosAcu RestosPagar
        const QStringList expected{
            "91001 10000 100 1100 11100 3000 5000 6100 1000 3000 2000",
            "91002 5000 200 200 5200 500 500 4700 500 500 0",
            "91005 700 0 0 700 0 0 700 0 0 0",
            "91004 0 0 0 0 250 250 -250 0 0 250",
            "91003 0 1000 1000 1000 0 800 200 0 800 0",
        };
        QCOMPARE(got, expected);
        QCOMPARE(amounts(r.totals), QStringLiteral("15700 1300 2300 18000 3750 6550 11450 1500 4300 2250"));
    }

    // TC-12 and TC-13 for March: an order that paid two commitments gives two
    // rows with the account of its first cheque; an order without cheque an
    // empty account; discount parts and other months are left out.
    void payments()
    {
        const AnexoXIIResult xii = AnexoXII(dm->Conexao.db(), d(2012, 3, 1), d(2012, 3, 31)).compute();
        QStringList got;
        for (const AnexoXIIRow &x : xii.rows)
            got << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                       .arg(x.dia)
                       .arg(x.nempg, x.proc, x.catec, x.conta, x.dtpag.toString(u"dd/MM"), x.credor,
                            x.vapag.toPlainString());
        QCOMPARE(got,
                 (QStringList{"15 1 PROC-1 3.1.90.11.00 12345 15/03 PAPELARIA 1000",
                              "15 4 PROC-4 3.1.90.11.00 12345 15/03 SERVIDORES 250",
                              "20 2 PROC-2 3.3.90.30.00  20/03 SERVIDORES 500"}));
        QCOMPARE(xii.total, m("1750"));

        const AnexoXIIIResult xiii = AnexoXIII(dm->Conexao.db(), d(2012, 3, 1), d(2012, 3, 31)).compute();
        got.clear();
        for (const AnexoXIIIRow &x : xiii.rows)
            got << QStringLiteral("%1 %2 %3/%4 %5 %6 %7")
                       .arg(x.dtpag.toString(u"dd/MM"))
                       .arg(x.ordpg)
                       .arg(x.conta, x.cheqn, x.produ, x.credor, x.vapag.toPlainString());
        QCOMPARE(got.size(), 3);
        QVERIFY(got.contains(QStringLiteral("15/03 95001 12345/000123 MATERIAL DE EXPEDIENTE PAPELARIA 1000")));
        QVERIFY(got.contains(QStringLiteral("15/03 95001 12345/000123 MATERIAL DE EXPEDIENTE PAPELARIA 250")));
        QCOMPARE(got.last(), QStringLiteral("20/03 95002 / FOLHA SERVIDORES 500"));
        QCOMPARE(xiii.total, xii.total);
    }

    // TC-14: a body with personnel lines but no commitment in the month keeps
    // its year-to-date columns; its month columns have no amount.
    void tc14_data()
    {
        QTest::addColumn<int>("mes");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("totals");
        QTest::newRow("March") << 3 << QStringList{"P9O91 3000 5000 1000 3000", "P9O92 250 250 250 250"}
                               << "3250 5250 1250 3250";
        QTest::newRow("April") << 4 << QStringList{"P9O91 - 5000 - 3000", "P9O92 - 250 - 250"} << "0 5250 0 3250";
    }
    void tc14()
    {
        QFETCH(int, mes);
        QFETCH(QStringList, rows);
        QFETCH(QString, totals);
        const AnexoXIVResult r = AnexoXIV(dm->Conexao.db(), mes).compute();
        QStringList got;
        for (const AnexoXIVRow &x : r.rows)
            got << x.orgao + u' ' + rowAmounts({x.empNoMes, x.empAteMes, x.pagNoMes, x.pagAteMes});
        QCOMPARE(got, rows);
        QCOMPARE(amounts({r.empNoMes, r.empAteMes, r.pagNoMes, r.pagAteMes}), totals);
        QCOMPARE(r.rows.first().nome, QStringLiteral("ÓRGÃO TESTE"));
    }

    // TC-16: a line per month and run of one kind of funding; supplementary
    // when the line had an appropriation, else special.
    void tc16()
    {
        const AnexoXVIResult r = AnexoXVI(dm->Conexao.db(), 3).compute();
        QStringList got;
        for (const AnexoXVILine &x : r.lines)
            got << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                       .arg(x.mes)
                       .arg(anexoXVIFonte(x.ie), x.lei, x.dtlan.toString(u"dd/MM"), x.valor.toPlainString(),
                            x.suplementar.toPlainString(), x.especial.toPlainString());
        QCOMPARE(
            got,
            (QStringList{"2 Excesso 123/2011 10/02 1000 1000 0", "3 Anulação 123/2011 15/03 200 200 0",
                         "3 Superávit Financeiro 123/2011 20/03 1000 0 1000", "3 Anulação 123/2011 25/03 400 400 0"}));
        QCOMPARE(amounts({r.valor, r.suplementar, r.especial}), QStringLiteral("2600 1600 1000"));
        QVERIFY(AnexoXVI(dm->Conexao.db(), 1).compute().lines.isEmpty());
        QCOMPARE(anexoXVIFonte(4), QStringLiteral("Operação Crédito"));
        QCOMPARE(anexoXVIFonte(5), QStringLiteral("Superávit de Previsão"));
        QVERIFY(anexoXVIFonte(9).isEmpty());
    }

    // Every window previews its report with the run's texts.
    void reports_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mesRef");
        QTest::newRow("TC-09") << "IX" << 3 << "TotDiferenca"
                               << "10.750,00"
                               << "Março/2012";
        QTest::newRow("TC-10") << "X" << 3 << "TotSupleNegAtu"
                               << "300,00"
                               << "Março/2012";
        QTest::newRow("TC-11") << "XI" << 3 << "TotRestosPagar"
                               << "2.250,00"
                               << "Março/2012";
        QTest::newRow("TC-12") << "XII" << 3 << "TotVAPAG"
                               << "1.750,00"
                               << "01/03/2012 até 31/03/2012";
        QTest::newRow("TC-13") << "XIII" << 3 << "TotVAPAG"
                               << "1.750,00"
                               << "01/03/2012 até 31/03/2012";
        QTest::newRow("TC-14") << "XIV" << 3 << "TotEMP_ATE_MES"
                               << "5.250,00"
                               << "Março/2012";
        QTest::newRow("TC-16") << "XVI" << 3 << "TotESPECIAL"
                               << "1.000,00"
                               << "Março/2012";
        QTest::newRow("TC-16 empty") << "XVI" << 1 << "ppVariable2"
                                     << "Sem Movimento no Período"
                                     << "Janeiro/2012";
    }
    void reports()
    {
        QFETCH(QString, which);
        QFETCH(int, tag);
        QFETCH(QString, item);
        QFETCH(QString, text);
        QFETCH(QString, mesRef);
        const QHash<QString, QString> windows{
            {"IX", "TFrmAnexo_IX"},     {"X", "TFrmAnexo_X"},     {"XI", "TFrmAnexo_XI"},   {"XII", "TFrmAnexo_XII"},
            {"XIII", "TFrmAnexo_XIII"}, {"XIV", "TfrmAnexo_XIV"}, {"XVI", "TFrmAnexo_XVI"},
        };
        RecordingDialogs dlg;
        DefinedAnnexWindow w(annexDefinition(windows.value(which)));
        report::Document doc;
        w.previewer = [&](report::Report &r) { doc = report::layoutReport(r); };
        const QStringList months{"", "01 - Janeiro", "02 - Fevereiro", "03 - Março"};
        const QString ini = tag == 1 ? QStringLiteral("02.01.2012") : QStringLiteral("01.03.2012");
        const QString fim = tag == 1 ? QStringLiteral("31.01.2012") : QStringLiteral("31.03.2012");
        w.receive({tag, months.at(tag), tag, ini, fim, {}, {}, {}, {}});
        w.SpeedButton1Click();
        QVERIFY2(dlg.messages.isEmpty(), qPrintable(dlg.texts().join(u'|')));
        QVERIFY(!doc.pages.isEmpty());
        QCOMPARE(doc.pages.first().find(QStringLiteral("MesRef"))->text, mesRef);
        QCOMPARE(doc.pages.first().find(QStringLiteral("Nome"))->text, QStringLiteral("MUNICÍPIO DE TESTE"));
        const report::DrawOp *op = doc.pages.last().find(item);
        QVERIFY(op);
        QCOMPARE(op->text, text);
    }

private:
    std::unique_ptr<test::ProductFixture> m_fx;
    std::unique_ptr<Tdm> m_dm;
};

QTEST_MAIN(TstExecutionAnnexes)
#include "tst_executionannexes.moc"
