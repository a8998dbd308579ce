#include "annexwindow.h"

#include "annexperiod.h"
#include "annextable.h"
#include "apperror.h"
#include "backgroundwork.h"
#include "database.h"
#include "dataconnection.h"
#include "dialogs.h"
#include "dm.h"
#include "reportpreview.h"
#include "reportshow.h"
#include "runattachment.h"
#include "waitwindows.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <memory>

namespace divuv {

namespace {

int g_computations = 0;

} // namespace

ClientInfo refreshClient()
{
    if (!dm)
        return {};
    dm->qrCliente.close();
    dm->qrCliente.open();
    dm->qrCliente.first();
    return clientInfo(dm->qrCliente);
}

AnnexWindow::AnnexWindow(QWidget *parent) : QDialog(parent)
{
    previewer = [this](report::Report &r) { report::preview(r, this); };
}

AnnexWindow::~AnnexWindow() = default;

void AnnexWindow::receive(const AnnexRequest &request)
{
    m_request = request;
    DTAINICIO = request.dtaInicio;
    DTAFIM = request.dtaFim;
    Tag = request.tag;
}

QString AnnexWindow::mesRefText(int exerciseYear) const
{
    return annexPeriodText(DTAINICIO, DTAFIM, Tag, exerciseYear);
}

void AnnexWindow::makeBatchWindow()
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    const AnnexEntry *entry = annexEntryOfReport(objectName());
    auto *lay = new QHBoxLayout;
    if (entry && entry->progressBar) {
        auto *column = new QVBoxLayout(this);
        column->addLayout(lay);
        ProgressBar1 = new QProgressBar(this);
        ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
        ProgressBar1->setRange(0, 1);
        ProgressBar1->setValue(0);
        ProgressBar1->setTextVisible(false);
        column->addWidget(ProgressBar1);
    } else {
        setLayout(lay);
    }
    auto *picture = new QLabel(this);
    picture->setPixmap(waitPicture());
    lay->addWidget(picture);
    SpeedButton1 = new QPushButton(QStringLiteral("Aguarde !!!"), this);
    SpeedButton1->setFlat(true);
    QFont f = SpeedButton1->font();
    f.setBold(true);
    SpeedButton1->setFont(f);
    lay->addWidget(SpeedButton1);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    adjustSize();
    centreOnScreen(this);
}

AnnexProgress AnnexWindow::progressReporter()
{
    QProgressBar *bar = ProgressBar1;
    if (!bar)
        return {};
    // The last thousandth of the bar posted: a computation of many rows
    // posts only when the bar would move.
    auto shown = std::make_shared<std::atomic<qint64>>(-1);
    return [bar, shown](int position, int maximum) {
        const qint64 at = maximum > 0 ? qint64(position) * 1000 / maximum : position;
        if (shown->exchange(at) == at)
            return;
        postToWindowThread(bar, [bar, position, maximum] {
            bar->setRange(0, std::max(maximum, 1));
            bar->setValue(std::clamp(position, 0, std::max(maximum, 1)));
        });
    };
}

void AnnexWindow::showLastProgress()
{
    if (ProgressBar1)
        QCoreApplication::sendPostedEvents(ProgressBar1, QEvent::MetaCall);
}

void AnnexWindow::printReport(report::Report &r, const std::function<void(report::Report &)> &fill)
{
    // The template is named after the window; the annex table says which
    // reports load none.
    const AnnexEntry *entry = annexEntryOfReport(objectName());
    showReport(r, productReportSetup(entry ? annexTemplateName(*entry) : objectName()), fill, previewer, this);
}

void AnnexWindow::runAnnex(const AnnexBuilder &build)
{
    try {
        AnnexInput in;
        in.inicio = annexDate(DTAINICIO);
        in.fim = annexDate(DTAFIM);
        in.tag = Tag;
        in.monthText = m_request.monthText;
        in.vinGrupo = m_request.vinGrupo;
        in.vinCodigo = m_request.vinCodigo;
        in.client = refreshClient();
        in.mesRef = mesRefText(in.client.exerciseYear);
        in.progress = progressReporter();
        AnnexReport out;
        const bool done = computeOnAttachment([&](db::Connection &c) {
            in.connection = &c;
            out = build(in);
        });
        showLastProgress();
        if (!done)
            return;
        printReport(out.report, out.fill);
    } catch (const std::exception &e) {
        reportError(e);
    }
}

bool AnnexWindow::computeOnAttachment(const std::function<void(db::Connection &)> &work,
                                      std::initializer_list<db::Connection *> others)
{
    RunAttachment attachment;
    if (!attachment.prepare())
        return false;
    m_attachment = &attachment;
    const auto forget = qScopeGuard([this] { m_attachment = nullptr; });
    return compute([&] { withRunAttachment(&attachment, [&] { work(attachment.connection()); }); }, others);
}

bool AnnexWindow::compute(const std::function<void()> &work, std::initializer_list<db::Connection *> connections)
{
    // One computation at a time: the windows take no input while one runs.
    Q_ASSERT(m_computing.isEmpty());
    for (db::Connection *c : connections)
        if (c)
            m_computing << c;
    m_cancelRequested = false;
    const auto done = qScopeGuard([this] {
        // A cancel that came as the last statement ended would stop the next one.
        if (m_cancelRequested)
            for (db::Connection *c : std::as_const(m_computing))
                c->clearCancel();
        m_computing.clear();
        m_cancelRequested = false;
        --g_computations;
    });
    ++g_computations;
    InputHold hold;
    try {
        runInBackground(work);
    } catch (const db::DbError &e) {
        if (!e.isCancelled())
            throw;
        for (db::Connection *c : std::as_const(m_computing))
            c->clearCancel();
        return false;
    }
    return !m_cancelRequested;
}

bool AnnexWindow::computationRunning()
{
    return g_computations > 0;
}

void AnnexWindow::cancelComputation()
{
    if (m_attachment) {
        m_cancelRequested = true;
        m_attachment->cancel();
    }
    if (m_computing.isEmpty())
        return;
    m_cancelRequested = true;
    for (db::Connection *c : std::as_const(m_computing))
        c->cancelOperation();
}

} // namespace divuv
