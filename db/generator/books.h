#pragma once
// Postings of events added to a filled exercise after the main filler: the
// journal entry and the cash-book row, numbered after what is already there,
// and the accounts' totals taken again from the cash book.

#include "database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace divuv::dbgen {

struct Posting {
    QString balco;
    qint64 debit = 0;  // cents
    qint64 credit = 0; // cents
};

// One journal entry of an entity on a date: the next entry number (IMP) of
// the entity's month, one row per line; the titles from the chart. Throws
// std::runtime_error when the lines do not balance or the month is full.
void postEntry(db::Connection &connection, int entity, const QDate &date, int ie, const QList<Posting> &lines);

// One cash-book row of an account (debit: money out, credit: money in), from
// a transfer (ntransf), a cheque order (cheqord) or otherwise a credit order
// of its own.
void postCashBook(db::Connection &connection, const QString &conta, const QDate &date, const QString &nome,
                  qint64 debit, qint64 credit, const QVariant &ntransf = QVariant(),
                  const QVariant &cheqord = QVariant());

// The entity's bank movement account.
QString movementAccount(db::Connection &connection, int entity);

// DESCON.CREDI, DEBIT and SALDO from the cash book.
void accountTotals(db::Connection &connection);

// Cents of an amount given in currency units (to the cent).
qint64 toCents(double amount);

} // namespace divuv::dbgen
