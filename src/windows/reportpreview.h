#pragma once
// The print preview of a report: modal, maximised, at 100 %; from it the user
// pages through the report, prints it or saves it ("Salvar") as PDF, in one
// of the export formats (reportexport/pageexporter.h) or as a report archive
// (reports/pagespool.h, "*.rel"), chosen by the type in the save dialog or by
// the file name's suffix. "Abrir" opens an archive in a preview of its own,
// its pages drawn as the report's were.
//
// The preview holds one page: the report is laid out into a page spool
// (reports/pagespool.h, a temporary file) and the page shown, printed or
// saved is read back from it, so a report of thousands of pages takes no
// more memory than one of a few.
//
//   preview(report, this);        // lays it out, shows it, returns when closed

#include "pagemodel.h"
#include "pagesource.h"

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QLineEdit;
class QPrinter;
class QPushButton;
class QScrollArea;
class QWidget;

namespace divuv::report {

class PageSpool;
class PageView;
class Report;

// Sets the printer's paper to the document's and prints every page.
bool printDocument(const Document &doc, QPrinter &printer);
// "Salvar PDF": asks for the file, starting in the folder of the last report
// saved or else the user's documents folder, writes doc there and says where
// it was saved (or why it could not be). Returns the path written, empty when
// cancelled or not written.
QString savePdf(const Document &doc);
// "Salvar" of the preview: the same, the dialog listing every format (PDF
// first). A name with a format's suffix is written in that format; a name
// without one takes the type chosen in the dialog's list and its suffix.
// Returns the first file written (the pictures are one file per page).
QString saveReport(const Document &doc);
// The same for pages read one at a time (from their first, or from where the
// source stands).
QString saveReport(PageSource &pages);
// The folder "Salvar PDF" and "Salvar" start in.
QString pdfStartFolder();
// Modal print preview of doc (spooled first); returns when the user closes it.
void previewDocument(const Document &doc, QWidget *parent = nullptr);
// Modal preview of the pages of a spool (reports/pagespool.h).
void previewPages(PageSpool &pages, QWidget *parent = nullptr);
// Lays report out into a spool and previews it; a spool that cannot be
// written shows why instead of a report cut short.
void preview(Report &report, QWidget *parent = nullptr);

// The preview window over the pages of a spool: one page shown at a time at
// the zoom chosen; first, previous, next and last page by the buttons or
// PgUp/PgDown, Home/End (Ctrl+Home/End also while the page box has the
// focus); a page number typed in the page box ("3 de 12") and Enter goes
// there.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    enum ZoomMode { Percent, FitWidth, FitPage };

    explicit ReportPreview(PageSpool &pages, QWidget *parent = nullptr);
    ~ReportPreview() override;

    int pageCount() const;
    // The page shown, from 0 (-1 when the report has none).
    int currentPage() const { return m_current; }
    void showPage(int index);
    // The scale the page is drawn at (1: its size on paper).
    double zoom() const;

    // Asks for the printer before "Imprimir" prints: the system's print
    // dialog (tests answer it themselves). False: not printed.
    std::function<bool(QPrinter &printer)> askPrinter;

    QPushButton *firstButton;
    QPushButton *previousButton;
    QPushButton *nextButton;
    QPushButton *lastButton;
    QLineEdit *pageBox;
    QComboBox *zoomBox;
    QPushButton *printButton;
    QPushButton *saveButton;
    QPushButton *openButton;
    QPushButton *closeButton;
    QScrollArea *scroller;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void goToTyped();
    void showPageNumber();
    void applyZoom();
    void print();
    void save();
    void openArchive();

    PageSpool &m_pages;
    PageView *m_view;
    int m_current = -1;
};

} // namespace divuv::report
