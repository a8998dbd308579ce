#pragma once
// The one way from a window to a report's preview, and from the preview to
// the printer and the saved files: every report window (the annexes and
// statements, the bank statement, the regional reports, the error report
// and the unit check) hands its report here. The report gets the product's
// picture and its template override (reports/reportsetup.h), then the
// window's own texts, then it is shown; bench_annexes prepares its reports
// the same way, so its files are what the user gets.
//
//   showReport(r, productReportSetup(QStringLiteral("FrmAnexo_II")), fill, previewer, this);

#include "reportsetup.h"

#include <QString>

#include <functional>

class QWidget;

namespace divuv {

class Tdm;

// The report-template folder ("RTM") as a local path; empty when it cannot
// be resolved (the report then uses its built-in layout).
QString reportTemplateFolder();

// The product's database of the data module (when it is open) and the
// template folder; templateName empty: the report loads no template.
report::ReportSetup productReportSetup(const QString &templateName = QString());
report::ReportSetup productReportSetup(Tdm &data, const QString &templateName = QString());

// Prepares report (the picture, the template, fill) and shows it: through
// previewer when given (tests replace the preview), else in the preview
// over parent. A template file that is not ours is ignored with a notice
// naming it.
void showReport(report::Report &report, const report::ReportSetup &setup,
                const std::function<void(report::Report &)> &fill,
                const std::function<void(report::Report &)> &previewer, QWidget *parent);

} // namespace divuv
