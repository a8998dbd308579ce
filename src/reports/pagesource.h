#pragma once
// Pages handed out one at a time, for the outputs that write a report page by
// page (the exports of the preview, reportexport/pageexporter.h): whoever
// holds the report may produce each page when it is asked for, so no writer
// needs the whole document in memory. The pages can be read again from the
// first (an export that needs the whole report's columns reads them twice).
//
//   DocumentPages pages(doc);          // or the preview's page spool (pagespool.h)
//   Page page;
//   while (pages.next(page))
//       write(page);
//   pages.rewind();                    // the first page again

#include "pagemodel.h"

namespace divuv::report {

class PageSource {
public:
    virtual ~PageSource() = default;
    virtual QString title() const = 0;
    // The paper every page is laid out on.
    virtual Paper paper() const = 0;
    // The next page into page; false after the last.
    virtual bool next(Page &page) = 0;
    // Why next() stopped before the last page (in Portuguese); empty when it
    // did not.
    virtual QString error() const { return {}; }
    // The next page is the first again.
    virtual void rewind() = 0;
};

// The pages of a document already laid out.
class DocumentPages : public PageSource {
public:
    explicit DocumentPages(const Document &doc) : m_doc(doc) {}
    QString title() const override { return m_doc.title; }
    Paper paper() const override { return m_doc.paper; }
    bool next(Page &page) override
    {
        if (m_next >= m_doc.pages.size())
            return false;
        page = m_doc.pages.at(m_next++);
        return true;
    }
    void rewind() override { m_next = 0; }

private:
    const Document &m_doc;
    qsizetype m_next = 0;
};

} // namespace divuv::report
