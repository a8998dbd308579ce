#pragma once
// What every annex window shares.
//
// The opener (the monthly annex selector) creates the window, hands it the
// request (the period texts DTAINICIO / DTAFIM "dd.mm.yyyy" and Tag: the
// reference month, or the bimester for the revenue-goals annex, 0 without a
// month), then either shows it modally (windows with their own controls) or
// runs it as a batch: shows it, repaints it, clicks its "Aguarde !!!" button
// (which computes the report and opens the preview), closes it and frees it.
//
// Before previewing, a window applies the report-template override of the
// report-template folder ("RTM") and only then fills in its own texts (entity,
// period, signatures, totals), so those always come from the window. A
// template file that is not ours is ignored with a notice naming it.
//
// The computation and the layout of an annex live below the windows
// (src/annexes, annex.h); a window hands its request to the annex's builder
// through runAnnex. Annexes without controls of their own need no class:
// annexdefinition.h.
//
// The builder (the annex's queries and rows) runs on a thread of its own
// through compute(), on an attachment of the run's own to the year's database
// (computeOnAttachment), so the data module's connection stays free: the
// windows stay painted meanwhile but take no input (hourglass cursor), so no
// second run starts and no window closes under the run; a box the builder
// asks for shows and answers as usual. The template override, the window's texts and the preview come
// afterwards, on the window's thread. A builder therefore touches no widget
// and nothing of the data module: whatever it needs is read beforehand and
// handed to it (AnnexInput).

#include "annex.h"
#include "report.h"
#include "reportshow.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>

class QProgressBar;
class QPushButton;

namespace divuv {

namespace db {
class Connection;
}
class RunAttachment;

// What the selector hands to an annex window: plain values, so no window
// reads the selector's controls.
struct AnnexRequest {
    int month = 0; // the month box's index (0: none)
    QString monthText; // the month box's text ("03 - Março"), empty without a month
    int tag = 0; // the window's Tag: month, bimester or 0
    QString dtaInicio, dtaFim; // "dd.mm.yyyy" (empty for windows that take only Tag)
    QDate shownStart, shownEnd; // the dates as the date boxes show them (bank statement)
    QString vinGrupo, vinCodigo; // link filter (empty: no filter)
};

// Re-reads the data module's client record and returns its values.
ClientInfo refreshClient();

class AnnexWindow : public QDialog {
    Q_OBJECT
public:
    explicit AnnexWindow(QWidget *parent = nullptr);
    ~AnnexWindow() override;

    // The contract.
    QString DTAINICIO;
    QString DTAFIM;
    int Tag = 0;
    // The batch button "Aguarde !!!" (flat, bold); nullptr in windows that
    // are dialogs with their own controls.
    QPushButton *SpeedButton1 = nullptr;
    // The batch window's progress bar, under the picture and the button, for
    // the annexes whose entry in the annex table has one; nullptr otherwise.
    QProgressBar *ProgressBar1 = nullptr;

    // Takes the request: DTAINICIO, DTAFIM and Tag (and keeps the rest).
    virtual void receive(const AnnexRequest &request);
    const AnnexRequest &request() const { return m_request; }

    // The batch run's work: compute and preview. Windows that are dialogs do
    // their work from their own buttons.
    virtual void SpeedButton1Click() {}

    // How a finished report is shown: the preview, maximised (tests replace it).
    std::function<void(report::Report &)> previewer;

    // "02/01/2012 até 31/01/2012" for period windows; the month's name and the
    // exercise year ("Março/2012") for windows that take only the month.
    QString mesRefText(int exerciseYear) const;

    // One run of an annex: the request, the client record and the database
    // go to build (through compute); its report is previewed. A failure is
    // shown and ends the run.
    void runAnnex(const AnnexBuilder &build);

    // Runs work (on the run's thread, as compute does) on an attachment of
    // the run's own to the year's database, closed when the work ends: the
    // data module's connection stays free for the other windows meanwhile.
    // False when the run was cancelled, or (after the error's box) when the
    // database cannot be located; any other error of work is thrown again.
    // others: further connections the work runs statements on (a cancel
    // stops them too).
    bool computeOnAttachment(const std::function<void(db::Connection &)> &work,
                             std::initializer_list<db::Connection *> others = {});

    // Runs work off the window's thread as described above; connections are
    // those its statements run on. False when the run was cancelled: its
    // statement was interrupted (a cancelled statement error ends the work
    // quietly), nothing is to be shown and the connections are ready for the
    // next statement. Any other error of work is thrown again here.
    bool compute(const std::function<void()> &work, std::initializer_list<db::Connection *> connections);
    // Interrupts the running statement of compute's work (from the window's
    // thread while it runs); compute then returns false.
    void cancelComputation();
    // True while any annex window's computation runs: handlers that react to
    // focus changes (a window activated meanwhile) leave the database alone.
    static bool computationRunning();

protected:
    // Turns the window into the borderless batch window: a picture and the
    // "Aguarde !!!" button, centred on the screen, with the progress bar
    // below them when the annex table says its report has one.
    void makeBatchWindow();
    // What a computation tells of how far it has come (annexprogress.h),
    // moving the progress bar on the window's thread; empty without a bar.
    // The bar moves at most a thousand times over a run: the computation
    // is not held up by it.
    AnnexProgress progressReporter();
    // Shows on the bar what the computation last told before it ended.
    void showLastProgress();
    // The report's way to the preview (reportshow.h): the product's coat of
    // arms into the header when its LOGO table holds one, the template
    // override (the template named after the window's object name, unless
    // the annex table says its report loads none; its items may read the
    // data pipelines "Cliente" and "Pipeline_LOGO"), then fill (the window's
    // own texts), then the preview.
    void printReport(report::Report &report, const std::function<void(report::Report &)> &fill);

private:
    AnnexRequest m_request;
    QList<db::Connection *> m_computing;
    RunAttachment *m_attachment = nullptr; // computeOnAttachment's, while it runs
    bool m_cancelRequested = false;
};

} // namespace divuv
