// Every report of the annex table (annextable.h: each annex, and each
// variant, option or kind its window offers, the LC 101 statements and the
// regional reports), computed, laid out and written as a PDF without a
// window, timed per report; then its builder alone (its statements, every row
// fetched and decoded, the sums it makes in memory and the report's bands,
// not laid out), and the ratio of the two.
//
//   bench_annexes --db /path/ARQ2012/DRUX2012.FDB --month 3 --entity 1 --folder /tmp/out
//                 [--product DIR] [--user U --password P] [--repeat N | --once]
//
// One PDF per report in the folder, named after the report ("FrmAnexo_II.pdf").
// The annexes read the whole exercise; --entity is accepted for the same
// command line as the other benchmarks. Each report gets what its selector
// hands it for the month (annexInputFor: the month's period from 2 January in
// January, or the month alone; TC-03 the month's bimester). Nothing is
// written to the database.
//
// Each report's times are the best of N passes (default 3; --once: one).
// Output: one line per report (pages, seconds, seconds of the builder alone,
// ratio), then the peak memory.

#include "annexperiod.h"
#include "annextable.h"
#include "database.h"
#include "dbgen.h"
#include "paths.h"
#include "reportlayout.h"
#include "reportrender.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <memory>

using namespace divuv;

namespace {

long peakRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The LC 101 statements also read the previous exercise's database (the
// product's "BA" folder) and write their line models into a folder of their own.
std::unique_ptr<db::Connection> g_previousYear;
db::Connection *previousYear(int year)
{
    if (!g_previousYear) {
        g_previousYear = std::make_unique<db::Connection>();
        g_previousYear->open(druxConnectParams(RetornaDiretorio(QStringLiteral("BA")) + QStringLiteral("DRUX") +
                                               QString::number(year - 1) + QStringLiteral(".FDB")));
    }
    return g_previousYear.get();
}

} // namespace

int main(int argc, char *argv[])
{
    // The PDF writer needs a GUI application (fonts); no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString dbFile, product, folder;
    int month = 0;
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
        } else if (a == QLatin1String("--db")) {
            dbFile = next, ++i;
        } else if (a == QLatin1String("--product")) {
            product = next, ++i;
        } else if (a == QLatin1String("--folder")) {
            folder = next, ++i;
        } else if (a == QLatin1String("--entity")) {
            ++i;
        } else if (a == QLatin1String("--month")) {
            month = next.toInt(), ++i;
        } else if (a == QLatin1String("--user")) {
            cp.user = next, ++i;
        } else if (a == QLatin1String("--password")) {
            cp.password = next, ++i;
        }
    }
    if (dbFile.isEmpty() || folder.isEmpty() || month < 1 || month > 12) {
        std::fprintf(stderr, "usage: bench_annexes --db FILE --month 1-12 --entity N --folder DIR [--product DIR] "
                             "[--user U --password P] [--repeat N | --once]\n");
        return 2;
    }
    if (product.isEmpty())
        product = QFileInfo(QFileInfo(dbFile).absolutePath()).absolutePath();
    qputenv("DIVUV_PROGRAM_DIR", QFile::encodeName(QDir(product).absolutePath()));
    QDir().mkpath(folder);

    db::Connection conn;
    cp.database = dbFile;
    conn.open(cp);

    ClientInfo client;
    {
        db::Query q(conn, QStringLiteral("SELECT CLNT1, MEXER, CID, PREN, PRE, TESN, TES, CONN, CON FROM CADCLI"));
        q.exec();
        if (q.next()) {
            client.entity = q.string(0);
            client.exerciseYear = int(q.integer(1));
            client.city = q.string(2);
            client.signatories = {q.string(3), q.string(4), q.string(5), q.string(6), q.string(7), q.string(8)};
        }
    }
    AnnexPeriod period;
    computeAnnexPeriod(month, client.exerciseYear, {}, {}, &period);
    QTemporaryDir lc101Folder;

    std::printf("%-34s %6s %9s %9s %7s\n", "report", "pages", "seconds", "builder", "ratio");
    double total = 0;
    for (const AnnexEntry &e : annexTable()) {
        AnnexInput in = annexInputFor(e, month, period, client);
        in.connection = &conn;
        if (e.selector == AnnexSelector::Lc101) {
            in.previousYear = previousYear(client.exerciseYear);
            in.dataFolder = lc101Folder.path();
        }
        for (const AnnexChoice &b : e.reports()) {
            double best = -1, bestBuild = -1;
            int pages = 0;
            for (int pass = 0; pass < repeat; ++pass) {
                QElapsedTimer t;
                t.start();
                AnnexReport a = b.build(in);
                a.report.name = b.name;
                if (a.fill)
                    a.fill(a.report);
                const QString path = QDir(folder).filePath(b.name + QStringLiteral(".pdf"));
                if (!report::exportPdf(a.report, path)) {
                    std::fprintf(stderr, "%s: the PDF could not be written\n", qPrintable(path));
                    return 1;
                }
                const double s = t.nsecsElapsed() / 1e9;
                if (pass == 0)
                    pages = report::layoutReport(a.report).pageCount();
                t.restart();
                (void)b.build(in);
                const double q = t.nsecsElapsed() / 1e9;
                best = best < 0 ? s : qMin(best, s);
                bestBuild = bestBuild < 0 ? q : qMin(bestBuild, q);
            }
            total += best;
            std::printf("%-34s %6d %9.3f %9.3f %7.2f\n", qPrintable(b.name), pages, best, bestBuild,
                        bestBuild > 0 ? best / bestBuild : 0.0);
            std::fflush(stdout);
        }
    }
    std::printf("total %.3f s, peak memory %.1f MB\n", total, peakRssKb() / 1024.0);
    g_previousYear.reset();
    conn.close();
    return 0;
}
