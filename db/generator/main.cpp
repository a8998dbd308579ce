// divuv-demo-db: creates a product folder with this year's and the previous
// year's databases filled with consistent data.
//
//   divuv-demo-db --dir <productFolder> [--profile tiny|demo|large] [--year 2012] [--seed N] [--logo yes|no]

#include "dbgen.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <exception>

using namespace divuv;

// Exit status 2 separates bad arguments from the status 1 used for generation failures.
static int usage()
{
    std::fprintf(stderr,
                 "usage: divuv-demo-db --dir <productFolder> [--profile tiny|demo|large] [--year 2012] [--seed N]\n"
                 "                     [--logo yes|no]\n");
    return 2;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    dbgen::Options o;
    const QStringList args = app.arguments();
    // Every option takes exactly one value, so a flag in the last position with nothing after it
    // ends with the usage text.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (i + 1 >= args.size())
            return usage();
        // The pre-increment consumes the value, so the loop's own ++i moves to the next flag.
        const QString v = args[++i];
        bool ok = true;
        if (a == QLatin1String("--dir"))
            o.productDir = v;
        else if (a == QLatin1String("--profile"))
            ok = dbgen::parseProfile(v, &o.profile);
        else if (a == QLatin1String("--year")) {
            // toInt clears ok on non-numeric text, and the range check then also rejects values
            // such as 1900 or 3000.
            o.year = v.toInt(&ok);
            ok = ok && o.year > 1900 && o.year < 3000;
        } else if (a == QLatin1String("--seed"))
            o.seed = v.toULongLong(&ok);
        else if (a == QLatin1String("--logo") && (v == QLatin1String("yes") || v == QLatin1String("no")))
            o.logo = v == QLatin1String("yes");
        else
            ok = false;
        if (!ok)
            return usage();
    }
    // Only --dir is mandatory; every other option keeps the value Options starts with.
    if (o.productDir.isEmpty())
        return usage();
    try {
        QElapsedTimer t;
        t.start();
        // generateProduct fills both years' databases, and the report prints the current one at
        // o.year and the previous one at o.year - 1.
        const dbgen::GenerateResult r = dbgen::generateProduct(o);
        std::printf("%s: profile %s, seed %llu\n", qPrintable(o.productDir), qPrintable(dbgen::profileName(o.profile)),
                    static_cast<unsigned long long>(o.seed));
        std::printf("  %s: %lld commitments, %lld journal lines, %lld rows\n",
                    qPrintable(dbgen::databasePath(o.productDir, o.year)),
                    static_cast<long long>(r.current.commitments), static_cast<long long>(r.current.journalLines),
                    static_cast<long long>(r.current.rows));
        std::printf("  %s: %lld commitments, %lld journal lines, %lld rows\n",
                    qPrintable(dbgen::databasePath(o.productDir, o.year - 1)),
                    static_cast<long long>(r.previous.commitments), static_cast<long long>(r.previous.journalLines),
                    static_cast<long long>(r.previous.rows));
        // One line per timed stage, in the order the stages were recorded, with the year telling
        // the two databases apart.
        for (const dbgen::StageTime &st : r.stages)
            std::printf("  %d %-36s %7.1f s\n", st.year, qPrintable(st.stage), st.seconds);
        std::printf("  done in %.1f s\n", double(t.elapsed()) / 1000.0);
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "divuv-demo-db: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "divuv-demo-db: %s\n", e.what());
        return 1;
    }
    return 0;
}
