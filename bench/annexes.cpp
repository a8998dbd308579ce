// Every report of the annex table (annextable.h: each annex, and each
// variant, option or kind its window offers, the LC 101 statements and the
// regional reports), computed, laid out and written as a PDF without a
// window, timed per report (each prepared as its window prepares it for the
// preview: the product's LOGO picture, the report template of the product's
// template folder, the run's texts); then its builder alone (its statements, every row
// fetched and decoded, the sums it makes in memory and the report's bands,
// not laid out), and the ratio of the two.
//
//   bench_annexes --db /path/ARQ2012/DRUX2012.FDB --month 3 --entity 1 --folder /tmp/out
//                 [--product DIR] [--user U --password P] [--repeat N | --once]
//                 [--only FrmAnexo_VII,Tabela_I] [--formats xlsx,wk1 | --formats all]
//
// One PDF per report in the folder, named after the report ("FrmAnexo_II.pdf").
// --formats also writes each report in those formats of the preview's "Salvar"
// (their suffixes; all: every one) beside its PDF, through the preview's
// exports from the pages spooled as the preview holds them (the report
// prepared as for the PDF: LOGO, template, texts), and prints the time of each
// export once (the layout into the spool not counted). An export the program
// refuses (a report longer than a Lotus or Quattro sheet holds) is said on its
// line with the program's reason, and the bench goes on.
// The LC 101 statements read the previous exercise's database from the
// product's "BA" folder; where it cannot be opened they are written without it,
// after the program's warning on the console.
// The annexes read the whole exercise; --entity is accepted for the same
// command line as the other benchmarks. Each report gets what its selector
// hands it for the month (annexInputFor: the month's period from 2 January in
// January, or the month alone; TC-03 the month's bimester). Nothing is
// written to the database.
//
// Each report's times are the best of N passes (default 3; --once: one).
// Output: one line per report: pages; seconds of the whole run, of the
// builder alone ("queries") and of drawing alone (the page items painted
// straight onto the PDF writer, timed inside the run, no layout work); the
// ratio of the whole run to queries plus drawing; pages per second; the peak
// memory of the whole run and of its queries alone (each measured from a
// reset high-water mark). Then the totals and the peaks of the benchmark.

#include "annexperiod.h"
#include "annextable.h"
#include "benchmemory.h"
#include "database.h"
#include "dbgen.h"
#include "frmqj_lc101.h"
#include "pageexporter.h"
#include "pagespool.h"
#include "paths.h"
#include "reportlayout.h"
#include "reportrender.h"
#include "reportsetup.h"
#include "reportshow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

using namespace divuv;
using namespace divuv::bench;

