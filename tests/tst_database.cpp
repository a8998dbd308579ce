// The Firebird layer against throw-away databases of the embedded engine.
#include "cp1252.h"
#include "database.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

using namespace divuv;
using namespace divuv::db;

// Each test works on database files in m_dir, shared by all slots. keys.fdb made by
// returningAndKeys is reopened by the later tests, which rely on QtTest running slots in declared
// order.
class TstDatabase : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    ConnectParams paramsFor(const QString &file) const
    {
        // Only the file is set; every other connection parameter keeps its default.
        ConnectParams p;
        p.database = m_dir.filePath(file);
        return p;
    }

    // A fresh database with one table of every type the programs read.
    void createTypesDb(Connection &c, const QString &file, const QString &charset)
    {
        // Creates the file in the given charset, then the tables. REG's trigger takes its key from
        // GEN_REG whenever CODIGO is null or 0.
        c.createDatabase(paramsFor(file), charset);
        c.executeScript(QStringLiteral(R"(
            CREATE TABLE T (
                ID INTEGER NOT NULL,
                VC VARCHAR(40),
                CH CHAR(5),
                SM SMALLINT,
                BI BIGINT,
                N2 NUMERIC(14,2),
                N4 NUMERIC(9,4),
                DP DOUBLE PRECISION,
                FL FLOAT,
                DT DATE,
                TM TIME,
                TS TIMESTAMP,
                BL BLOB SUB_TYPE TEXT,
                BO BOOLEAN,
                CONSTRAINT PK_T PRIMARY KEY (ID));
            CREATE TABLE CHILD (ID INTEGER NOT NULL, T_ID INTEGER,
                CONSTRAINT PK_CHILD PRIMARY KEY (ID),
                CONSTRAINT FK_CHILD_1 FOREIGN KEY (T_ID) REFERENCES T (ID));
            CREATE GENERATOR GEN_REG;
            CREATE TABLE REG (CODIGO INTEGER NOT NULL, NOME VARCHAR(60),
                CONSTRAINT PK_REG PRIMARY KEY (CODIGO));
            SET TERM ^ ;
            CREATE TRIGGER REG_BI FOR REG BEFORE INSERT AS
            BEGIN
              IF (NEW.CODIGO IS NULL OR NEW.CODIGO = 0) THEN
                NEW.CODIGO = GEN_ID(GEN_REG, 1); /* the database gives the key */
            END^
            SET TERM ; ^
        )"));
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void roundTrip_data()
    {
        // Each case runs once per charset, so the CP1252-bytes check below covers both NONE and
        // WIN1252.
        QTest::addColumn<QString>("charset");
        QTest::newRow("NONE") << QStringLiteral("NONE");
        QTest::newRow("WIN1252") << QStringLiteral("WIN1252");
    }

    void roundTrip()
    {
        QFETCH(QString, charset);
        Connection c;
        createTypesDb(c, QStringLiteral("types_%1.fdb").arg(charset), charset);

        // Accented letters, an en dash and a euro sign, all in CP1252, and one CJK character
        // outside it.
        const QString texts[] = {QStringLiteral("MARÇO"), QStringLiteral("CONCEIÇÃO"), QStringLiteral("a – b"),
                                 QStringLiteral("€ 10"), QStringLiteral("x\u4E2Dy")};
        // Row 1's blob is far longer than any VARCHAR, and "fim" at the end shows nothing was cut.
        const QString bigBlob = QString(40000, QChar(u'Ç')) + QStringLiteral("fim");
        const QDate day(2012, 3, 31);
        const QDateTime stamp(QDate(2012, 12, 31), QTime(23, 59, 58, 123));
        int id = 0;
        for (const QString &t : texts) {
            ++id;
            // 9007199254740993 is 2^53 + 1, which no double holds, so reading it back exactly
            // proves it stayed an integer. BO is true for even ids 2 and 4.
            c.execute(QStringLiteral("INSERT INTO T (ID, VC, CH, SM, BI, N2, N4, DP, FL, DT, TM, TS, BL, BO) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {id, t, QStringLiteral("AB"), -7, qint64(9007199254740993LL), 1234567.89, -0.0125, 10.125,
                       1.5, day, QTime(13, 14, 15, 160), stamp, id == 1 ? bigBlob : t, id % 2 == 0});
        }
        // A row of nulls.
        c.execute(QStringLiteral("INSERT INTO T (ID) VALUES (?)"), {99});
        // No row 98 exists; this only checks that a null parameter binds.
        c.execute(QStringLiteral("UPDATE T SET VC = ? WHERE ID = ?"), {QVariant(), 98}); // touches nothing

        Query q(c, QStringLiteral("SELECT id, vc, ch, sm, bi, n2, n4, dp, fl, dt, tm, ts, bl, bo FROM T ORDER BY ID"));
        q.exec();
        for (int i = 0; i < 5; ++i) {
            QVERIFY(q.next());
            // The expected text is the input passed through CP1252, with unmapped characters
            // turned into '?'.
            const QString expected = fromCp1252(toCp1252(texts[i])); // outside CP1252 -> '?'
            // Looked up as "Vc" while the select says vc, so the name lookup ignores case.
            QCOMPARE(q.value(QStringLiteral("Vc")).toString(), expected);
            // CHAR(5) pads "AB" with three spaces.
            QCOMPARE(q.string(2), QStringLiteral("AB   "));
            QCOMPARE(q.value(3).toInt(), -7);
            QCOMPARE(q.value(4).toLongLong(), 9007199254740993LL);
            QCOMPARE(q.value(5).toDouble(), 1234567.89);
            QCOMPARE(q.value(6).toDouble(), -0.0125);
            QCOMPARE(q.number(QStringLiteral("DP")), 10.125);
            QCOMPARE(q.number(8), 1.5);
            QCOMPARE(q.date(9), day);
            QCOMPARE(q.value(10).toTime(), QTime(13, 14, 15, 160));
            QCOMPARE(q.value(11).toDateTime(), stamp);
            QCOMPARE(q.value(12).toString(), i == 0 ? bigBlob : expected);
            QCOMPARE(q.value(13).toBool(), (i + 1) % 2 == 0);
        }
        QCOMPARE(fromCp1252(toCp1252(texts[4])), QStringLiteral("x?y"));
        QVERIFY(q.next());
        QCOMPARE(q.integer(0), 99);
        // Every column but ID of row 99 is null, and the loop names the column that is not.
        for (int col = 1; col < q.columnCount(); ++col) {
            QVERIFY2(q.isNull(col), qPrintable(q.columnName(col)));
            QVERIFY(q.value(col).isNull());
        }
        // Typed readers on null give an empty string and 0.0.
        QCOMPARE(q.string(1), QString());
        QCOMPARE(q.number(5), 0.0);
        QVERIFY(!q.next());
        QVERIFY(!q.isActive());

        // The bytes stored are CP1252, whatever the database's charset.
        const QVariant len = c.scalar(QStringLiteral("SELECT OCTET_LENGTH(VC) FROM T WHERE ID = 1"));
        // "MARÇO" is 5 characters and 5 CP1252 bytes; the Ç alone would make it 6 bytes in UTF-8.
        QCOMPARE(len.toInt(), 5);

        // A typed apostrophe is a value, never SQL.
        c.execute(QStringLiteral("INSERT INTO T (ID, VC) VALUES (?, ?)"), {100, QStringLiteral("SANT'ANA'); DROP TABLE T; --")});
        QCOMPARE(c.scalar(QStringLiteral("SELECT VC FROM T WHERE VC LIKE ?"), {QStringLiteral("SANT'ANA%")}).toString(),
                 QStringLiteral("SANT'ANA'); DROP TABLE T; --"));
        // Removes rows 99 and 100, so 2 rows affected.
        QCOMPARE(c.execute(QStringLiteral("DELETE FROM T WHERE ID >= ?"), {99}), qint64(2));
    }

    void returningAndKeys()
    {
        Connection c;
        createTypesDb(c, QStringLiteral("keys.fdb"), QStringLiteral("WIN1252"));
        // Makes keys.fdb, which the later slots open. A key of 0 and then null both go to the
        // trigger: 1, then 2.
        Query ins(c, QStringLiteral("INSERT INTO REG (CODIGO, NOME) VALUES (?, ?) RETURNING CODIGO"));
        ins.exec({0, QStringLiteral("JOSÉ")});
        QVERIFY(ins.hasReturning());
        QCOMPARE(ins.integer(QStringLiteral("codigo")), 1);
        QCOMPARE(ins.rowsAffected(), qint64(1));
        ins.exec({QVariant(), QStringLiteral("MARIA")});
        QCOMPARE(ins.integer(0), 2);
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM REG")).toInt(), 2);
    }

    void constraintNamesInErrors_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("constraint");
        QTest::newRow("primary key") << QStringLiteral("INSERT INTO T (ID) VALUES (1)") << QStringLiteral("PK_T");
        QTest::newRow("foreign key") << QStringLiteral("INSERT INTO CHILD (ID, T_ID) VALUES (1, 77)")
                                     << QStringLiteral("FK_CHILD_1");
        QTest::newRow("unknown column") << QStringLiteral("SELECT NOPE FROM T") << QStringLiteral("Column unknown");
    }

    void constraintNamesInErrors()
    {
        QFETCH(QString, sql);
        QFETCH(QString, constraint);
        Connection c;
        c.open(paramsFor(QStringLiteral("keys.fdb")));
        // Ensures row 1 exists whatever ran before, so the primary-key insert always collides; the
        // foreign key names a T row 77 that never exists.
        c.execute(QStringLiteral("UPDATE OR INSERT INTO T (ID) VALUES (1) MATCHING (ID)"));
        try {
            c.execute(sql);
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(constraint), qPrintable(e.message()));
            QVERIFY(e.sqlCode() < 0);
            QVERIFY(e.gdsCode() != 0);
        }
        // A failing statement outside an explicit transaction leaves none open.
        QVERIFY(!c.inTransaction());
    }

    void transactionsSeenFromSecondAttachment()
    {
        // Two attachments to one file stand for two programs, to see what each sees of the other's
        // transactions.
        Connection a;
        a.open(paramsFor(QStringLiteral("keys.fdb")));
        Connection b;
        b.open(paramsFor(QStringLiteral("keys.fdb")));
        const QString count = QStringLiteral("SELECT COUNT(*) FROM REG WHERE NOME = ?");

        a.startTransaction();
        QVERIFY(a.inTransaction());
        a.execute(QStringLiteral("INSERT INTO REG (CODIGO, NOME) VALUES (0, ?)"), {QStringLiteral("ROLLED")});
        QCOMPARE(a.scalar(count, {QStringLiteral("ROLLED")}).toInt(), 1);
        QCOMPARE(b.scalar(count, {QStringLiteral("ROLLED")}).toInt(), 0);
        a.rollback();
        QVERIFY(!a.inTransaction());
        QCOMPARE(b.scalar(count, {QStringLiteral("ROLLED")}).toInt(), 0);

        a.startTransaction();
        a.execute(QStringLiteral("INSERT INTO REG (CODIGO, NOME) VALUES (0, ?)"), {QStringLiteral("KEPT")});
        // read committed: b sees it once a commits, within b's own open transaction
        b.startTransaction();
        QCOMPARE(b.scalar(count, {QStringLiteral("KEPT")}).toInt(), 0);
        a.commit();
        QCOMPARE(b.scalar(count, {QStringLiteral("KEPT")}).toInt(), 1);
        b.commit();

        // Without an explicit transaction every statement commits on its own.
        a.execute(QStringLiteral("INSERT INTO REG (CODIGO, NOME) VALUES (0, ?)"), {QStringLiteral("AUTO")});
        QCOMPARE(b.scalar(count, {QStringLiteral("AUTO")}).toInt(), 1);
    }

    void closingReleasesOpenWork()
    {
        Connection c;
        c.open(paramsFor(QStringLiteral("keys.fdb")));
        // Opened before the explicit transaction, so close must end a cursor of each kind.
        Query q(c, QStringLiteral("SELECT CODIGO FROM REG"));
        q.exec();
        QVERIFY(q.next());
        c.startTransaction();
        c.execute(QStringLiteral("INSERT INTO REG (CODIGO, NOME) VALUES (0, ?)"), {QStringLiteral("LOST")});
        Query open(c, QStringLiteral("SELECT CODIGO FROM REG"));
        open.exec();
        QVERIFY(open.next());
        c.close(); // rolls back and releases both cursors
        QVERIFY(!q.isActive());
        QVERIFY(!open.isActive());
        QVERIFY(!c.isOpen());
        // A query on a closed connection throws instead of running.
        QVERIFY_THROWS_EXCEPTION(DbError, q.exec());

        c.open(paramsFor(QStringLiteral("keys.fdb")));
        // The row inserted before close was rolled back.
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM REG WHERE NOME = 'LOST'")).toInt(), 0);
        // committing the explicit transaction ends the cursors opened in it
        c.startTransaction();
        Query inTx(c, QStringLiteral("SELECT CODIGO FROM REG"));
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
        QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("nothere/DRUX2012.FDB")) << QStringLiteral("SYSDBA")
                                      << QStringLiteral("DRUX2012.FDB");
        QTest::newRow("not a database") << m_dir.filePath(QStringLiteral("junk.fdb")) << QStringLiteral("SYSDBA")
                                        << QStringLiteral("junk.fdb");
        QTest::newRow("unreachable host") << QStringLiteral("127.0.0.1/1:/x/DRUX2012.FDB") << QStringLiteral("SYSDBA")
                                          << QStringLiteral("127.0.0.1");
    }

    void badConnections()
    {
        QFETCH(QString, database);
        QFETCH(QString, user);
        QFETCH(QString, expected);
        // Rewritten each run: 4096 bytes of 'x' that the engine must refuse as a database.
        QFile junk(m_dir.filePath(QStringLiteral("junk.fdb")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
        junk.close();

        ConnectParams p;
        p.database = database;
        p.user = user;
        // The host case points at port 1 on loopback. With a 3 s timeout, the attempt must fail in
        // under 10 s and name the host.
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
        // A failed open leaves the connection closed, and any use of it throws.
        QVERIFY_THROWS_EXCEPTION(DbError, c.execute(QStringLiteral("SELECT 1 FROM RDB$DATABASE")));
    }

    void parameterMismatchIsAnError()
    {
        Connection c;
        c.open(paramsFor(QStringLiteral("keys.fdb")));
        // One placeholder with no values is an error, and no transaction stays open after it.
        QVERIFY_THROWS_EXCEPTION(DbError, c.execute(QStringLiteral("SELECT 1 FROM REG WHERE CODIGO = ?"), {}));
        QVERIFY(!c.inTransaction());
    }
};

// A test main without a GUI application, since only the database layer is exercised.
QTEST_GUILESS_MAIN(TstDatabase)
#include "tst_database.moc"
