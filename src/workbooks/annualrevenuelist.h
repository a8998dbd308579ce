#pragma once
// The annual revenue list: one row per revenue entry of the period (codes
// 9510 left out), with its dates, the annulled amount, the deductions of the
// same day and account, the health share and the net amount, the bank
// account, the funding source and the entity. 15 columns.

#include "workbookexport.h"

#include <QDate>

namespace divuv {

class AnnualRevenueList : public WorkbookExport {
public:
    QDate start;
    QDate end;

    BoundSql query() const override;
    // Counted in the entries of the period with their allocation, before the
    // list's columns are read.
    BoundSql countedQuery() const override;

protected:
    QList<Column> columns() const override;
    void writeRecord(XlsxSheet &sheet, const db::Query &q, int &row) const override;

private:
    BoundSql sql(bool counted) const;
};

} // namespace divuv
