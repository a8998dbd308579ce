#pragma once
// A list written into a workbook: one query whose rows are streamed from
// the cursor into the sheet (row 1 the headers, records from row 2), the
// workbook moved over the chosen file only when every row is written. The
// query counts its rows as it reads them (db::prepareCounted): the progress
// knows the number of records from the first one on.
//
//   AnnualCommitmentList list;
//   list.start = ...; list.end = ...;
//   WorkbookRun run = list.write(connection, path, [&](qint64 done, qint64 total) { return !cancelled; });
//   if (!run.ok) show(run.error);

#include "boundsql.h"
#include "database.h"
#include "xlsxsheet.h"

#include <QList>
#include <QString>

#include <functional>

namespace divuv {

struct WorkbookRun {
    bool ok = false;
    bool cancelled = false;
    // The query returned no row (lists that refuse an empty result write no
    // workbook then).
    bool empty = false;
    qint64 records = 0;
    QString error;
};

// Called after each record with the number written so far and the number of
// records of the list; false cancels.
using WorkbookProgress = std::function<bool(qint64 records, qint64 total)>;

class WorkbookExport {
public:
    virtual ~WorkbookExport() = default;

    // The list's query with its values bound.
    virtual BoundSql query() const = 0;
    // The same query whose rows also carry, in one more column after their
    // own, the number of rows of the result; empty (the default): query()
    // counted as a whole (db::prepareCounted). A list whose rows come one to
    // one from a narrower part of its query counts them there, where the
    // server holds less to count them.
    virtual BoundSql countedQuery() const { return {}; }

    // Runs the query and writes the workbook to target. Database errors are
    // thrown (db::DbError) before anything is written; a file that cannot be
    // written, or a cancelled run, leaves target as it was.
    WorkbookRun write(db::Connection &connection, const QString &target, const WorkbookProgress &progress = {}) const;

    // Runs the query alone and reads every row (what the export costs
    // without the workbook). Returns the number of rows.
    qint64 readAll(db::Connection &connection) const;

protected:
    struct Column {
        QString header;
        double width = 0; // 0: the sheet's default
    };
    virtual QList<Column> columns() const = 0;
    virtual bool boldHeader() const { return false; }
    // An empty result gives no workbook (the run reports `empty`).
    virtual bool refusesEmpty() const { return false; }
    // Writes the current record from sheet row `row` on and advances `row`
    // past what it wrote.
    virtual void writeRecord(XlsxSheet &sheet, const db::Query &q, int &row) const = 0;
};

// Taxpayer number in its printed form, from its digits: eleven digits as a
// CPF (000.000.000-00), fourteen as a CNPJ (00.000.000/0000-00); anything
// else gives an empty text.
QString formatTaxId(const QString &insmf);

} // namespace divuv
