// Fetches every row of the journal (CONDIA) through our Firebird layer, decoding
// every column, and prints rows per second and memory; then times the same
// SELECT through isql-fb (output to /dev/null) as the reference.
//
//   bench_fetch_journal --db /path/DRUX2012.FDB [--sql "SELECT ..."] [--user SYSDBA] [--password masterkey]

#include "benchmemory.h"
#include "database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <QTextStream>

#include <cstdio>

using namespace divuv::bench;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QString db;
    QString sql = QStringLiteral("SELECT * FROM CONDIA");
    divuv::db::ConnectParams p;
    const QStringList args = app.arguments();
    // Arguments are read in pairs, so a last flag without a value is ignored and an unknown pair
    // is skipped. User and password stay at ConnectParams' defaults unless given.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--db"))
            db = args[i + 1];
        else if (args[i] == QLatin1String("--sql"))
            sql = args[i + 1];
        else if (args[i] == QLatin1String("--user"))
            p.user = args[i + 1];
        else if (args[i] == QLatin1String("--password"))
            p.password = args[i + 1];
    }
    if (db.isEmpty()) {
        std::fprintf(stderr, "usage: bench_fetch_journal --db FILE [--sql SELECT] [--user U] [--password P]\n");
        return 2;
    }
    p.database = db;

    qint64 rows = 0;
    qint64 chars = 0;
    long rssAtTenth = 0;
    double ours = 0;
    try {
        divuv::db::Connection c;
        c.open(p);
        // The COUNT wraps the SELECT as a derived table and runs before the timer starts. Its
        // result serves only to find the tenth of the rows.
        const qint64 total =
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM (") + sql + QStringLiteral(")")).toLongLong();
        QElapsedTimer t;
        t.start();
        divuv::db::Query q(c, sql);
        q.exec();
        const int n = q.columnCount();
        while (q.next()) {
            for (int i = 0; i < n; ++i) {
                const QVariant v = q.value(i);
                // Text values count their length; every other value counts 1.
                chars += v.typeId() == QMetaType::QString ? v.toString().size() : 1;
            }
            // Memory is sampled once, when the count reaches total/10. With fewer than 10 rows
            // total/10 is 0, which the incremented count never equals, so the sample stays 0.
            if (++rows == total / 10)
                rssAtTenth = currentRssKb();
        }
        // The time covers the query's prepare, execution and fetch, but not the connection's
        // opening or the COUNT.
        ours = t.elapsed() / 1000.0;
        c.close();
    } catch (const divuv::db::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    std::printf("our layer : %lld rows in %.2f s = %.0f rows/s (%lld values/chars read)\n", rows, ours,
                ours > 0 ? rows / ours : 0.0, chars);
    std::printf("memory    : %ld KB resident after 10%% of rows, %ld KB at the end, peak %ld KB\n", rssAtTenth,
                currentRssKb(), peakRssKb());

    // The reference: isql-fb runs the same SELECT, writing its output to /dev/null.
    QTemporaryFile script;
    if (!script.open())
        return 1;
    // isql-fb reads the script through -i: headings off, then the SELECT ended by a semicolon.
    QTextStream(&script) << "SET HEADING OFF;\n" << sql << ";\n";
    script.close();
    // This timer also counts starting the isql-fb process.
    QElapsedTimer t;
    t.start();
    QProcess isql;
    isql.setStandardOutputFile(QProcess::nullDevice());
    // The client runs with the WIN1252 character set and the same user, password and database
    // file.
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("WIN1252"), QStringLiteral("-user"), p.user,
                QStringLiteral("-password"), p.password, QStringLiteral("-i"), script.fileName(), db});
    // Waits with no time limit. A start failure or a non-zero exit prints isql-fb's error output
    // and ends with 1.
    if (!isql.waitForFinished(-1) || isql.exitCode() != 0) {
        std::fprintf(stderr, "isql-fb failed: %s\n", isql.readAllStandardError().constData());
        return 1;
    }
    const double ref = t.elapsed() / 1000.0;
    std::printf("isql-fb   : %.2f s\n", ref);
    // Below 1 means our layer was faster than isql-fb; 0 is printed when isql-fb took no
    // measurable time.
    std::printf("ratio     : %.2fx of isql-fb (target <= 1.30x)\n", ref > 0 ? ours / ref : 0.0);
    return 0;
}
