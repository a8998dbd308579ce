// The monthly run in a process of its own, for the tests that kill it, limit
// the size of its files or stop its server while it works.
//
//   divuv_runchild --db DATABASE --product DIR --month M --entity E --unit U --folder DIR [--pause-at LINE]...
//
// DATABASE is a file (embedded engine) or "host/port:path". Every event of
// the run is one line on stdout, flushed at once:
//
//   started                 the set-up is done
//   file N                  file N begins
//   range N MAX             file N will process MAX rows
//   rows N POS              file N has processed POS rows
//   done K                  K files are written
//   renamed NAME            a file or folder was renamed as NAME (the folder's claim, the set's move, the marker,
//   settings) message KIND TEXT       a message of the run (KIND: box, notice, database, error; line ends as " ") ended
//   ERRORS            the run's clean-up (ERRORS: 1 when it leaves error rows to print) end OUTCOME             checks,
//   completed, stopped, cancelled or failed
//
// --pause-at LINE: right after printing LINE the process stops itself
// (SIGSTOP), so a test acts at that very point (kills it, stops its server)
// and lets it go on with SIGCONT when it wants.
//
// Exit status 0 when the run completed, 1 otherwise, 2 on bad arguments.

#include "courtfilerun.h"
#include "database.h"
#include "dbgen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <dlfcn.h>
#include <signal.h>

#include <cstdio>

using namespace divuv;

namespace {

QSet<QString> &pausePoints()
{
    static QSet<QString> points;
    return points;
}

void event(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    if (pausePoints().contains(line))
        ::raise(SIGSTOP);
}

class PrintingObserver : public GeraArquivoObserver {
public:
    void message(const RunMessage &m) override
    {
        static const char *const kinds[] = {"box", "notice", "database", "error"};
        QString text = m.text;
        text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        event(QStringLiteral("message %1 %2").arg(QLatin1String(kinds[int(m.kind)]), text));
    }
    void runStarted() override { event(QStringLiteral("started")); }
    void fileStarted(const CourtFileDef &def) override
    {
        m_file = def.number;
        event(QStringLiteral("file %1").arg(def.number));
    }
    void partRange(int max) override { event(QStringLiteral("range %1 %2").arg(m_file).arg(max)); }
    void partProgress(int pos) override
    {
        if (pos > 0)
            event(QStringLiteral("rows %1 %2").arg(m_file).arg(pos));
    }
    void filesProgress(int done, int) override
    {
        if (done > 0)
            event(QStringLiteral("done %1").arg(done));
    }
    void runEnded(bool showErrors) override { event(QStringLiteral("ended %1").arg(showErrors ? 1 : 0)); }

private:
    int m_file = 0;
};

QString outcomeName(GeraArquivoRun::Outcome outcome)
{
    switch (outcome) {
    case GeraArquivoRun::Outcome::CheckFailed:
        return QStringLiteral("checks");
    case GeraArquivoRun::Outcome::Completed:
        return QStringLiteral("completed");
    case GeraArquivoRun::Outcome::Stopped:
        return QStringLiteral("stopped");
    case GeraArquivoRun::Outcome::Cancelled:
        return QStringLiteral("cancelled");
    case GeraArquivoRun::Outcome::Failed:
        break;
    }
    return QStringLiteral("failed");
}

int runMain(const QStringList &args)
{
    QString database, product, folder, entity, unit;
    int month = 0;
    const auto usage = [] {
        std::fprintf(stderr,
                     "usage: divuv_runchild --db DATABASE --product DIR --month M --entity E --unit U "
                     "--folder DIR [--pause-at LINE]...\n");
        return 2;
    };
    if (args.size() % 2 == 0) // an option without its value
        return usage();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString &a = args[i];
        const QString &v = args[i + 1];
        if (a == QLatin1String("--db"))
            database = v;
        else if (a == QLatin1String("--product"))
            product = v;
        else if (a == QLatin1String("--folder"))
            folder = v;
        else if (a == QLatin1String("--entity"))
            entity = v;
        else if (a == QLatin1String("--unit"))
            unit = v;
        else if (a == QLatin1String("--month"))
            month = v.toInt();
        else if (a == QLatin1String("--pause-at"))
            pausePoints().insert(v);
        else
            return usage();
    }
    if (database.isEmpty() || product.isEmpty() || folder.isEmpty() || entity.isEmpty() || unit.isEmpty() ||
        month < 1 || month > 12)
        return usage();
    qputenv("DIVUV_PROGRAM_DIR", QFile::encodeName(QDir(product).absolutePath()));

    db::ConnectParams cp = dbgen::connectParams(database);
    cp.database = database;
    db::Connection conn;
    GeraArquivoRun run([&]() -> db::Connection & {
        if (!conn.isOpen())
            conn.open(cp);
        return conn;
    });
    PrintingObserver observer;
    run.setObserver(&observer);
    GeraArquivoParams params;
    params.mes = month;
    params.empresa = entity;
    params.unidade = unit;
    params.caminho = QDir(folder).absolutePath() + QLatin1Char('/');
    const GeraArquivoRun::Outcome outcome = run.run(params);
    event(QStringLiteral("end ") + outcomeName(outcome));
    return outcome == GeraArquivoRun::Outcome::Completed ? 0 : 1;
}

} // namespace

// Every rename of the process, reported after it is done: the points of the
// set's move a test can stop at.
extern "C" int rename(const char *from, const char *to)
{
    using RenameFn = int (*)(const char *, const char *);
    static const auto real = reinterpret_cast<RenameFn>(dlsym(RTLD_NEXT, "rename"));
    const int result = real(from, to);
    if (result == 0)
        event(QStringLiteral("renamed ") + QFileInfo(QFile::decodeName(to)).fileName());
    return result;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    try {
        return runMain(app.arguments());
    } catch (const db::DbError &e) {
        event(QStringLiteral("message database ") + e.message());
    } catch (const std::exception &e) {
        event(QStringLiteral("message error ") + QString::fromUtf8(e.what()));
    }
    event(QStringLiteral("end failed"));
    return 1;
}
