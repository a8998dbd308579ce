#pragma once
// Paints the page model on a paint device or into a PDF file. (Printing and
// the print preview are windows: reportpreview.h.)

#include "pagemodel.h"
#include "reportlayout.h"
#include "stagedfile.h"

#include <QPageLayout>
#include <QPainter>
#include <QString>

#include <memory>

class QPainter;
class QFile;
class QPagedPaintDevice;
class QPdfWriter;

namespace divuv::report {

class Report;

// The sheet of paper, without margins (the page model places every item).
QPageLayout pageLayoutOf(const Paper &paper);
// Paints one page; the painter's device is the whole sheet (no margins),
// measured by its logical resolution.
void paintPage(QPainter &painter, const Page &page);
// Paints every page on device, a new page before each but the first; false
// when the device refuses a page.
bool paintDocument(const Document &doc, QPainter &painter, QPagedPaintDevice &device);
// Writes the document as a PDF file, beside it first and then in its place:
// false, with the reason in Portuguese ("disco cheio", ...), when it could not
// be written; the previous file is then left as it was.
bool writePdf(const Document &doc, const QString &path, QString *reason = nullptr);
// A PDF file written page by page (what writePdf() does for a whole
// document): beside the file first and in its place by finish(); a PDF not
// finished leaves the previous file as it was. The pages are drawn by a
// PdfPageSink (below) on the file being written.
//
//   PdfPages pdf(path);
//   if (!pdf.begin(title, paper)) ... pdf.reason()
//   while (...) if (!pdf.add(page)) ...        // or layoutReport(report, pdf.sink())
//   if (!pdf.finish()) ... pdf.reason()
class PdfPageSink;
class PdfPages {
public:
    explicit PdfPages(const QString &path);
    ~PdfPages(); // discards an unfinished PDF
    PdfPages(const PdfPages &) = delete;
    PdfPages &operator=(const PdfPages &) = delete;

    bool begin(const QString &title, const Paper &paper);
    bool add(const Page &page);
    // The pages as a layout hands them over (after begin()).
    PageSink &sink();
    bool finish();
    void discard();
    // Gives the PDF up when its pages could not be drawn (the layout
    // stopped): the previous file stays. Always false, with the reason.
    bool abandon();
    // Why the last step failed, in Portuguese: a write that failed under
    // the drawing (a full disk) gives its own reason.
    const QString &reason() const { return m_reason; }

private:
    bool fail(const QString &why);

    StagedFile m_out;
    std::unique_ptr<PdfPageSink> m_pdf;
    QString m_reason;
};

// Layout + PDF in one call, each page drawn as soon as it is laid out.
bool exportPdf(Report &report, const QString &path, QString *reason = nullptr);

// Draws pages into a PDF written on file as the layout hands them over:
//   PdfPageSink pdf(out.file(), report.paper, report.title);
//   const bool ok = layoutReport(report, pdf) >= 0 && pdf.finish();
class PdfPageSink : public PageSink {
public:
    PdfPageSink(QFile &file, const Paper &paper, const QString &title);
    ~PdfPageSink() override;

    void begin(int pageCount) override;
    bool addPage(Page &&page) override;
    // Draws page after the ones before (what addPage() does, the page kept).
    bool add(const Page &page);
    // False once the writer refused a page.
    bool failed() const { return m_failed; }
    // Writes the document's tail: false when a page or the tail failed.
    bool finish();

private:
    void start();
    void stop();

    QFile &m_file;
    Paper m_paper;
    QString m_title;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    int m_pages = 0;
    bool m_failed = false;
};

} // namespace divuv::report
