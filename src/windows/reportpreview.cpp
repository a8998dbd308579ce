#include "reportpreview.h"

#include "dialogs.h"
#include "pageexporter.h"
#include "pagespool.h"
#include "report.h"
#include "reportlayout.h"
#include "reportrender.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QVBoxLayout>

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

// The report archive's type in the file dialogs (pagespool.h).
const QString kArchiveSuffix = QStringLiteral("rel");
QString archiveFilter()
{
    return QStringLiteral("Arquivo de relatório DIV-UV (*.") + kArchiveSuffix + u')';
}

// Asks for the file among formats (the first is the one shown chosen), and
// last the report archive when archive is given; writes the pages there and
// says where they went or why they did not.
QString saveAs(PageSource &pages, const QString &caption, const QList<ExportFormatInfo> &formats,
               PageSpool *archive = nullptr)
{
    const QString title = pages.title();
    FileRequest req;
    req.kind = FileRequest::Save;
    req.caption = caption;
    req.directory = pdfStartFolder();
    req.fileName = (title.isEmpty() ? QStringLiteral("relatorio") : title) + u'.' + formats.first().suffix;
    QStringList filters;
    for (const ExportFormatInfo &f : formats)
        filters << f.filter();
    if (archive)
        filters << archiveFilter();
    req.filter = filters.join(QStringLiteral(";;"));
    QString chosenFilter = filters.first();
    req.selectedFilter = &chosenFilter;
    QString path = Dialogs::instance().file(req);
    if (path.isEmpty())
        return {};

    // The suffix typed names the format; else the type chosen in the list.
    const ExportFormatInfo *format = formatOfSuffix(path);
    bool asArchive = archive && QFileInfo(path).suffix().compare(kArchiveSuffix, Qt::CaseInsensitive) == 0;
    if (!asArchive && (!format || !formats.contains(*format))) {
        asArchive = archive && chosenFilter == archiveFilter();
        format = formatOfFilter(chosenFilter);
        if (!format || !formats.contains(*format))
            format = &formats.first();
        path += u'.' + (asArchive ? kArchiveSuffix : format->suffix);
    }
    ExportResult result;
    if (asArchive) {
        QString reason;
        result.ok = archive->writeArchive(path, &reason);
        result.error = PageExporter::cannotWrite(path, reason);
        result.files = {path};
    } else {
        result = exportPages(format->format, pages, path);
    }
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
    DocumentPages pages(doc);
    return saveAs(pages, QStringLiteral("Salvar PDF"), {formatInfo(ExportFormat::Pdf)});
}

QString saveReport(const Document &doc)
{
    DocumentPages pages(doc);
    return saveReport(pages);
}

QString saveReport(PageSource &pages)
{
    return saveAs(pages, QStringLiteral("Salvar Relatório"), exportFormats());
}

// One page of the report on a sheet of paper, at the window's zoom.
class PageView : public QWidget {
public:
    explicit PageView(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

    void setPage(Page &&page)
    {
        m_page = std::move(page);
        fit();
        update();
    }
    void setPaper(const QSizeF &mm)
    {
        m_paper = mm;
        fit();
    }
    void setZoom(double zoom)
    {
        m_zoom = zoom;
        fit();
        update();
    }
    double zoom() const { return m_zoom; }
    void setBlank(bool blank)
    {
        m_blank = blank;
        update();
    }
    // The sheet's size in pixels at 100 %.
    QSizeF sheetAtFull() const
    {
        const QSizeF mm = m_page.size.isValid() && !m_page.size.isEmpty() ? m_page.size : m_paper;
        return QSizeF(mm.width() * logicalDpiX() / 25.4, mm.height() * logicalDpiY() / 25.4);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_blank ? palette().color(QPalette::Dark) : QColor(Qt::white));
        if (m_blank)
            return;
        painter.scale(m_zoom, m_zoom);
        paintPage(painter, m_page);
    }

private:
    void fit()
    {
        const QSizeF full = sheetAtFull();
        setFixedSize(std::max(1, qRound(full.width() * m_zoom)), std::max(1, qRound(full.height() * m_zoom)));
    }

