#pragma once
// Postings of events added to a filled exercise after the main filler: the
// journal entry and the cash-book row, numbered after what is already there,
// and the accounts' totals taken again from the cash book.

#include "database.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace divuv::dbgen {

struct Posting {
    QString balco;
    qint64 debit = 0; // cents
    qint64 credit = 0; // cents
};

// Writes journal entries and cash-book rows numbered after those of the
// database. The last numbers (journal row, each entity's entry number per
// month, cash-book row, credit order) are read once, when first needed, and
// counted here from then on: while a Books is in use, the journal, the cash
// book and the credit orders are written through it only.
class Books {
public:
    explicit Books(db::Connection &connection);
    ~Books();
    Books(const Books &) = delete;
    Books &operator=(const Books &) = delete;

    // One journal entry of an entity on a date: the next entry number (IMP)
    // of the entity's month, one row per line; the titles from the chart.
    // Throws std::runtime_error when the lines do not balance or the month
    // is full.
    void entry(int entity, const QDate &date, int ie, const QList<Posting> &lines);

    // One cash-book row of an account (debit: money out, credit: money in),
    // from a transfer (ntransf), a cheque order (cheqord) or otherwise a
    // credit order of its own.
    void cashBook(const QString &conta, const QDate &date, const QString &nome, qint64 debit, qint64 credit,
                  const QVariant &ntransf = QVariant(), const QVariant &cheqord = QVariant());

private:
    int nextImp(int entity, const QDate &date);
    QVariant title(const QString &balco);

    db::Connection &m_c;
    std::unique_ptr<db::Query> m_insertEntry, m_insertCashBook, m_insertCreditOrder;
    bool m_journalRead = false;
    qint64 m_lastId = 0;
    QHash<qint64, int> m_lastImp; // (entity, year, month) -> last IMP
    qint64 m_lastReg = -1;
    qint64 m_lastOrdCre = -1;
    QHash<QString, QVariant> m_titles;
};

// The entity's bank movement account.
QString movementAccount(db::Connection &connection, int entity);

// DESCON.CREDI, DEBIT and SALDO from the cash book.
void accountTotals(db::Connection &connection);

// Cents of an amount given in currency units (to the cent).
qint64 toCents(double amount);

} // namespace divuv::dbgen
