// The two LC 101 statements on a fixture with both years' databases, every
// figure worked out by hand; their line model files.
#include "anexo_i.h"
#include "datapacket.h"
#include "dbgen.h"
#include "lc101_dtp.h"
#include "lc101_rcl.h"
#include "lc101_report.h"
#include "productfixture.h"
#include "reportlayout.h"

#include <QtTest>

#include <algorithm>
#include <memory>
#include <utility>

using namespace divuv;

namespace {

// Checks the LC 101 statements, net current revenue (Lc101Rcl) and personnel expense (Lc101Dtp),
// on a chart seeded the same way into the 2012 fixture database and into a second connection to
// its 2011 database. Every expected figure follows from seed's amounts. The RCL has fourteen month
// columns counting back from the bimester's last month; the DTP has twenty-four VALOR columns,
// January 2011 to December 2012. Tests pass m_prev, or nullptr to show how a missing previous year
// is handled. Model files holding monthly adjustments live in temporary folders, m_folder being
// shared by several tests. The layout tests find printed items by name and position through heads
// and cell.
Money m(const char *text)
{
    return Money::fromVariant(QString::fromLatin1(text));
}

// The same chart in both years.
// Revenue allocations:
//   70001 "1110.00.00.00" link 991/001 (class X)      -> 00010
//   70002 "1120.00.00.00" link 991/002 (class A, A)   -> 00030
//   70003 "1210.29.07.00"                             -> 00090 (RCL), 00240 (personnel)
//   70004 "1724.01.00.00" type FU                     -> 00110 (FUNDEF receipts)
//   70005 "9720.00.00.00"                             -> FUNDEF deductions
//   70006 "1990.00.00.00" type RP                     -> 00120
// Expense allocations (DESDIS; the commitments carry the category):
//   71001 power 02, 3.1.90.11 -> 00020;  71002 power 01, 3.1.90.11 (left out at a city hall)
//   71003 power 02, type PR, 3.1.90.01 -> 00050, 00150, 00190
//   71004 power 02, 3.3.90.47 element 47, "pagamento do pasep" -> 00090
// Current year (2012): 70001 100 Jan, 300 Mar, 1000 May; 70002 50 Feb;
//   70003 10 Jan, 40 Apr, 7 Jun; 70004 200 Jan, 500 Mar; 70005 -300 Jan, -300 Mar;
//   70006 25 Mar; 71001 1000 Jan, 200 Apr; 71002 700 Feb; 71003 300 Mar; 71004 60 Mar.
// Previous year (2011): 70001 999 Feb, 11 Mar, 1000 Dec; 70003 20 Nov;
//   70004 100 Dec; 70005 -50 Dec; 71001 999 Apr, 400 May; 71003 50 Dec.
void seed(db::Connection &c, int year)
{
    // The seed runs on both years' databases, so these tables are emptied first and each
    // connection holds only the rows below.
    for (const char *t : {"RECEIT", "RECDIS", "DESCSUB", "DESSUB", "DESPES", "DESALD", "DESDIS"})
        c.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    // UPDATE OR INSERT … MATCHING leaves one row per key however often the seed runs. It gives
    // both years link group 991, with code 001 of class X and 002 of class A.
    c.execute(QStringLiteral("UPDATE OR INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('991', 'TESTE') "
                             "MATCHING (VINGRUPO)"));
    c.execute(QStringLiteral("UPDATE OR INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, CLASSE, TIPO) "
                             "VALUES ('991', '001', 'X', 'X') MATCHING (VINGRUPO, VINCODIGO)"));
    c.execute(QStringLiteral("UPDATE OR INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, CLASSE, TIPO) "
                             "VALUES ('991', '002', 'A', 'A') MATCHING (VINGRUPO, VINCODIGO)"));
    // Every allocation belongs to the lowest EMPRESA code in TABEMPRESA.
    const QVariant empresa = c.scalar(QStringLiteral("SELECT FIRST 1 EMPRESA FROM TABEMPRESA ORDER BY EMPRESA"));
    const QVariant null;
    // Entries are {FICHA, CODRE, TIPO, VINGRUPO, VINCODIGO}, bound after the entity; only 70001
    // and 70002 carry a link.
    const QList<QVariantList> rec = {
        {70001, "1110.00.00.00", null, "991", "001"}, {70002, "1120.00.00.00", null, "991", "002"},
        {70003, "1210.29.07.00", null, null, null},   {70004, "1724.01.00.00", "FU", null, null},
        {70005, "9720.00.00.00", null, null, null},   {70006, "1990.00.00.00", "RP", null, null},
    };
    for (const QVariantList &r : rec)
        c.execute(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, TIPO, VINGRUPO, VINCODIGO) "
                                 "VALUES (?, ?, 'N', ?, ?, ?, ?)"),
                  {r[0], empresa, r[1], r[2], r[3], r[4]});
    // Entries are {FICHA, PODER, TIPO}. 71002 is the only power-01 allocation, so it separates the
    // city hall case from the chamber case in the DTP tests.
    const QList<QVariantList> des = {
        {71001, "02", null}, {71002, "01", null}, {71003, "02", "PR"}, {71004, "02", null}};
    for (const QVariantList &d : des)
        c.execute(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, PODER, TIPO) VALUES (?, ?, 'N', ?, ?)"),
                  {d[0], empresa, d[1], d[2]});

    QList<QVariantList> receipts, expenses; // {ficha, month, day, amount}
    // The year selects the amounts, and dates are built with that year, so one list shape serves
    // both databases.
    if (year == 2012) {
        receipts = {{70001, 1, 10, 100.0}, {70001, 3, 10, 300.0},  {70001, 5, 10, 1000.0}, {70002, 2, 10, 50.0},
                    {70003, 1, 5, 10.0},   {70003, 4, 5, 40.0},    {70003, 6, 5, 7.0},     {70004, 1, 20, 200.0},
                    {70004, 3, 20, 500.0}, {70005, 1, 20, -300.0}, {70005, 3, 20, -300.0}, {70006, 3, 25, 25.0}};
        expenses = {{71001, 1, 10, 1000.0},
                    {71001, 4, 10, 200.0},
                    {71002, 2, 10, 700.0},
                    {71003, 3, 10, 300.0},
                    {71004, 3, 15, 60.0}};
    } else {
        receipts = {{70001, 2, 10, 999.0}, {70001, 3, 10, 11.0},   {70001, 12, 10, 1000.0},
                    {70003, 11, 5, 20.0},  {70004, 12, 20, 100.0}, {70005, 12, 20, -50.0}};
        expenses = {{71001, 4, 10, 999.0}, {71001, 5, 10, 400.0}, {71003, 12, 10, 50.0}};
    }
    // One counter numbers receipts and expenses alike from 900001, used as both ID and NLANC, or
    // PKEMP and NEMPG, so no key repeats within a database.
    int id = 900000;
    for (const QVariantList &r : receipts) {
        ++id;
        c.execute(QStringLiteral("INSERT INTO RECEIT (ID, NLANC, FICHA, DTLAN, VAREC) VALUES (?, ?, ?, ?, ?)"),
                  {id, id, r[0], QDate(year, r[1].toInt(), r[2].toInt()), r[3]});
    }
    for (const QVariantList &e : expenses) {
        ++id;
        const int ficha = e[0].toInt();
        const char *catec = ficha == 71003 ? "3.1.90.01.00" : ficha == 71004 ? "3.3.90.47.00" : "3.1.90.11.00";
        c.execute(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CATEC, ELEMENTO, PRODU) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {id, id, ficha, QDate(year, e[1].toInt(), e[2].toInt()), e[3], QString::fromLatin1(catec),
                   ficha == 71004 ? QVariant(QStringLiteral("47")) : QVariant(QStringLiteral("11")),
                   ficha == 71004 ? QVariant(QStringLiteral("pagamento do pasep")) : QVariant()});
    }
}

