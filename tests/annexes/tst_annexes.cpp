// The period rule of the monthly annexes, the journal's account totals, and
// annex TC-01 (its three variants on a small fixture, its page model through
// its window, the template override). The selector is tested in
// tests/windows/tst_annexselector.cpp.
#include "accounttotals.h"
#include "anexo_i.h"
#include "anexo_i_report.h"
#include "annexperiod.h"
#include "annexwindow.h"
#include "dbgen.h"
#include "dialogs.h"
#include "dm.h"
#include "frmanexo_i.h"
#include "paths.h"
#include "productfixture.h"
#include "reportformat.h"
#include "reportlayout.h"
#include "reportrender.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace divuv;

namespace {

QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

// The rows TC-01 reads, on top of the tiny product: every journal line,
// cash-book line, revenue entry, commitment and payment of the product is
// removed first, so each expected value below can be worked out by hand.
void seedTc01(db::Connection &c)
{
    for (const char *t : {"DESCSUB", "DESSUB", "DESPES", "RECEIT", "CONDIA", "ORDCAI"})
        c.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    const QVariant empresa = c.scalar(QStringLiteral("SELECT FIRST 1 EMPRESA FROM TABEMPRESA ORDER BY EMPRESA"));
    const QVariant null;

    // Journal: IE, BALCO, DATAE, DEBIT, CREDI.
    const QList<QVariantList> journal = {
        {10, "221101", d(2012, 3, 10), 0.0, 1000.0},
        {10, "221101", d(2012, 3, 12), 100.0, 0.0},
        {10, "221107", d(2012, 3, 15), null, 500.0}, // credit only
        {36, "221107", d(2012, 3, 16), 0.0, 9999.0}, // kind 36: not movement
        {10, "221201", d(2012, 3, 20), 0.0, 300.0},
        {10, "221101", d(2012, 2, 28), 0.0, 7777.0}, // before the period
        {10, "243001", d(2012, 3, 5), 50.0, 200.0},
        {10, "233001", d(2012, 3, 6), 80.0, 10.0},
        {10, "241001", d(2012, 3, 7), 100.0, 400.0},
        {10, "231001", d(2012, 3, 8), 250.0, 0.0},
        {10, "211101", d(2012, 3, 9), 600.0, 0.0},
        {10, "211110", d(2012, 3, 10), 400.0, 50.0},
        {10, "251101", d(2012, 1, 1), 5000.0, 0.0}, // opening balance
        {10, "251101", d(2012, 3, 10), 1000.0, 0.0},
        {10, "251101", d(2012, 3, 20), 0.0, 700.0},
        {10, "251101", d(2012, 4, 1), 9999.0, 0.0}, // after the period
        {10, "251102", d(2012, 3, 31), 100.0, 0.0},
        {36, "251105", d(2012, 2, 15), 40.0, 0.0}, // kind 36 still counts in a balance
    };
    int id = 900000;
    for (const QVariantList &j : journal)
        c.execute(QStringLiteral("INSERT INTO CONDIA (ID, IE, IMP, EMPRESA, BALCO, DATAE, DEBIT, CREDI) "
                                 "VALUES (?, ?, 1, ?, ?, ?, ?, ?)"),
                  {++id, j[0], empresa, j[1], j[2], j[3], j[4]});

    c.execute(
        QStringLiteral("UPDATE OR INSERT INTO TABFUNCAO (FUNCAO, NOME) VALUES ('10', 'SAÚDE') MATCHING (FUNCAO)"));
    c.execute(
        QStringLiteral("UPDATE OR INSERT INTO TABFUNCAO (FUNCAO, NOME) VALUES ('12', 'EDUCAÇÃO') MATCHING (FUNCAO)"));
    c.execute(QStringLiteral("UPDATE OR INSERT INTO TABGRUPO (GRUPO, NOME) VALUES ('3', 'OUTRAS DESPESAS CORRENTES') "
                             "MATCHING (GRUPO)"));
    c.execute(
        QStringLiteral("UPDATE OR INSERT INTO TABGRUPO (GRUPO, NOME) VALUES ('4', 'INVESTIMENTOS') MATCHING (GRUPO)"));
    // Names longer than the 40 characters a title holds.
    c.execute(QStringLiteral("UPDATE OR INSERT INTO TABFUNCAO (FUNCAO, NOME) VALUES ('28', "
                             "'ENCARGOS ESPECIAIS DA ADMINISTRAÇÃO DIRETA E INDIRETA') MATCHING (FUNCAO)"));
    c.execute(QStringLiteral("UPDATE OR INSERT INTO TABGRUPO (GRUPO, NOME) VALUES ('5', "
                             "'INVERSÕES FINANCEIRAS EM EMPRESAS E FUNDOS DO MUNICÍPIO') MATCHING (GRUPO)"));
    c.execute(QStringLiteral("INSERT INTO TABUNIDADE (CODLO, NOME) VALUES ('ZZ001', 'UNIDADE TESTE')"));

    // Allocations: FICHA, EXTRA, FUNCAO, GRUPO.
    const QList<QVariantList> allocations = {
        {90101, "N", "10", "3"},
        {90102, "N", "12", "4"},
        {90103, "S", null, null},
    };
    for (const QVariantList &a : allocations)
        c.execute(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FUNCAO, GRUPO, CODLO) "
                                 "VALUES (?, ?, ?, ?, ?, 'ZZ001')"),
                  {a[0], empresa, a[1], a[2], a[3]});
    // Commitments: PKEMP, FICHA, DATAE, VADEM, SUBEM, VAPAG, DTPAG.
    const QList<QVariantList> commitments = {
        {900001, 90101, d(2012, 3, 5), 1000.0, 0, 400.0, d(2012, 3, 20)},
        {900002, 90101, d(2012, 3, 10), 500.0, 1, null, null},
        {900003, 90102, d(2012, 2, 15), 300.0, 0, 300.0, d(2012, 3, 10)},
        {900004, 90102, d(2012, 1, 20), 150.0, 1, null, null},
        {900005, 90103, d(2012, 3, 5), 999.0, 0, 99.0, d(2012, 3, 15)},
    };
    for (const QVariantList &p : commitments)
        c.execute(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, SUBEM, VAPAG, DTPAG) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {p[0], p[0], p[1], p[2], p[3], p[4], p[5], p[6]});
    c.execute(
        QStringLiteral("INSERT INTO DESSUB (PKEMP, NUMSUB, DATAE, VADEM, DTPAG, VAPAG) VALUES (?, 1, ?, ?, ?, ?)"),
        {900002, d(2012, 3, 10), 500.0, d(2012, 3, 25), 200.0});
    c.execute(
        QStringLiteral("INSERT INTO DESSUB (PKEMP, NUMSUB, DATAE, VADEM, DTPAG, VAPAG) VALUES (?, 1, ?, ?, ?, ?)"),
        {900004, d(2012, 1, 20), 150.0, d(2012, 3, 5), 150.0});

    // Revenue: FICHA, CODRE, EXTRA, then entries (DTLAN, VAREC).
    c.execute(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('99990001', 'RETENÇÃO INSS TESTE')"));
    const QList<QVariantList> revenue = {
        {90001, "11120000", "N"}, {90002, "17210000", "N"}, {90003, "72100000", "N"},
        {90004, "22100000", "N"}, {90005, "99990001", "S"}, {90006, "97110000", "N"},
    };
    for (const QVariantList &r : revenue)
        c.execute(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA) VALUES (?, ?, ?, ?)"),
                  {r[0], empresa, r[1], r[2]});
    const QList<QVariantList> entries = {
        {90001, d(2012, 3, 10), 800.0}, {90001, d(2012, 2, 28), 5000.0}, {90002, d(2012, 3, 12), 200.0},
        {90003, d(2012, 3, 15), 50.0},  {90004, d(2012, 3, 20), 300.0},  {90005, d(2012, 3, 21), 120.0},
        {90006, d(2012, 3, 22), -40.0},
    };
    id = 900000;
    for (const QVariantList &e : entries)
        c.execute(QStringLiteral("INSERT INTO RECEIT (ID, NLANC, FICHA, DTLAN, VAREC) VALUES (?, ?, ?, ?, ?)"),
                  {++id, id, e[0], e[1], e[2]});

    // Cash and bank accounts, and the cash book (DEBIT, CREDI; null where
    // the product leaves the other side empty).
    const QList<QVariantList> accounts = {
        {"TST01", "311101"}, {"TST02", "311201"}, {"TST03", "312101"}, {"TST04", null}};
    for (const QVariantList &a : accounts)
        c.execute(QStringLiteral("INSERT INTO DESCON (CONTA, BALCO, EMPRESA) VALUES (?, ?, ?)"), {a[0], a[1], empresa});
    const QList<QVariantList> cash = {
        {"TST01", QDateTime(d(2012, 2, 15), QTime(0, 0)), null, 1000.0},
        {"TST01", QDateTime(d(2012, 3, 10), QTime(0, 0)), 300.0, null},
        {"TST02", QDateTime(d(2012, 1, 1), QTime(0, 0)), null, 2000.0},
        {"TST02", QDateTime(d(2012, 3, 31), QTime(14, 30)), null, 50.0}, // during the last day
        {"TST03", QDateTime(d(2012, 3, 5), QTime(0, 0)), null, 10.0},
        {"TST04", QDateTime(d(2012, 2, 1), QTime(0, 0)), null, 99.0}, // account without a plan code
    };
    int reg = 900000;
    for (const QVariantList &m : cash)
        c.execute(
            QStringLiteral("INSERT INTO ORDCAI (REG, CONTA, DTLAN, NOME, DEBIT, CREDI) VALUES (?, ?, ?, 'T', ?, ?)"),
            {++reg, m[0], m[1], m[2], m[3]});
}

