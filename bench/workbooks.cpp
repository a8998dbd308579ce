// The three annual lists of the exercise and the month's court spreadsheet
// written as .xlsx files, timed per workbook; then the query of each alone
// (every row fetched and decoded), and the ratio of the two.
//
//   bench_workbooks --db /path/ARQ2012/DRUX2012.FDB --entity 1 --month 3 --folder /tmp/out
//                   [--product DIR] [--user U --password P] [--repeat N | --once] [--only NAME]
//
// Files in the folder: "Anuais.xlsx", "Anuais_II.xlsx", "Anuais_III.xlsx"
// (1 January to 31 December of the exercise) and "Planilha.xlsx" (the month,
// the entity). Nothing is written to the database.
//
// Each workbook's times are the best of N passes (default 3; --once: one);
// --only runs the named workbook alone ("Anuais_III"; may be repeated).
// Output: one line per workbook (rows, seconds, seconds of the query alone,
// ratio; the peak memory of the workbook's passes and of its query's alone),
// then the same pair and ratio in processor time of the whole process (the
// engine included): on a busy machine the workbook's own thread gets no core
// of its own, and the processor time shows what the workbook costs beyond its
// query whatever the machine's load. The last line: the whole run's time and
// peak memory.

#include "annualcommitmentlist.h"
#include "annualexpenselist.h"
#include "annualrevenuelist.h"
#include "benchmemory.h"
#include "courtspreadsheet.h"
#include "database.h"
#include "dbgen.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>

using namespace divuv;
using namespace divuv::bench;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QString dbFile, product, folder;
    QStringList only;
    int month = 0;
    qint64 entity = -1;
    int repeat = 3;
    db::ConnectParams cp;
    cp.user = dbgen::DatabaseUser;
    cp.password = dbgen::DatabasePassword;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("--once")) {
            repeat = 1;
        } else if (a == QLatin1String("--repeat")) {
            repeat = qMax(1, next.toInt()), ++i;
        } else if (a == QLatin1String("--only")) {
            only.append(next), ++i;
        } else if (a == QLatin1String("--db")) {
            dbFile = next, ++i;
        } else if (a == QLatin1String("--product")) {
            product = next, ++i;
        } else if (a == QLatin1String("--folder")) {
            folder = next, ++i;
        } else if (a == QLatin1String("--entity")) {
            entity = next.toLongLong(), ++i;
        } else if (a == QLatin1String("--month")) {
            month = next.toInt(), ++i;
        } else if (a == QLatin1String("--user")) {
            cp.user = next, ++i;
        } else if (a == QLatin1String("--password")) {
            cp.password = next, ++i;
        }
    }
    if (dbFile.isEmpty() || folder.isEmpty() || month < 1 || month > 12) {
        std::fprintf(stderr,
                     "usage: bench_workbooks --db FILE --entity E --month 1-12 --folder DIR [--product DIR] "
                     "[--user U --password P] [--repeat N | --once] [--only NAME]\n");
        return 2;
    }
    if (product.isEmpty())
        product = QFileInfo(QFileInfo(dbFile).absolutePath()).absolutePath();
    qputenv("DIVUV_PROGRAM_DIR", QFile::encodeName(QDir(product).absolutePath()));
    QDir().mkpath(folder);

    db::Connection conn;
    cp.database = dbFile;
    conn.open(cp);
    const int year = conn.scalar(QStringLiteral("SELECT FIRST 1 MEXER FROM CADCLI")).toInt();

    auto commitments = std::make_unique<AnnualCommitmentList>();
    commitments->start = QDate(year, 1, 1);
    commitments->end = QDate(year, 12, 31);
    auto revenue = std::make_unique<AnnualRevenueList>();
    revenue->start = commitments->start;
    revenue->end = commitments->end;
    auto expense = std::make_unique<AnnualExpenseList>();
    expense->start = commitments->start;
    expense->end = commitments->end;
    auto court = std::make_unique<CourtSpreadsheet>();
    CourtSpreadsheet::period(month, year, {}, {}, &court->start, &court->end);
    if (entity >= 0)
        court->entity = entity;

    const QList<std::pair<const char *, const WorkbookExport *>> exports = {{"Anuais", commitments.get()},
                                                                            {"Anuais_II", revenue.get()},
                                                                            {"Anuais_III", expense.get()},
                                                                            {"Planilha", court.get()}};

    std::printf("%-12s %9s %9s %9s %7s %9s %9s %9s %9s %7s\n", "workbook", "rows", "seconds", "queries", "ratio",
                "peak MB", "q peak", "cpu", "cpu q", "ratio");
    double total = 0;
    long peakAll = peakRssKb();
    for (const auto &[name, e] : exports) {
        if (!only.isEmpty() && !only.contains(QLatin1String(name)))
            continue;
        double best = -1, bestQueries = -1, bestCpu = -1, bestCpuQueries = -1;
        qint64 rows = 0;
        long peak = 0, peakQueries = 0;
        for (int pass = 0; pass < repeat; ++pass) {
            resetPeak();
            QElapsedTimer t;
            double cpu = cpuSeconds();
            t.start();
            const QString path = QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".xlsx"));
            const WorkbookRun run = e->write(conn, path);
            if (!run.ok && !run.empty) {
                std::fprintf(stderr, "%s: %s\n", name, qPrintable(run.error));
                return 1;
            }
            const double s = t.nsecsElapsed() / 1e9;
            const double c = cpuSeconds() - cpu;
            rows = run.records;
            peak = qMax(peak, peakRssKb());
            resetPeak();
            cpu = cpuSeconds();
            t.restart();
            (void)e->readAll(conn);
            const double q = t.nsecsElapsed() / 1e9;
            const double cq = cpuSeconds() - cpu;
            peakQueries = qMax(peakQueries, peakRssKb());
            bestCpu = bestCpu < 0 ? c : qMin(bestCpu, c);
            bestCpuQueries = bestCpuQueries < 0 ? cq : qMin(bestCpuQueries, cq);
            best = best < 0 ? s : qMin(best, s);
            bestQueries = bestQueries < 0 ? q : qMin(bestQueries, q);
        }
        total += best;
        peakAll = qMax(peakAll, qMax(peak, peakQueries));
        std::printf("%-12s %9lld %9.3f %9.3f %7.2f %9.1f %9.1f %9.3f %9.3f %7.2f\n", name, static_cast<long long>(rows),
                    best, bestQueries, bestQueries > 0 ? best / bestQueries : 0.0, peak / 1024.0, peakQueries / 1024.0,
                    bestCpu, bestCpuQueries, bestCpuQueries > 0 ? bestCpu / bestCpuQueries : 0.0);
        std::fflush(stdout);
    }
    std::printf("total %.3f s, peak memory %.1f MB\n", total, qMax(peakAll, peakRssKb()) / 1024.0);
    conn.close();
    return 0;
}
