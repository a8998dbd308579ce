// The expenditure annexes TC-05 and TC-06 on a small fixture whose figures
// are worked out by hand, their agreement, and their reports.
#include "anexo_v.h"
#include "anexo_v_report.h"
#include "anexo_vi.h"
#include "anexo_vi_report.h"
#include "annexdefinition.h"
#include "dialogs.h"
#include "dm.h"
#include "frmanexo_xvii.h"
#include "paths.h"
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

// Allocations (every allocation, commitment and change of the tiny product
// is removed first), all of programme/activity 9001:
//   91001 unit U9001 category 33903000 appropriation 10000 (classification A)
//   91002 unit U9001 category 33903000 appropriation  5000 (A)
//   91003 unit U9001 category 33903900 appropriation  2000 (A; a category without a name)
//   91004 unit U9002 category 33903000 appropriation  1000 (classification B)
//   91005 unit U9002 extra-budgetary, no classification
// Changes: 91001 +1000 in February, -300 and +200 in March, +9999 in April;
// 91002 -500 in January.
// Commitments (number, allocation, date, amount, type, paid, liquidated):
//   1 91001 2 Mar 3000 OR, paid 1000 on 15 Mar, liquidated 10 Mar
//   2 91001 5 Feb 2000 OR, in parcels: 800 of 20 Feb paid 3 Mar; 700 of 12 Mar unpaid
//   3 91001 25 Mar  -50 OR (an annulment)
//   4 91002 8 Mar   400 RD (a reservation)
//   4 91002 9 Mar   600 OR (its number is a reservation's: not committed in TC-05)
//   6 91003 10 Jan  900 without a type, paid 10 Feb, liquidated 20 Jan
//   - 91004 1 Mar   100 RD without a number
//   8 91004 3 Mar   250 OR, paid 3 Mar, not liquidated
//   9 91005 3 Mar   999 OR, paid and liquidated (extra-budgetary)
void seedExpenditure(db::Connection &c)
{
    for (const char *t : {"DESCSUB", "DESSUB", "DESPES", "DESALD", "DESDIS"})
        c.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    const QVariant empresa = c.scalar(QStringLiteral("SELECT FIRST 1 EMPRESA FROM TABEMPRESA ORDER BY EMPRESA"));
    const QVariant null;
    c.execute(QStringLiteral("INSERT INTO TABPODER (PODER, NOME) VALUES ('P9', 'PODER TESTE')"));
    c.execute(QStringLiteral("INSERT INTO TABORGAO (PODER, ORGAO, NOME) VALUES ('P9', 'O91', 'ÓRGÃO TESTE')"));
    c.execute(QStringLiteral("INSERT INTO TABUNIDADE (CODLO, NOME, PODER, ORGAO, UNIDADE) "
                             "VALUES ('U9001', 'UNIDADE A', 'P9', 'O91', '01')"));
    c.execute(QStringLiteral("INSERT INTO TABUNIDADE (CODLO, NOME, PODER, ORGAO, UNIDADE) "
                             "VALUES ('U9002', 'UNIDADE B', 'P9', 'O91', '02')"));
    c.execute(QStringLiteral("UPDATE OR INSERT INTO TABPROJATIV (PROJATIV, NOME) VALUES ('9001', 'ATIVIDADE TESTE') "
                             "MATCHING (PROJATIV)"));
    c.execute(QStringLiteral("UPDATE OR INSERT INTO TABCATEC (CATEC, NOME) VALUES ('33903000', 'MATERIAL DE CONSUMO') "
                             "MATCHING (CATEC)"));
    c.execute(QStringLiteral("DELETE FROM TABCATEC WHERE CATEC = '33903900'"));
    const QString a = QStringLiteral("04.122.0001.9001"), b = QStringLiteral("10.301.0002.9001");
    const QList<QVariantList> allocations = {
        {91001, "N", "U9001", "01", a, "33903000", 10000.0},  {91002, "N", "U9001", "01", a, "33903000", 5000.0},
        {91003, "N", "U9001", "01", a, "33903900", 2000.0},   {91004, "N", "U9002", "02", b, "33903000", 1000.0},
        {91005, "S", "U9002", "02", null, "33903000", 777.0},
    };
    for (const QVariantList &x : allocations)
        c.execute(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, PODER, ORGAO, CODLO, UNIDADE, CFPRO, "
                                 "PROJATIV, CATEC, DOTAC) VALUES (?, ?, ?, 'P9', 'O91', ?, ?, ?, '9001', ?, ?)"),
                  {x[0], empresa, x[1], x[2], x[3], x[4], x[5], x[6]});
    const QList<QVariantList> changes = {
        {91001, d(2012, 2, 10), 1000.0}, {91001, d(2012, 3, 5), -300.0},  {91001, d(2012, 3, 20), 200.0},
        {91001, d(2012, 4, 1), 9999.0},  {91002, d(2012, 1, 15), -500.0},
    };
    int id = 910000;
    for (const QVariantList &x : changes)
        c.execute(QStringLiteral("INSERT INTO DESALD (ID, FICHA, DTLAN, VALOR) VALUES (?, ?, ?, ?)"),
                  {++id, x[0], QDateTime(x[1].toDate(), QTime(10, 0)), x[2]});
    // PKEMP, NEMPG, FICHA, DATAE, VADEM, TPEM, SUBEM, VAPAG, DTPAG, DTLIQ
    const QList<QVariantList> commitments = {
        {930001, 1, 91001, d(2012, 3, 2), 3000.0, "OR", 0, 1000.0, d(2012, 3, 15), d(2012, 3, 10)},
        {930002, 2, 91001, d(2012, 2, 5), 2000.0, "OR", 1, null, null, null},
        {930003, 3, 91001, d(2012, 3, 25), -50.0, "OR", 0, null, null, null},
        {930004, 4, 91002, d(2012, 3, 8), 400.0, "RD", 0, null, null, null},
        {930005, 4, 91002, d(2012, 3, 9), 600.0, "OR", 0, null, null, null},
        {930006, 6, 91003, d(2012, 1, 10), 900.0, null, 0, 900.0, d(2012, 2, 10), d(2012, 1, 20)},
        {930007, null, 91004, d(2012, 3, 1), 100.0, "RD", 0, null, null, null},
        {930008, 8, 91004, d(2012, 3, 3), 250.0, "OR", 0, 250.0, d(2012, 3, 3), null},
        {930009, 9, 91005, d(2012, 3, 3), 999.0, "OR", 0, 999.0, d(2012, 3, 3), d(2012, 3, 3)},
    };
    for (const QVariantList &x : commitments) {
        const QVariant catec = c.scalar(QStringLiteral("SELECT CATEC FROM DESDIS WHERE FICHA = ?"), {x[2]});
        c.execute(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CATEC, DATAE, VADEM, TPEM, SUBEM, VAPAG, "
                                 "DTPAG, DTLIQ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {x[0], x[1], x[2], catec, x[3], x[4], x[5], x[6], x[7], x[8], x[9]});
    }
    c.execute(QStringLiteral(
                  "INSERT INTO DESSUB (PKEMP, NUMSUB, DATAE, VADEM, DTPAG, VAPAG) VALUES (930002, 1, ?, 800, ?, 800)"),
              {d(2012, 2, 20), d(2012, 3, 3)});
    c.execute(QStringLiteral("INSERT INTO DESSUB (PKEMP, NUMSUB, DATAE, VADEM) VALUES (930002, 2, ?, 700)"),
              {d(2012, 3, 12)});
}

} // namespace

