#pragma once
// What a report gets between its builder and its pages, the same whether
// the pages go to the preview (and from it to the printer or a saved file)
// or straight into a file: the product's own picture in the header when its
// LOGO table holds one (coatofarms.h), the report-template override
// (reporttemplate.h), and then the run's own texts, so those always come
// from the run and never from a template.
//
//   ReportSetup setup{&connection, templateFolder, QStringLiteral("FrmAnexo_II")};
//   const SetupOutcome done = prepareReport(report, setup, fill);
//   if (done.templateResult == TemplateResult::Ignored) ... tell the user done.ignoredTemplate was ignored
//   layoutReport(report, sink);

#include "reporttemplate.h"

#include <QString>

#include <functional>

namespace divuv::db {
class Connection;
}

namespace divuv::report {

class Report;

struct ReportSetup {
    // The product's database: the picture of its LOGO table and the data
    // pipelines a template may read. nullptr: the picture shipped with the
    // program, no pipelines.
    db::Connection *product = nullptr;
    // The report-template folder; empty: no template is looked for.
    QString templateFolder;
    // The window name the template is named after ("TCEQJ_" + name +
    // ".RTM"); empty for a report that loads no template.
    QString templateName;
};

struct SetupOutcome {
    TemplateResult templateResult = TemplateResult::NotFound;
    QString ignoredTemplate; // the file that was not ours, when one was ignored
};

// The picture, the template, then fill (when given). The picture only adorns
// the header: a LOGO table that cannot be read leaves the shipped one.
SetupOutcome prepareReport(Report &report, const ReportSetup &setup, const std::function<void(Report &)> &fill = {});

} // namespace divuv::report
