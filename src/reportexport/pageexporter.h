#pragma once
// The files a report shown in the preview can be saved as: one exporter per
// format, each fed the laid-out pages one at a time (pagesource.h), so none
// holds the whole report. Every file is written beside its target first and
// put in its place only when complete (core/stagedfile.h): an export that
// fails leaves the previous file as it was, and says why in Portuguese.
//
//   DocumentPages pages(doc);
//   const ExportResult r = exportPages(ExportFormat::Rtf, pages, "/home/ana/anexo.rtf");
//   if (!r.ok) show(r.error);      // "Não foi possível gravar o arquivo ...: disco cheio"
//
// The formats without drawing (all but PDF and the images) carry the page's
// texts; lines, boxes and pictures are left out. Texts are placed in the rows
// of their page and the columns of the whole report (pagetext.h): a table per
// page, all of the report's columns (HTML, XHTML, RTF), cells of one sheet
// with the pages one below the other and a blank row between them (.xlsx,
// .wk1, .wq1); or in the rows of their page as characters on a fixed pitch
// (dot-matrix text). The report's columns are found by a first reading of the
// pages, which keeps only the edges of their texts; the pages are then read
// again and written.
//
// Adding a format: one exporter class (a PageExporter, usually a
// StagedExporter) and one row of exportFormats(); the preview's save dialog
// and the tests walk that list.

#include "pagemodel.h"
#include "pagesource.h"
#include "pagetext.h"
#include "stagedfile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace divuv::report {

enum class ExportFormat { Pdf, Html, Xhtml, Rtf, Xlsx, Png, Text, Lotus, Quattro };

struct ExportFormatInfo {
    ExportFormat format;
    QString name; // shown in the save dialog's list of types
    QString suffix; // without the dot
    // The save dialog's filter, "name (*.suffix)".
    QString filter() const;
    bool operator==(const ExportFormatInfo &) const = default;
};

// Every format, in the order the save dialog lists them (PDF first).
const QList<ExportFormatInfo> &exportFormats();
const ExportFormatInfo &formatInfo(ExportFormat format);
// The format a file name's suffix names (any letter case); nullptr for none.
const ExportFormatInfo *formatOfSuffix(const QString &fileName);
// The format a dialog filter names; nullptr for none.
const ExportFormatInfo *formatOfFilter(const QString &filter);

class PageExporter {
public:
    virtual ~PageExporter() = default;

    // Starts the file for target. False, with error(), when it cannot be written.
    virtual bool begin(const QString &target, const QString &title, const Paper &paper) = 0;
    virtual bool addPage(const Page &page) = 0;
    // Completes the file(s) and puts them in place.
    virtual bool finish() = 0;
    // Drops what was written; the targets stay as they were.
    virtual void discard() = 0;

    // The message for the user when a step failed.
    const QString &error() const { return m_error; }
    // The files written, once finish() succeeded.
    const QStringList &written() const { return m_written; }

    // "Não foi possível gravar o arquivo <target>: <reason>"
    static QString cannotWrite(const QString &target, const QString &reason);

    // True for a format that places the texts in the report's columns:
    // exportPages() hands it the columns of every page (setColumns()) before
    // begin().
    virtual bool placesInColumns() const { return false; }
    void setColumns(ReportColumns columns) { m_columns = std::move(columns); }

protected:
    bool fail(const QString &message);
    // page's rows in the report's columns; in the page's own when none were
    // given (a report of that page alone).
    PageGrid gridOf(const Page &page) const;
    QStringList m_written;

private:
    QString m_error;
    ReportColumns m_columns;
};

// An exporter of one file, written through a staged file.
class StagedExporter : public PageExporter {
public:
    bool begin(const QString &target, const QString &title, const Paper &paper) override;
    bool addPage(const Page &page) override;
    bool finish() override;
    void discard() override;

protected:
    // The file's start, each page and its end, written to out(). False
    // (after fail()) stops the export.
    virtual bool writeHead() = 0;
    virtual bool writePage(const Page &page) = 0;
    virtual bool writeTail() = 0;

    QFile &out() { return m_out.file(); }
    const QString &title() const { return m_title; }
    const Paper &paper() const { return m_paper; }
    const QString &target() const { return m_target; }
    int pagesWritten() const { return m_pages; }

private:
    StagedFile m_out;
    QString m_target;
    QString m_title;
    Paper m_paper;
    int m_pages = 0;
};

std::unique_ptr<PageExporter> makeExporter(ExportFormat format);

struct ExportResult {
    bool ok = false;
    QString error; // for the user, when not ok
    QStringList files; // written, when ok
};

// Writes every page of source, from its first, to target in format.
ExportResult exportPages(ExportFormat format, PageSource &source, const QString &target);

} // namespace divuv::report
