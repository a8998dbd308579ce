#include "reportpreview.h"

#include "dialogs.h"
#include "report.h"
#include "reportlayout.h"
#include "reportrender.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStandardPaths>
#include <QToolBar>

namespace divuv::report {

bool printDocument(const Document &doc, QPrinter &printer)
{
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(doc.paper));
    if (!doc.title.isEmpty())
        printer.setDocName(doc.title);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const bool ok = paintDocument(doc, painter, printer);
    painter.end();
    return ok;
}

namespace {
// The folder of the last PDF saved in this session.
QString g_lastPdfFolder;
} // namespace

QString pdfStartFolder()
{
    if (!g_lastPdfFolder.isEmpty() && QFileInfo(g_lastPdfFolder).isDir())
        return g_lastPdfFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString savePdf(const Document &doc)
{
    FileRequest req;
    req.kind = FileRequest::Save;
    req.caption = QStringLiteral("Salvar PDF");
    req.directory = pdfStartFolder();
    req.fileName = (doc.title.isEmpty() ? QStringLiteral("relatorio") : doc.title) + QStringLiteral(".pdf");
    req.filter = QStringLiteral("PDF (*.pdf)");
    QString path = Dialogs::instance().file(req);
    if (path.isEmpty())
        return {};
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    const QString shown = QDir::toNativeSeparators(path);
    QString reason;
    if (!writePdf(doc, path, &reason)) {
        MessageDlg(QStringLiteral("Não foi possível gravar o arquivo ") + shown + QStringLiteral(": ") + reason,
                   MsgIcon::Error);
        return {};
    }
    g_lastPdfFolder = QFileInfo(path).absolutePath();
    MessageDlg(QStringLiteral("Relatório salvo em ") + shown, MsgIcon::Information);
    return path;
}

void previewDocument(const Document &doc, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(doc.paper));
    printer.setDocName(doc.title);
    QPrintPreviewDialog dlg(&printer, parent);
    dlg.setWindowTitle(doc.title.isEmpty() ? applicationTitle() : doc.title);
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg,
                     [&doc](QPrinter *p) { printDocument(doc, *p); });
    if (auto *bar = dlg.findChild<QToolBar *>()) {
        bar->addSeparator();
        QAction *save = bar->addAction(QStringLiteral("Salvar PDF"));
        save->setToolTip(QStringLiteral("Salvar o relatório em PDF"));
        QObject::connect(save, &QAction::triggered, &dlg, [&doc] { savePdf(doc); });
    }
    if (auto *w = dlg.findChild<QPrintPreviewWidget *>()) {
        w->setZoomMode(QPrintPreviewWidget::CustomZoom);
        w->setZoomFactor(1.0);
    }
    dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
    dlg.exec();
}

void preview(Report &report, QWidget *parent)
{
    const Document doc = layoutReport(report);
    previewDocument(doc, parent);
}

} // namespace divuv::report
