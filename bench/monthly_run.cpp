// The monthly run of the court data files without a window, timed per file;
// then the same SELECTs of the file writers alone through our Firebird layer
// (every row fetched and every column decoded, nothing written), and the
// ratio of the two.
//
//   bench_monthly_run --db /path/ARQ2012/DRUX2012.FDB --month 3 --entity 1 --folder /tmp/out
//                     [--product DIR] [--unit 201001] [--all-entities] [--user U --password P]
//                     [--repeat N | --once]
//
// --product is the folder holding drux.ini (default: the database's folder's
// parent, as the generator lays it out). The run writes to the database as
// the product does (January resets the reference dates; bank accounts without
// class get class 1): run it on a copy.
//
// Passes: (1) the run, recording the writers' queries; then N times (default
// 3): those queries alone, and the run again; each file's time is the best of
// the N (--once measures pass 1 against one pass of the queries). In January
// the run resets the reference dates first, so its queries also pay for
// collecting the old record versions, which the queries alone do not.

#include "benchmemory.h"
#include "courtfilerun.h"
#include "database.h"
#include "dbgen.h"
#include "filequery.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cstdio>

using namespace divuv;
using namespace divuv::bench;

namespace {

struct FileTiming {
    QString name;
    double seconds = 0;
};

class TimingObserver : public GeraArquivoObserver {
public:
    QMap<int, FileTiming> files;
    int current = 0;
    QElapsedTimer timer;

    // The run's messages go to the console.
    void message(const RunMessage &m) override
    {
        std::fprintf(stderr, "[box] %s\n", qPrintable(QString(m.text).replace(QLatin1Char('\r'), QLatin1Char(' '))));
    }

    void fileStarted(const CourtFileDef &def) override
    {
        current = def.number;
        files[current].name = def.name;
        timer.start();
    }
    void filesProgress(int done, int) override
    {
        if (done > 0 && current > 0) {
            files[current].seconds = timer.nsecsElapsed() / 1e9;
            current = 0;
        }
    }
};

struct Recorded {
    int file;
    BoundSql sql;
};

struct RunResult {
    GeraArquivoRun::Outcome outcome;
    double seconds;
    QMap<int, FileTiming> files;
};

RunResult runOnce(db::Connection &conn, const GeraArquivoParams &params, QList<Recorded> *record)
{
    GeraArquivoRun run([&conn]() -> db::Connection & { return conn; });
    TimingObserver obs;
    run.setObserver(&obs);
    if (record)
        fileQueryObserver() = [&](const BoundSql &sql) { record->append({obs.current, sql}); };
    QElapsedTimer t;
    t.start();
    const auto outcome = run.run(params);
    const double seconds = t.nsecsElapsed() / 1e9;
    fileQueryObserver() = nullptr;
    return {outcome, seconds, obs.files};
}

// Rows (records) and bytes of a written file.
void fileSize(const QString &path, qint64 *rows, qint64 *bytes)
{
    *rows = 0;
    *bytes = 0;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    *bytes = f.size();
    char buf[1 << 16];
    qint64 n;
    char last = '\n';
    while ((n = f.read(buf, sizeof buf)) > 0) {
        for (qint64 i = 0; i < n; ++i)
            if (buf[i] == '\n')
                ++*rows;
        last = buf[n - 1];
    }
    if (*bytes > 0 && last != '\n')
        ++*rows; // a last record without line end (file 1)
}

} // namespace

