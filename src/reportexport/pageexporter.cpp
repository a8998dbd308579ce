/*
 * Ties the export formats to their exporters and drives one export. exportPages() rewinds the
 * source and, for an exporter that places texts in columns, reads every page once to collect the
 * report's columns. It then rewinds again and calls begin(), addPage() for each page, and
 * finish(). Any failure, including a page the source could not read, ends in discard() and an
 * error for the user. StagedExporter keeps that order over one staged file, which is committed
 * only after the tail is written.
 */
#include "pageexporter.h"

#include "exporters.h"

#include <QDir>
#include <QFileInfo>

namespace divuv::report {

QString ExportFormatInfo::filter() const
{
    // For PDF this gives "PDF (*.pdf)". formatOfFilter() compares whole strings against it, so a
    // dialog filter must match exactly.
    return name + QStringLiteral(" (*.") + suffix + u')';
}

const QList<ExportFormatInfo> &exportFormats()
{
    // Built on the first call and kept for the program's life, so the pointers that
    // formatOfSuffix() and formatOfFilter() return stay valid.
    static const QList<ExportFormatInfo> formats = {
        {ExportFormat::Pdf, QStringLiteral("PDF"), QStringLiteral("pdf")},
        {ExportFormat::Html, QStringLiteral("Página HTML"), QStringLiteral("html")},
        {ExportFormat::Xhtml, QStringLiteral("Página XHTML"), QStringLiteral("xhtml")},
        {ExportFormat::Rtf, QStringLiteral("Documento RTF"), QStringLiteral("rtf")},
        {ExportFormat::Xlsx, QStringLiteral("Planilha do Excel"), QStringLiteral("xlsx")},
        {ExportFormat::Png, QStringLiteral("Imagens PNG, uma por página"), QStringLiteral("png")},
        {ExportFormat::Text, QStringLiteral("Texto para impressora matricial"), QStringLiteral("txt")},
        {ExportFormat::Lotus, QStringLiteral("Planilha do Lotus 1-2-3"), QStringLiteral("wk1")},
        {ExportFormat::Quattro, QStringLiteral("Planilha do Quattro Pro"), QStringLiteral("wq1")},
    };
    return formats;
}

const ExportFormatInfo &formatInfo(ExportFormat format)
{
    for (const ExportFormatInfo &f : exportFormats())
        if (f.format == format)
            return f;
    // A format without a row falls back to the first row, PDF.
    return exportFormats().constFirst();
}

const ExportFormatInfo *formatOfSuffix(const QString &fileName)
{
    // QFileInfo::suffix() takes the text after the last dot, so "a.tar.RTF" gives "RTF" and
    // matches rtf in any letter case.
    const QString suffix = QFileInfo(fileName).suffix();
    for (const ExportFormatInfo &f : exportFormats())
        if (suffix.compare(f.suffix, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

const ExportFormatInfo *formatOfFilter(const QString &filter)
{
    for (const ExportFormatInfo &f : exportFormats())
        if (filter == f.filter())
            return &f;
    return nullptr;
}

QString PageExporter::cannotWrite(const QString &target, const QString &reason)
{
    return QStringLiteral("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(target) +
        QStringLiteral(": ") + reason;
}

bool PageExporter::fail(const QString &message)
{
    // Keeps the message for error() and returns false, so a caller can write return fail(...).
    m_error = message;
    return false;
}

PageGrid PageExporter::gridOf(const Page &page) const
{
    // Without columns from setColumns(), the page is placed in columns of its own edges only.
    return m_columns.isEmpty() ? report::gridOf(page) : m_columns.gridOf(page);
}

bool StagedExporter::begin(const QString &target, const QString &title, const Paper &paper)
{
    m_target = target;
    m_title = title;
    m_paper = paper;
    m_pages = 0;
    // Cleared so that written() lists nothing until this export's finish() succeeds.
    m_written.clear();
    m_out.setTarget(target);
    if (!m_out.open())
        return fail(cannotWrite(target, m_out.errorReason()));
    if (!writeHead()) {
        // writeHead() has already reported through fail(). The staged file is dropped so the
        // target stays as it was.
        m_out.discard();
        return false;
    }
    return true;
}

bool StagedExporter::addPage(const Page &page)
{
    // Returns false without a new error when begin() did not leave the file open.
    if (!m_out.isOpen())
        return false;
    if (!writePage(page)) {
        m_out.discard();
        return false;
    }
    ++m_pages;
    return true;
}

bool StagedExporter::finish()
{
    if (!m_out.isOpen())
        return false;
    if (!writeTail()) {
        m_out.discard();
        return false;
    }
    // Only the commit puts the finished file at the target. A failed commit reports the staged
    // file's reason.
    if (!m_out.commit())
        return fail(cannotWrite(m_target, m_out.errorReason()));
    m_written = {m_target};
    return true;
}

void StagedExporter::discard()
{
    m_out.discard();
}

std::unique_ptr<PageExporter> makeExporter(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Pdf:
        return makePdfExporter();
    case ExportFormat::Html:
        return makeHtmlExporter();
    case ExportFormat::Xhtml:
        return makeXhtmlExporter();
    case ExportFormat::Rtf:
        return makeRtfExporter();
    case ExportFormat::Xlsx:
        return makeXlsxExporter();
    case ExportFormat::Png:
        return makePngExporter();
    case ExportFormat::Text:
        return makeTextExporter();
    case ExportFormat::Lotus:
        return makeLotusExporter();
    case ExportFormat::Quattro:
        return makeQuattroExporter();
    }
    return makePdfExporter();
}

ExportResult exportPages(ExportFormat format, PageSource &source, const QString &target)
{
    ExportResult result;
    const std::unique_ptr<PageExporter> exporter = makeExporter(format);
    Page page;
    source.rewind();
    // Column formats need every page's edges before the first page is written, so the source is
    // read twice.
    if (exporter->placesInColumns()) {
        // A first reading for the edges of the texts; nothing is written yet.
        ReportColumns columns;
        while (source.next(page))
            columns.add(page);
        // A read error in the first pass stops before begin(), so no file is staged at all.
        if (!source.error().isEmpty()) {
            result.error = source.error();
            return result;
        }
        exporter->setColumns(std::move(columns));
        source.rewind();
    }
    bool ok = exporter->begin(target, source.title(), source.paper());
    while (ok && source.next(page))
        ok = exporter->addPage(page);
    // Pages that could not be read: no file cut short is put in place.
    const QString unread = ok ? source.error() : QString();
    // finish() runs only when all pages were read and written, so a short read never commits a
    // file.
    ok = ok && unread.isEmpty() && exporter->finish();
    if (!ok) {
        // Called on every failure path, including after a failed begin().
        exporter->discard();
        result.error = unread.isEmpty() ? exporter->error() : unread;
        return result;
    }
    result.ok = true;
    result.files = exporter->written();
    return result;
}

} // namespace divuv::report