// Amounts of a line, column 0 first, as plain texts ("" for zero).
QStringList amounts(const RclLine *l)
{
    // Zero amounts become empty strings, so cols and vals need only name the nonzero columns.
    QStringList out;
    for (const Money &a : l->amount)
        out << (a == Money() ? QString() : a.toPlainString());
    return out;
}

// Builds a list of n empty strings with each named column set. The texts pass through Money, so
// "101.5" prints just as a computed amount would. The default of 14 is the RCL column count.
QStringList cols(std::initializer_list<std::pair<int, const char *>> values, int n = 14)
{
    QStringList out(n);
    for (const auto &[c, v] : values)
        out[c] = m(v).toPlainString();
    return out;
}

// The same as amounts, for a DTP line's VALOR array.
QStringList valores(const DtpLine *l)
{
    QStringList out;
    for (const Money &a : l->valor)
        out << (a == Money() ? QString() : a.toPlainString());
    return out;
}

// VALOR n at index n - 1.
QStringList vals(std::initializer_list<std::pair<int, const char *>> values)
{
    // Twenty-four columns, where VALOR n is month n of 2011 up to 12 and month n − 12 of 2012
    // after that.
    QStringList out(24);
    for (const auto &[n, v] : values)
        out[n - 1] = m(v).toPlainString();
    return out;
}

// Loads the model, finds the row whose RECEITA is receita, writes value under the column named by
// the upper-case month, and saves the file back. compute adds these values to that month's column.
void setAdjustment(const QString &path, const QString &receita, const QString &month, double value)
{
    MemTable t = loadRclModel(path);
    t.setValue(t.findRow(u"RECEITA", receita), month, value);
    QVERIFY(DataPacket::save(path, t));
}

} // namespace

