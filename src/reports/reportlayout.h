#pragma once
// Lays a report out into its page model. The layout runs twice: the first
// pass counts the pages (callbacks see pageCount() == 0) and keeps none of
// them, the second produces the pages with "page n of m" filled in. Pipelines
// are opened once per pass.
//
// Pages are handed out one at a time as soon as nothing more can be drawn on
// them, so a report of any length holds only the few pages still being filled
// (more only while side-by-side sub-reports run across pages):
//   PdfPageSink pdf(out.file(), report.paper, report.title);   // reportrender.h
//   const bool ok = layoutReport(report, pdf) >= 0 && pdf.finish();

#include "pagemodel.h"
#include "report.h"

namespace divuv::report {

// Receives the pages of a report in order.
class PageSink {
public:
    virtual ~PageSink() = default;
    // The pages of a layout follow, pageCount of them. Called again (and the
    // pages handed before are void) in the rare case where the layout has to
    // run once more because the count it showed was not the count it had.
    virtual void begin(int pageCount) = 0;
    // Takes the next page; false stops the layout.
    virtual bool addPage(Page &&page) = 0;
};

// Lays report out page by page into sink: the number of pages, or -1 when
// the sink refused a page.
int layoutReport(Report &report, PageSink &sink);
// The whole document at once (every page held).
Document layoutReport(Report &report);

} // namespace divuv::report