static int benchMain(const QCoreApplication &app)
{
    QString dbFile, product, folder, entity, unit;
    int month = 0;
    bool once = false, allEntities = false;
    int repeat = 3;
    db::ConnectParams cp;
    cp.user = dbgen::DatabaseUser;
    cp.password = dbgen::DatabasePassword;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("--once")) {
            once = true;
        } else if (a == QLatin1String("--repeat")) {
            repeat = qMax(1, next.toInt()), ++i;
        } else if (a == QLatin1String("--all-entities")) {
            allEntities = true;
        } else if (a == QLatin1String("--db")) {
            dbFile = next, ++i;
        } else if (a == QLatin1String("--product")) {
            product = next, ++i;
        } else if (a == QLatin1String("--folder")) {
            folder = next, ++i;
        } else if (a == QLatin1String("--entity")) {
            entity = next, ++i;
        } else if (a == QLatin1String("--unit")) {
            unit = next, ++i;
        } else if (a == QLatin1String("--month")) {
            month = next.toInt(), ++i;
        } else if (a == QLatin1String("--user")) {
            cp.user = next, ++i;
        } else if (a == QLatin1String("--password")) {
            cp.password = next, ++i;
        }
    }
    if (dbFile.isEmpty() || folder.isEmpty() || entity.isEmpty() || month < 1 || month > 12) {
        std::fprintf(stderr,
                     "usage: bench_monthly_run --db FILE --month 1-12 --entity N --folder DIR [--product DIR] "
                     "[--unit CODE] [--all-entities] [--user U --password P] [--once]\n");
        return 2;
    }
    if (product.isEmpty())
        product = QFileInfo(QFileInfo(dbFile).absolutePath()).absolutePath();
    qputenv("DIVUV_PROGRAM_DIR", QFile::encodeName(QDir(product).absolutePath()));
    QDir().mkpath(folder);

    db::Connection conn;
    cp.database = dbFile;
    conn.open(cp);
    if (unit.isEmpty())
        unit = conn.scalar(QStringLiteral("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = ?"), {entity.toLongLong()})
                   .toString();

    GeraArquivoParams params;
    params.mes = month;
    params.empresa = entity;
    params.unidade = unit;
    params.caminho = QDir(folder).absolutePath() + QLatin1Char('/');
    params.naoExportarIniciais = false;
    params.exportarElenco = true;
    params.somentePrefeitura = !allEntities;

    // Pass 1: the run, recording the queries of the file writers.
    QList<Recorded> recorded;
    const RunResult first = runOnce(conn, params, &recorded);
    if (first.outcome != GeraArquivoRun::Outcome::Completed)
        std::fprintf(stderr, "the run did not complete (outcome %d)\n", int(first.outcome));

    // The same queries alone, and the run again, best of `repeat`.
    QMap<int, double> querySeconds;
    double queriesTotal = 0;
    RunResult measured = first;
    for (int pass = 0; pass < (once ? 1 : repeat); ++pass) {
        QMap<int, double> seconds;
        QElapsedTimer qt;
        qt.start();
        for (const Recorded &r : recorded) {
            QElapsedTimer t;
            t.start();
            db::Query q(conn);
            q.prepare(r.sql.sql);
            q.exec(r.sql.values);
            const int columns = q.columnCount();
            while (q.next())
                for (int c = 0; c < columns; ++c)
                    (void)q.value(c);
            seconds[r.file] += t.nsecsElapsed() / 1e9;
        }
        const double total = qt.nsecsElapsed() / 1e9;
        if (pass == 0 || total < queriesTotal)
            queriesTotal = total;
        for (auto it = seconds.cbegin(); it != seconds.cend(); ++it)
            if (pass == 0 || it.value() < querySeconds.value(it.key()))
                querySeconds[it.key()] = it.value();
        if (once)
            break;
        const RunResult again = runOnce(conn, params, nullptr);
        if (pass == 0) {
            measured = again;
        } else {
            measured.seconds = qMin(measured.seconds, again.seconds);
            for (auto it = again.files.cbegin(); it != again.files.cend(); ++it)
                measured.files[it.key()].seconds = qMin(measured.files[it.key()].seconds, it->seconds);
        }
    }

    const QString year = conn.scalar(QStringLiteral("SELECT MEXER FROM CADCLI")).toString();
    const QString prefix = GeraArquivoRun::filePrefix(unit, monthPeriod(year.toInt(), month).last);

    std::printf("%-40s %10s %12s %10s %10s %8s\n", "file", "rows", "bytes", "run s", "query s", "ratio");
    double runMeasured = 0, queriesMeasured = 0;
    for (auto it = measured.files.cbegin(); it != measured.files.cend(); ++it) {
        qint64 rows = 0, bytes = 0;
        fileSize(QDir(folder).filePath(prefix + it->name), &rows, &bytes);
        const bool hasQueries = querySeconds.contains(it.key());
        const double qs = querySeconds.value(it.key());
        if (hasQueries) {
            runMeasured += it->seconds;
            queriesMeasured += qs;
        }
        std::printf("%2d %-37s %10lld %12lld %10.3f %10s %8s\n", it.key(), qPrintable(it->name), rows, bytes,
                    it->seconds, hasQueries ? qPrintable(QString::number(qs, 'f', 3)) : "-",
                    hasQueries && qs > 0 ? qPrintable(QString::number(it->seconds / qs, 'f', 2)) : "-");
    }
    // The accounting entries: file 29 issues one key per header, file 30
    // finds one per item; their cost against their queries alone.
    {
        double entrySeconds = 0, entryQueries = 0;
        for (int number : {29, 30}) {
            if (!measured.files.contains(number))
                continue;
            const FileTiming &f = measured.files[number];
            qint64 rows = 0, bytes = 0;
            fileSize(QDir(folder).filePath(prefix + f.name), &rows, &bytes);
            entrySeconds += f.seconds;
            entryQueries += querySeconds.value(number);
            std::printf("%s %-37s %10lld keys %s, %.0f keys/s\n", number == 29 ? "\n29" : "30", qPrintable(f.name),
                        rows, number == 29 ? "issued" : "found ", f.seconds > 0 ? rows / f.seconds : 0.0);
        }
        if (entryQueries > 0)
            std::printf("files 29 and 30: run %.3f s, their queries alone %.3f s, ratio %.2f\n", entrySeconds,
                        entryQueries, entrySeconds / entryQueries);
    }
    std::printf("\nrun total: %.3f s (%s)\n", measured.seconds,
                once ? "first pass" : qPrintable(QStringLiteral("best of %1").arg(repeat)));
    std::printf("files with recorded queries: run %.3f s, queries alone %.3f s (all recorded: %.3f s), ratio %.2f\n",
                runMeasured, queriesMeasured, queriesTotal, queriesMeasured > 0 ? runMeasured / queriesMeasured : 0.0);
    std::printf("peak memory: %.1f MB\n", peakRssKb() / 1024.0);
    conn.close();
    return measured.outcome == GeraArquivoRun::Outcome::Completed ? 0 : 1;
}

// A database that cannot be opened or a query that fails ends the bench with
// the error on the console and a non-zero status, not an abort.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    try {
        return benchMain(app);
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "bench_monthly_run: %s\n", qPrintable(e.message()));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_monthly_run: %s\n", e.what());
    }
    return 1;
}