// The 2012 fixture, the 2011 connection and the demo product are shared by every test function.
class TstLc101 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The fixture's own database is the 2012 exercise. m_prev is a separate connection to the
        // fixture's 2011 database, seeded with that year's amounts.
        m_fx = std::make_unique<test::ProductFixture>();
        seed(m_fx->connection(), 2012);
        m_prev = std::make_unique<db::Connection>();
        m_prev->open(m_fx->connectParams(2011));
        seed(*m_prev, 2011);
    }

    void cleanupTestCase()
    {
        m_prev.reset();
        m_fx.reset();
    }

    // m_folder exists as long as the test object, and every test first checks that it was created.
    void init() { QVERIFY(m_folder.isValid()); }

    void bimester_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("bimester");
        QTest::addColumn<QString>("column0");
        QTest::addColumn<QString>("column13");
        // Bimester of each month, two months each: January and February are 1, November and
        // December are 6.
        const int b[] = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6};
        for (int month = 1; month <= 12; ++month) {
            // last is the bimester's last month. March gives b = 2 and last = 4, so column 0 reads
            // Abril and column 13, thirteen months back, reads Marco of the previous year.
            const int last = 2 * b[month - 1];
            QTest::addRow("%d", month) << month << b[month - 1] << MesesSemAcentoAt(last) << MesesSemAcentoAt(last - 1);
        }
    }

    // The bimester of each month; column 0 is its last month, column 13 the
    // month before the window's first (previous year, or November for the
    // sixth bimester).
    void bimester()
    {
        QFETCH(int, month);
        QFETCH(int, bimester);
        QFETCH(QString, column0);
        QFETCH(QString, column13);
        // lc101Bimester and the bimester stored in the result must agree.
        QCOMPARE(lc101Bimester(month), bimester);
        // Each row computes against its own empty folder, not the shared m_folder.
        QTemporaryDir folder;
        const RclResult r = Lc101Rcl(m_fx->connection(), m_prev.get(), month, 2012, folder.path()).compute();
        QCOMPARE(r.bimestre, bimester);
        QCOMPARE(r.monthName[0], column0);
        QCOMPARE(r.monthName[13], column13);
    }

    void bimesterOutOfRange()
    {
        // Months outside 1 to 12 have bimester 0, and compute on month 0 throws.
        QCOMPARE(lc101Bimester(0), 0);
        QCOMPARE(lc101Bimester(13), 0);
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 Lc101Rcl(m_fx->connection(), m_prev.get(), 0, 2012, m_folder.path()).compute());
    }

    // March 2012: bimester 2, columns 0-3 April to January 2012, 4-13
    // December to March 2011; adjustments of both years' models added.
    void rclAcrossTheYear()
    {
        // For March the columns run back from April 2012: 0 April, 1 March, 2 February, 3 January,
        // 4 December 2011, down to 13 March 2011. The February 2011 receipt of 999 falls outside,
        // and so do May and June 2012.
        createRclModel(m_folder.path(), 2012);
        createRclModel(m_folder.path(), 2011);
        const QString cur = QDir(m_folder.path()).filePath(rclModelFileName(2012));
        const QString ant = QDir(m_folder.path()).filePath(rclModelFileName(2011));
        setAdjustment(cur, QStringLiteral("0100.00.00"), QStringLiteral("JANEIRO"), 1.5);
        setAdjustment(cur, QStringLiteral("1724.00.00"), QStringLiteral("FEVEREIRO"), 5);
        setAdjustment(ant, QStringLiteral("0100.00.00"), QStringLiteral("DEZEMBRO"), 0.25);
        // An adjustment of a month outside the window changes nothing.
        setAdjustment(ant, QStringLiteral("0100.00.00"), QStringLiteral("FEVEREIRO"), 7);

        const RclResult r = Lc101Rcl(m_fx->connection(), m_prev.get(), 3, 2012, m_folder.path()).compute();
        QCOMPARE(r.monthName[0], QStringLiteral("Abril"));
        QCOMPARE(r.monthName[3], QStringLiteral("Janeiro"));
        QCOMPARE(r.monthName[4], QStringLiteral("Dezembro"));
        QCOMPARE(r.monthName[11], QStringLiteral("Maio"));
        QCOMPARE(r.monthName[13], QStringLiteral("Marco"));
        // The fifteen standard lines, with 00300 last.
        QCOMPARE(r.lines.size(), 15);

        QCOMPARE(amounts(r.line("00010")), cols({{1, "300"}, {3, "101.5"}, {4, "1000.25"}, {13, "11"}}));
        QCOMPARE(amounts(r.line("00030")), cols({{2, "50"}}));
        QCOMPARE(amounts(r.line("00020")), cols({{2, "50"}}));
        QCOMPARE(amounts(r.line("00060")), cols({{1, "300"}, {2, "50"}, {3, "101.5"}, {4, "1000.25"}, {13, "11"}}));
        // Each month of the pension contributions on its own (not the whole year).
        QCOMPARE(amounts(r.line("00090")), cols({{0, "40"}, {3, "10"}, {5, "20"}}));
        // FUNDEF: March 500 received, 300 deducted -> 300; January 200 and
        // 300 -> 200; February nothing received -> the adjustment; December
        // 2011 100 and 50 -> 50.
        QCOMPARE(amounts(r.line("00110")), cols({{1, "300"}, {2, "5"}, {3, "200"}, {4, "50"}}));
        QCOMPARE(amounts(r.line("00120")), cols({{1, "25"}}));
        // 00140 adds 00090, 00110 and 00120 column by column: column 1 is 300 + 25 = 325 and
        // column 3 is 10 + 200 = 210.
        QCOMPARE(amounts(r.line("00140")), cols({{0, "40"}, {1, "325"}, {2, "5"}, {3, "210"}, {4, "50"}, {5, "20"}}));
        // 00300 is 00060 less 00140: column 0 is 0 − 40 = −40, column 2 is 50 − 5 = 45, column 3
        // is 101.5 − 210 = −108.5, column 4 is 1000.25 − 50 = 950.25, and column 13 is 11 − 0 =
        // 11.
        const RclLine *rcl = r.line("00300");
        QCOMPARE(amounts(rcl),
                 cols({{0, "-40"}, {1, "-25"}, {2, "45"}, {3, "-108.5"}, {4, "950.25"}, {5, "-20"}, {13, "11"}}));
        // total sums columns 0 to 11: −40 − 25 + 45 − 108.5 + 950.25 − 20 = 801.75. apuracao sums
        // columns 2 to 13: 45 − 108.5 + 950.25 − 20 + 11 = 877.75.
        QCOMPARE(rcl->total(), m("801.75"));
        QCOMPARE(rcl->apuracao(), m("877.75"));
        // No seeded receipt reaches 00070.
        QCOMPARE(amounts(r.line("00070")), cols({}));

        // The result set as the result file holds it.
        const MemTable t = r.table();
        QCOMPARE(t.rowCount(), 15);
        QCOMPARE(t.text(14, u"M13"), QStringLiteral("Marco"));
        QCOMPARE(t.money(14, u"MES4"), m("950.25"));
    }

    // An entity of type 2 takes only the adjustments; the FUNDEF rule still
    // applies to the current year's months.
    void rclEntityOfType2()
    {
        QTemporaryDir folder;
        createRclModel(folder.path(), 2012);
        createRclModel(folder.path(), 2011);
        setAdjustment(QDir(folder.path()).filePath(rclModelFileName(2012)), QStringLiteral("0100.00.00"),
                      QStringLiteral("JANEIRO"), 1.5);
        setAdjustment(QDir(folder.path()).filePath(rclModelFileName(2011)), QStringLiteral("0100.00.00"),
                      QStringLiteral("DEZEMBRO"), 0.25);
        // The trailing true makes this an entity of type 2. 00010 keeps only the 1.5 and 0.25
        // adjustments and 00090 stays empty, while 00110 still shows March's 500 − 300 and
        // January's 200. December 2011's 50 is gone.
        const RclResult r = Lc101Rcl(m_fx->connection(), m_prev.get(), 3, 2012, folder.path(), true).compute();
        QCOMPARE(amounts(r.line("00010")), cols({{3, "1.5"}, {4, "0.25"}}));
        QCOMPARE(amounts(r.line("00090")), cols({}));
        QCOMPARE(amounts(r.line("00110")), cols({{1, "300"}, {3, "200"}}));
    }

    // Without the previous year's database its months hold only the
    // adjustments of its model (FUNDEF included); the exercise's months are
    // read as always.
    void rclWithoutPreviousYear()
    {
        QTemporaryDir folder;
        createRclModel(folder.path(), 2011);
        const QString ant = QDir(folder.path()).filePath(rclModelFileName(2011));
        setAdjustment(ant, QStringLiteral("0100.00.00"), QStringLiteral("DEZEMBRO"), 0.25);
        setAdjustment(ant, QStringLiteral("1724.00.00"), QStringLiteral("NOVEMBRO"), 3);
        // With nullptr, columns 12 and 13 (December and November 2011) come only from the 2011
        // model: 0.25 on 00010 and 3 on 00110.
        const RclResult r = Lc101Rcl(m_fx->connection(), nullptr, 12, 2012, folder.path()).compute();
        // December: columns 0-11 December to January 2012, 12-13 December and November 2011.
        QCOMPARE(amounts(r.line("00010")), cols({{7, "1000"}, {9, "300"}, {11, "100"}, {12, "0.25"}}));
        QCOMPARE(amounts(r.line("00110")), cols({{9, "300"}, {11, "200"}, {13, "3"}}));
        // June's 7 is in column 6, April's 40 in column 8 and January's 10 in column 11; November
        // 2011's 20 is not read.
        QCOMPARE(amounts(r.line("00090")), cols({{6, "7"}, {8, "40"}, {11, "10"}}));
    }

    // On the demo product the net current revenue of a month is most of
    // that month's current revenue as TC-01 reports it, and the first line
    // still leaves out the revenue of class "L" (and "A").
    void rclOnTheDemoProduct_data()
    {
        QTest::addColumn<int>("month");
        QTest::newRow("March") << 3;
        QTest::newRow("December") << 12;
    }

    void rclOnTheDemoProduct()
    {
        QFETCH(int, month);
        // The demo product is generated on the first data row and kept in m_demo for the second.
        if (!m_demo) {
            m_demo = std::make_unique<QTemporaryDir>();
            dbgen::Options o;
            o.productDir = m_demo->path();
            o.profile = dbgen::Profile::Demo;
            o.year = 2012;
            dbgen::generateProduct(o);
        }
        db::Connection cur, prev;
        cur.open(dbgen::connectParams(dbgen::databasePath(m_demo->path(), 2012)));
        prev.open(dbgen::connectParams(dbgen::databasePath(m_demo->path(), 2011)));
        QTemporaryDir folder;
        const RclResult r = Lc101Rcl(cur, &prev, month, 2012, folder.path()).compute();
        // Column k holds month 2·bimestre − k, so March (bimester 2) is column 1 and December
        // (bimester 6) is column 0.
        const int column = 2 * r.bimestre - month; // the month's column
        const Money direct = r.line(QStringLiteral("00010"))->amount[column];
        const Money rcl = r.line(QStringLiteral("00300"))->amount[column];

        const QDate first(2012, month, 1);
        // TC-01 for the same calendar month gives the current revenue on row 2211, in valor2.
        const AnexoIResult tc01 =
            AnexoI(cur, first, first.addDays(first.daysInMonth() - 1), month).compute(AnexoIVariant::Orcamentario);
        const AnexoIRow *correntes = tc01.find(tc01.receita, QStringLiteral("2211"));
        QVERIFY(correntes);
        const Money current = correntes->valor2;
        QVERIFY(current > Money());
        // The net current revenue must exceed 60% of it, written as rcl·100 > current·60 so the
        // comparison stays in Money arithmetic.
        QVERIFY2(rcl * 100 > current * 60,
                 qPrintable(rcl.toPlainString() + QStringLiteral(" of ") + current.toPlainString()));

        // The first line is the current revenue less that of the links of
        // classes "A" and "L", and the chamber's revenue of class "L" is some.
        const auto ofClasses = [&](const QStringList &classes) {
            // Sums the month's revenue on codes starting with 1 whose link has one of at most two
            // classes; a single class is bound to both placeholders.
            return Money::fromVariant(cur.scalar(
                QStringLiteral("SELECT SUM(r.VAREC) FROM RECEIT r JOIN RECDIS f ON f.FICHA = r.FICHA "
                               "JOIN VINCODIGO v ON v.VINGRUPO = f.VINGRUPO AND v.VINCODIGO = f.VINCODIGO "
                               "WHERE f.CODRE LIKE '1%' AND EXTRACT(MONTH FROM r.DTLAN) = ? AND v.CLASSE IN (?, ?)"),
                {month, classes.value(0), classes.value(1, classes.value(0))}));
        };
        QVERIFY(ofClasses({QStringLiteral("L")}) > Money());
        QCOMPARE(direct, current - ofClasses({QStringLiteral("A"), QStringLiteral("L")}));
        prev.close();
        cur.close();
    }

    // A model without the standard lines gets them appended; a changed
    // caption is rewritten; adjustments and other lines stay; the statement
    // shows every line of the file in file order.
    void rclModelFile()
    {
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath(QStringLiteral("LC101_Anexo3_2012.xml"));
        MemTable t(rclModelFields());
        t.appendRow();
        t.setValue(0, u"RECEITA", QStringLiteral("0300.00.00"));
        t.setValue(0, u"NOME", QStringLiteral("AUTARQUIAS ANTIGO"));
        t.setValue(0, u"ID", QStringLiteral("00030"));
        t.setValue(0, u"MARCO", 12.5);
        t.appendRow();
        t.setValue(1, u"RECEITA", QStringLiteral("5000.00.00"));
        t.setValue(1, u"NOME", QStringLiteral("NOTA"));
        t.setValue(1, u"ID", QStringLiteral("00400"));
        QVERIFY(DataPacket::save(path, t));

        // Run twice so that the second call shows the merge adds and rewrites nothing more.
        createRclModel(folder.path(), 2012);
        createRclModel(folder.path(), 2012); // a second run changes nothing
        const MemTable after = loadRclModel(path);
        // 16 rows: the file's two, plus fourteen standard lines, since 00030 is already present
        // and only renamed. Appended lines follow the existing ones, with 00010 at row 2 and 00300
        // last at row 15.
        QCOMPARE(after.rowCount(), 16);
        QCOMPARE(after.text(0, u"NOME"), QStringLiteral("  Autarquias"));
        QCOMPARE(after.money(0, u"MARCO"), m("12.5"));
        QCOMPARE(after.text(1, u"ID"), QStringLiteral("00400"));
        QCOMPARE(after.text(2, u"ID"), QStringLiteral("00010"));
        QCOMPARE(after.text(15, u"ID"), QStringLiteral("00300"));
        // This filter is the rule seen in rclAcrossTheYear, 00300 = 00060 − 00140.
        QCOMPARE(after.text(15, u"FILTRO"), QStringLiteral("00060+00140-"));
        QCOMPARE(after.text(8, u"TIPO"), QStringLiteral("TI")); // 1710.00.00

        // compute keeps the file's order and its extra line. 00030's 12.5 under MARCO lands in
        // column 1 (March), next to February's receipt of 50 in column 2.
        const RclResult r = Lc101Rcl(m_fx->connection(), m_prev.get(), 3, 2012, folder.path()).compute();
        QCOMPARE(r.lines.size(), 16);
        QCOMPARE(r.lines.at(0).id, QStringLiteral("00030"));
        QCOMPARE(r.lines.at(1).nome, QStringLiteral("NOTA"));
        // Autarquias: February 50, March's adjustment 12.5.
        QCOMPARE(amounts(r.line("00030")), cols({{1, "12.5"}, {2, "50"}}));
        // The previous year's model was created too.
        QVERIFY(QFileInfo::exists(QDir(folder.path()).filePath(rclModelFileName(2011))));
    }

    void camara_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("camara");
        // Upper-case and capitalised unaccented CAMARA count, and so does upper-case CÂMARA;
        // capitalised Câmara does not, nor does an empty or another name.
        QTest::newRow("CAMARA") << QStringLiteral("CAMARA MUNICIPAL") << true;
        QTest::newRow("Camara") << QStringLiteral("Camara Municipal") << true;
        QTest::newRow("CÂMARA") << QStringLiteral("CÂMARA MUNICIPAL") << true;
        QTest::newRow("Câmara") << QStringLiteral("Câmara Municipal") << false;
        QTest::newRow("PREFEITURA") << QStringLiteral("PREFEITURA MUNICIPAL") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void camara()
    {
        QFETCH(QString, name);
        QFETCH(bool, camara);
        QCOMPARE(lc101Camara(name), camara);
    }

    void dtpPeriod_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // The window is the twelve months ending at the month: April 2012 starts at May 2011 and
        // January at February 2011. The name picks the executive or the legislative text.
        QTest::newRow("April") << 4 << QStringLiteral("PREFEITURA")
                               << QStringLiteral("PODER EXECUTIVO MUNICIPAL - Maio/2011 a Abril/2012");
        QTest::newRow("January") << 1 << QStringLiteral("PREFEITURA")
                                 << QStringLiteral("PODER EXECUTIVO MUNICIPAL - Fevereiro/2011 a Janeiro/2012");
        QTest::newRow("December") << 12 << QStringLiteral("CAMARA")
                                  << QStringLiteral("PODER LEGISLATIVO MUNICIPAL - Janeiro/2012 a Dezembro/2012");
    }

    void dtpPeriod()
    {
        QFETCH(int, month);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QCOMPARE(Lc101Dtp::periodText(month, 2012, name), text);
    }

    // April 2012 at a city hall: the twelve months May 2011 to April 2012
    // (VALOR5 to VALOR16); power '01' left out.
    void dtpCityHall()
    {
        // April with a city hall name; the name after it is left empty here.
        const DtpResult r = Lc101Dtp(m_fx->connection(), m_prev.get(), 4, 2012, QStringLiteral("PREFEITURA"), QString(),
                                     m_folder.path())
                                .compute();
        QCOMPARE(r.lines.size(), 25);
        QCOMPARE(r.lines.at(21).id, QStringLiteral("00044")); // SEQ order
        // 00020 holds 71001's 999 in April 2011 (VALOR4), 400, 1000 and 200. 71002's 700 in
        // February 2012 belongs to power 01 and is left out.
        QCOMPARE(valores(r.line("00020")), vals({{4, "999"}, {5, "400"}, {13, "1000"}, {16, "200"}}));
        QCOMPARE(valores(r.line("00050")), vals({{12, "50"}, {15, "300"}}));
        QCOMPARE(valores(r.line("00090")), vals({{15, "60"}}));
        QCOMPARE(valores(r.line("00150")), vals({{12, "50"}, {15, "300"}}));
        // 00100 adds 00020, 00050 and 00090, so March 2012 is 300 + 60 = 360.
        QCOMPARE(valores(r.line("00100")),
                 vals({{4, "999"}, {5, "400"}, {12, "50"}, {13, "1000"}, {15, "360"}, {16, "200"}}));
        QCOMPARE(valores(r.line("00160")), vals({{12, "50"}, {15, "300"}}));
        const DtpLine *total = r.line("00170");
        // 00170 takes 00160 from 00100: March is 360 − 300 = 60 and December 2011 is 50 − 50 = 0.
        // total(4) adds VALOR5 to VALOR16: 400 + 1000 + 60 + 200 = 1660, so April 2011's 999 is
        // not counted.
        QCOMPARE(valores(total), vals({{4, "999"}, {5, "400"}, {13, "1000"}, {15, "60"}, {16, "200"}}));
        QCOMPARE(total->total(4), m("1660"));
        QCOMPARE(valores(r.line("00044")), vals({{12, "50"}, {15, "300"}}));
        // 00240 is 70003's revenue by month, from November 2011's 20 to June 2012's 7. 00250
        // equals 00044 less 00240, column by column.
        QCOMPARE(valores(r.line("00240")), vals({{11, "20"}, {13, "10"}, {16, "40"}, {18, "7"}}));
        QCOMPARE(valores(r.line("00250")),
                 vals({{11, "-20"}, {12, "50"}, {13, "-10"}, {15, "300"}, {16, "-40"}, {18, "-7"}}));
        QCOMPARE(r.monthTitles().first(), QStringLiteral("Maio"));
        QCOMPARE(r.monthTitles().last(), QStringLiteral("Abril"));
        // The model holds the standard lines without amounts.
        const MemTable model = [&] {
            MemTable t;
            DataPacket::load(QDir(m_folder.path()).filePath(dtpModelFileName()), t);
            return t;
        }();
        QCOMPARE(model.rowCount(), 25);
        QCOMPARE(model.money(1, u"VALOR13"), Money());
        // Month 4 yields a result file name and month 3 yields none.
        QCOMPARE(dtpResultFileName(4), QStringLiteral("LC101_DP04.XML"));
        QCOMPARE(dtpResultFileName(3), QString());
    }

    // A chamber takes every power's expense; December needs no previous year.
    void dtpChamberDecember()
    {
        // The chamber name goes second and the first is left empty. Power 01 now counts, so 00020
        // gains 700 in VALOR14, and total(12), January to December 2012, is 1000 + 700 + 200 + 60
        // = 1960.
        const DtpResult r =
            Lc101Dtp(m_fx->connection(), nullptr, 12, 2012, QString(), QStringLiteral("CAMARA"), m_folder.path())
                .compute();
        QCOMPARE(valores(r.line("00020")), vals({{13, "1000"}, {14, "700"}, {16, "200"}}));
        QCOMPARE(r.line("00170")->total(12), m("1960"));
    }

    // Without the previous year's database its months stay 0; the
    // exercise's months are read as always.
    void dtpWithoutPreviousYear()
    {
        const DtpResult r =
            Lc101Dtp(m_fx->connection(), nullptr, 4, 2012, QStringLiteral("PREFEITURA"), QString(), m_folder.path())
                .compute();
        // Without 2011 the twelve months to April lose May 2011's 400, giving 1000 + 60 + 200 =
        // 1260, and 00240 loses November 2011's 20.
        QCOMPARE(valores(r.line("00020")), vals({{13, "1000"}, {16, "200"}}));
        QCOMPARE(valores(r.line("00240")), vals({{13, "10"}, {16, "40"}, {18, "7"}}));
        QCOMPARE(r.line("00170")->total(4), m("1260"));
    }

    // The layouts on letter paper, portrait: the lines twice, as two tables
    // of seven columns under each other (the oldest months, then the newer
    // ones, the reference month and the totals), each column under its
    // head, everything inside the printable area.
    void rclLayout()
    {
        QTemporaryDir folder;
        // A fresh folder means no adjustments: January 2012 is 100 − 210 = −110 and February is 50
        // − 0 = 50.
        const RclResult rcl = Lc101Rcl(m_fx->connection(), m_prev.get(), 3, 2012, folder.path()).compute();
        report::Report r = buildRclReport(rcl);
        fillRclReport(r, rcl, client());
        // fillRclReport sets these from the bimester, the year and the client's city.
        QCOMPARE(r.item(QStringLiteral("pperi4"))->text, QStringLiteral("2º BIMESTRE DE 2012"));
        QCOMPARE(r.item(QStringLiteral("ppmuni4"))->text, QStringLiteral("MUNICIPIO: MORVENDA"));
        const report::Document doc = report::layoutReport(r);
        QCOMPARE(doc.pages.size(), 1);
        QCOMPARE(doc.paper.size, report::PaperSize::Letter);
        QCOMPARE(doc.paper.orientation, report::Orientation::Portrait);
        const report::Page &p = doc.pages.first();
        checkInsidePage(doc);

        // Heads left to right: May to November 2011, then December 2011 to
        // April 2012 ("Mes ref." over April), "Total", "Apuracao".
        QCOMPARE(heads(p, {"M11", "M10", "M9", "M8", "M7", "M6", "M5"}),
                 QStringList({"Maio", "Junho", "Julho", "Agosto", "Setembro", "Outubro", "Novembro"}));
        QCOMPARE(heads(p, {"M4", "M3", "M2", "M1", "M", "lblTotal", "lblApuracao"}),
                 QStringList({"Dezembro", "Janeiro", "Fevereiro", "Marco", "Abril", "Total", "Apuracao"}));
        QCOMPARE(p.find(QStringLiteral("lblMesRef"))->text, QStringLiteral("Mes ref."));
        // The "Mes ref." label sits directly over the April head, with the same left edge and
        // above it.
        QCOMPARE(p.find(QStringLiteral("lblMesRef"))->rect.left(), p.find(QStringLiteral("M"))->rect.left());
        QVERIFY(p.find(QStringLiteral("lblMesRef"))->rect.bottom() <= p.find(QStringLiteral("M"))->rect.top());
        // lblBimAnterior shares its left edge with the Apuracao head.
        QCOMPARE(p.find(QStringLiteral("lblBimAnterior"))->rect.left(),
                 p.find(QStringLiteral("lblApuracao"))->rect.left());

        // Every line in both tables, the second below the first.
        const auto first = p.findAll(QStringLiteral("NOME"));
        const auto second = p.findAll(QStringLiteral("NOME_R"));
        // Both tables list all 15 lines; NOME marks the rows of the first and NOME_R those of the
        // second.
        QCOMPARE(first.size(), 15);
        QCOMPARE(second.size(), 15);
        QVERIFY(second.first()->rect.top() > first.last()->rect.bottom());
        QCOMPARE(first.last()->text, QStringLiteral("RECEITA CORRENTE LÍQUIDA"));

        // The net current revenue: November 2011 -20,00 (column 5) in the
        // first table; April -40,00, then the twelve months to April 805,00
        // and the twelve to February 881,00 in the second.
        const QString rcl300 = QStringLiteral("RECEITA CORRENTE LÍQUIDA");
        QCOMPARE(cell(p, "NOME", rcl300, "MES5"), QStringLiteral("-20,00"));
        QCOMPARE(cell(p, "NOME_R", rcl300, "MES4"), QStringLiteral("950,00"));
        QCOMPARE(cell(p, "NOME_R", rcl300, "MES"), QStringLiteral("-40,00"));
        // 805,00 = −40 − 25 + 50 − 110 + 950 − 20 over columns 0 to 11, and 881,00 = 50 − 110 +
        // 950 − 20 + 11 over columns 2 to 13.
        QCOMPARE(cell(p, "NOME_R", rcl300, "ppVariable1"), QStringLiteral("805,00"));
        QCOMPARE(cell(p, "NOME_R", rcl300, "ppVariable2"), QStringLiteral("881,00"));
        // Each amount under its head.
        const std::pair<const char *, const char *> under[] = {
            {"MES5", "M5"}, {"MES4", "M4"}, {"MES", "M"}, {"ppVariable1", "lblTotal"}, {"ppVariable2", "lblApuracao"}};
        // Each amount is right-aligned with its head.
        for (const auto &[amount, head] : under)
            QCOMPARE(p.findAll(QString::fromLatin1(amount)).first()->rect.right(),
                     p.find(QString::fromLatin1(head))->rect.right());
    }

    void dtpLayout()
    {
        QTemporaryDir folder;
        const DtpResult dtp =
            Lc101Dtp(m_fx->connection(), m_prev.get(), 4, 2012, QStringLiteral("PREFEITURA"), QString(), folder.path())
                .compute();
        report::Report d = buildDtpReport(dtp);
        ClientInfo c = client();
        // Only the head signatory is set, and it must show as nome2 on the last page.
        c.signatories.head = QStringLiteral("ANA PREFEITA");
        fillDtpReport(d, dtp, c);
        QCOMPARE(d.item(QStringLiteral("peri"))->text, dtp.periodo);
        const report::Document doc = report::layoutReport(d);
        // Two pages: the first has 17 of the 25 lines in each of its tables, and the second has
        // the other 8.
        QCOMPARE(doc.pages.size(), 2);
        QCOMPARE(doc.paper.orientation, report::Orientation::Portrait);
        checkInsidePage(doc);

        const report::Page &p1 = doc.pages.at(0);
        QCOMPARE(p1.find(QStringLiteral("Pagina"))->text, QStringLiteral("Página 01 de 02"));
        // The first table's heads count back from the reference month: 11º mes over May 2011 down
        // to 6º mes over October. The second runs from 5º mes (November) to 1º mes, then the
        // reference month and the totals.
        QCOMPARE(heads(p1, {"lblOrdem11", "lblOrdem10", "lblOrdem9", "lblOrdem8", "lblOrdem7", "lblOrdem6"}),
                 QStringList({"11º mes", "10º mes", "9º mes", "8º mes", "7º mes", "6º mes"}));
        QCOMPARE(heads(p1, {"TMes11", "TMes6"}), QStringList({"Maio", "Outubro"}));
        QCOMPARE(heads(p1, {"lblOrdem5", "lblOrdem1", "lblOrdem", "lblTotais"}),
                 QStringList({"5º mes", "1º mes", "Mes", "Totais"}));
        QCOMPARE(heads(p1, {"TMes5", "TMes"}), QStringList({"Novembro", "Abril"}));
        QCOMPARE(p1.findAll(QStringLiteral("NOME")).size(), 17);
        QCOMPARE(p1.findAll(QStringLiteral("NOME_R")).size(), 17);
        QVERIFY(p1.findAll(QStringLiteral("NOME_R")).first()->rect.top() >
                p1.findAll(QStringLiteral("NOME")).last()->rect.bottom());
        // TOTAL: May 2011 400,00, April 2012 200,00, the twelve months 1.660,00.
        QCOMPARE(cell(p1, "NOME", "TOTAL", "CMes11"), QStringLiteral("400,00"));
        QCOMPARE(cell(p1, "NOME_R", "TOTAL", "CMes"), QStringLiteral("200,00"));
        QCOMPARE(cell(p1, "NOME_R", "TOTAL", "Totais"), QStringLiteral("1.660,00"));

        const report::Page &p2 = doc.pages.at(1);
        QCOMPARE(p2.find(QStringLiteral("Pagina"))->text, QStringLiteral("Página 02 de 02"));
        QCOMPARE(p2.findAll(QStringLiteral("NOME2")).size(), 8);
        QCOMPARE(p2.findAll(QStringLiteral("NOME2_R")).size(), 8);
        QCOMPARE(heads(p2, {"TiMes11", "TiMes", "lblTotais2"}), QStringList({"Maio", "Abril", "Totais"}));
        // 280,00 matches 00250's VALOR11 to VALOR16 in dtpCityHall: −20 + 50 − 10 + 300 − 40.
        QCOMPARE(cell(p2, "NOME2_R", "TOTAL DAS DESPESAS LÍQUIDAS", "ppVariable1"), QStringLiteral("280,00"));
        // The signatures after the second table.
        QCOMPARE(p2.find(QStringLiteral("nome2"))->text, QStringLiteral("ANA PREFEITA"));
        QVERIFY(p2.find(QStringLiteral("nome2"))->rect.top() >
                p2.findAll(QStringLiteral("NOME2_R")).last()->rect.bottom());
    }

    // Zero on the page: a month without revenue or expense prints "0,00",
    // the months of the previous exercise too when its database is missing;
    // a title line prints no amounts and no totals.
    void zeroOnThePage_data()
    {
        QTest::addColumn<bool>("dtp");
        QTest::addColumn<bool>("previousYear");
        QTest::addColumn<QString>("nameItem");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("printed");
        // April: May 2011 in the oldest column.
        const QString ativo = QStringLiteral("  Despesas com Pessoal Ativo");
        // In April, CMes11 is May 2011, where 71001 has 400. Without m_prev the cell prints 0,00,
        // not blank.
        QTest::newRow("personnel, May 2011 read") << true << true << "NOME" << ativo << "CMes11"
                                                  << "400,00";
        QTest::newRow("personnel, May 2011 without its database") << true << false << "NOME" << ativo << "CMes11"
                                                                  << "0,00";
        QTest::newRow("personnel, month without expense")
            << true << true << "NOME" << QStringLiteral("  Mão de Obra Terceirizada") << "CMes11"
            << "0,00";
        QTest::newRow("personnel, twelve months without expense")
            << true << true << "NOME_R" << QStringLiteral("  Mão de Obra Terceirizada") << "Totais"
            << "0,00";
        // A title line draws no amount item on its row, so cell returns an empty string.
        QTest::newRow("personnel, title") << true << true << "NOME"
                                          << "DESPESAS COM PESSOAL"
                                          << "CMes11"
                                          << "";
        QTest::newRow("personnel, title's total") << true << true << "NOME_R"
                                                  << "DESPESAS COM PESSOAL"
                                                  << "Totais"
                                                  << "";
        // March: November 2011 in column 5.
        const QString fundacoes = QStringLiteral("  Fundações Públicas");
        // In March, MES5 is November 2011. Fundações Públicas has no allocation, yet still prints
        // 0,00.
        QTest::newRow("revenue, line without rows") << false << true << "NOME" << fundacoes << "MES5"
                                                    << "0,00";
        QTest::newRow("revenue, its totals") << false << true << "NOME_R" << fundacoes << "ppVariable1"
                                             << "0,00";
        QTest::newRow("revenue, deductions' title") << false << true << "NOME"
                                                    << "(-) DEDUÇÕES"
                                                    << "MES5"
                                                    << "";
        QTest::newRow("revenue, deductions' title's totals") << false << true << "NOME_R"
                                                             << "(-) DEDUÇÕES"
                                                             << "ppVariable2"
                                                             << "";
    }
    void zeroOnThePage()
    {
        QFETCH(bool, dtp);
        QFETCH(bool, previousYear);
        QFETCH(QString, nameItem);
        QFETCH(QString, line);
        QFETCH(QString, item);
        QFETCH(QString, printed);
        QTemporaryDir folder;
        // nullptr stands for a missing previous-year database.
        db::Connection *prev = previousYear ? m_prev.get() : nullptr;
        report::Report r;
        if (dtp) {
            const DtpResult d =
                Lc101Dtp(m_fx->connection(), prev, 4, 2012, QStringLiteral("PREFEITURA"), QString(), folder.path())
                    .compute();
            // The report is laid out straight after the build, without a fill call.
            r = buildDtpReport(d);
        } else {
            r = buildRclReport(Lc101Rcl(m_fx->connection(), prev, 3, 2012, folder.path()).compute());
        }
        const report::Document doc = report::layoutReport(r);
        // Item names are Latin-1, converted to the char pointers that cell takes.
        QCOMPARE(cell(doc.pages.first(), nameItem.toLatin1().constData(), line, item.toLatin1().constData()), printed);
    }

