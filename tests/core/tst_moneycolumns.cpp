// Amounts through the Firebird layer: NUMERIC/DECIMAL columns come back as
// Money without passing through double, DOUBLE PRECISION becomes Money only
// through Money::fromDouble, and Money is bound exactly.
#include "database.h"
#include "dataset.h"
#include "dbgen.h"
#include "resolver.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace divuv;
using namespace divuv::db;

namespace {
Money m(const char *text)
{
    return Money::fromText(QString::fromLatin1(text));
}
} // namespace

class TstMoneyColumns : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    Connection m_c;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        ConnectParams p;
        p.database = m_dir.filePath(QStringLiteral("amounts.fdb"));
        // The product's database, plus one table holding each kind of amount
        // column the layer must read (the product's own tables have no NUMERIC).
        dbgen::createDatabase(p.database);
        m_c.open(p);
        m_c.executeScript(
            QStringLiteral("CREATE TABLE A (ID INTEGER NOT NULL PRIMARY KEY, N2 NUMERIC(15,2), N4 NUMERIC(18,4), "
                           "N6 NUMERIC(18,6), DP DOUBLE PRECISION, SM NUMERIC(4,1), TX VARCHAR(20));"));
    }

    void init() { m_c.execute(QStringLiteral("DELETE FROM A")); }

    void columnsReadAsMoney_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored"); // SQL literal
        QTest::addColumn<bool>("holdsMoney"); // value() holds a Money
        QTest::addColumn<QString>("money"); // Query::money, plain text
        QTest::addColumn<QString>("string"); // Query::string
        QTest::newRow("NUMERIC(15,2)") << "N2"
                                       << "-1234567890123.45" << true << "-1234567890123.45"
                                       << "-1234567890123.45";
        QTest::newRow("NUMERIC(15,2) whole") << "N2"
                                             << "100.00" << true << "100"
                                             << "100";
        QTest::newRow("NUMERIC(18,4)") << "N4"
                                       << "98765432109876.5432" << true << "98765432109876.5432"
                                       << "98765432109876.5432";
        QTest::newRow("NUMERIC(18,4) smallest") << "N4"
                                                << "-0.0001" << true << "-0.0001"
                                                << "-0.0001";
        QTest::newRow("NUMERIC(4,1) (smallint)") << "SM"
                                                 << "-12.5" << true << "-12.5"
                                                 << "-12.5";
        // Finer than four decimals: a rate, read as double; money() rounds the stored integer.
        QTest::newRow("NUMERIC(18,6) tie") << "N6"
                                           << "1.234550" << false << "1.2346"
                                           << "1.23455";
        QTest::newRow("NUMERIC(18,6) below tie") << "N6"
                                                 << "-1.234549" << false << "-1.2345"
                                                 << "-1.234549";
        QTest::newRow("DOUBLE PRECISION 10.125") << "DP"
                                                 << "10.125" << false << "10.125"
                                                 << "10.125";
        QTest::newRow("DOUBLE PRECISION 0.1+0.2") << "DP"
                                                  << "0.1e0 + 0.2e0" << false << "0.3"
                                                  << "0.3";
        QTest::newRow("DOUBLE PRECISION many places") << "DP"
                                                      << "2.00005e0" << false << "2.0001"
                                                      << "2.00005";
        QTest::newRow("numeric text") << "TX"
                                      << "' 12,5 '" << false << "12.5"
                                      << " 12,5 ";
    }

    void columnsReadAsMoney()
    {
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(bool, holdsMoney);
        QFETCH(QString, money);
        QFETCH(QString, string);
        m_c.execute(QStringLiteral("INSERT INTO A (ID, %1) VALUES (1, %2)").arg(column, stored));
        m_c.execute(QStringLiteral("INSERT INTO A (ID) VALUES (2)"));
        Query q(m_c, QStringLiteral("SELECT %1 FROM A ORDER BY ID").arg(column));
        q.exec();
        QVERIFY(q.next());
        const QVariant v = q.value(0);
        QCOMPARE(v.metaType() == QMetaType::fromType<Money>(), holdsMoney);
        QCOMPARE(q.money(0).toPlainString(), money);
        QCOMPARE(q.money(column), q.money(0));
        QCOMPARE(q.string(0), string);
        if (holdsMoney) // a double only when asked for one by name
            QCOMPARE(q.number(0), money.toDouble());
        QVERIFY(q.next()); // the null row
        QVERIFY(q.value(0).isNull());
        QCOMPARE(q.money(0), Money());
        QCOMPARE(q.value(0).metaType() == QMetaType::fromType<Money>(), holdsMoney);
        QVERIFY(!q.next());
    }

    void sumsOfNumericsAreExact()
    {
        // Ten thousand cents summed by the server in NUMERIC arrive exact.
        m_c.startTransaction();
        Query ins(m_c, QStringLiteral("INSERT INTO A (ID, N2, DP) VALUES (?, ?, ?)"));
        for (int i = 1; i <= 10000; ++i)
            ins.exec({i, QVariant::fromValue(m("0.01")), 0.01});
        m_c.commit();
        Query q(m_c, QStringLiteral("SELECT SUM(N2), CAST(SUM(DP) AS NUMERIC(14,2)), SUM(DP) FROM A"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.money(0), Money::fromUnits(100));
        QCOMPARE(q.money(1), Money::fromUnits(100));
        QCOMPARE(q.money(2), Money::fromUnits(100)); // the double sum's drift rounds away at four places
        q.close();
    }

    void moneyBoundExactly_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("into NUMERIC(15,2)") << "N2"
                                            << "-1234567890123.45"
                                            << "-1234567890123.45";
        QTest::newRow("into NUMERIC(15,2), rounded by the server") << "N2"
                                                                   << "0.125"
                                                                   << "0.13";
        QTest::newRow("into NUMERIC(18,4)") << "N4"
                                            << "98765432109876.5432"
                                            << "98765432109876.5432";
        QTest::newRow("into DOUBLE PRECISION") << "DP"
                                               << "2.675"
                                               << "2.675";
        QTest::newRow("into VARCHAR") << "TX"
                                      << "-0.5"
                                      << "-0.5";
    }

    void moneyBoundExactly()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, readBack);
        m_c.execute(QStringLiteral("INSERT INTO A (ID, %1) VALUES (1, ?)").arg(column),
                    {QVariant::fromValue(Money::fromText(value))});
        Query q(m_c, QStringLiteral("SELECT %1 FROM A WHERE %1 = ?").arg(column));
        q.exec({QVariant::fromValue(Money::fromText(readBack))});
        QVERIFY(q.next());
        QCOMPARE(q.money(0).toPlainString(), readBack);
        q.close();
        // A null Money is a null parameter.
        QCOMPARE(
            m_c.execute(QStringLiteral("UPDATE A SET %1 = ?").arg(column), {QVariant(QMetaType::fromType<Money>())}),
            1);
        QVERIFY(m_c.scalar(QStringLiteral("SELECT %1 FROM A").arg(column)).isNull());
    }

    // A data set over a NUMERIC column holds Money: read, ordered, edited
    // (typed text, a double, a whole number) and written back exactly.
    void dataSetKeepsNumericAmounts_data()
    {
        QTest::addColumn<QVariant>("edited");
        QTest::addColumn<QString>("held"); // plain text of the Money held, then read back
        QTest::newRow("typed, decimal comma") << QVariant(QStringLiteral("98765432109876,55")) << "98765432109876.55";
        QTest::newRow("typed, grouped") << QVariant(QStringLiteral("1.234.567,89")) << "1234567.89";
        QTest::newRow("typed, decimal point") << QVariant(QStringLiteral(" -0.01 ")) << "-0.01";
        QTest::newRow("a double sum with drift") << QVariant(0.1 + 0.2) << "0.3";
        QTest::newRow("whole units") << QVariant(qint64(10000000000000)) << "10000000000000";
        QTest::newRow("Money") << QVariant::fromValue(m("10000000000000.01")) << "10000000000000.01";
    }

    void dataSetKeepsNumericAmounts()
    {
        QFETCH(QVariant, edited);
        QFETCH(QString, held);
        m_c.execute(QStringLiteral("INSERT INTO A (ID, N2) VALUES (1, 98765432109876.55)"));
        m_c.execute(QStringLiteral("INSERT INTO A (ID, N2) VALUES (2, -0.01)"));
        Query q(m_c, QStringLiteral("SELECT ID, N2 FROM A ORDER BY N2"));
        q.exec();
        DataSet ds;
        ds.open(q);
        q.close();
        QCOMPARE(ds.fieldDef(QStringLiteral("N2")).type, FieldType::Money);
        ds.first();
        QCOMPARE(ds.money(QStringLiteral("N2")), m("-0.01"));
        QCOMPARE(ds.string(QStringLiteral("N2")), QStringLiteral("-0.01"));
        ds.setIndexFieldNames(QStringLiteral("N2"));
        ds.last();
        QCOMPARE(ds.money(QStringLiteral("N2")), m("98765432109876.55"));
        QCOMPARE(ds.string(QStringLiteral("N2")), QStringLiteral("98765432109876.55"));

        ds.setUpdateOptions({QStringLiteral("A"), WhereMode::KeyOnly, false, {QStringLiteral("ID")}, {}});
        ds.first();
        ds.edit();
        ds.setValue(QStringLiteral("N2"), edited);
        ds.post();
        QCOMPARE(ds.value(QStringLiteral("N2")).metaType(), QMetaType::fromType<Money>());
        QCOMPARE(ds.money(QStringLiteral("N2")).toPlainString(), held);
        m_c.startTransaction();
        const ApplyResult r = applyUpdates(ds, m_c);
        QVERIFY(r.ok());
        m_c.commit();
        Query back(m_c, QStringLiteral("SELECT N2 FROM A WHERE ID = 2"));
        back.exec();
        QVERIFY(back.next());
        QCOMPARE(back.money(0).toPlainString(), held);
        back.close();

        ds.edit();
        QVERIFY_THROWS_EXCEPTION(DataSetError, ds.setValue(QStringLiteral("N2"), QStringLiteral("12,3,4")));
        ds.cancel();
    }

    // The ways an amount of a data set leaves as a number, each asked for by
    // name: number() the nearest double, integer() rounded half away from
    // zero to units, and a DOUBLE PRECISION field given the amount holds its
    // double and writes it back.
    void dataSetAmountsLeaveByName_data()
    {
        QTest::addColumn<QString>("amount"); // NUMERIC(15,2)
        QTest::addColumn<double>("number");
        QTest::addColumn<qint64>("integer");
        QTest::newRow("half a unit") << "2.50" << 2.5 << qint64(3);
        QTest::newRow("negative half a unit") << "-2.50" << -2.5 << qint64(-3);
        QTest::newRow("just below half") << "1234567890123.49" << 1234567890123.49 << qint64(1234567890123);
    }

    void dataSetAmountsLeaveByName()
    {
        QFETCH(QString, amount);
        QFETCH(double, number);
        QFETCH(qint64, integer);
        m_c.execute(QStringLiteral("INSERT INTO A (ID, N2, DP) VALUES (1, %1, 0)").arg(amount));
        Query q(m_c, QStringLiteral("SELECT ID, N2, DP FROM A"));
        q.exec();
        DataSet ds;
        ds.open(q);
        q.close();
        ds.first();
        QCOMPARE(ds.number(QStringLiteral("N2")), number);
        QCOMPARE(ds.integer(QStringLiteral("N2")), integer);

        QCOMPARE(ds.fieldDef(QStringLiteral("DP")).type, FieldType::Float);
        ds.setUpdateOptions({QStringLiteral("A"), WhereMode::KeyOnly, false, {QStringLiteral("ID")}, {}});
        ds.edit();
        ds.setValue(QStringLiteral("DP"), ds.value(QStringLiteral("N2")));
        ds.post();
        QCOMPARE(ds.value(QStringLiteral("DP")).metaType(), QMetaType::fromType<double>());
        QCOMPARE(ds.number(QStringLiteral("DP")), number);
        m_c.startTransaction();
        QVERIFY(applyUpdates(ds, m_c).ok());
        m_c.commit();
        QCOMPARE(m_c.scalar(QStringLiteral("SELECT DP FROM A WHERE ID = 1")).toDouble(), number);
    }

    void amountBeyondMoneyIsAnError()
    {
        m_c.execute(QStringLiteral("INSERT INTO A (ID, DP, N2) VALUES (1, 1e20, 9223372036854775.00)"));
        Query q(m_c, QStringLiteral("SELECT DP, N2 FROM A"));
        q.exec();
        QVERIFY(q.next());
        QVERIFY_THROWS_EXCEPTION(DbError, q.money(0));
        QVERIFY_THROWS_EXCEPTION(DbError, q.money(1));
        // value() still answers, as a double.
        QCOMPARE(q.value(1).metaType(), QMetaType::fromType<double>());
        QCOMPARE(q.number(1), 9223372036854775.00);
        q.close();
    }
};

QTEST_GUILESS_MAIN(TstMoneyColumns)
#include "tst_moneycolumns.moc"
