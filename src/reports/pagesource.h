#pragma once
// Pages handed out one at a time, for the outputs that write a report page by
// page (the exports of the preview, reportexport/pageexporter.h): whoever
// lays the report out may produce each page when it is asked for, so no
// writer needs the whole document in memory.
//
//   DocumentPages pages(doc);          // or a source that lays pages out as it goes
//   Page page;
//   while (pages.next(page))
//       write(page);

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

private:
    const Document &m_doc;
    qsizetype m_next = 0;
};

} // namespace divuv::report
