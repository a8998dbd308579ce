#include "reportrender.h"

#include "dialogs.h"
#include "report.h"
#include "reportlayout.h"
#include "stagedfile.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace divuv::report {

QPageLayout pageLayoutOf(const Paper &paper)
{
    const QPageSize size(paper.size == PaperSize::Letter ? QPageSize::Letter : QPageSize::A4);
    return QPageLayout(size,
                       paper.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

namespace {

Qt::Alignment qtAlign(Align a)
{
    switch (a) {
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

} // namespace

bool paintDocument(const Document &doc, QPainter &painter, QPagedPaintDevice &device)
{
    for (int i = 0; i < doc.pages.size(); ++i) {
        if (i > 0 && !device.newPage())
            return false;
        paintPage(painter, doc.pages.at(i));
    }
    return true;
}

void paintPage(QPainter &painter, const Page &page)
{
    // Drawn in dots of the resolution the layout measured its texts at, scaled
    // to the device's: each text's font is then the font its lines were
    // measured with, of the same size in pixels, and takes the same room on
    // the screen at any zoom, on paper and in the PDF. (Made for the device's
    // own resolution, a font's advances come out rounded otherwise: on a
    // screen a line the layout filled ran past its box and was cut.)
    QPaintDevice *dev = painter.device();
    const double toDeviceY = dev->logicalDpiY() / kTextDpi;
    constexpr double sx = kTextDpi / 25.4; // dots in a millimetre
    constexpr double sy = sx;
    auto px = [&](const QRectF &mm) { return QRectF(mm.x() * sx, mm.y() * sy, mm.width() * sx, mm.height() * sy); };

    painter.save();
    painter.scale(dev->logicalDpiX() / kTextDpi, toDeviceY);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Consecutive texts mostly share their font: it is made again only when it changes.
    const FontSpec *lastFont = nullptr;
    for (const DrawOp &op : page.ops) {
        const QRectF r = px(op.rect);
        switch (op.kind) {
        case DrawOp::Line: {
            QPen pen(op.color);
            pen.setWidthF(std::max(op.penWidth, 0.05) * sx);
            painter.setPen(pen);
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case DrawOp::Rect: {
            if (op.penWidth > 0) {
                QPen pen(op.color);
                pen.setWidthF(op.penWidth * sx);
                painter.setPen(pen);
            } else {
                painter.setPen(Qt::NoPen);
            }
            painter.setBrush(op.fill.isValid() ? QBrush(op.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(r);
            painter.setBrush(Qt::NoBrush);
            break;
        }
        case DrawOp::Image: {
            if (op.image.isNull())
                break;
            if (op.keepAspect) {
                const QSizeF s = QSizeF(op.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                painter.drawImage(QRectF(r.topLeft(), s), op.image);
            } else {
                painter.drawImage(r, op.image);
            }
            break;
        }
        case DrawOp::Text: {
            if (op.fill.isValid())
                painter.fillRect(r, op.fill);
            if (!lastFont || !(*lastFont == op.font)) {
                // the device's points are larger by what the scale shrinks them
                QFont font = op.font.toQFont();
                font.setPointSizeF(op.font.size / toDeviceY);
                painter.setFont(font);
                lastFont = &op.font;
            }
            painter.setPen(op.color);
            const QStringList lines = op.text.split(u'\n');
            const double lh = op.lineHeight > 0 ? op.lineHeight * sy : r.height();
            for (int i = 0; i < lines.size(); ++i) {
                const QRectF lr(r.x(), r.y() + i * lh, r.width(), lh);
                if (lr.top() >= r.bottom() - 0.01 * sy && i > 0)
                    break; // clipped at the item's height
                painter.drawText(lr, int(qtAlign(op.align) | Qt::AlignTop | Qt::TextSingleLine), lines.at(i));
            }
            break;
        }
        }
    }
    painter.restore();
}

namespace {

void describePdf(QPdfWriter &writer, const Paper &paper, const QString &title)
{
    writer.setResolution(600);
    writer.setPageLayout(pageLayoutOf(paper));
    writer.setTitle(title);
    writer.setCreator(applicationTitle());
}

} // namespace

PdfPages::PdfPages(const QString &path) : m_out(path) {}

PdfPages::~PdfPages()
{
    discard();
}

bool PdfPages::fail(const QString &why)
{
    m_reason = why;
    return false;
}

bool PdfPages::abandon()
{
    // The drawing fails when the file refuses a write: that is the reason.
    const QString written = m_out.writeErrorReason();
    discard();
    return fail(written.isEmpty() ? QStringLiteral("o relatório não pôde ser desenhado no PDF") : written);
}

bool PdfPages::begin(const QString &title, const Paper &paper)
{
    // Written beside the file and put in its place when complete: a report
    // that fails, or a program killed while it writes, leaves the previous
    // file as it was.
    if (!m_out.open())
        return fail(m_out.errorReason());
    m_pdf = std::make_unique<PdfPageSink>(m_out.file(), paper, title);
    m_pdf->begin(0);
    if (m_pdf->failed())
        return abandon();
    return true;
}

bool PdfPages::add(const Page &page)
{
    if (!m_pdf || !m_pdf->add(page))
        return abandon();
    return true;
}

PageSink &PdfPages::sink()
{
    Q_ASSERT(m_pdf);
    return *m_pdf;
}

bool PdfPages::finish()
{
    if (!m_pdf)
        return fail(QStringLiteral("o relatório não pôde ser desenhado no PDF"));
    // the sink's finish() writes the document's tail (its failed writes fail
    // the commit)
    const bool painted = m_pdf->finish();
    m_pdf.reset();
    if (!painted)
        return abandon();
    if (!m_out.commit())
        return fail(m_out.errorReason());
    return true;
}

void PdfPages::discard()
{
    m_pdf.reset();
    m_out.discard();
}

bool writePdf(const Document &doc, const QString &path, QString *reason)
{
    PdfPages pdf(path);
    bool ok = pdf.begin(doc.title, doc.paper);
    for (qsizetype i = 0; ok && i < doc.pages.size(); ++i)
        ok = pdf.add(doc.pages.at(i));
    ok = ok && pdf.finish();
    if (!ok && reason)
        *reason = pdf.reason();
    return ok;
}

PdfPageSink::PdfPageSink(QFile &file, const Paper &paper, const QString &title)
    : m_file(file), m_paper(paper), m_title(title)
{
}

PdfPageSink::~PdfPageSink()
{
    stop();
}

void PdfPageSink::start()
{
    m_writer = std::make_unique<QPdfWriter>(&m_file);
    describePdf(*m_writer, m_paper, m_title);
    m_pages = 0;
    m_failed = !m_painter.begin(m_writer.get());
}

void PdfPageSink::stop()
{
    if (m_painter.isActive() && !m_painter.end())
        m_failed = true;
    m_writer.reset();
}

void PdfPageSink::begin(int)
{
    if (m_writer) {
        // Laid out again: start the file over.
        stop();
        m_file.resize(0);
        m_file.seek(0);
    }
    start();
}

bool PdfPageSink::addPage(Page &&page)
{
    return add(page);
}

bool PdfPageSink::add(const Page &page)
{
    if (!m_writer)
        start();
    if (m_failed)
        return false;
    if (m_pages > 0 && !m_writer->newPage()) {
        m_failed = true;
        return false;
    }
    paintPage(m_painter, page);
    ++m_pages;
    return true;
}

bool PdfPageSink::finish()
{
    if (!m_writer)
        start();
    // end() writes the document's tail (its failed writes fail the commit)
    stop();
    return !m_failed;
}

bool exportPdf(Report &report, const QString &path, QString *reason)
{
    PdfPages pdf(path);
    QString why;
    if (!pdf.begin(report.title, report.paper)) {
        why = pdf.reason();
    } else if (layoutReport(report, pdf.sink()) < 0) {
        pdf.abandon(); // the previous file stays
        why = pdf.reason();
    } else if (!pdf.finish()) {
        why = pdf.reason();
    }
    if (!why.isEmpty() && reason)
        *reason = why;
    return why.isEmpty();
}

} // namespace divuv::report
