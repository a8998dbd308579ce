#pragma once
// Lays a report out into its page model. The layout runs twice: the first
// pass counts the pages (callbacks see pageCount() == 0), the second produces
// the pages with "page n of m" filled in. Pipelines are opened once per pass.

#include "pagemodel.h"
#include "report.h"

namespace divuv::report {

Document layoutReport(Report &report);

} // namespace divuv::report