// "R 242 2 900" : side (R receipts, D expenditure), code, column, amount.
struct Expect {
    bool receita;
    QString code;
    int column;
    Money amount;
};

QList<Expect> parse(const QStringList &lines)
{
    QList<Expect> out;
    for (const QString &l : lines) {
        const QStringList p = l.split(u' ');
        out.append({p[0] == QLatin1String("R"), p[1], p[2].toInt(), Money::fromVariant(p[3])});
    }
    return out;
}

Money col(const AnexoIRow &r, int c)
{
    return c == 1 ? r.valor1 : c == 2 ? r.valor2 : r.valor3;
}

void checkRows(const AnexoIResult &res, const QStringList &expected)
{
    for (const Expect &e : parse(expected)) {
        const AnexoIRow *row = res.find(e.receita ? res.receita : res.despesa, e.code);
        QVERIFY2(row, qPrintable(QStringLiteral("no row ") + e.code));
        for (int c = 1; c <= 3; ++c) {
            const Money want = c == e.column ? e.amount : Money();
            QVERIFY2(col(*row, c) == want,
                     qPrintable(QStringLiteral("%1 %2 column %3: %4, expected %5")
                                    .arg(e.receita ? "R" : "D", e.code)
                                    .arg(c)
                                    .arg(col(*row, c).toString(), want.toString())));
        }
    }
    // Each side's total is the sum of its third column.
    QCOMPARE(res.totalReceita, AnexoI::total(res.receita));
    QCOMPARE(res.totalDespesa, AnexoI::total(res.despesa));
}

} // namespace