    Page m_page;
    QSizeF m_paper{210, 297};
    double m_zoom = 1.0;
    bool m_blank = false;
};

namespace {

struct ZoomChoice {
    const char *text;
    ReportPreview::ZoomMode mode;
    double factor;
};

const ZoomChoice kZooms[] = {
    {"50 %", ReportPreview::Percent, 0.5},         {"75 %", ReportPreview::Percent, 0.75},
    {"100 %", ReportPreview::Percent, 1.0},        {"150 %", ReportPreview::Percent, 1.5},
    {"200 %", ReportPreview::Percent, 2.0},        {"Largura da página", ReportPreview::FitWidth, 0},
    {"Página inteira", ReportPreview::FitPage, 0},
};
constexpr int kFullSize = 2; // "100 %"

QPushButton *toolButton(QWidget *parent, QHBoxLayout *row, const QString &text, const QString &tip)
{
    auto *b = new QPushButton(text, parent);
    b->setAutoDefault(false); // Enter belongs to the page box
    b->setFocusPolicy(Qt::TabFocus);
    b->setToolTip(tip);
    row->addWidget(b);
    return b;
}

bool askSystemPrinter(QPrinter &printer, QWidget *parent, int pages)
{
    QPrintDialog dlg(&printer, parent);
    dlg.setMinMax(1, pages);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    return dlg.exec() == QDialog::Accepted;
}

} // namespace

