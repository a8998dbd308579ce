// The frame of one file apart from the monthly run (status code, rows, error
// rows, cancel, failed writes), the plain-file loop over a query and a row
// mapper, and the period condition of the file queries.

#include "apperror.h"
#include "courtfile.h"
#include "errorlist.h"
#include "fileframe.h"
#include "filequery.h"

#include "courtfilefixture.h"

#include <QBuffer>
#include <QtTest>

using namespace divuv;

namespace {

// Builds once, on first call, a single-field layout with field N three characters wide, shared by
// the write tests; writing N = 1 gives "1  \r\n", the value padded to width and ended with CR LF.
const RecordLayout &lineLayout()
{
    static const RecordLayout layout(QStringLiteral("line"), {Field::value(QStringLiteral("N"), 3)});
    return layout;
}

} // namespace

// Each slot with a _data twin reads its rows through QFETCH; the twin adds the columns and named
// rows.
class TstFileFrame : public QObject {
    Q_OBJECT

private slots:
    void statusCode_data();
    void statusCode();
    void errorRowsAndCancel();
    void failedWrite();
    void diskFull();
    void writeRows_data();
    void writeRows();
    void period_data();
    void period();
};

void TstFileFrame::statusCode_data()
{
    // Steps are tokens separated by spaces; any token other than f, e or s0 goes through toInt
    // into rowsFound, so "0" and "2" are counts.
    QTest::addColumn<QString>("steps"); // f: rowFound, n: rowsFound(n), e: erro, s0: setStatus("0")
    QTest::addColumn<QString>("status");
    // The table expects "3" when no row is seen, even after an error or a count of zero, "1" once
    // a row is seen or counted, and "0" for a row with an error or a forced status.
    QTest::newRow("nothing found") << ""
                                   << "3";
    QTest::newRow("a row") << "f"
                           << "1";
    QTest::newRow("a row with an error") << "f e"
                                         << "0";
    QTest::newRow("an error but no row") << "e"
                                         << "3";
    QTest::newRow("the query counted none") << "0"
                                            << "3";
    QTest::newRow("the query counted two") << "2"
                                           << "1";
    QTest::newRow("forced") << "s0"
                            << "0";
}

void TstFileFrame::statusCode()
{
    QFETCH(QString, steps);
    QFETCH(QString, status);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    FileFrame frame(&buffer, QStringLiteral("x.txt"));
    int dataFound = 0;
    frame.onDataFound = [&] { ++dataFound; };
    // SkipEmptyParts keeps the empty steps string from yielding one empty token, which toInt would
    // turn into 0 and so a rowsFound(0) call.
    for (const QString &step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("f"))
            frame.rowFound();
        else if (step == QLatin1String("e"))
            frame.erro(1, QStringLiteral("T"), QStringLiteral("1"), QStringLiteral("E"), QStringLiteral("S"));
        else if (step == QLatin1String("s0"))
            frame.setStatus(QStringLiteral("0"));
        else
            frame.rowsFound(step.toInt());
    }
    QCOMPARE(frame.finalStatus(), status);
    // The data callback is expected once when the frame saw any row and never otherwise.
    QCOMPARE(dataFound, frame.anyRow() ? 1 : 0);
}

void TstFileFrame::errorRowsAndCancel()
{
    QTemporaryDir dir;
    ErrorList errors;
    errors.setFileName(dir.filePath(QStringLiteral("LOG_ERROS.XML")));
    // The frame holds a pointer to this flag, so setting it later is seen by cancelRequested.
    std::atomic<bool> cancel = false;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // With a list attached, erro puts its row in the list as well as counting it for the status.
    FileFrame frame(&buffer, QStringLiteral("x.txt"), &errors, &cancel);
    frame.erro(7, QStringLiteral("CONTA"), QStringLiteral("1"), QStringLiteral("E"), QStringLiteral("S"));
    QCOMPARE(errors.count(), 1);
    QVERIFY(!frame.cancelRequested());
    cancel = true;
    QVERIFY(frame.cancelRequested());
    // without a list or a flag: the status still counts the error, no cancel
    FileFrame bare(&buffer, QStringLiteral("y.txt"));
    bare.rowFound();
    bare.erro(7, QStringLiteral("CONTA"), QStringLiteral("1"), QStringLiteral("E"), QStringLiteral("S"));
    QCOMPARE(bare.finalStatus(), QStringLiteral("0"));
    QVERIFY(!bare.cancelRequested());
}

void TstFileFrame::failedWrite()
{
    QBuffer closed; // never opened
    FileFrame frame(&closed, QStringLiteral("001234032012Acao.txt"));
    try {
        // Writing to a device that is not open must raise AppError naming the file the frame was
        // given, not the device.
        frame.write(lineLayout(), {{QStringLiteral("N"), 1}});
        QFAIL("no error");
    } catch (const AppError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Erro ao gravar o arquivo 001234032012Acao.txt")),
                 qPrintable(e.message()));
    }
}