class TstAnnexes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_fx = std::make_unique<test::ProductFixture>();
        seedTc01(m_fx->connection());
        m_fx->connection().execute(QStringLiteral("UPDATE CADCLI SET MEXER = 2012, CLNT1 = 'MUNICÍPIO DE TESTE', "
                                                  "PREN = 'ANA PREFEITA', PRE = 'PREFEITA', "
                                                  "TESN = 'JOÃO TESOUREIRO', TES = 'TESOUREIRO', "
                                                  "CONN = 'LUÍSA CONTADORA', CON = 'CONTADORA'"));
        m_fx->closeConnection();
        m_dm = std::make_unique<Tdm>();
        m_rtm = localPath(RetornaDiretorio(QStringLiteral("RTM")));
        QVERIFY(QDir(m_rtm).exists());
    }

    void cleanupTestCase()
    {
        m_dm.reset();
        m_fx.reset();
    }

    void cleanup()
    {
        // No template left behind for the next test.
        for (const QString &f : QDir(m_rtm).entryList({QStringLiteral("*.RTM")}, QDir::Files))
            QFile::remove(QDir(m_rtm).filePath(f));
    }

    // ---- The period rule ----------------------------------------------------

    void periodRule_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<QDate>("typedStart");
        QTest::addColumn<QDate>("typedEnd");
        QTest::addColumn<QDate>("shownStart");
        QTest::addColumn<QDate>("shownEnd");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");

        QTest::newRow("January 2012") << 1 << QDate() << QDate() << d(2012, 1, 1) << d(2012, 1, 31) << "02.01.2012"
                                      << "31.01.2012";
        QTest::newRow("February of a leap year")
            << 2 << QDate() << QDate() << d(2012, 2, 1) << d(2012, 2, 29) << "01.02.2012"
            << "29.02.2012";
        QTest::newRow("December") << 12 << QDate() << QDate() << d(2012, 12, 1) << d(2012, 12, 31) << "01.12.2012"
                                  << "31.12.2012";
        QTest::newRow("typed from January")
            << 0 << d(2012, 1, 15) << d(2012, 3, 10) << d(2012, 1, 15) << d(2012, 3, 10) << "02.01.2012"
            << "10.03.2012";
        QTest::newRow("typed 1 January") << 0 << d(2012, 1, 1) << d(2012, 1, 31) << d(2012, 1, 1) << d(2012, 1, 31)
                                         << "02.01.2012"
                                         << "31.01.2012";
        QTest::newRow("typed other month")
            << 0 << d(2012, 4, 15) << d(2012, 5, 3) << d(2012, 4, 15) << d(2012, 5, 3) << "15.04.2012"
            << "03.05.2012";
        QTest::newRow("a month wins over typed dates")
            << 3 << d(2012, 1, 15) << d(2012, 6, 10) << d(2012, 3, 1) << d(2012, 3, 31) << "01.03.2012"
            << "31.03.2012";
    }

    void periodRule()
    {
        QFETCH(int, month);
        QFETCH(QDate, typedStart);
        QFETCH(QDate, typedEnd);
        AnnexPeriod p;
        QCOMPARE(computeAnnexPeriod(month, 2012, typedStart, typedEnd, &p), AnnexPeriodCheck::Ok);
        QTEST(p.shownStart, "shownStart");
        QTEST(p.shownEnd, "shownEnd");
        QTEST(p.inicio, "inicio");
        QTEST(p.fim, "fim");
    }

    void periodRuleRefusals()
    {
        AnnexPeriod p;
        QCOMPARE(computeAnnexPeriod(0, 2012, QDate(), d(2012, 3, 1), &p), AnnexPeriodCheck::NoStart);
        QCOMPARE(computeAnnexPeriod(0, 2012, d(2012, 3, 1), QDate(), &p), AnnexPeriodCheck::NoEnd);
        QCOMPARE(bimesterOf(1), 1);
        QCOMPARE(bimesterOf(2), 1);
        QCOMPARE(bimesterOf(7), 4);
        QCOMPARE(bimesterOf(12), 6);
        QCOMPARE(bimesterOf(0), 0);
    }

    // ---- The journal's account totals ------------------------------------------

    void accountPatterns_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("match");
        QTest::newRow("exact") << "221101"
                               << "221101" << true;
        QTest::newRow("exact is not a prefix") << "2211011"
                                               << "221101" << false;
        QTest::newRow("prefix") << "221101"
                                << "2211%" << true;
        QTest::newRow("prefix, other group") << "221201"
                                             << "2211%" << false;
        QTest::newRow("percent matches nothing") << "2211"
                                                 << "2211%" << true;
        QTest::newRow("underscore is one character") << "221"
                                                     << "22_" << true;
        QTest::newRow("underscore needs a character") << "22"
                                                      << "22_" << false;
        QTest::newRow("inner percent backtracks") << "2311231"
                                                  << "%231" << true;
        QTest::newRow("two percents") << "251103"
                                      << "2%1%3" << true;
        QTest::newRow("empty value") << ""
                                     << "%" << true;
        QTest::newRow("empty pattern") << "1"
                                       << "" << false;
    }

    void accountPatterns()
    {
        QFETCH(QString, value);
        QFETCH(QString, pattern);
        QTEST(AccountTotals::like(value, pattern), "match");
    }

    // The totals of a set of patterns, added up per account, are the sums
    // the database makes over the same journal lines (LIKE included).
    void accountTotalsMatchTheJournal()
    {
        db::Connection c;
        c.open(dbgen::connectParams(dbgen::databasePath(test::cachedProductDir(), 2012)));
        const BoundSql period{QStringLiteral("(datae >= ?) and (datae <= ?) and (ie <> ?)"),
                              {d(2012, 2, 1), d(2012, 4, 30), 36}};
        const AccountTotals totals = AccountTotals::read(c, period);
        const QList<QStringList> sets = {{"2%"},       {"21%"},    {"211101"}, {"218%"}, {"218101", "218103"},
                                         {"3%", "4%"}, {"_1_101"}, {"%1"},     {"9%"},   {"%"},
                                         {"21"}};
        int nonZero = 0;
        for (const QStringList &patterns : sets) {
            QStringList likes;
            QVariantList values = period.values;
            for (const QString &p : patterns) {
                likes << QStringLiteral("balco like ?");
                values << p;
            }
            db::Query q(c);
            q.prepare(QStringLiteral("select cast(sum(debit) as numeric(14,2)), cast(sum(credi) as numeric(14,2)) "
                                     "from condia where ") +
                      period.sql + QStringLiteral(" and (") + likes.join(QStringLiteral(" or ")) + QLatin1Char(')'));
            q.exec(values);
            QVERIFY(q.next());
            const AccountTotals::Totals t = totals.sum(patterns);
            QCOMPARE(t.debit, Money::fromDouble(q.number(0)));
            QCOMPARE(t.credit, Money::fromDouble(q.number(1)));
            q.close();
            if (!t.debit.isZero() || !t.credit.isZero())
                ++nonZero;
        }
        // The tiny product moves most of these accounts; its journal has no
        // 218 or 9 accounts, so those sets check the empty sums.
        QVERIFY(nonZero >= 7);
        c.close();
    }

    // ---- TC-01 ----------------------------------------------------------------

    void tc01Orcamentario_data()
    {
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<int>("mes");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("totalReceita");
        QTest::addColumn<QString>("totalDespesa");

        const QStringList common = {
            // credit minus debit; credit only (debit null); kind 36 left out; before the period left out
            "R 221101 1 900",
            "R 221107 1 500",
            "R 2211 2 1400",
            "R 2212 2 300",
            "R 22 3 1700",
            "R 221102 1 0",
            "R 2219 2 0",
            "R 241 2 300",
            "R 243 2 210", // credit alone over its own and the expenditure deposits
            "R 244 2 0",
            // balance brought forward (kind 36 counts in it)
            "R 25 3 5040",
            "R 251 2 5040",
            "R 251101 1 5000",
            "R 251102 1 0",
            "R 251105 1 40",
            "D 211101 1 600",
            "D 211110 1 350",
            "D 211102 1 0",
            "D 21 3 950",
            "D 231 2 250",
            "D 233 2 130", // debit alone
            // balance carried to the end of the period
            "D 25 3 5440",
            "D 251 2 5440",
            "D 251101 1 5300",
            "D 251102 1 100",
            "D 251105 1 40",
        };
        QTest::newRow("March") << d(2012, 3, 1) << d(2012, 3, 31) << 3
                               << (common + QStringList{"R 242 2 900", "R 24 3 1410", "D 232 2 450", "D 23 3 830"})
                               << "8150"
                               << "7220";
        QTest::newRow("period without a month")
            << d(2012, 3, 1) << d(2012, 3, 31) << 0
            << (common + QStringList{"R 242 2 0", "R 24 3 510", "D 232 2 0", "D 23 3 380"}) << "7250"
            << "6770";
        QTest::newRow("January from the 2nd")
            << d(2012, 1, 2) << d(2012, 1, 31) << 1
            << QStringList{"R 22 3 0",        "R 221101 1 0", "R 242 2 150", "R 24 3 150",  "R 25 3 5000",
                           "R 251101 1 5000", "D 232 2 0",    "D 23 3 0",    "D 25 3 5000", "D 251101 1 5000"}
            << "5150"
            << "5000";
    }

    void tc01Orcamentario()
    {
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(int, mes);
        QFETCH(QStringList, rows);
        QFETCH(QString, totalReceita);
        QFETCH(QString, totalDespesa);
        AnexoI calc(dm->Conexao.db(), inicio, fim, mes);
        const AnexoIResult r = calc.anexoI_financeiro_orcamentario();
        QCOMPARE(r.receita.size(), 27);
        QCOMPARE(r.despesa.size(), 43);
        QCOMPARE(r.receita.at(0).nomeConta, QStringLiteral("ORÇAMENTÁRIO"));
        QCOMPARE(r.despesa.at(10).nomeConta, QStringLiteral(" Saúde"));
        checkRows(r, rows);
        QCOMPARE(r.totalReceita, Money::fromVariant(totalReceita));
        QCOMPARE(r.totalDespesa, Money::fromVariant(totalDespesa));
    }

    void tc01FuncaoGrupo_data()
    {
        QTest::addColumn<QChar>("tipo");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("blankLines");
        QTest::addColumn<QString>("longCode");
        QTest::addColumn<QString>("longTitle");
        const QStringList receipts = {
            "R 1 3 1050",
            "R 11 2 800",
            "R 12 2 50",
            "R 17 2 200",
            "R 13 2 0",
            "R 2 3 300",
            "R 22 2 300",
            "R 97 3 -40",
            "R 99 3 120",
            "R 999 2 120",
            // balance before the period; credits only count too
            "R 31 3 3000",
            "R 311101 2 1000",
            "R 311102 2 2000",
            "R 312101 2 0",
            "D 0000 3 1050",
            "D 99 3 99",
            "D 9900 2 99",
            // balance at the end of the last day
            "D 31 3 2760",
            "D 311101 2 700",
            "D 311102 2 2050",
            "D 312101 2 10",
        };
        // A title is cut at 40 characters, its indentation included.
        QTest::newRow("function") << QChar(u'F') << (receipts + QStringList{"D 000010 2 600", "D 000012 2 450"}) << 1
                                  << "000028"
                                  << "  ENCARGOS ESPECIAIS DA ADMINISTRAÇÃO DI";
        QTest::newRow("group") << QChar(u'G') << (receipts + QStringList{"D 00003 2 600", "D 00004 2 450"}) << 10
                               << "00005"
                               << "  INVERSÕES FINANCEIRAS EM EMPRESAS E FU";
    }

    void tc01FuncaoGrupo()
    {
        QFETCH(QChar, tipo);
        QFETCH(QStringList, rows);
        QFETCH(int, blankLines);
        AnexoI calc(dm->Conexao.db(), d(2012, 3, 1), d(2012, 3, 31), 3);
        const AnexoIResult r = calc.anexoI_financeiro_funcao_ou_grupo(tipo);
        checkRows(r, rows);
        QCOMPARE(r.totalReceita, Money::fromUnits(4430));
        QCOMPARE(r.totalDespesa, Money::fromUnits(3909));
        QCOMPARE(r.receita.first().nomeConta, QStringLiteral("ORÇAMENTÁRIO"));
        QVERIFY(r.receita.first().valor3.isZero());
        const AnexoIRow *extra = r.find(r.receita, QStringLiteral("999"));
        QCOMPARE(extra->nomeConta, QStringLiteral("  RETENÇÃO INSS TESTE"));
        QCOMPARE(r.find(r.despesa, QStringLiteral("9900"))->nomeConta, QStringLiteral("  UNIDADE TESTE"));
        QFETCH(QString, longCode);
        const AnexoIRow *longRow = r.find(r.despesa, longCode);
        QVERIFY(longRow);
        QTEST(longRow->nomeConta, "longTitle");
        QCOMPARE(longRow->nomeConta.size(), 40);
        // The blank lines that close the function or group rows.
        int i = 0;
        while (r.despesa.at(i).balco != QLatin1String("99"))
            ++i;
        int blanks = 0;
        for (int k = i - 1; k >= 0 && r.despesa.at(k).balco.isEmpty(); --k)
            ++blanks;
        QCOMPARE(blanks, blankLines);
        // The first value column stays empty in these variants.
        for (const AnexoIRow &row : r.receita + r.despesa)
            QVERIFY(row.valor1.isZero());
    }

    // The budget receipt rows of the function and group variants take budget
    // revenue only, whatever the code's first digits: a revenue of 500
    // collected on 18 March is counted once, so the receipts' total is the
    // fixture's 4430 plus 500 in every case.
    void tc01BudgetReceiptsTakeBudgetRevenue_data()
    {
        QTest::addColumn<QString>("codre");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("extra-budgetary code beginning with 2 (a deposit under its liability)")
            << "21880101"
            << "S" << QStringList{"R 2 3 300", "R 21 2 0", "R 22 2 300", "R 1 3 1050", "R 99 3 620"};
        QTest::newRow("extra-budgetary code beginning with 1")
            << "11130501"
            << "S" << QStringList{"R 1 3 1050", "R 11 2 800", "R 2 3 300", "R 99 3 620"};
        QTest::newRow("extra-budgetary code beginning with 7")
            << "72100001"
            << "S" << QStringList{"R 1 3 1050", "R 12 2 50", "R 99 3 620"};
        QTest::newRow("extra-budgetary code beginning with 97")
            << "97110001"
            << "S" << QStringList{"R 97 3 -40", "R 1 3 1050", "R 99 3 620"};
        QTest::newRow("budget revenue beginning with 2 is capital revenue")
            << "24710000"
            << "N" << QStringList{"R 2 3 800", "R 24 2 500", "R 22 2 300", "R 99 3 120"};
    }

    void tc01BudgetReceiptsTakeBudgetRevenue()
    {
        QFETCH(QString, codre);
        QFETCH(QString, extra);
        QFETCH(QStringList, rows);
        db::Connection &c = dm->Conexao.db();
        test::CaseRows added(c);
        c.execute(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES (?, 'RECEITA DO CASO')"), {codre});
        c.execute(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA) "
                                 "VALUES (90099, (SELECT MIN(EMPRESA) FROM TABEMPRESA), ?, ?)"),
                  {codre, extra});
        c.execute(QStringLiteral("INSERT INTO RECEIT (ID, NLANC, FICHA, DTLAN, VAREC) "
                                 "VALUES (909999, 909999, 90099, ?, 500)"),
                  {d(2012, 3, 18)});
        for (const QChar tipo : {u'F', u'G'}) {
            const AnexoIResult r = AnexoI(c, d(2012, 3, 1), d(2012, 3, 31), 3).anexoI_financeiro_funcao_ou_grupo(tipo);
            checkRows(r, rows);
            QCOMPARE(r.totalReceita, Money::fromUnits(4930));
        }
    }

    // The window's report: both tables side by side, blank values, totals,
    // header and signatures.
    void tc01PageModel()
    {
        RecordingDialogs dlg;
        TFrmAnexo_I w;
        report::Document doc;
        w.previewer = [&](report::Report &r) { doc = report::layoutReport(r); };
        w.receive({3,
                   QStringLiteral("03 - Março"),
                   3,
                   QStringLiteral("01.03.2012"),
                   QStringLiteral("31.03.2012"),
                   d(2012, 3, 1),
                   d(2012, 3, 31),
                   {},
                   {}});
        w.btnprintClick();
        QVERIFY2(dlg.messages.isEmpty(), qPrintable(dlg.texts().join(u'|')));
        QVERIFY(doc.pageCount() >= 1);
        QCOMPARE(doc.paper.size, report::PaperSize::Letter);
        const report::Page &p1 = doc.pages.first();
        QCOMPARE(p1.find(QStringLiteral("Anexo"))->text, QStringLiteral("ANEXO TC-01"));
        QCOMPARE(p1.find(QStringLiteral("Titulo"))->text, QStringLiteral("BALANCETE FINANCEIRO E ORÇAMENTÁRIO"));
        QCOMPARE(p1.find(QStringLiteral("Nome"))->text, QStringLiteral("MUNICÍPIO DE TESTE"));
        QCOMPARE(p1.find(QStringLiteral("MesRef"))->text, QStringLiteral("01/03/2012 até 31/03/2012"));
        QVERIFY(p1.find(QStringLiteral("ppLabel3")));
        QVERIFY(p1.find(QStringLiteral("ppLabel7")));

        // Side by side: the first rows of both tables on one line, the
        // expenditure table to the right of the receipts.
        const auto rec = p1.findAll(QStringLiteral("RecNome_Conta"));
        const auto des = p1.findAll(QStringLiteral("DesNome_Conta"));
        QVERIFY(!rec.isEmpty() && !des.isEmpty());
        QCOMPARE(rec.first()->rect.top(), des.first()->rect.top());
        QVERIFY(des.first()->rect.left() >= rec.first()->rect.left() + 100);
        QCOMPARE(rec.first()->text, QStringLiteral("ORÇAMENTÁRIO"));

        QStringList recValues, allValues;
        int recRows = 0, desRows = 0;
        for (const report::Page &p : doc.pages) {
            recRows += p.findAll(QStringLiteral("RecNome_Conta")).size();
            desRows += p.findAll(QStringLiteral("DesNome_Conta")).size();
            for (const char *nm : {"RecValor1", "RecValor2", "RecValor3", "DesValor1", "DesValor2", "DesValor3"}) {
                const QString name = QString::fromLatin1(nm);
                for (const report::DrawOp *op : p.findAll(name)) {
                    allValues << op->text;
                    if (name.startsWith(QLatin1String("Rec")))
                        recValues << op->text;
                }
            }
        }
        // Every titled row is printed (a blank line draws nothing).
        const auto titled = [](const QList<AnexoIRow> &rows) {
            return int(
                std::count_if(rows.begin(), rows.end(), [](const AnexoIRow &r) { return !r.nomeConta.isEmpty(); }));
        };
        QCOMPARE(recRows, titled(w.lastResult().receita));
        QCOMPARE(desRows, titled(w.lastResult().despesa));
        QCOMPARE(recRows, 26);
        QVERIFY(recValues.contains(QStringLiteral("1.700,00")));
        QVERIFY(recValues.contains(QStringLiteral("5.040,00")));
        // Rows without movement print blank, never "0,00".
        QVERIFY(!allValues.contains(QStringLiteral("0,00")));

        const report::Page &last = doc.pages.last();
        QCOMPARE(last.find(QStringLiteral("ppLabel14"))->text, QStringLiteral("8.150,00"));
        QCOMPARE(last.find(QStringLiteral("ppLabel15"))->text, QStringLiteral("7.220,00"));
        QVERIFY(last.find(QStringLiteral("ppLabel15"))->rect.left() >
                last.find(QStringLiteral("ppLabel14"))->rect.right());
        QCOMPARE(last.find(QStringLiteral("nome2"))->text, QStringLiteral("ANA PREFEITA"));
        QCOMPARE(last.find(QStringLiteral("cargo3"))->text, QStringLiteral("TESOUREIRO"));
        QCOMPARE(last.find(QStringLiteral("nome1"))->text, QStringLiteral("LUÍSA CONTADORA"));
        QVERIFY(last.find(QStringLiteral("nome2"))->rect.left() < last.find(QStringLiteral("nome3"))->rect.left());
        QVERIFY(last.find(QStringLiteral("nome3"))->rect.left() < last.find(QStringLiteral("nome1"))->rect.left());

        // The function variant: its title, and no heads over the first columns.
        w.setVariant(1);
        w.btnprintClick();
        QCOMPARE(doc.pages.first().find(QStringLiteral("Titulo"))->text,
                 QStringLiteral("BALANCETE FINANCEIRO POR FUNÇÃO"));
        QVERIFY(!doc.pages.first().find(QStringLiteral("ppLabel3")));
        QVERIFY(!doc.pages.first().find(QStringLiteral("ppLabel7")));
        QVERIFY(doc.pages.first().find(QStringLiteral("ppLabel4")));
        QCOMPARE(doc.pages.last().find(QStringLiteral("ppLabel14"))->text, QStringLiteral("4.430,00"));
    }

    // A template of ours moves and hides items; the window's texts still win.
    // A file of another report program is ignored with a notice.
    void tc01TemplateOverride()
    {
        RecordingDialogs dlg;
        TFrmAnexo_I w;
        report::Document doc;
        w.previewer = [&](report::Report &r) { doc = report::layoutReport(r); };
        w.receive({3,
                   QStringLiteral("03 - Março"),
                   3,
                   QStringLiteral("01.03.2012"),
                   QStringLiteral("31.03.2012"),
                   d(2012, 3, 1),
                   d(2012, 3, 31),
                   {},
                   {}});

        w.btnprintClick();
        const QRectF builtIn = doc.pages.last().find(QStringLiteral("ppLabel14"))->rect;

        const QString path = QDir(m_rtm).filePath(QStringLiteral("tceqj_frmanexo_i.rtm"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(R"({"format": "divuv-report-template", "version": 1,
                        "items": [ {"name": "ppLabel14", "x": 10, "y": 3},
                                   {"name": "ppLabel3", "visible": false},
                                   {"name": "TotalDes", "visible": false},
                                   {"name": "Titulo", "text": "OUTRO TITULO"} ]})");
        }
        w.btnprintClick();
        QVERIFY2(dlg.messages.isEmpty(), qPrintable(dlg.texts().join(u'|')));
        const report::Page &last = doc.pages.last();
        QCOMPARE(last.find(QStringLiteral("ppLabel14"))->rect.left(), 6.35 + 10);
        QCOMPARE(last.find(QStringLiteral("ppLabel14"))->text, QStringLiteral("8.150,00"));
        QVERIFY(!last.find(QStringLiteral("TotalDes")));
        QVERIFY(last.find(QStringLiteral("TotalRec")));
        QCOMPARE(doc.pages.first().find(QStringLiteral("Titulo"))->text,
                 QStringLiteral("BALANCETE FINANCEIRO E ORÇAMENTÁRIO"));
        // The budgetary variant shows the heads over the first value columns
        // even when the template hides them.
        QVERIFY(doc.pages.first().find(QStringLiteral("ppLabel3")));

        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray("TPF0\x0bTppReport\x07ppReport1\x00\x01", 24));
        }
        w.btnprintClick();
        QCOMPARE(dlg.messages.size(), 1);
        QVERIFY(dlg.messages.first().text.contains(QStringLiteral("tceqj_frmanexo_i.rtm")));
        QCOMPARE(dlg.messages.first().icon, MsgIcon::Warning);
        QCOMPARE(doc.pages.last().find(QStringLiteral("ppLabel14"))->rect, builtIn);
        QVERIFY(doc.pages.last().find(QStringLiteral("TotalDes")));
    }

    // A database error ends the click with its box; nothing is previewed.
    void tc01DatabaseErrorIsShown()
    {
        RecordingDialogs dlg;
        TFrmAnexo_I w;
        int previews = 0;
        w.previewer = [&](report::Report &) { ++previews; };
        w.receive({3, QString(), 3, QStringLiteral("01.03.2012"), QStringLiteral("31.03.2012"), {}, {}, {}, {}});
        dm->Conexao.db().execute(QStringLiteral("ALTER TABLE CONDIA ALTER COLUMN DEBIT TO DEBIT_X"));
        w.btnprintClick();
        dm->Conexao.db().execute(QStringLiteral("ALTER TABLE CONDIA ALTER COLUMN DEBIT_X TO DEBIT"));
        QCOMPARE(previews, 0);
        QCOMPARE(dlg.messages.size(), 1);
        QVERIFY(dlg.messages.first().text.contains(QStringLiteral("DEBIT")));
    }

    // TC-01 of the tiny product, written as a PDF next to the test program
    // for review.
    void tc01TinyProductPdf()
    {
        db::Connection c;
        c.open(dbgen::connectParams(dbgen::databasePath(test::cachedProductDir(), 2012)));
        ClientInfo client;
        {
            db::Query q(c, QStringLiteral("SELECT CLNT1, MEXER, PREN, PRE, TESN, TES, CONN, CON FROM CADCLI"));
            q.exec();
            QVERIFY(q.next());
            client.entity = q.string(0);
            client.exerciseYear = int(q.integer(1));
            client.signatories = {q.string(2), q.string(3), q.string(4), q.string(5), q.string(6), q.string(7)};
        }
        const QDir out(QCoreApplication::applicationDirPath());
        for (int v = 0; v < 3; ++v) {
            const auto variant = static_cast<AnexoIVariant>(v);
            AnexoI calc(c, d(2012, 3, 1), d(2012, 3, 31), 3);
            const AnexoIResult res = calc.compute(variant);
            QVERIFY(!res.totalReceita.isZero());
            report::Report r = buildAnexoIReport(res);
            fillAnexoIReport(r, variant, res, client, QStringLiteral("01/03/2012 até 31/03/2012"));
            const QString path = out.filePath(QStringLiteral("tc01-tiny-%1.pdf").arg(v));
            QVERIFY(report::exportPdf(r, path));
            QVERIFY(QFileInfo(path).size() > 1000);
        }
        c.close();
    }

private:
    std::unique_ptr<test::ProductFixture> m_fx;
    std::unique_ptr<Tdm> m_dm;
    QString m_rtm;
};

QTEST_MAIN(TstAnnexes)
#include "tst_annexes.moc"