class TstExpenditureAnnexes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_fx = std::make_unique<test::ProductFixture>();
        seedExpenditure(m_fx->connection());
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

    // TC-05 for March: per unit and category; reservations apart; a
    // commitment without a type counts; a reservation without a number does
    // not empty the committed columns.
    void tc05()
    {
        const AnexoVResult r = AnexoV(dm->Conexao.db(), 3).compute();
        QStringList rows;
        for (const AnexoVRow &x : r.rows)
            rows << QStringLiteral("%1 %2 [%3] %4 %5 %6 %7 %8 %9")
                        .arg(x.codlo, x.catec, x.nomeCatec, x.dotacaoAtu().toPlainString(), x.empMes.toPlainString(),
                             x.pagosMes().toPlainString(), x.empAcu.toPlainString(), x.pagosAcu().toPlainString(),
                             x.saldoDisponivel().toPlainString()) +
                    QLatin1Char(' ') + x.empReserva.toPlainString();
        const QStringList expected{
            "U9001 33903000 [MATERIAL DE CONSUMO] 15400 2950 1800 4950 1800 10450 400",
            "U9001 33903900 [] 2000 0 0 900 900 1100 0",
            "U9002 33903000 [MATERIAL DE CONSUMO] 1000 250 250 250 250 750 100",
        };
        QCOMPARE(rows, expected);
        QCOMPARE(r.rows.first().nomeUnidade, QStringLiteral("UNIDADE A"));
        QCOMPARE(r.rows.first().nomeOrgao, QStringLiteral("ÓRGÃO TESTE"));
        QCOMPARE(r.rows.first().suplementacao(), m("-100"));
        QCOMPARE(r.rows.first().restosPagar(), m("3150"));
        QCOMPARE(r.dotacaoAtu, m("18400"));
        QCOMPARE(r.empMes, m("3200"));
        QCOMPARE(r.pagosMes, m("2050"));
        QCOMPARE(r.empAcu, m("6100"));
        QCOMPARE(r.pagosAcu, m("2950"));
        QCOMPARE(r.saldoDisponivel, m("12300"));
        QCOMPARE(r.empReserva, m("500"));
    }

    // A reservation's number hides only the commitments of its own exercise
    // year and entity. Each case adds a reservation numbered 77 of 1,234.00
    // on a remainder allocation (extra-budgetary, so the reserved column
    // stays as it is) and a commitment of the year numbered 77 of 70.00 on
    // 91002 (U9001, 33903000), dated 20 March.
    void tc05ReservationNumbers_data()
    {
        QTest::addColumn<QDate>("reservationDate");
        QTest::addColumn<bool>("sameEntity");
        QTest::addColumn<QString>("empMes"); // U9001 33903000 in March (2950 without the commitment)
        QTest::addColumn<QString>("empAcu"); // 4950 without it
        QTest::newRow("a number shared with last year's remainder") << d(2011, 12, 10) << true << "3020"
                                                                    << "5020";
        QTest::newRow("a number shared with a remainder of two years ago") << d(2010, 5, 21) << true << "3020"
                                                                           << "5020";
        QTest::newRow("a number shared with another entity's reservation of the year")
            << d(2012, 2, 1) << false << "3020"
            << "5020";
        QTest::newRow("a number shared with the entity's reservation of the year") << d(2012, 2, 1) << true << "2950"
                                                                                   << "4950";
        QTest::newRow("the entity's reservation of the year dated after the month") << d(2012, 6, 1) << true << "2950"
                                                                                    << "4950";
    }

    void tc05ReservationNumbers()
    {
        QFETCH(QDate, reservationDate);
        QFETCH(bool, sameEntity);
        db::Connection &c = dm->Conexao.db();
        test::CaseRows added(c);
        const QVariant empresa = c.scalar(QStringLiteral("SELECT EMPRESA FROM DESDIS WHERE FICHA = 91002"));
        const QVariant other =
            c.scalar(QStringLiteral("SELECT MIN(EMPRESA) FROM TABEMPRESA WHERE EMPRESA <> ?"), {empresa});
        QVERIFY(!other.isNull());
        c.execute(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, PODER, ORGAO, CODLO, UNIDADE, "
                                 "DOTAC) VALUES (91006, ?, 'S', '321101', 'P9', 'O91', 'U9001', '01', 0)"),
                  {sameEntity ? empresa : other});
        c.execute(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CATEC, DATAE, VADEM, TPEM, SUBEM) "
                                 "VALUES (939001, 77, 91006, '33903000', ?, 1234, 'RD', 0)"),
                  {reservationDate});
        c.execute(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CATEC, DATAE, VADEM, TPEM, SUBEM) "
                                 "VALUES (939002, 77, 91002, '33903000', ?, 70, 'OR', 0)"),
                  {d(2012, 3, 20)});
        const AnexoVResult r = AnexoV(c, 3).compute();
        QFETCH(QString, empMes);
        QFETCH(QString, empAcu);
        const AnexoVRow &row = r.rows.first();
        QCOMPARE(row.codlo + u' ' + row.catec, QStringLiteral("U9001 33903000"));
        QCOMPARE(row.empMes, Money::fromVariant(empMes));
        QCOMPARE(row.empAcu, Money::fromVariant(empAcu));
        QCOMPARE(row.empReserva, m("400"));
        QCOMPARE(r.empAcu - row.empAcu, m("1150")); // the other rows as in tc05
    }

    // January: nothing changed before the month.
    void tc05January()
    {
        const AnexoVResult r = AnexoV(dm->Conexao.db(), 1).compute();
        QCOMPARE(r.rows.first().dotacaoAtu(), m("14500")); // 15000 and the -500 of January
        QVERIFY(r.rows.first().suplePosAnt.isZero() && r.rows.first().supleNegAnt.isZero());
        QCOMPARE(r.empAcu, m("900"));
    }

    // TC-06 for March, allocation by allocation.
    void tc06()
    {
        const AnexoVIResult r = AnexoVI(dm->Conexao.db(), 3).compute();
        QStringList rows;
        for (const AnexoVIRow &x : r.rows) {
            QStringList v{QString::number(x.ficha)};
            for (const Money &a : anexoVIAmounts(x))
                v << a.toPlainString();
            rows << v.join(u' ');
        }
        // DOTAC EmpMes EmpAcu SuplePosMes LiqMes LiqAcu SupleNegMes AnuMes AnuAcu Total PagMes PagAcu Saldo
        // APagarMes APagarAno
        const QStringList expected{
            "91001 10000 3000 5000 200 3700 4500 -300 -50 -50 10900 1800 1800 5950 1900 3150",
            "91002 5000 1000 1000 0 0 0 0 0 0 4500 0 0 3500 0 1000",
            "91003 2000 0 900 0 0 900 0 0 0 2000 0 900 1100 0 0",
            // paid in the month, nothing liquidated: nothing to pay of the month
            "91004 1000 350 350 0 0 0 0 0 0 1000 250 250 650 0 100",
        };
        QCOMPARE(rows, expected);
        QCOMPARE(r.rows.first().cfpro, QStringLiteral("04.122.0001.9001"));
        QCOMPARE(r.rows.first().projetoAtividade, QStringLiteral("ATIVIDADE TESTE"));
        QStringList totals;
        for (const Money &t : r.totals)
            totals << t.toPlainString();
        QCOMPARE(totals.join(u' '),
                 QStringLiteral("18000 4350 7250 200 3700 5400 -300 -50 -50 18400 2050 2950 11200 "
                                "1900 4250"));
    }

    // The rule of what is left to pay: annulments subtract whatever their sign.
    void tc06ToPay()
    {
        AnexoVIRow x;
        x.dotac = m("1000");
        x.empAcu = m("300");
        x.empAnuAcu = m("-50");
        x.empPagAcu = m("100");
        QCOMPARE(x.pagtoEfetuar(), m("150"));
        QCOMPARE(x.saldoDisponivel(), m("750"));
        x.empAnuAcu = m("50");
        QCOMPARE(x.pagtoEfetuar(), m("150"));
        x.empPagMes = m("100");
        QCOMPARE(x.restosPagar(), Money());
        x.empLiqMes = m("80");
        QCOMPARE(x.restosPagar(), m("-20"));
    }

    // Both annexes report the same appropriation and payments.
    void tc05AgreesWithTc06()
    {
        for (int mes : {1, 3, 12}) {
            const AnexoVResult v = AnexoV(dm->Conexao.db(), mes).compute();
            const AnexoVIResult vi = AnexoVI(dm->Conexao.db(), mes).compute();
            QCOMPARE(v.dotacaoAtu, vi.totals.at(9));
            QCOMPARE(v.pagosMes, vi.totals.at(10));
            QCOMPARE(v.pagosAcu, vi.totals.at(11));
        }
    }

    void reports()
    {
        RecordingDialogs dlg;
        const auto run = [&](const AnnexDefinition &def, const QString &ini, const QString &fim) {
            DefinedAnnexWindow w(def);
            report::Document doc;
            w.previewer = [&](report::Report &r) { doc = report::layoutReport(r); };
            w.receive({3, QStringLiteral("03 - Março"), 3, ini, fim, {}, {}, {}, {}});
            w.SpeedButton1Click();
            return doc;
        };
        // TC-05 receives the period too, yet prints the month.
        const report::Document v = run(annexDefinition(QStringLiteral("TFrmAnexo_V")), "01.03.2012", "31.03.2012");
        QVERIFY2(dlg.messages.isEmpty(), qPrintable(dlg.texts().join(u'|')));
        QCOMPARE(v.pages.first().find(QStringLiteral("MesRef"))->text, QStringLiteral("Março/2012"));
        QCOMPARE(v.pages.first().findAll(QStringLiteral("NOMEUNIDADE")).size(), 2);
        QStringList unidade, geral;
        for (const report::Page &p : v.pages) {
            for (const report::DrawOp *op : p.findAll(QStringLiteral("UniDotacaoAtu")))
                unidade << op->text;
            if (const report::DrawOp *op = p.find(QStringLiteral("TotSaldoDisponivel")))
                geral << op->text;
        }
        QCOMPARE(unidade, (QStringList{"17.400,00", "1.000,00"}));
        QCOMPARE(geral, QStringList{"12.300,00"});

        const report::Document vi = run(annexDefinition(QStringLiteral("TFrmAnexo_VI")), QString(), QString());
        QVERIFY2(dlg.messages.isEmpty(), qPrintable(dlg.texts().join(u'|')));
        QCOMPARE(vi.pages.first().find(QStringLiteral("Titulo"))->text, QStringLiteral("BALANCETE DA DESPESA"));
        QCOMPARE(vi.pages.first().find(QStringLiteral("MesRef"))->text, QStringLiteral("Março/2012"));
        QStringList restos;
        for (const report::Page &p : vi.pages)
            for (const report::DrawOp *op : p.findAll(QStringLiteral("RestosPagar")))
                restos << op->text;
        QCOMPARE(restos, QStringList{"1.900,00"}); // zero prints blank
        QCOMPARE(vi.pages.last().find(QStringLiteral("TotPagtoEfetuar"))->text, QStringLiteral("4.250,00"));
        QCOMPARE(vi.pages.last().find(QStringLiteral("nome3"))->text, QStringLiteral("JOÃO TESOUREIRO"));
    }

    // The window's template "TCEQJ_FrmAnexo_VI.RTM" moves and hides items;
    // the run's texts still win.
    void templateOverride()
    {
        RecordingDialogs dlg;
        const QString rtm = localPath(RetornaDiretorio(QStringLiteral("RTM")));
        const QString path = QDir(rtm).filePath(QStringLiteral("TCEQJ_FrmAnexo_VI.RTM"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(R"({"format": "divuv-report-template", "version": 1,
                        "items": [ {"name": "TotPagtoEfetuar", "x": 10, "y": 30},
                                   {"name": "lblTotalGeral", "visible": false},
                                   {"name": "MesRef", "text": "OUTRO"} ]})");
        }
        DefinedAnnexWindow w(annexDefinition(QStringLiteral("TFrmAnexo_VI")));
        report::Document doc;
        w.previewer = [&](report::Report &r) { doc = report::layoutReport(r); };
        w.receive({3, QStringLiteral("03 - Março"), 3, QString(), QString(), {}, {}, {}, {}});
        w.SpeedButton1Click();
        QFile::remove(path);
        QVERIFY2(dlg.messages.isEmpty(), qPrintable(dlg.texts().join(u'|')));
        QCOMPARE(doc.pages.first().find(QStringLiteral("MesRef"))->text, QStringLiteral("Março/2012"));
        QCOMPARE(doc.pages.last().find(QStringLiteral("TotPagtoEfetuar"))->rect.left(), 6.35 + 10);
        QCOMPARE(doc.pages.last().find(QStringLiteral("TotPagtoEfetuar"))->text, QStringLiteral("4.250,00"));
        QVERIFY(!doc.pages.last().find(QStringLiteral("lblTotalGeral")));
    }

private:
    std::unique_ptr<test::ProductFixture> m_fx;
    std::unique_ptr<Tdm> m_dm;
};

QTEST_MAIN(TstExpenditureAnnexes)
#include "tst_expenditureannexes.moc"