namespace {

// The PDF of a report, with the time spent drawing its pages on the writer.
class TimedPdf : public report::PageSink {
public:
    TimedPdf(QFile &file, const report::Report &r) : m_pdf(file, r.paper, r.title) {}
    void begin(int pageCount) override
    {
        QElapsedTimer t;
        t.start();
        m_pdf.begin(pageCount);
        m_ns += t.nsecsElapsed();
    }
    bool addPage(report::Page &&page) override
    {
        QElapsedTimer t;
        t.start();
        const bool ok = m_pdf.addPage(std::move(page));
        m_ns += t.nsecsElapsed();
        return ok;
    }
    bool finish()
    {
        QElapsedTimer t;
        t.start();
        const bool ok = m_pdf.finish();
        m_ns += t.nsecsElapsed();
        return ok;
    }
    double seconds() const { return m_ns / 1e9; }

private:
    report::PdfPageSink m_pdf;
    qint64 m_ns = 0;
};

// The LC 101 statements also read the previous exercise's database (the
// product's "BA" folder) and write their line models into a folder of their
// own. Where that database cannot be opened the statements go on without it,
// after the program's warning (its months print without that base's values).
std::unique_ptr<db::Connection> g_previousYear;
bool g_previousYearTried = false;
db::Connection *previousYear(int year)
{
    if (!g_previousYearTried) {
        g_previousYearTried = true;
        auto conn = std::make_unique<db::Connection>();
        try {
            conn->open(druxConnectParams(RetornaDiretorio(QStringLiteral("BA")) + QStringLiteral("DRUX") +
                                         QString::number(year - 1) + QStringLiteral(".FDB")));
            g_previousYear = std::move(conn);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n  (%s)\n", qPrintable(lc101SemBaseAnterior(year - 1)), e.what());
        }
    }
    return g_previousYear.get();
}

// The report as its window hands it to the preview: built, named, and
// prepared as the preview gets it (the product's LOGO picture, the report
// template of the product's template folder, the run's texts). Every file
// the benchmark writes is laid out from this.
report::Report preparedReport(const AnnexChoice &b, const AnnexInput &in, const report::ReportSetup &setup)
{
    AnnexReport a = b.build(in);
    a.report.name = b.name;
    report::prepareReport(a.report, setup, a.fill);
    return std::move(a.report);
}

// The report laid out into a page spool, as the preview holds it, and written
// from there in each format beside its PDF; one line per format with the
// export's time and the size of what it wrote. An export the program refuses
// (a report beyond what a Lotus sheet holds) is said on its line, and the
// other formats and reports go on; refused counts them.
bool writeExports(const AnnexChoice &b, const AnnexInput &in, const report::ReportSetup &setup, const QString &folder,
                  const QList<report::ExportFormatInfo> &formats, int *refused)
{
    report::Report r = preparedReport(b, in, setup);
    report::PageSpool spool(r.title, r.paper);
    if (report::layoutReport(r, spool) < 0 || !spool.ok()) {
        std::fprintf(stderr, "%s: the pages could not be spooled: %s\n", qPrintable(b.name), qPrintable(spool.error()));
        return false;
    }
    for (const report::ExportFormatInfo &f : formats) {
        spool.rewind();
        const QString path = QDir(folder).filePath(b.name + u'.' + f.suffix);
        QElapsedTimer t;
        t.start();
        const report::ExportResult r = report::exportPages(f.format, spool, path);
        const double s = t.nsecsElapsed() / 1e9;
        if (!r.ok) {
            std::printf("  %-32s %-6s refused: %s\n", qPrintable(b.name), qPrintable(f.suffix), qPrintable(r.error));
            ++*refused;
            continue;
        }
        qint64 bytes = 0;
        for (const QString &file : r.files)
            bytes += QFileInfo(file).size();
        std::printf("  %-32s %-6s %9.3f s %9.1f KB%s\n", qPrintable(b.name), qPrintable(f.suffix), s, bytes / 1024.0,
                    r.files.size() > 1 ? qPrintable(QStringLiteral(" in %1 files").arg(r.files.size())) : "");
    }
    std::fflush(stdout);
    return true;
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
    QStringList only; // report names; empty: every report
    QList<report::ExportFormatInfo> formats; // exports beside the PDF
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
            only = next.split(QLatin1Char(','), Qt::SkipEmptyParts), ++i;
        } else if (a == QLatin1String("--formats")) {
            for (const QString &suffix : next.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                if (suffix == QLatin1String("all")) {
                    formats = report::exportFormats();
                    continue;
                }
                const report::ExportFormatInfo *f = report::formatOfSuffix(QStringLiteral("x.") + suffix);
                if (!f) {
                    std::fprintf(stderr, "--formats: %s is not a format of the preview\n", qPrintable(suffix));
                    return 2;
                }
                if (!formats.contains(*f))
                    formats << *f;
            }
            ++i;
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
        std::fprintf(
            stderr,
            "usage: bench_annexes --db FILE --month 1-12 --entity N --folder DIR [--product DIR] "
            "[--user U --password P] [--repeat N | --once] [--only NAME,NAME...] [--formats SUFFIX,... | all]\n");
        return 2;
    }
    if (product.isEmpty())
        product = QFileInfo(QFileInfo(dbFile).absolutePath()).absolutePath();
    qputenv("DIVUV_PROGRAM_DIR", QFile::encodeName(QDir(product).absolutePath()));
    QDir().mkpath(folder);

    db::Connection conn;
    cp.database = dbFile;
    conn.open(cp);

