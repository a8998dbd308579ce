#pragma once
// The pages of a report kept in a temporary file instead of memory, for the
// preview and printing: the layout hands each page over as it is complete,
// the spool writes it out and keeps only where it starts, so a report of any
// length costs a few bytes of memory a page. Any page is read back when it is
// asked for; a picture repeated on every page (the coat of arms) is written
// once and its pages refer to it.
//
//   PageSpool spool(report.title, report.paper);
//   if (layoutReport(report, spool) < 0 || !spool.ok())
//       show(spool.error());   // "Não foi possível gravar as páginas do relatório ...: disco cheio"
//   Page page;
//   spool.page(spool.pageCount() - 1, page);   // the last page, read from the file
//   exportPages(ExportFormat::Rtf, spool, path); // every page in order (spool.rewind() to read again)
//
// The temporary file is made in the system's temporary folder (or the one
// given) and removed with the spool. A page that cannot be written stops the
// layout (addPage() returns false) and the spool keeps the reason; the pages
// before it stay readable, but a spool that failed is not a whole report.
// The spool is used by one thread at a time.
//
// A report archive ("*.rel", a file of this program's own) keeps a spool's
// pages for later: a header (a mark, the format's version, the report's
// title and paper, the counts of pages and pictures and where each starts),
// the pages and pictures as the spool wrote them, and a checksum of all that.
// Read back into a spool, its pages draw as the report's did:
//
//   spool.writeArchive("/home/ana/anexo.rel", &reason);   // false: reason says why
//   PageSpool again(QString(), Paper{});
//   if (!again.readArchive("/home/ana/anexo.rel", &message))
//       show(message);   // "O arquivo ... não é um arquivo de relatório do DIV-UV."

#include "pagemodel.h"
#include "pagesource.h"
#include "reportlayout.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

#include <memory>

class QFile;

namespace divuv::report {

class PageSpool : public PageSink, public PageSource {
public:
    // folder: where the temporary file goes (empty: the system's temporary folder).
    PageSpool(const QString &title, const Paper &paper, const QString &folder = {});
    ~PageSpool() override; // removes the temporary file
    PageSpool(const PageSpool &) = delete;
    PageSpool &operator=(const PageSpool &) = delete;

    // PageSink: begin() voids every page spooled before.
    void begin(int pageCount) override;
    bool addPage(Page &&page) override;

    // PageSource: the pages in order, from the first or from rewind().
    QString title() const override { return m_title; }
    Paper paper() const override { return m_paper; }
    bool next(Page &page) override;
    QString error() const override { return m_error; }
    void rewind() override { m_next = 0; }

    int pageCount() const { return int(m_pages.size()); }
    // Bytes in the temporary file: the pages and each picture once.
    qint64 fileSize() const { return m_end; }
    // Page index (from 0) read back into page; false when it is not there or
    // cannot be read (error() says why).
    bool page(int index, Page &page);

    // False once a page could not be written or read back (error() says why).
    bool ok() const { return m_error.isEmpty(); }

    // Writes the pages as a report archive at path, beside it first and in
    // its place when complete (core/stagedfile.h): false, with the reason in
    // Portuguese ("disco cheio", ...), leaves the previous file as it was.
    bool writeArchive(const QString &path, QString *reason = nullptr);
    // Replaces the pages, title and paper by those of the archive at path,
    // each page read once to check it. A file that is not an archive, is cut
    // short, was changed since it was written or is of another version of the
    // format is refused: false, the message for the user, and no pages.
    bool readArchive(const QString &path, QString *message = nullptr);

private:
    bool open();
    bool fail(int errnum);
    bool append(const QByteArray &record, qint64 *at);
    bool readRecord(qint64 at, qint64 end, QByteArray &record);
    bool writeImage(const QImage &image, int *id);
    bool imageAt(int id, QImage &image);

    QString m_title;
    Paper m_paper;
    QString m_folder;
    std::unique_ptr<QFile> m_file;
    qint64 m_end = 0; // where the next record goes

    struct Span {
        qint64 at;
        qint64 end;
    };
    QList<Span> m_pages;
    QList<Span> m_images;
    // The pictures written, by the image's cache key (copies of one picture
    // share it).
    QHash<qint64, int> m_imageByKey;
    // The last pictures read back.
    QList<std::pair<int, QImage>> m_readImages;
    int m_next = 0;
    QString m_error;
};

} // namespace divuv::report
