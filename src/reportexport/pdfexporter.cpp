// PDF: the pages drawn as printed (reportrender.h).

#include "exporters.h"
#include "reportrender.h"

namespace divuv::report {

namespace {

// Draws each page into a PdfPages object made anew by each begin(). The exporter only turns that
// object's failures into messages for the user.
class PdfExporter : public PageExporter {
public:
    bool begin(const QString &target, const QString &title, const Paper &paper) override
    {
        m_target = target;
        m_written.clear();
        m_pdf = std::make_unique<PdfPages>(target);
        // fail() returns false, so this is false, with error() set, when the PDF cannot be
        // started.
        return m_pdf->begin(title, paper) || fail(cannotWrite(target, m_pdf->reason()));
    }
    bool addPage(const Page &page) override
    {
        // m_pdf is null only before any begin(). Then no page is added and no error is set.
        return m_pdf && (m_pdf->add(page) || fail(cannotWrite(m_target, m_pdf->reason())));
    }
    bool finish() override
    {
        if (!m_pdf || !m_pdf->finish())
            return fail(cannotWrite(m_target, m_pdf ? m_pdf->reason() : QString()));
        m_written = {m_target};
        return true;
    }
    void discard() override
    {
        if (m_pdf)
            m_pdf->discard();
    }

private:
    QString m_target;
    std::unique_ptr<PdfPages> m_pdf;
};

} // namespace

std::unique_ptr<PageExporter> makePdfExporter()
{
    return std::make_unique<PdfExporter>();
}

} // namespace divuv::report
