// The revenue annexes TC-02, TC-03 and TC-08 on a small fixture whose
// figures are worked out by hand, and their reports through their windows.
#include "anexo_ii.h"
#include "anexo_ii_report.h"
#include "anexo_iii.h"
#include "anexo_iii_report.h"
#include "anexo_viii.h"
#include "anexo_viii_report.h"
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

QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}
Money m(const char *text)
{
    return Money::fromVariant(QString::fromLatin1(text));
}

// Revenue allocations (every one of the tiny product is removed first):
//   80001 "1100000000000" forecast 1000: 50 on 1 Jan, 100 on 15 Feb, 300 on 10 Mar, 25 on 10 Apr
//   80002 "1200000000000" forecast  500: 600 on 20 Mar
//   80003 "1100000000011" forecast  200: 80 on 5 Mar (link group 001, code 002)
//   80004 "9700000000000" forecast -100: -120 on 25 Mar (a deduction)
//   80005 extra-budgetary, 999 on 10 Mar: never counted
// Forecast lines (PREREC): 1100 goals of 100 a month; 1200 50, 50, 40, 60
// from January to April; 1000 without goals; 1300 a goal of 10 in March
// (April empty: the bimester's goal is still 10) and nothing collected.
void seedRevenue(db::Connection &c)
{
    for (const char *t : {"RECEIT", "RECDIS", "RECTAB", "PREREC"})
        c.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    const QVariant empresa = c.scalar(QStringLiteral("SELECT FIRST 1 EMPRESA FROM TABEMPRESA ORDER BY EMPRESA"));
    const QList<QVariantList> names = {
        {"1000.00.00.00", "RECEITAS CORRENTES"},
        {"1100.00.00.00", "RECEITA TRIBUTÁRIA"},
        {"1200.00.00.00", "CONTRIBUIÇÕES"},
        {"1100000000011", "IPTU"},
        {"9000.00.00.00", "DEDUÇÕES"},
        {"9700.00.00.00", "DEDUÇÕES FUNDEB"},
        {"1300.00.00.00", "OUTRAS"},
    };
    for (const QVariantList &n : names)
        c.execute(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES (?, ?)"), n);
    const QList<QVariantList> allocations = {
        {80001, "1100000000000", "N", 1000.0, "001", "001"}, {80002, "1200000000000", "N", 500.0, "002", "001"},
        {80003, "1100000000011", "N", 200.0, "001", "002"},  {80004, "9700000000000", "N", -100.0, "002", "001"},
        {80005, "1100000000000", "S", 999.0, "001", "001"},
    };
    for (const QVariantList &a : allocations)
        c.execute(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, TOTOR, VINGRUPO, VINCODIGO) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {a[0], empresa, a[1], a[2], a[3], a[4], a[5]});
    const QList<QVariantList> entries = {
        {80001, d(2012, 1, 1), 50.0},    {80001, d(2012, 2, 15), 100.0}, {80001, d(2012, 3, 10), 300.0},
        {80001, d(2012, 4, 10), 25.0},   {80002, d(2012, 3, 20), 600.0}, {80003, d(2012, 3, 5), 80.0},
        {80004, d(2012, 3, 25), -120.0}, {80005, d(2012, 3, 10), 999.0},
    };
    int id = 800000;
    for (const QVariantList &e : entries) {
        ++id;
        c.execute(QStringLiteral("INSERT INTO RECEIT (ID, NLANC, FICHA, DTLAN, VAREC) VALUES (?, ?, ?, ?, ?)"),
                  {id, id, e[0], e[1], e[2]});
    }
    const QVariant null;
    const QList<QVariantList> forecast = {
        {"1100.00.00.00", 1200.0, 100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 100.0},
        {"1200.00.00.00", 500.0, 50.0, 50.0, 40.0, 60.0, null, null, null, null, null, null, null, null},
        {"1000.00.00.00", 1700.0, null, null, null, null, null, null, null, null, null, null, null, null},
        {"1300.00.00.00", 10.0, 0.0, 0.0, 10.0, null, null, null, null, null, null, null, null, null},
    };
    for (const QVariantList &f : forecast)
        c.execute(QStringLiteral("INSERT INTO PREREC (CODRE, TOTAL, VJANEIRO, VFEVEREIRO, VMARCO, VABRIL, VMAIO, "
                                 "VJUNHO, VJULHO, VAGOSTO, VSETEMBRO, VOUTUBRO, VNOVEMBRO, VDEZEMBRO) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  f);
}

// "code previsto mes atual" per row.
QStringList levelRows(const QList<AnexoIIRow> &rows)
{
    QStringList out;
    for (const AnexoIIRow &r : rows)
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(r.nivel, r.previsto.toPlainString(), r.mes.toPlainString(), r.atual.toPlainString());
    return out;
}

} // namespace

class TstRevenueAnnexes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_fx = std::make_unique<test::ProductFixture>();
        seedRevenue(m_fx->connection());
        m_fx->connection().execute(QStringLiteral("UPDATE CADCLI SET MEXER = 2012, CLNT1 = 'MUNICÍPIO DE TESTE', "
                                                  "PREN = 'ANA PREFEITA', PRE = 'PREFEITA', "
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

    // TC-02: one row per level and code (levels an allocation does not use
    // are left out), ordered by code; the totals over every allocation of
    // the rows, whatever the level its code stops at (the sum of the level-1
    // rows, TC-08's totals); the link filter.
    void tc02_data()
    {
        QTest::addColumn<QString>("grupo");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("totals"); // previsto mes atual arrecadar
        QTest::newRow("no filter: codes stopping at level 2 count in the totals")
            << QString() << QString() << QStringList{"1000.00.00.00 1700 980 1130",  "1100.00.00.00 1200 380 530",
                                                     "1100000000011 200 80 80",      "1200.00.00.00 500 600 600",
                                                     "9000.00.00.00 -100 -120 -120", "9700.00.00.00 -100 -120 -120"}
            << QStringList{"1600", "860", "1010", "590"};
        QTest::newRow("link group: a code at level 2 and one at level 7")
            << "001" << QString()
            << QStringList{"1000.00.00.00 1200 380 530", "1100.00.00.00 1200 380 530", "1100000000011 200 80 80"}
            << QStringList{"1200", "380", "530", "670"};
        QTest::newRow("link group and code: a code at level 7 alone")
            << " 001 "
            << "002" << QStringList{"1000.00.00.00 200 80 80", "1100.00.00.00 200 80 80", "1100000000011 200 80 80"}
            << QStringList{"200", "80", "80", "120"};
        QTest::newRow("a link without allocations")
            << "009" << QString() << QStringList{} << QStringList{"0", "0", "0", "0"};
    }

    void tc02()
    {
        QFETCH(QString, grupo);
        QFETCH(QString, codigo);
        QFETCH(QStringList, totals);
        const AnexoIIResult r = AnexoII(dm->Conexao.db(), d(2012, 3, 1), d(2012, 3, 31), grupo, codigo).compute();
        QTEST(levelRows(r.rows), "rows");
        QCOMPARE(r.sumPrevisto, m(qPrintable(totals[0])));
        QCOMPARE(r.sumMes, m(qPrintable(totals[1])));
        QCOMPARE(r.sumAtual, m(qPrintable(totals[2])));
        QCOMPARE(r.sumArrecadar(), m(qPrintable(totals[3])));
        Money previsto, mes, atual;
        for (const AnexoIIRow &row : r.rows) {
            QCOMPARE(row.arrecadar(), row.previsto - row.atual);
            if (row.nivel.mid(1) == QLatin1String("000.00.00.00")) {
                previsto += row.previsto;
                mes += row.mes;
                atual += row.atual;
            }
        }
        QCOMPARE(r.sumPrevisto, previsto);
        QCOMPARE(r.sumMes, mes);
        QCOMPARE(r.sumAtual, atual);
        if (grupo.isEmpty() && codigo.isEmpty()) {
            const AnexoVIIIResult viii = AnexoVIII(dm->Conexao.db(), d(2012, 3, 1), d(2012, 3, 31)).compute();
            QCOMPARE(r.sumPrevisto, viii.sumPrevisto);
            QCOMPARE(r.sumMes, viii.sumMes);
            QCOMPARE(r.sumAtual, viii.sumAtual);
        }
    }

    // TC-08: the differences of each row, the totals over every allocation.
    void tc08()
    {
        const AnexoVIIIResult r = AnexoVIII(dm->Conexao.db(), d(2012, 3, 1), d(2012, 3, 31)).compute();
        QStringList rows;
        for (const AnexoVIIIRow &row : r.rows)
            rows << QStringLiteral("%1 %2 %3 %4 %5 %6")
                        .arg(row.nivel, row.previsto.toPlainString(), row.atual.toPlainString(),
                             row.difMais.toPlainString(), row.difMenos.toPlainString(), row.nome);
        const QStringList expected{
            "1000.00.00.00 1700 1130 0 570 RECEITAS CORRENTES",
            "1100.00.00.00 1200 530 0 670 RECEITA TRIBUTÁRIA",
            "1100000000011 200 80 0 120 IPTU",
            "1200.00.00.00 500 600 100 0 CONTRIBUIÇÕES", // collected above the forecast
            "9000.00.00.00 -100 -120 -20 0 DEDUÇÕES", // a deduction keeps its sign
            "9700.00.00.00 -100 -120 -20 0 DEDUÇÕES FUNDEB",
        };
        QCOMPARE(rows, expected);
        QCOMPARE(r.sumPrevisto, m("1600"));
        QCOMPARE(r.sumMes, m("860"));
        QCOMPARE(r.sumAtual, m("1010"));
        QCOMPARE(r.sumDifMais, QStringLiteral("0.00"));
        QCOMPARE(r.sumDifMenos, QStringLiteral("590,00"));
    }

    void tc08Differences_data()
    {
        QTest::addColumn<QString>("previsto");
        QTest::addColumn<QString>("atual");
        QTest::addColumn<QString>("mais");
        QTest::addColumn<QString>("menos");
        QTest::newRow("below the forecast") << "100"
                                            << "60"
                                            << "0"
                                            << "40";
        QTest::newRow("above the forecast") << "100"
                                            << "130"
                                            << "30"
                                            << "0";
        QTest::newRow("on the forecast") << "100"
                                         << "100"
                                         << "0"
                                         << "0";
        QTest::newRow("deduction, more deducted") << "-100"
                                                  << "-120"
                                                  << "-20"
                                                  << "0";
        QTest::newRow("deduction, less deducted") << "-100"
                                                  << "-70"
                                                  << "0"
                                                  << "-30";
        QTest::newRow("no forecast, collected") << "0"
                                                << "50"
                                                << "0"
                                                << "-50";
    }

    void tc08Differences()
    {
        QFETCH(QString, previsto);
        QFETCH(QString, atual);
        AnexoVIIIRow row;
        row.previsto = m(qPrintable(previsto));
        row.atual = m(qPrintable(atual));
        AnexoVIII::differences(row);
        QTEST(row.difMais.toPlainString(), "mais");
        QTEST(row.difMenos.toPlainString(), "menos");
    }

    // The totals' differences when the collections exceed the forecast.
    void tc08TotalsAboveForecast()
    {
        db::Connection &c = dm->Conexao.db();
        c.execute(QStringLiteral(
                      "INSERT INTO RECEIT (ID, NLANC, FICHA, DTLAN, VAREC) VALUES (899999, 899999, 80002, ?, 1000)"),
                  {d(2012, 3, 30)});
        const AnexoVIIIResult r = AnexoVIII(c, d(2012, 3, 1), d(2012, 3, 31)).compute();
        c.execute(QStringLiteral("DELETE FROM RECEIT WHERE ID = 899999"));
        QCOMPARE(r.sumAtual, m("2010"));
        QCOMPARE(r.sumDifMais, QStringLiteral("410,00"));
        QCOMPARE(r.sumDifMenos, QStringLiteral("0.00"));
    }

    void bimesters_data()
    {
        QTest::addColumn<int>("bimestre");
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::newRow("first, from 2 January, leap February") << 1 << d(2012, 1, 2) << d(2012, 2, 29);
        QTest::newRow("second") << 2 << d(2012, 3, 1) << d(2012, 4, 30);
        QTest::newRow("third") << 3 << d(2012, 5, 1) << d(2012, 6, 30);
        QTest::newRow("sixth") << 6 << d(2012, 11, 1) << d(2012, 12, 31);
    }

    void bimesters()
    {
        QFETCH(int, bimestre);
        QTEST(AnexoIII::bimesterStart(bimestre, 2012), "inicio");
        QTEST(AnexoIII::bimesterEnd(bimestre, 2012), "fim");
        QCOMPARE(AnexoIII::bimesterEnd(1, 2011), d(2011, 2, 28));
        QCOMPARE(anexoIIIPeriodText(2, 2012), QStringLiteral("2º Bimestre de 2012"));
    }

    // TC-03 for the second bimester (March): goals, collections, differences,
    // the summary of bimesters 1 and 2.
    void tc03()
    {
        const AnexoIIIResult r = AnexoIII(dm->Conexao.db(), 2, 2012).compute();
        QStringList rows;
        for (const AnexoIIIRow &row : r.rows)
            rows << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                        .arg(row.codre, row.previsto.toPlainString(), row.metaBim.toPlainString(),
                             row.metaAno.toPlainString(), row.arrecBim.toPlainString(), row.arrecAno.toPlainString(),
                             row.difBim().toPlainString(), row.difAno().toPlainString())
                        .arg(row.categoria() ? "C" : "-");
        const QStringList expected{
            "1000.00.00.00 1700 0 0 1005 1155 1005 1155 C", "1100.00.00.00 1200 200 1200 405 555 205 -645 -",
            "1200.00.00.00 500 100 200 600 600 500 400 -",
            "1300.00.00.00 10 10 10 0 0 -10 -10 -", // nothing collected: minus its goal
        };
        QCOMPARE(rows, expected);
        QCOMPARE(r.previsto, m("3410"));
        QCOMPARE(r.metaBim, m("310"));
        QCOMPARE(r.metaAno, m("1410"));
        QCOMPARE(r.arrecBim, m("2010"));
        QCOMPARE(r.arrecAno, m("2310"));
        QCOMPARE(r.difBim, m("1700"));
        QCOMPARE(r.difAno, m("900"));

        // Bimester 1 counts from 2 January (the 50 of 1 January left out);
        // extra-budgetary revenue never counts.
        QCOMPARE(r.resumo.size(), 2);
        QCOMPARE(r.resumo[0].bimestre, QStringLiteral("1º Bimestre"));
        QCOMPARE(r.resumo[0].meta, m("300"));
        QCOMPARE(r.resumo[0].arrecadado, m("100"));
        QCOMPARE(r.resumo[0].acumulada, m("-200"));
        QCOMPARE(r.resumo[1].bimestre, QStringLiteral("2º Bimestre"));
        QCOMPARE(r.resumo[1].meta, m("310"));
        QCOMPARE(r.resumo[1].arrecadado, m("885"));
        QCOMPARE(r.resumo[1].diferenca(), m("575"));
        QCOMPARE(r.resumo[1].acumulada, m("375"));
        QCOMPARE(r.resumoMeta, m("610"));
        QCOMPARE(r.resumoArrecadado, m("985"));
        QCOMPARE(r.resumoDiferenca, m("375"));
    }

    // A forecast line finds its collections at whichever level its code
    // stands. Each case adds an allocation coded "1112.02.01.00" (levels 1
    // to 6: 1000, 1100, 1110, 1112, 1112.02, 1112.02.01) with 40.00 collected
    // on 10 March and 15.00 on 10 February, and, where the fixture has no
    // forecast line of that code, a line with a goal of 30.00 in March.
    void tc03ForecastLevels_data()
    {
        QTest::addColumn<QString>("codre");
        QTest::addColumn<QString>("arrecBim");
        QTest::addColumn<QString>("arrecAno");
        QTest::newRow("a forecast line at level 1 keeps its figures") << "1000.00.00.00"
                                                                      << "1045"
                                                                      << "1210";
        QTest::newRow("a forecast line at level 2 keeps its figures") << "1100.00.00.00"
                                                                      << "445"
                                                                      << "610";
        QTest::newRow("a forecast line at level 3") << "1110.00.00.00"
                                                    << "40"
                                                    << "55";
        QTest::newRow("a forecast line at level 4") << "1112.00.00.00"
                                                    << "40"
                                                    << "55";
        QTest::newRow("a forecast line at level 5") << "1112.02.00.00"
                                                    << "40"
                                                    << "55";
        QTest::newRow("a forecast line at level 6") << "1112.02.01.00"
                                                    << "40"
                                                    << "55";
        QTest::newRow("a forecast line at level 7") << "1100000000011"
                                                    << "80"
                                                    << "80";
        QTest::newRow("a forecast line no allocation reaches: minus its goal") << "1113.00.00.00"
                                                                               << "0"
                                                                               << "0";
    }

    void tc03ForecastLevels()
    {
        QFETCH(QString, codre);
        db::Connection &c = dm->Conexao.db();
        test::CaseRows added(c);
        c.execute(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, TOTOR) "
                                 "VALUES (80009, (SELECT MIN(EMPRESA) FROM TABEMPRESA), '1112.02.01.00', 'N', 0)"));
        c.execute(
            QStringLiteral("INSERT INTO RECEIT (ID, NLANC, FICHA, DTLAN, VAREC) VALUES (809001, 809001, 80009, ?, 40)"),
            {d(2012, 3, 10)});
        c.execute(
            QStringLiteral("INSERT INTO RECEIT (ID, NLANC, FICHA, DTLAN, VAREC) VALUES (809002, 809002, 80009, ?, 15)"),
            {d(2012, 2, 10)});
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM PREREC WHERE CODRE = ?"), {codre}).toInt() == 0) {
            c.execute(QStringLiteral("UPDATE OR INSERT INTO RECTAB (CODRE, NOMRE) VALUES (?, 'LINHA DO CASO') "
                                     "MATCHING (CODRE)"),
                      {codre});
            c.execute(QStringLiteral("INSERT INTO PREREC (CODRE, TOTAL, VMARCO) VALUES (?, 30, 30)"), {codre});
        }
        const AnexoIIIResult r = AnexoIII(c, 2, 2012).compute();
        const AnexoIIIRow *line = nullptr;
        for (const AnexoIIIRow &row : r.rows)
            if (row.codre == codre)
                line = &row;
        QVERIFY(line);
        QFETCH(QString, arrecBim);
        QFETCH(QString, arrecAno);
        QCOMPARE(line->arrecBim, Money::fromVariant(arrecBim));
        QCOMPARE(line->arrecAno, Money::fromVariant(arrecAno));
        QCOMPARE(line->difBim(), line->arrecBim - line->metaBim);
        QCOMPARE(line->difAno(), line->arrecAno - line->metaAno);
    }

    // The windows' reports: header, rows, totals; a category row of TC-03
    // prints no amounts; "0.00" of TC-08's totals as the label reads.
    void reports()
    {
        RecordingDialogs dlg;
        const auto run = [&](const AnnexDefinition &def, int tag, const QString &ini, const QString &fim) {
            DefinedAnnexWindow w(def);
            report::Document doc;
            w.previewer = [&](report::Report &r) { doc = report::layoutReport(r); };
            w.receive({tag, QStringLiteral("03 - Março"), tag, ini, fim, {}, {}, {}, {}});
            w.SpeedButton1Click();
            return doc;
        };
        const report::Document ii = run(annexDefinition(QStringLiteral("TFrmAnexo_II")), 3, "01.03.2012", "31.03.2012");
        QVERIFY2(dlg.messages.isEmpty(), qPrintable(dlg.texts().join(u'|')));
        const report::Page &p = ii.pages.first();
        QCOMPARE(ii.paper.orientation, report::Orientation::Landscape);
        QCOMPARE(p.find(QStringLiteral("Anexo"))->text, QStringLiteral("ANEXO TC-02"));
        QCOMPARE(p.find(QStringLiteral("Titulo"))->text, QStringLiteral("BALANCETE ORÇAMENTÁRIO DAS RECEITAS"));
        QCOMPARE(p.find(QStringLiteral("Nome"))->text, QStringLiteral("MUNICÍPIO DE TESTE"));
        QCOMPARE(p.find(QStringLiteral("MesRef"))->text, QStringLiteral("01/03/2012 até 31/03/2012"));
        QCOMPARE(p.findAll(QStringLiteral("NIVEL")).size(), 6);
        QCOMPARE(p.findAll(QStringLiteral("ARRECADAR")).first()->text, QStringLiteral("570,00"));
        QCOMPARE(ii.pages.last().find(QStringLiteral("lblSumPrev"))->text, QStringLiteral("1.600,00"));
        QCOMPARE(ii.pages.last().find(QStringLiteral("lblSumArrec"))->text, QStringLiteral("590,00"));
        QVERIFY(!ii.pages.last().find(QStringLiteral("nome1")));

        const report::Document iii =
            run(annexDefinition(QStringLiteral("TFrmAnexo_III")), 2, "01.03.2012", "31.03.2012");
        QVERIFY2(dlg.messages.isEmpty(), qPrintable(dlg.texts().join(u'|')));
        QCOMPARE(iii.pages.first().find(QStringLiteral("MesRef"))->text, QStringLiteral("2º Bimestre de 2012"));
        QStringList codes, prev, difAno, acumulada;
        for (const report::Page &pg : iii.pages) {
            for (const report::DrawOp *op : pg.findAll(QStringLiteral("codre")))
                codes << op->text;
            for (const report::DrawOp *op : pg.findAll(QStringLiteral("Previsto")))
                prev << op->text;
            for (const report::DrawOp *op : pg.findAll(QStringLiteral("DifAno")))
                difAno << op->text;
            for (const report::DrawOp *op : pg.findAll(QStringLiteral("Acumulada")))
                acumulada << op->text;
        }
        QCOMPARE(codes.size(), 4);
        QCOMPARE(prev, (QStringList{"1.200,00", "500,00", "10,00"})); // the category prints no amounts
        QCOMPARE(difAno, (QStringList{"(645,00)", "400,00", "(10,00)"}));
        QCOMPARE(acumulada, (QStringList{"(200,00)", "375,00"}));
        QCOMPARE(iii.pages.last().find(QStringLiteral("TotAcumulada"))->text, QStringLiteral("375,00"));
        QCOMPARE(iii.pages.last().find(QStringLiteral("nome2"))->text, QStringLiteral("ANA PREFEITA"));

        const report::Document viii =
            run(annexDefinition(QStringLiteral("TFrmAnexo_VIII")), 3, "01.03.2012", "31.03.2012");
        QVERIFY2(dlg.messages.isEmpty(), qPrintable(dlg.texts().join(u'|')));
        const report::Page &last = viii.pages.last();
        QCOMPARE(last.find(QStringLiteral("lblSumDifMais"))->text, QStringLiteral("0.00"));
        QCOMPARE(last.find(QStringLiteral("lblSumDifMenos"))->text, QStringLiteral("590,00"));
        QCOMPARE(last.find(QStringLiteral("lblSumPrev"))->text, QStringLiteral("1.600,00"));
        QCOMPARE(last.find(QStringLiteral("cargo1"))->text, QStringLiteral("CONTADORA"));
    }

private:
    std::unique_ptr<test::ProductFixture> m_fx;
    std::unique_ptr<Tdm> m_dm;
};

QTEST_MAIN(TstRevenueAnnexes)
#include "tst_revenueannexes.moc"
