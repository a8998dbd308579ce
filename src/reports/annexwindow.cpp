#include "annexwindow.h"

#include "dm.h"
#include "mainvalues.h"
#include "paths.h"
#include "reportrender.h"
#include "reporttemplate.h"
#include "waitwindows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace divuv {

ClientInfo clientInfo(const DataSet &c)
{
    ClientInfo i;
    if (c.recordCount() == 0)
        return i;
    i.entity = c.string(QStringLiteral("CLNT1"));
    i.exerciseYear = int(c.integer(QStringLiteral("MEXER")));
    i.city = c.string(QStringLiteral("CID"));
    i.signatories.head = c.string(QStringLiteral("PREN"));
    i.signatories.headTitle = c.string(QStringLiteral("PRE"));
    i.signatories.treasurer = c.string(QStringLiteral("TESN"));
    i.signatories.treasurerTitle = c.string(QStringLiteral("TES"));
    i.signatories.accountant = c.string(QStringLiteral("CONN"));
    i.signatories.accountantTitle = c.string(QStringLiteral("CON"));
    return i;
}

ClientInfo refreshClient()
{
    if (!dm)
        return {};
    dm->qrCliente.close();
    dm->qrCliente.open();
    dm->qrCliente.first();
    return clientInfo(dm->qrCliente);
}

QString reportTemplateFolder()
{
    try {
        return localPath(RetornaDiretorio(QStringLiteral("RTM")));
    } catch (const std::exception &) {
        return QString();
    }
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
    if (!DTAINICIO.isEmpty() || !DTAFIM.isEmpty())
        return report::periodText(DTAINICIO, DTAFIM);
    if (Tag >= 1 && Tag <= 12)
        return Meses.at(Tag - 1) + QLatin1Char('/') + QString::number(exerciseYear);
    return QString();
}

void AnnexWindow::makeBatchWindow()
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto *lay = new QHBoxLayout(this);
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

void AnnexWindow::printReport(report::Report &r, const std::function<void(report::Report &)> &fill)
{
    const QString folder = reportTemplateFolder();
    if (!folder.isEmpty())
        report::applyTemplateOverride(r, folder);
    if (fill)
        fill(r);
    if (previewer)
        previewer(r);
}

} // namespace divuv
