#include "reportpreview.h"

#include "dialogs.h"
#include "pageexporter.h"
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
// The folder of the last report saved in this session.
QString g_lastSaveFolder;

// Asks for the file among formats (the first is the one shown chosen), writes
// doc there and says where it went or why it did not.
QString saveAs(const Document &doc, const QString &caption, const QList<ExportFormatInfo> &formats)
{
    FileRequest req;
    req.kind = FileRequest::Save;
    req.caption = caption;
    req.directory = pdfStartFolder();
    req.fileName = (doc.title.isEmpty() ? QStringLiteral("relatorio") : doc.title) + u'.' + formats.first().suffix;
    QStringList filters;
    for (const ExportFormatInfo &f : formats)
        filters << f.filter();
    req.filter = filters.join(QStringLiteral(";;"));
    QString chosenFilter = filters.first();
    req.selectedFilter = &chosenFilter;
    QString path = Dialogs::instance().file(req);
    if (path.isEmpty())
        return {};

    // The suffix typed names the format; else the type chosen in the list.
    const ExportFormatInfo *format = formatOfSuffix(path);
    if (!format || !formats.contains(*format)) {
        format = formatOfFilter(chosenFilter);
        if (!format || !formats.contains(*format))
            format = &formats.first();
        path += u'.' + format->suffix;
    }
    DocumentPages pages(doc);
    const ExportResult result = exportPages(format->format, pages, path);
    if (!result.ok) {
        MessageDlg(result.error, MsgIcon::Error);
        return {};
    }
    g_lastSaveFolder = QFileInfo(path).absolutePath();
    const QString first = QDir::toNativeSeparators(result.files.first());
    if (result.files.size() == 1)
        MessageDlg(QStringLiteral("Relatório salvo em ") + first, MsgIcon::Information);
    else
        MessageDlg(QStringLiteral("Relatório salvo em %1 arquivos, de %2 a %3")
                       .arg(result.files.size())
                       .arg(first, QFileInfo(result.files.last()).fileName()),
                   MsgIcon::Information);
    return result.files.first();
}

} // namespace

QString pdfStartFolder()
{
    if (!g_lastSaveFolder.isEmpty() && QFileInfo(g_lastSaveFolder).isDir())
        return g_lastSaveFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString savePdf(const Document &doc)
{
    return saveAs(doc, QStringLiteral("Salvar PDF"), {formatInfo(ExportFormat::Pdf)});
}

QString saveReport(const Document &doc)
{
    return saveAs(doc, QStringLiteral("Salvar Relatório"), exportFormats());
}

void previewDocument(const Document &doc, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(doc.paper));
    printer.setDocName(doc.title);
    QPrintPreviewDialog dlg(&printer, parent);
    dlg.setWindowTitle(doc.title.isEmpty() ? applicationTitle() : doc.title);
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&doc](QPrinter *p) { printDocument(doc, *p); });
    if (auto *bar = dlg.findChild<QToolBar *>()) {
        bar->addSeparator();
        QAction *save = bar->addAction(QStringLiteral("Salvar"));
        save->setToolTip(QStringLiteral("Salvar o relatório em PDF, HTML, XHTML, RTF, Excel, imagens PNG, texto para "
                                        "impressora matricial, Lotus 1-2-3 ou Quattro Pro"));
        QObject::connect(save, &QAction::triggered, &dlg, [&doc] { saveReport(doc); });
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