    const ClientInfo client = clientInfo(conn);
    AnnexPeriod period;
    computeAnnexPeriod(month, client.exerciseYear, {}, {}, &period);
    QTemporaryDir lc101Folder;
    const QString templateFolder = reportTemplateFolder();

    std::printf("%-34s %6s %9s %9s %9s %7s %8s %8s %8s\n", "report", "pages", "seconds", "queries", "drawing", "ratio",
                "pages/s", "peak MB", "qpeak MB");
    double total = 0, totalQueries = 0, totalDrawing = 0;
    long benchPeak = peakRssKb(), queriesPeak = 0, worstAbove = 0;
    int refused = 0; // exports refused
    for (const AnnexEntry &e : annexTable()) {
        AnnexInput in = annexInputFor(e, month, period, client);
        in.connection = &conn;
        if (e.selector == AnnexSelector::Lc101) {
            in.previousYear = previousYear(client.exerciseYear);
            in.dataFolder = lc101Folder.path();
        }
        const report::ReportSetup setup{&conn, templateFolder, annexTemplateName(e)};
        for (const AnnexChoice &b : e.reports()) {
            if (!only.isEmpty() && !only.contains(b.name))
                continue;
            double best = -1, bestBuild = -1, bestDraw = -1;
            long peak = 0, qpeak = 0;
            int pages = 0;
            for (int pass = 0; pass < repeat; ++pass) {
                // The builder alone: its statements, rows and sums.
                benchPeak = qMax(benchPeak, peakRssKb());
                resetPeak();
                QElapsedTimer t;
                t.start();
                (void)b.build(in);
                const double q = t.nsecsElapsed() / 1e9;
                qpeak = qMax(qpeak, peakRssKb());

                // The whole run: builder, layout and PDF.
                benchPeak = qMax(benchPeak, peakRssKb());
                resetPeak();
                t.restart();
                report::Report r = preparedReport(b, in, setup);
                const QString path = QDir(folder).filePath(b.name + QStringLiteral(".pdf"));
                QFile out(path);
                if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                    std::fprintf(stderr, "%s: the PDF could not be written\n", qPrintable(path));
                    return 1;
                }
                TimedPdf pdf(out, r);
                pages = report::layoutReport(r, pdf);
                if (!pdf.finish() || pages < 0) {
                    std::fprintf(stderr, "%s: the PDF could not be written\n", qPrintable(path));
                    return 1;
                }
                out.close();
                const double s = t.nsecsElapsed() / 1e9;
                peak = qMax(peak, peakRssKb());
                best = best < 0 ? s : qMin(best, s);
                bestBuild = bestBuild < 0 ? q : qMin(bestBuild, q);
                bestDraw = bestDraw < 0 ? pdf.seconds() : qMin(bestDraw, pdf.seconds());
            }
            total += best;
            totalQueries += bestBuild;
            totalDrawing += bestDraw;
            benchPeak = qMax(benchPeak, peak);
            queriesPeak = qMax(queriesPeak, qpeak);
            worstAbove = qMax(worstAbove, peak - qpeak);
            std::printf("%-34s %6d %9.3f %9.3f %9.3f %7.2f %8.1f %8.1f %8.1f\n", qPrintable(b.name), pages, best,
                        bestBuild, bestDraw, bestBuild + bestDraw > 0 ? best / (bestBuild + bestDraw) : 0.0,
                        best > 0 ? pages / best : 0.0, peak / 1024.0, qpeak / 1024.0);
            std::fflush(stdout);
            if (!formats.isEmpty() && !writeExports(b, in, setup, folder, formats, &refused))
                return 1;
        }
    }
    std::printf("total %.3f s (queries %.3f s, drawing %.3f s), peak memory %.1f MB, queries' own peak %.1f MB, "
                "at most %.1f MB above a report's queries\n",
                total, totalQueries, totalDrawing, qMax(benchPeak, peakRssKb()) / 1024.0, queriesPeak / 1024.0,
                worstAbove / 1024.0);
    if (refused > 0)
        std::printf("%d export(s) refused, each said on its report's line\n", refused);
    g_previousYear.reset();
    conn.close();
    return 0;
}
