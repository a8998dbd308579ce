// The Firebird layer against throw-away databases of the embedded engine.
#include "cp1252.h"
#include "database.h"
#include "dbgen.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

using namespace divuv;
using namespace divuv::db;

class TstDatabase : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    ConnectParams paramsFor(const QString &file) const
    {
        ConnectParams p;
        p.database = m_dir.filePath(file);
        return p;
    }

    // A fresh database of the product's schema with the given default charset.
    void createProductDb(Connection &c, const QString &file, const QString &charset)
    {
        c.createDatabase(paramsFor(file), charset);
        c.executeScript(dbgen::schemaScript());
    }

    // One row of every type the programs read, as the engine returns it: the
    // bound values cast to each type.
    static QString typedRow()
    {
        return QStringLiteral(
            "SELECT CAST(? AS INTEGER) AS ID, CAST(? AS VARCHAR(40)) AS VC, CAST(? AS CHAR(5)) AS CH, "
            "CAST(? AS SMALLINT) AS SM, CAST(? AS BIGINT) AS BI, CAST(? AS NUMERIC(14,2)) AS N2, "
            "CAST(? AS NUMERIC(9,4)) AS N4, CAST(? AS DOUBLE PRECISION) AS DP, CAST(? AS FLOAT) AS FL, "
            "CAST(? AS DATE) AS DT, CAST(? AS TIME) AS TM, CAST(? AS TIMESTAMP) AS TS, "
            "CAST(? AS BLOB SUB_TYPE TEXT) AS BL, CAST(? AS BOOLEAN) AS BO FROM RDB$DATABASE");
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("charset");
        QTest::newRow("NONE") << QStringLiteral("NONE");
        QTest::newRow("WIN1252") << QStringLiteral("WIN1252");
    }

    void roundTrip()
    {
        QFETCH(QString, charset);
        Connection c;
        createProductDb(c, QStringLiteral("types_%1.fdb").arg(charset), charset);

        const QString texts[] = {QStringLiteral("MARÇO"), QStringLiteral("CONCEIÇÃO"), QStringLiteral("a – b"),
                                 QStringLiteral("€ 10"), QStringLiteral("x\u4E2Dy")};
        const QString bigBlob = QString(40000, QChar(u'Ç')) + QStringLiteral("fim");
        const QDate day(2012, 3, 31);
        const QDateTime stamp(QDate(2012, 12, 31), QTime(23, 59, 58, 123));
        Query q(c, typedRow());
        for (int i = 0; i < 5; ++i) {
            const int id = i + 1;
            q.exec({id, texts[i], QStringLiteral("AB"), -7, qint64(9007199254740993LL), 1234567.89, -0.0125, 10.125,
                    1.5, day, QTime(13, 14, 15, 160), stamp, id == 1 ? bigBlob : texts[i], id % 2 == 0});
            QVERIFY(q.next());
            const QString expected = fromCp1252(toCp1252(texts[i])); // outside CP1252 -> '?'
            QCOMPARE(q.value(QStringLiteral("Vc")).toString(), expected);
            QCOMPARE(q.string(2), QStringLiteral("AB   "));
            QCOMPARE(q.value(3).toInt(), -7);
            QCOMPARE(q.value(4).toLongLong(), 9007199254740993LL);
            QCOMPARE(q.value(5).value<Money>(), Money::fromText(u"1234567.89"));
            QCOMPARE(q.value(6).value<Money>(), Money::fromText(u"-0.0125"));
            QCOMPARE(q.number(QStringLiteral("DP")), 10.125);
            QCOMPARE(q.number(8), 1.5);
            QCOMPARE(q.date(9), day);
            QCOMPARE(q.value(10).toTime(), QTime(13, 14, 15, 160));
            QCOMPARE(q.value(11).toDateTime(), stamp);
            QCOMPARE(q.value(12).toString(), i == 0 ? bigBlob : expected);
            QCOMPARE(q.value(13).toBool(), (i + 1) % 2 == 0);
            QVERIFY(!q.next());
        }
        QCOMPARE(fromCp1252(toCp1252(texts[4])), QStringLiteral("x?y"));
        // A row of nulls.
        QVariantList nulls(14);
        nulls[0] = 99;
        q.exec(nulls);
        QVERIFY(q.next());
        QCOMPARE(q.integer(0), 99);
        for (int col = 1; col < q.columnCount(); ++col) {
            QVERIFY2(q.isNull(col), qPrintable(q.columnName(col)));
            QVERIFY(q.value(col).isNull());
        }
        QCOMPARE(q.string(1), QString());
        QCOMPARE(q.number(5), 0.0);
        QVERIFY(!q.next());
        QVERIFY(!q.isActive());

        // The bytes stored are CP1252, whatever the database's charset.
        c.execute(QStringLiteral("INSERT INTO TABPODER (PODER, NOME) VALUES (?, ?)"), {QStringLiteral("1"), texts[0]});
        c.execute(QStringLiteral("UPDATE TABPODER SET NOME = ? WHERE PODER = ?"),
                  {QVariant(), QStringLiteral("98")}); // touches nothing
        const QVariant len = c.scalar(QStringLiteral("SELECT OCTET_LENGTH(NOME) FROM TABPODER WHERE PODER = '1'"));
        QCOMPARE(len.toInt(), 5);

        // A typed apostrophe is a value, never SQL.
        c.execute(QStringLiteral("INSERT INTO TABPODER (PODER, NOME) VALUES (?, ?)"),
                  {QStringLiteral("2"), QStringLiteral("SANT'ANA'); DROP TABLE TABPODER; --")});
        QCOMPARE(c.scalar(QStringLiteral("SELECT NOME FROM TABPODER WHERE NOME LIKE ?"), {QStringLiteral("SANT'ANA%")})
                     .toString(),
                 QStringLiteral("SANT'ANA'); DROP TABLE TABPODER; --"));
        QCOMPARE(c.execute(QStringLiteral("DELETE FROM TABPODER WHERE PODER >= ?"), {QStringLiteral("1")}), qint64(2));
    }

    // One prepared statement run with values whose kinds change from row to
    // row (null, text shorter or longer than its column, numbers given as
    // text, integers into decimals): every row reads back as it was bound,
    // whatever the rows before it were.
    void oneStatementChangingKinds()
    {
        Connection c;
        c.createDatabase(paramsFor(QStringLiteral("kinds.fdb")));
        c.execute(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(10), "
                                 "N NUMERIC(14,2), D DATE, I INTEGER)"));
        Query ins(c, QStringLiteral("INSERT INTO T (ID, V, N, D, I) VALUES (?, ?, ?, ?, ?)"));
        const QList<QVariantList> rows = {
            {1, QStringLiteral("A"), 1, QDate(2012, 1, 2), 7},
            {2, QVariant(), QVariant(), QVariant(), QVariant()},
            {3, QStringLiteral("ÇÃOÇÃOÇÃOÇ"), QVariant::fromValue(Money::fromScaled(-1999, 2)), QDate(2012, 12, 31),
             QStringLiteral("42")},
            {4, QStringLiteral("B"), 3, QVariant(), qint64(8)},
            {5, QStringLiteral(""), QStringLiteral("2.5"), QDate(2011, 2, 28), QVariant()},
            {6, QVariant(), 4.75, QDate(2012, 6, 1), 9},
        };
        for (const QVariantList &row : rows)
            ins.exec(row);
        // Text longer than its column is refused, and the statement goes on.
        QVERIFY_THROWS_EXCEPTION(DbError, ins.exec({7, QStringLiteral("ABCDEFGHIJK"), 1, QDate(2012, 3, 3), 1}));
        ins.exec({8, QStringLiteral("Z"), 0.5, QDate(2012, 3, 3), 10});

        const QList<QStringList> expected = {
            {"1", "A", "1.00", "2012-01-02", "7"},
            {"2", "<null>", "<null>", "<null>", "<null>"},
            {"3", "ÇÃOÇÃOÇÃOÇ", "-19.99", "2012-12-31", "42"},
            {"4", "B", "3.00", "<null>", "8"},
            {"5", "", "2.50", "2011-02-28", "<null>"},
            {"6", "<null>", "4.75", "2012-06-01", "9"},
            {"8", "Z", "0.50", "2012-03-03", "10"},
        };
        Query q(c, QStringLiteral("SELECT ID, V, N, D, I FROM T ORDER BY ID"));
        q.exec();
        for (const QStringList &want : expected) {
            QVERIFY(q.next());
            QStringList got;
            for (int i = 0; i < 5; ++i)
                got << (q.isNull(i)  ? QStringLiteral("<null>")
                            : i == 2 ? q.money(i).toString(u'.')
                            : i == 3 ? q.date(i).toString(Qt::ISODate)
                                     : q.string(i));
            QCOMPARE(got, want);
        }
        QVERIFY(!q.next());
    }

    void returningAndKeys()
    {
        Connection c;
        createProductDb(c, QStringLiteral("keys.fdb"), QStringLiteral("WIN1252"));
        // The agents' register: its trigger gives the key of a row posted with 0 or null.
        Query ins(c, QStringLiteral("INSERT INTO TCEVK_AGENTEPOLITICO (CODIGO, NOME) VALUES (?, ?) RETURNING CODIGO"));
        ins.exec({0, QStringLiteral("JOSÉ")});
        QVERIFY(ins.hasReturning());
        QCOMPARE(ins.integer(QStringLiteral("codigo")), 1);
        QCOMPARE(ins.rowsAffected(), qint64(1));
        ins.exec({QVariant(), QStringLiteral("MARIA")});
        QCOMPARE(ins.integer(0), 2);
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM TCEVK_AGENTEPOLITICO")).toInt(), 2);
    }

    void constraintNamesInErrors_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("constraint");
        QTest::newRow("primary key") << QStringLiteral("INSERT INTO TABPODER (PODER) VALUES ('1')")
                                     << QStringLiteral("PK_TABPODER");
        QTest::newRow("foreign key") << QStringLiteral("INSERT INTO DESCON (CONTA, EMPRESA) VALUES ('1', 77)")
                                     << QStringLiteral("FK_DESCON_1");
        QTest::newRow("unknown column") << QStringLiteral("SELECT NOPE FROM TABPODER")
                                        << QStringLiteral("Column unknown");
    }

    void constraintNamesInErrors()
    {
        QFETCH(QString, sql);
        QFETCH(QString, constraint);
        Connection c;
        c.open(paramsFor(QStringLiteral("keys.fdb")));
        c.execute(QStringLiteral("UPDATE OR INSERT INTO TABPODER (PODER) VALUES ('1') MATCHING (PODER)"));
        try {
            c.execute(sql);
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(constraint), qPrintable(e.message()));
            QVERIFY(e.sqlCode() < 0);
            QVERIFY(e.gdsCode() != 0);
        }
        QVERIFY(!c.inTransaction());
    }

    void transactionsSeenFromSecondAttachment()
    {
        Connection a;
        a.open(paramsFor(QStringLiteral("keys.fdb")));
        Connection b;
        b.open(paramsFor(QStringLiteral("keys.fdb")));
        const QString count = QStringLiteral("SELECT COUNT(*) FROM TCEVK_AGENTEPOLITICO WHERE NOME = ?");

        a.startTransaction();
        QVERIFY(a.inTransaction());
        a.execute(QStringLiteral("INSERT INTO TCEVK_AGENTEPOLITICO (CODIGO, NOME) VALUES (0, ?)"),
                  {QStringLiteral("ROLLED")});
        QCOMPARE(a.scalar(count, {QStringLiteral("ROLLED")}).toInt(), 1);
        QCOMPARE(b.scalar(count, {QStringLiteral("ROLLED")}).toInt(), 0);
        a.rollback();
        QVERIFY(!a.inTransaction());
        QCOMPARE(b.scalar(count, {QStringLiteral("ROLLED")}).toInt(), 0);

        a.startTransaction();
        a.execute(QStringLiteral("INSERT INTO TCEVK_AGENTEPOLITICO (CODIGO, NOME) VALUES (0, ?)"),
                  {QStringLiteral("KEPT")});
        // read committed: b sees it once a commits, within b's own open transaction
        b.startTransaction();
        QCOMPARE(b.scalar(count, {QStringLiteral("KEPT")}).toInt(), 0);
        a.commit();
        QCOMPARE(b.scalar(count, {QStringLiteral("KEPT")}).toInt(), 1);
        b.commit();

        // Without an explicit transaction every statement commits on its own.
        a.execute(QStringLiteral("INSERT INTO TCEVK_AGENTEPOLITICO (CODIGO, NOME) VALUES (0, ?)"),
                  {QStringLiteral("AUTO")});
        QCOMPARE(b.scalar(count, {QStringLiteral("AUTO")}).toInt(), 1);
    }

    // A read snapshot: its SELECTs do not see what another attachment commits
    // meanwhile; a write of the snapshot's connection, and its explicit
    // transaction, go beside it and see what is committed.
    void readSnapshot()
    {
        Connection a;
        a.open(paramsFor(QStringLiteral("keys.fdb")));
        Connection b;
        b.open(paramsFor(QStringLiteral("keys.fdb")));
        const QString count = QStringLiteral("SELECT COUNT(*) FROM TCEVK_AGENTEPOLITICO WHERE NOME = ?");
        const QString insert = QStringLiteral("INSERT INTO TCEVK_AGENTEPOLITICO (CODIGO, NOME) VALUES (0, ?)");

        a.startSnapshot();
        QVERIFY(a.inSnapshot());
        QCOMPARE(a.scalar(count, {QStringLiteral("OTHER")}).toInt(), 0);
        b.execute(insert, {QStringLiteral("OTHER")});
        QCOMPARE(a.scalar(count, {QStringLiteral("OTHER")}).toInt(), 0);
        // its own writes commit on their own, outside the snapshot
        a.execute(insert, {QStringLiteral("OWN")});
        QCOMPARE(b.scalar(count, {QStringLiteral("OWN")}).toInt(), 1);
        QCOMPARE(a.scalar(count, {QStringLiteral("OWN")}).toInt(), 0);
        // the explicit transaction reads what is committed
        a.startTransaction();
        QCOMPARE(a.scalar(count, {QStringLiteral("OTHER")}).toInt(), 1);
        a.commit();
        QCOMPARE(a.scalar(count, {QStringLiteral("OTHER")}).toInt(), 0);
        // a cursor still open on it is closed with it
        Query open(a, QStringLiteral("SELECT CODIGO FROM TCEVK_AGENTEPOLITICO"));
        open.exec();
        QVERIFY(open.next());
        a.endSnapshot();
        QVERIFY(!a.inSnapshot());
        QVERIFY(!open.isActive());
        QCOMPARE(a.scalar(count, {QStringLiteral("OTHER")}).toInt(), 1);
        a.execute(QStringLiteral("DELETE FROM TCEVK_AGENTEPOLITICO WHERE NOME IN ('OTHER', 'OWN')"));
    }

    void closingReleasesOpenWork()
    {
        Connection c;
        c.open(paramsFor(QStringLiteral("keys.fdb")));
        Query q(c, QStringLiteral("SELECT CODIGO FROM TCEVK_AGENTEPOLITICO"));
        q.exec();
        QVERIFY(q.next());
        c.startTransaction();
        c.execute(QStringLiteral("INSERT INTO TCEVK_AGENTEPOLITICO (CODIGO, NOME) VALUES (0, ?)"),
                  {QStringLiteral("LOST")});
        Query open(c, QStringLiteral("SELECT CODIGO FROM TCEVK_AGENTEPOLITICO"));
        open.exec();
        QVERIFY(open.next());
        c.close(); // rolls back and releases both cursors
        QVERIFY(!q.isActive());
        QVERIFY(!open.isActive());
        QVERIFY(!c.isOpen());
        QVERIFY_THROWS_EXCEPTION(DbError, q.exec());

        c.open(paramsFor(QStringLiteral("keys.fdb")));
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM TCEVK_AGENTEPOLITICO WHERE NOME = 'LOST'")).toInt(), 0);
        // committing the explicit transaction ends the cursors opened in it
        c.startTransaction();
        Query inTx(c, QStringLiteral("SELECT CODIGO FROM TCEVK_AGENTEPOLITICO"));
        inTx.exec();
        QVERIFY(inTx.next());
        c.commit();
        QVERIFY(!inTx.isActive());
        QVERIFY(!inTx.next());
    }

    void badConnections_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("nothere/DRUX2012.FDB"))
                                      << QStringLiteral("SYSDBA") << QStringLiteral("DRUX2012.FDB");
        QTest::newRow("not a database") << m_dir.filePath(QStringLiteral("junk.fdb")) << QStringLiteral("SYSDBA")
                                        << QStringLiteral("junk.fdb");
        QTest::newRow("unreachable host")
            << QStringLiteral("127.0.0.1/1:/x/DRUX2012.FDB") << QStringLiteral("SYSDBA") << QStringLiteral("127.0.0.1");
    }

    void badConnections()
    {
        QFETCH(QString, database);
        QFETCH(QString, user);
        QFETCH(QString, expected);
        QFile junk(m_dir.filePath(QStringLiteral("junk.fdb")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
        junk.close();

        ConnectParams p;
        p.database = database;
        p.user = user;
        p.connectTimeoutSeconds = 3;
        Connection c;
        QElapsedTimer t;
        t.start();
        try {
            c.open(p);
            QFAIL("opened");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(expected, Qt::CaseInsensitive), qPrintable(e.message()));
        }
        QVERIFY(t.elapsed() < 10000);
        QVERIFY(!c.isOpen());
        QVERIFY_THROWS_EXCEPTION(DbError, c.execute(QStringLiteral("SELECT 1 FROM RDB$DATABASE")));
    }

    // A statement of minutes stopped from another thread ends within a
    // second as a cancel, and the connection serves the next statement.
    void cancelFromAnotherThread()
    {
        Connection c;
        c.open(paramsFor(QStringLiteral("keys.fdb")));
        c.cancelOperation(); // nothing runs: harmless once cleared
        c.clearCancel();
        QCOMPARE(c.scalar(QStringLiteral("SELECT 1 FROM RDB$DATABASE")).toInt(), 1);

        QElapsedTimer t;
        std::thread canceller([&] {
            QThread::msleep(500);
            t.start();
            c.cancelOperation();
        });
        bool cancelled = false;
        try {
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS a, RDB$FIELDS b, RDB$FIELDS c, RDB$FIELDS d"));
        } catch (const DbError &e) {
            cancelled = e.isCancelled();
        }
        canceller.join();
        QVERIFY(cancelled);
        QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
        c.clearCancel();
        QCOMPARE(c.scalar(QStringLiteral("SELECT 2 FROM RDB$DATABASE")).toInt(), 2);
    }

    void parameterMismatchIsAnError()
    {
        Connection c;
        c.open(paramsFor(QStringLiteral("keys.fdb")));
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 c.execute(QStringLiteral("SELECT 1 FROM TCEVK_AGENTEPOLITICO WHERE CODIGO = ?"), {}));
        QVERIFY(!c.inTransaction());
    }
};

QTEST_GUILESS_MAIN(TstDatabase)
#include "tst_database.moc"
