#include "reportshow.h"

#include "dataconnection.h"
#include "dialogs.h"
#include "dm.h"
#include "paths.h"
#include "report.h"
#include "reportpreview.h"

#include <QDir>

namespace divuv {

QString reportTemplateFolder()
{
    try {
        return localPath(RetornaDiretorio(QStringLiteral("RTM")));
    } catch (const std::exception &) {
        return QString();
    }
}

namespace {

report::ReportSetup setupFor(Tdm *data, const QString &templateName)
{
    report::ReportSetup setup;
    if (data && data->Conexao.isOpen())
        setup.product = &data->Conexao.db();
    if (!templateName.isEmpty()) {
        setup.templateFolder = reportTemplateFolder();
        setup.templateName = templateName;
    }
    return setup;
}

} // namespace

report::ReportSetup productReportSetup(Tdm &data, const QString &templateName)
{
    return setupFor(&data, templateName);
}

report::ReportSetup productReportSetup(const QString &templateName)
{
    return setupFor(dm, templateName);
}

void showReport(report::Report &r, const report::ReportSetup &setup, const std::function<void(report::Report &)> &fill,
                const std::function<void(report::Report &)> &previewer, QWidget *parent)
{
    const report::SetupOutcome done = report::prepareReport(r, setup, fill);
    if (done.templateResult == report::TemplateResult::Ignored)
        MessageDlg(QStringLiteral("O modelo de relatório \"%1\" não está no formato do DIV-UV e foi ignorado.\n"
                                  "O relatório será impresso com o leiaute padrão.")
                       .arg(QDir::toNativeSeparators(done.ignoredTemplate)),
                   MsgIcon::Warning);
    if (previewer)
        previewer(r);
    else
        report::preview(r, parent);
}

} // namespace divuv
