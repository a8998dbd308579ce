#include "reportsetup.h"

#include "coatofarms.h"
#include "datapipelines.h"
#include "report.h"

#include <memory>

namespace divuv::report {

SetupOutcome prepareReport(Report &report, const ReportSetup &setup, const std::function<void(Report &)> &fill)
{
    SetupOutcome out;
    std::unique_ptr<DataPipelines> pipelines;
    if (setup.product) {
        pipelines = std::make_unique<DataPipelines>(*setup.product);
        try {
            setCoatOfArms(report, logoPicture(*pipelines->find(kLogoPipeline)));
        } catch (const std::exception &) {
        }
    }
    if (!setup.templateFolder.isEmpty() && !setup.templateName.isEmpty())
        out.templateResult = applyTemplateOverride(report, setup.templateFolder, setup.templateName,
                                                   &out.ignoredTemplate, pipelines.get());
    if (fill)
        fill(report);
    return out;
}

} // namespace divuv::report
