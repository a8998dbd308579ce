// The monthly-run benchmark on a database it cannot open: the error on the
// console and a non-zero status, never an abort.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the built monthly-run benchmark as a separate process against a database file it cannot
// open.
class TestBenchMonthlyRun : public QObject {
    Q_OBJECT
private slots:
    void badDatabaseFile_data();
    void badDatabaseFile();
};

void TestBenchMonthlyRun::badDatabaseFile_data()
{
    // QByteArray() and "" are both empty, so the test uses the data tag, not the contents, to tell
    // "missing" from "empty".
    QTest::addColumn<QByteArray>("contents"); // empty: no file at all
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("junk") << QByteArray("this is not a database\n").repeated(200);
    QTest::newRow("empty") << QByteArray(""); // written, zero bytes
}

void TestBenchMonthlyRun::badDatabaseFile()
{
    QFETCH(QByteArray, contents);
    // The benchmark is looked for in ../bench beside the test program; the test is skipped when it
    // is not built.
    const QString program =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bench/bench_monthly_run"));
    if (!QFileInfo(program).isExecutable())
        QSKIP("the benchmark is not built beside the tests");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The database path sits inside an ARQ2012 folder, which must exist before the file is
    // written.
    QDir(dir.path()).mkpath(QStringLiteral("ARQ2012"));
    const QString db = dir.filePath(QStringLiteral("ARQ2012/DRUX2012.FDB"));
    // Every row except "missing" writes the file, including the zero-byte "empty" row.
    if (QTest::currentDataTag() != QByteArray("missing")) {
        QFile f(db);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }

    QProcess p;
    p.start(program,
            {QStringLiteral("--db"), db, QStringLiteral("--month"), QStringLiteral("3"), QStringLiteral("--entity"),
             QStringLiteral("1"), QStringLiteral("--folder"), dir.filePath(QStringLiteral("out")),
             QStringLiteral("--once")});
    QVERIFY(p.waitForFinished(60000));
    // A normal exit shows the process ended by itself and was not stopped by a signal; then the
    // status must be exactly 1.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit); // no SIGABRT
    QCOMPARE(p.exitCode(), 1);
    const QByteArray err = p.readAllStandardError();
    // The console error must carry the program's name as its prefix.
    QVERIFY2(err.contains("bench_monthly_run: "), err.constData());
}

QTEST_GUILESS_MAIN(TestBenchMonthlyRun)
#include "tst_benchmonthlyrun.moc"
