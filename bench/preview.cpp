// The memory of previewing one report of the annex table: the report built,
// laid out into the preview's page spool and shown in the preview window
// (offscreen), paged from the first page to the last, then closed. With
// --held, the same report the way a preview that holds every page works: the
// whole document laid out in memory and shown in the toolkit's print preview,
// which draws every page again for itself. One way per run: the peak is the
// process's.
//
//   bench_preview --db /path/ARQ2012/DRUX2012.FDB --month 12 --report FRMANEXO_EXTRA [--held]
//                 [--product DIR] [--user U --password P]
//
// Output: the report, its pages, the seconds from the start of the builder to
// the last page shown, the peak memory of the builder alone and of the whole
// preview (each from a reset high-water mark), in MB, and the size of the
// spool's temporary file.

#include "annexperiod.h"
#include "annextable.h"
#include "benchmemory.h"
#include "database.h"
#include "dbgen.h"
#include "pagespool.h"
#include "paths.h"
#include "reportlayout.h"
#include "reportpreview.h"
#include "reportrender.h"
#include "reportsetup.h"
#include "reportshow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace divuv;
using namespace divuv::bench;

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString dbFile, product, name;
    int month = 0;
    bool held = false;
    db::ConnectParams cp;
    cp.user = dbgen::DatabaseUser;
    cp.password = dbgen::DatabasePassword;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("--held"))
            held = true;
        else if (a == QLatin1String("--report"))
            name = next, ++i;
        else if (a == QLatin1String("--db"))
            dbFile = next, ++i;
        else if (a == QLatin1String("--product"))
            product = next, ++i;
        else if (a == QLatin1String("--month"))
            month = next.toInt(), ++i;
        else if (a == QLatin1String("--user"))
            cp.user = next, ++i;
        else if (a == QLatin1String("--password"))
            cp.password = next, ++i;
    }
    if (dbFile.isEmpty() || name.isEmpty() || month < 1 || month > 12) {
        std::fprintf(stderr,
                     "usage: bench_preview --db FILE --month 1-12 --report NAME [--held] [--product DIR] "
                     "[--user U --password P]\n");
        return 2;
    }
    if (product.isEmpty())
        product = QFileInfo(QFileInfo(dbFile).absolutePath()).absolutePath();
    qputenv("DIVUV_PROGRAM_DIR", QFile::encodeName(QDir(product).absolutePath()));

    db::Connection conn;
    cp.database = dbFile;
    conn.open(cp);
    const ClientInfo client = clientInfo(conn);
    AnnexPeriod period;
    computeAnnexPeriod(month, client.exerciseYear, {}, {}, &period);
    std::unique_ptr<db::Connection> previous;
    QTemporaryDir lc101Folder;

    for (const AnnexEntry &e : annexTable()) {
        AnnexInput in = annexInputFor(e, month, period, client);
        in.connection = &conn;
        if (e.selector == AnnexSelector::Lc101) {
            previous = std::make_unique<db::Connection>();
            previous->open(druxConnectParams(RetornaDiretorio(QStringLiteral("BA")) + QStringLiteral("DRUX") +
                                             QString::number(client.exerciseYear - 1) + QStringLiteral(".FDB")));
            in.previousYear = previous.get();
            in.dataFolder = lc101Folder.path();
        }
        for (const AnnexChoice &b : e.reports()) {
            if (b.name != name)
                continue;
            resetPeak();
            (void)b.build(in);
            const long queriesPeak = peakRssKb();

            resetPeak();
            QElapsedTimer t;
            t.start();
            AnnexReport a = b.build(in);
            a.report.name = b.name;
            report::prepareReport(a.report, {&conn, reportTemplateFolder(), annexTemplateName(e)}, a.fill);
            int pages = 0;
            qint64 spooled = 0;
            if (held) {
                const report::Document doc = report::layoutReport(a.report);
                pages = doc.pageCount();
                QPrinter printer(QPrinter::HighResolution);
                printer.setFullPage(true);
                printer.setPageLayout(report::pageLayoutOf(doc.paper));
                QPrintPreviewDialog dlg(&printer);
                QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg,
                                 [&doc](QPrinter *p) { report::printDocument(doc, *p); });
                QTimer::singleShot(10, &dlg, [&dlg] {
                    if (auto *w = dlg.findChild<QPrintPreviewWidget *>())
                        w->setCurrentPage(w->pageCount());
                    dlg.reject();
                });
                dlg.exec();
            } else {
                // The window pages from the first page to the last, then closes.
                QTimer pager;
                QObject::connect(&pager, &QTimer::timeout, [&] {
                    auto *w = qobject_cast<report::ReportPreview *>(QApplication::activeModalWidget());
                    if (!w)
                        return;
                    pager.stop();
                    for (int i = 0; i < w->pageCount(); ++i) {
                        w->showPage(i);
                        w->repaint();
                    }
                    w->reject();
                });
                pager.start(10);
                report::PageSpool spool(a.report.title, a.report.paper);
                pages = report::layoutReport(a.report, spool);
                if (pages < 0 || !spool.ok()) {
                    std::fprintf(stderr, "%s\n", qPrintable(spool.error()));
                    return 1;
                }
                report::previewPages(spool);
                spooled = spool.fileSize();
            }
            const double s = t.nsecsElapsed() / 1e9;
            std::printf("%s%s: %d pages, %.2f s, queries' peak %.1f MB, preview's peak %.1f MB", qPrintable(name),
                        held ? " (held)" : "", pages, s, queriesPeak / 1024.0, peakRssKb() / 1024.0);
            if (!held)
                std::printf(", spool file %.1f MB", spooled / 1048576.0);
            std::printf("\n");
            conn.close();
            return 0;
        }
    }
    std::fprintf(stderr, "no report named %s\n", qPrintable(name));
    return 1;
}
