#pragma once
// The court spreadsheet: every commitment, liquidation, payment discount,
// payment and annulment of a period, one row per event, grouped by entity
// (a bold "ENTIDADE: " row opens each group), 32 columns with the supplier,
// the budget classification and the amounts. An empty result gives no
// workbook.

#include "workbookexport.h"

#include <QDate>

#include <optional>

namespace divuv {

class CourtSpreadsheet : public WorkbookExport {
public:
    QDate start;
    QDate end;
    // One entity, or every entity (consolidated) when empty.
    std::optional<qint64> entity;
    // Only the payment discounts and the payments.
    bool paymentsOnly = false;
    // The payables of earlier years join the budgetary commitments.
    bool withRemainders = false;

    BoundSql query() const override;
    // The union counted in a narrower form of its rows (see sql()).
    BoundSql countedQuery() const override;

    // The entity code as typed: empty text -> every entity (true, no value);
    // digits -> that entity; anything else is refused (false).
    static bool parseEntity(const QString &typed, std::optional<qint64> *entity);

    // The period of a run: a typed period (both dates valid) wins; otherwise
    // the month (1-12, 0 none) of the year, from day 1 to its last day.
    // False when there is neither.
    static bool period(int month, int year, const QDate &typedStart, const QDate &typedEnd, QDate *start, QDate *end);

protected:
    QList<Column> columns() const override;
    bool boldHeader() const override { return true; }
    bool refusesEmpty() const override { return true; }
    void writeRecord(XlsxSheet &sheet, const db::Query &q, int &row) const override;

private:
    BoundSql sql(bool counted) const;
    // The statement of part number (1-5): with every column, or compact
    // (the part's own date and amounts alone, see sql()).
    BoundSql part(int number, bool compact) const;
    mutable QString m_lastEntity;
    mutable bool m_first = true;
};

} // namespace divuv