// A full disk: /dev/full refuses every write, even root's; the reason is the
// system's, in Portuguese.
void TstFileFrame::diskFull()
{
    // Unbuffered sends each write straight to /dev/full, so the failure comes from the frame's own
    // write and not from a later flush.
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        QSKIP("no /dev/full here");
    FileFrame frame(&full, QStringLiteral("001234032012Acao.txt"));
    try {
        frame.write(lineLayout(), {{QStringLiteral("N"), 1}});
        QFAIL("no error");
    } catch (const AppError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Erro ao gravar o arquivo 001234032012Acao.txt: ")),
                 qPrintable(e.message()));
        QVERIFY2(e.message().endsWith(QStringLiteral("disco cheio")), qPrintable(e.message()));
    }
}

void TstFileFrame::writeRows_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("skip"); // the row the mapper leaves out; 0: none
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("done");
    QTest::addColumn<QString>("status");

    // Three rows N = 1, 2, 3 from the one-row system table, joined with UNION ALL so none is
    // merged away.
    const QString three = QStringLiteral("SELECT 1 AS N FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE "
                                         "UNION ALL SELECT 3 FROM RDB$DATABASE");
    QTest::newRow("every row") << three << 0 << QByteArray("1  \r\n2  \r\n3  \r\n") << 3 << "1";
    // The mapper returns false for N = 2, so its bytes are missing, yet rowsDone, the rows seen
    // and the progress calls all stay at 3: they count rows read, not rows written.
    QTest::newRow("a row left out still counts") << three << 2 << QByteArray("1  \r\n3  \r\n") << 3 << "1";
    // WHERE 1 = 0 yields no row: no bytes, nothing done, status "3".
    QTest::newRow("no row") << QStringLiteral("SELECT 1 AS N FROM RDB$DATABASE WHERE 1 = 0") << 0 << QByteArray() << 0
                            << "3";
}

void TstFileFrame::writeRows()
{
    QFETCH(QString, sql);
    QFETCH(int, skip);
    QFETCH(QByteArray, bytes);
    QFETCH(int, done);
    QFETCH(QString, status);

    // The fixture supplies the database that writeRows runs the query on.
    test::CourtFileFixture fx;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    FileFrame frame(&buffer, QStringLiteral("x.txt"));
    QList<int> progress;
    frame.onProgress = [&](int position) { progress << position; };
    QList<int> seen;
    // The mapper records every row it sees and returns whether to write it.
    divuv::writeRows(frame, fx.db(), BoundSql(sql), lineLayout(), [&](RecordValues &row) {
        seen << row.value(QStringLiteral("N")).toInt();
        return row.value(QStringLiteral("N")).toInt() != skip;
    });
    QCOMPARE(buffer.data(), bytes);
    QCOMPARE(frame.rowsDone(), done);
    QCOMPARE(seen.size(), done);
    // Progress is reported once per row read.
    QCOMPARE(progress.size(), done);
    QCOMPARE(frame.finalStatus(), status);
}

void TstFileFrame::period_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("clause");
    QTest::addColumn<QString>("sql");

    // The enums travel through the int columns and are cast back to Period and Clause in the slot.
    const int month = int(Period::Month), ref = int(Period::ReferenceDate);
    const int andC = int(Clause::And), where = int(Clause::Where);
    QTest::newRow("the month") << 3 << month << andC << " AND (A.DATAE >= ? AND A.DATAE <= ?) ";
    QTest::newRow("the month, in January too") << 1 << month << andC << " AND (A.DATAE >= ? AND A.DATAE <= ?) ";
    QTest::newRow("a reference date") << 3 << ref << andC << " AND (A.DATAE >= ? AND A.DATAE <= ?) ";
    // In January a reference-date condition is empty, while the Month kind still gives the month's
    // range.
    QTest::newRow("a reference date in January: none") << 1 << ref << andC << "";
    // Clause::Where opens the conditions with WHERE instead of AND.
    QTest::newRow("opening the conditions") << 2 << ref << where << " WHERE (A.DATAE >= ? AND A.DATAE <= ?) ";
    QTest::newRow("opening nothing in January") << 1 << ref << where << "";
}

void TstFileFrame::period()
{
    QFETCH(int, month);
    QFETCH(int, kind);
    QFETCH(int, clause);
    QFETCH(QString, sql);

    // period() reads the month and the first and last dates set here, taken from monthPeriod for
    // 2012.
    RunState run;
    run.params.mes = month;
    const MonthPeriod p = monthPeriod(2012, month);
    run.dtIni = p.first;
    run.dtFim = p.last;
    const BoundSql f = run.period(QStringLiteral("A.DATAE"), Period(kind), Clause(clause));
    QCOMPARE(f.sql, sql);
    // The bound values are the first and last day in that order, and none when the SQL is empty.
    QCOMPARE(f.values, sql.isEmpty() ? QVariantList() : QVariantList({p.first, p.last}));
    // 2012 is a leap year, so February ends on the 29th.
    QCOMPARE(monthPeriod(2012, 2).last, QDate(2012, 2, 29));
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TstFileFrame)
#include "tst_fileframe.moc"
