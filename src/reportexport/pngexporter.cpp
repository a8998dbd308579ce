// Pictures: one PNG per page, drawn as printed (reportrender.h) at 150 dots
// per inch on white. The chosen name takes the page's number: "anexo.png"
// gives "anexo-1.png", "anexo-2.png", ... Each file is staged and put in
// place when its page is drawn.

#include "exporters.h"
#include "reportrender.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <cmath>

namespace divuv::report {

namespace {

constexpr double kDpi = 150.0;

class PngExporter : public PageExporter {
public:
    bool begin(const QString &target, const QString &, const Paper &) override
    {
        m_written.clear();
        m_done.clear();
        m_base = target;
        if (QFileInfo(target).suffix().compare(QStringLiteral("png"), Qt::CaseInsensitive) == 0)
            m_base.chop(4);
        // The folder is checked before the first page is drawn.
        StagedFile probe(pagePath(1));
        if (!probe.open())
            return fail(cannotWrite(pagePath(1), probe.errorReason()));
        probe.discard();
        return true;
    }

    bool addPage(const Page &page) override
    {
        const QString path = pagePath(int(m_done.size()) + 1);
        const int dpm = int(std::lround(kDpi / 0.0254));
        QImage image(int(std::lround(page.size.width() / 25.4 * kDpi)),
                     int(std::lround(page.size.height() / 25.4 * kDpi)), QImage::Format_RGB32);
        if (image.isNull())
            return fail(cannotWrite(path, QStringLiteral("memória insuficiente para desenhar a página")));
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            paintPage(painter, page);
        }
        StagedFile out(path);
        if (!out.open())
            return fail(cannotWrite(path, out.errorReason()));
        QImageWriter writer(&out.file(), "png");
        if (!writer.write(image)) {
            out.discard();
            return fail(cannotWrite(path, QStringLiteral("a imagem não pôde ser gravada")));
        }
        if (!out.commit())
            return fail(cannotWrite(path, out.errorReason()));
        m_done << path;
        return true;
    }

    bool finish() override
    {
        if (m_done.isEmpty())
            return fail(cannotWrite(pagePath(1), QStringLiteral("o relatório não tem páginas")));
        m_written = m_done;
        return true;
    }

    // The pages already drawn stay: each replaced its file whole.
    void discard() override {}

private:
    QString pagePath(int page) const { return m_base + u'-' + QString::number(page) + QStringLiteral(".png"); }

    QString m_base;
    QStringList m_done;
};

} // namespace

std::unique_ptr<PageExporter> makePngExporter()
{
    return std::make_unique<PngExporter>();
}

} // namespace divuv::report