ReportPreview::ReportPreview(PageSpool &pages, QWidget *parent) : QDialog(parent), m_pages(pages)
{
    setWindowTitle(pages.title().isEmpty() ? applicationTitle() : pages.title());
    setModal(true);
    setSizeGripEnabled(true);

    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 4, 4);
    firstButton = toolButton(bar, row, QStringLiteral("&Primeira"), QStringLiteral("Primeira página (Ctrl+Home)"));
    previousButton = toolButton(bar, row, QStringLiteral("&Anterior"), QStringLiteral("Página anterior (PgUp)"));
    pageBox = new QLineEdit(bar);
    pageBox->setObjectName(QStringLiteral("pageBox"));
    pageBox->setAlignment(Qt::AlignCenter);
    pageBox->setToolTip(QStringLiteral("Digite o número da página e tecle Enter"));
    pageBox->setFixedWidth(pageBox->fontMetrics().horizontalAdvance(QStringLiteral("00000 de 00000")) + 16);
    auto *pageLabel = new QLabel(QStringLiteral("Pá&gina:"), bar);
    pageLabel->setBuddy(pageBox);
    row->addWidget(pageLabel);
    row->addWidget(pageBox);
    nextButton = toolButton(bar, row, QStringLiteral("Pró&xima"), QStringLiteral("Próxima página (PgDown)"));
    lastButton = toolButton(bar, row, QStringLiteral("Ú&ltima"), QStringLiteral("Última página (Ctrl+End)"));
    row->addSpacing(12);
    zoomBox = new QComboBox(bar);
    for (const ZoomChoice &z : kZooms)
        zoomBox->addItem(QString::fromUtf8(z.text));
    zoomBox->setCurrentIndex(kFullSize);
    auto *zoomLabel = new QLabel(QStringLiteral("&Zoom:"), bar);
    zoomLabel->setBuddy(zoomBox);
    row->addWidget(zoomLabel);
    row->addWidget(zoomBox);
    row->addSpacing(12);
    printButton = toolButton(bar, row, QStringLiteral("&Imprimir"), QStringLiteral("Imprimir o relatório"));
    saveButton = toolButton(bar, row, QStringLiteral("&Salvar"),
                            QStringLiteral("Salvar o relatório em PDF, HTML, XHTML, RTF, Excel, imagens PNG, texto "
                                           "para impressora matricial, Lotus 1-2-3, Quattro Pro ou num arquivo de "
                                           "relatório, que se abre de novo nesta visualização"));
    openButton = toolButton(bar, row, QStringLiteral("A&brir"),
                            QStringLiteral("Abrir um relatório salvo como arquivo de relatório (*.rel)"));
    row->addStretch(1);
    closeButton = toolButton(bar, row, QStringLiteral("&Fechar"), QStringLiteral("Fechar a visualização (Esc)"));

    scroller = new QScrollArea(this);
    scroller->setBackgroundRole(QPalette::Dark);
    scroller->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroller->setFocusPolicy(Qt::StrongFocus);
    m_view = new PageView(scroller);
    m_view->setPaper(pages.paper().sizeMm());
    scroller->setWidget(m_view);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(scroller, 1);

    connect(firstButton, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(previousButton, &QPushButton::clicked, this, [this] { showPage(m_current - 1); });
    connect(nextButton, &QPushButton::clicked, this, [this] { showPage(m_current + 1); });
    connect(lastButton, &QPushButton::clicked, this, [this] { showPage(pageCount() - 1); });
    connect(pageBox, &QLineEdit::returnPressed, this, &ReportPreview::goToTyped);
    connect(zoomBox, &QComboBox::currentIndexChanged, this, &ReportPreview::applyZoom);
    connect(printButton, &QPushButton::clicked, this, &ReportPreview::print);
    connect(saveButton, &QPushButton::clicked, this, &ReportPreview::save);
    connect(openButton, &QPushButton::clicked, this, &ReportPreview::openArchive);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    const auto key = [this](QKeySequence keys, auto go) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, go);
    };
    key(QKeySequence(Qt::Key_PageDown), [this] { showPage(m_current + 1); });
    key(QKeySequence(Qt::Key_PageUp), [this] { showPage(m_current - 1); });
    // Home and End move in the page box while it has the focus; with Ctrl
    // they go to the first and last page from anywhere (eventFilter).
    key(QKeySequence(Qt::Key_Home), [this] { showPage(0); });
    key(QKeySequence(Qt::Key_End), [this] { showPage(pageCount() - 1); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { showPage(0); });
    key(QKeySequence(Qt::CTRL | Qt::Key_End), [this] { showPage(pageCount() - 1); });
    pageBox->installEventFilter(this);

    askPrinter = [this](QPrinter &printer) { return askSystemPrinter(printer, this, std::max(1, pageCount())); };

    const bool any = pageCount() > 0;
    printButton->setEnabled(any);
    saveButton->setEnabled(any);
    m_view->setBlank(!any);
    showPage(0);
    scroller->setFocus();
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::pageCount() const
{
    return m_pages.pageCount();
}

double ReportPreview::zoom() const
{
    return m_view->zoom();
}

void ReportPreview::showPage(int index)
{
    const int count = pageCount();
    index = count == 0 ? -1 : std::clamp(index, 0, count - 1);
    if (index != m_current && index >= 0) {
        Page page;
        if (!m_pages.page(index, page)) {
            MessageDlg(m_pages.error(), MsgIcon::Error);
            showPageNumber();
            return;
        }
        m_current = index;
        m_view->setPage(std::move(page));
        applyZoom(); // a page of another size fits again
        scroller->verticalScrollBar()->setValue(0);
    }
    firstButton->setEnabled(m_current > 0);
    previousButton->setEnabled(m_current > 0);
    nextButton->setEnabled(m_current + 1 < count);
    lastButton->setEnabled(m_current + 1 < count);
    pageBox->setEnabled(count > 0);
    showPageNumber();
}

void ReportPreview::showPageNumber()
{
    pageBox->setText(QStringLiteral("%1 de %2").arg(m_current + 1).arg(pageCount()));
    if (pageBox->hasFocus())
        pageBox->selectAll();
}

void ReportPreview::goToTyped()
{
    // "7" or "7 de 12": the number before anything else
    bool ok = false;
    const int typed = pageBox->text().trimmed().section(u' ', 0, 0).toInt(&ok);
    if (ok && typed >= 1 && typed <= pageCount())
        showPage(typed - 1);
    else
        QApplication::beep();
    showPageNumber();
}

void ReportPreview::applyZoom()
{
    const ZoomChoice &choice = kZooms[std::clamp(zoomBox->currentIndex(), 0, int(std::size(kZooms)) - 1)];
    double zoom = choice.factor;
    if (choice.mode != Percent) {
        const QSizeF full = m_view->sheetAtFull();
        const QSize room = scroller->viewport()->size() - QSize(8, 8);
        const double byWidth = room.width() / full.width();
        const double byHeight = room.height() / full.height();
        zoom = choice.mode == FitWidth ? byWidth : std::min(byWidth, byHeight);
        zoom = std::max(zoom, 0.05);
    }
    m_view->setZoom(zoom);
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (kZooms[zoomBox->currentIndex()].mode != Percent)
        applyZoom();
}

bool ReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pageBox) {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_Home) {
                showPage(0);
                return true;
            }
            if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_End) {
                showPage(pageCount() - 1);
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            QMetaObject::invokeMethod(pageBox, &QLineEdit::selectAll, Qt::QueuedConnection);
        } else if (event->type() == QEvent::FocusOut) {
            showPageNumber(); // what was typed without Enter is dropped
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ReportPreview::print()
{
    if (pageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(m_pages.paper()));
    printer.setDocName(windowTitle());
    if (!askPrinter || !askPrinter(printer))
        return;
    // The range chosen in the dialog (pages from 1; 0: every page).
    const int from = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int to = printer.toPage() > 0 ? std::min(printer.toPage(), pageCount()) - 1 : pageCount() - 1;
    QPainter painter;
    bool ok = painter.begin(&printer);
    Page page;
    for (int i = from; ok && i <= to; ++i) {
        ok = m_pages.page(i, page) && (i == from || printer.newPage());
        if (ok)
            paintPage(painter, page);
    }
    if (painter.isActive())
        ok = painter.end() && ok;
    if (!ok)
        MessageDlg(m_pages.ok() ? QStringLiteral("Não foi possível imprimir o relatório.") : m_pages.error(),
                   MsgIcon::Error);
}

void ReportPreview::save()
{
    m_pages.rewind();
    saveAs(m_pages, QStringLiteral("Salvar Relatório"), exportFormats(), &m_pages);
}

void ReportPreview::openArchive()
{
    FileRequest req;
    req.kind = FileRequest::Open;
    req.caption = QStringLiteral("Abrir Relatório");
    req.directory = pdfStartFolder();
    req.filter = archiveFilter();
    const QString path = Dialogs::instance().file(req);
    if (path.isEmpty())
        return;
    PageSpool archive(QString(), Paper{});
    QString message;
    if (!archive.readArchive(path, &message)) {
        MessageDlg(message, MsgIcon::Error);
        return;
    }
    g_lastSaveFolder = QFileInfo(path).absolutePath();
    previewPages(archive, this);
}

void previewPages(PageSpool &pages, QWidget *parent)
{
    ReportPreview dlg(pages, parent);
    dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
    dlg.exec();
}

void previewDocument(const Document &doc, QWidget *parent)
{
    PageSpool spool(doc.title, doc.paper);
    spool.begin(doc.pageCount());
    for (const Page &page : doc.pages)
        if (!spool.addPage(Page(page)))
            break;
    if (!spool.ok()) {
        MessageDlg(spool.error(), MsgIcon::Error);
        return;
    }
    previewPages(spool, parent);
}

void preview(Report &report, QWidget *parent)
{
    PageSpool spool(report.title, report.paper);
    const int made = layoutReport(report, spool);
    if (made < 0 || !spool.ok()) {
        MessageDlg(spool.ok() ? QStringLiteral("O relatório não pôde ser preparado para a visualização.")
                              : spool.error(),
                   MsgIcon::Error);
        return;
    }
    previewPages(spool, parent);
}

} // namespace divuv::report