private:
    // The entity, city and exercise year passed to the fill functions; MORVENDA reappears in
    // ppmuni4.
    static ClientInfo client()
    {
        ClientInfo c;
        c.entity = QStringLiteral("MUNICÍPIO DE TESTE");
        c.city = QStringLiteral("MORVENDA");
        c.exerciseYear = 2012;
        return c;
    }

    // The texts of the items called names, in order of their left edges.
    static QStringList heads(const report::Page &p, std::initializer_list<const char *> names)
    {
        // A missing item returns a one-element list naming it, so the QCOMPARE fails with that
        // name.
        QList<const report::DrawOp *> ops;
        for (const char *n : names) {
            const report::DrawOp *op = p.find(QString::fromLatin1(n));
            if (!op)
                return {QStringLiteral("no ") + QString::fromLatin1(n)};
            ops << op;
        }
        // The stable sort keeps the given order for items that share a left edge.
        std::stable_sort(ops.begin(), ops.end(), [](const report::DrawOp *a, const report::DrawOp *b) {
            return a->rect.left() < b->rect.left();
        });
        QStringList out;
        for (const report::DrawOp *op : ops)
            out << op->text;
        return out;
    }

    // The text of item `item` on the row whose item `nameItem` reads rowText
    // (empty when the cell prints nothing).
    static QString cell(const report::Page &p, const char *nameItem, const QString &rowText, const char *item)
    {
        // Rows are matched on trimmed text, because indented captions carry leading spaces. The
        // amount is the item whose top lies within 0.01 of the name's top. A found row without
        // that item gives an empty string; a missing row gives "no row" and its text.
        for (const report::DrawOp *n : p.findAll(QString::fromLatin1(nameItem))) {
            if (n->text.trimmed() != rowText.trimmed())
                continue;
            for (const report::DrawOp *op : p.findAll(QString::fromLatin1(item)))
                if (qAbs(op->rect.top() - n->rect.top()) < 0.01)
                    return op->text;
            return QString();
        }
        return QStringLiteral("no row ") + rowText;
    }

    static void checkInsidePage(const report::Document &doc)
    {
        const report::Paper &paper = doc.paper;
        for (const report::Page &p : doc.pages)
            for (const report::DrawOp &op : p.ops) {
                // normalized() makes width and height positive before the edges are compared, and
                // the 0.01 allows for rounding at the margins.
                const QRectF r = op.rect.normalized();
                QVERIFY2(r.left() >= paper.left - 0.01 && r.right() <= p.size.width() - paper.right + 0.01 &&
                             r.top() >= paper.top - 0.01 && r.bottom() <= p.size.height() - paper.bottom + 0.01,
                         qPrintable(op.name + QLatin1Char(' ') + op.text));
            }
    }

    // month runs from 1 to 12; the names carry no accents, such as Marco.
    static QString MesesSemAcentoAt(int month)
    {
        static const char *names[] = {"Janeiro", "Fevereiro", "Marco",    "Abril",   "Maio",     "Junho",
                                      "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
        return QString::fromLatin1(names[month - 1]);
    }

    std::unique_ptr<test::ProductFixture> m_fx;
    // Connection to the fixture's 2011 database, seeded in initTestCase.
    std::unique_ptr<db::Connection> m_prev;
    std::unique_ptr<QTemporaryDir> m_demo; // the demo product, made by the first test that needs it
    // Folder shared by several tests for model and result files; init checks that it was created.
    QTemporaryDir m_folder;
};

QTEST_MAIN(TstLc101)
#include "tst_lc101.moc"
