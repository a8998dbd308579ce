#pragma once
// The annual expense list: one row per movement (commitment, liquidation,
// payment, annulment) up to the end of the period of the commitments issued
// from its start, with the supplier, the classification, the amounts and the
// retentions split by the flags of the receiving allocations. 25 columns.

#include "workbookexport.h"

#include <QDate>

namespace divuv {

class AnnualExpenseList : public WorkbookExport {
public:
    QDate start;
    QDate end;

    BoundSql query() const override;
    // Counted as the movements come, before the joins of their details.
    BoundSql countedQuery() const override;

protected:
    QList<Column> columns() const override;
    void writeRecord(XlsxSheet &sheet, const db::Query &q, int &row) const override;

private:
    BoundSql sql(bool counted) const;
};

} // namespace divuv
