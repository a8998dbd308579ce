#pragma once
// The annual list of commitments, liquidations and payments: one row per
// commitment, sub-commitment and movement date of the period, with the
// supplier, the budget classification, the amounts of the day, the bidding
// process, the contract and the bank of one of its payments. 29 columns.

#include "workbookexport.h"

#include <QDate>

namespace divuv {

class AnnualCommitmentList : public WorkbookExport {
public:
    enum class Kind { Budgetary, ExtraBudgetary, Remainders, All };

    QDate start;
    QDate end;
    Kind kind = Kind::All;
    // The economic category as typed in its mask, every position in its
    // place and the blank ones as spaces ("3.1.90.  .  " for 3190 typed):
    // the commitments whose category begins with it, a blank position
    // matching any digit; no digit typed, no filter.
    QString category;

    BoundSql query() const override;
    // Counted in the groups of movements of the day (one row each).
    BoundSql countedQuery() const override;

protected:
    QList<Column> columns() const override;
    void writeRecord(XlsxSheet &sheet, const db::Query &q, int &row) const override;

private:
    BoundSql sql(bool counted) const;
};

// The allocation condition of a kind of commitment (alias DESDIS), with its
// leading " AND "; empty for every kind.
QString commitmentKindFilter(AnnualCommitmentList::Kind kind, const QString &desdis = QStringLiteral("DESDIS"));

} // namespace divuv
