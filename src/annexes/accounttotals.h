#pragma once
// The journal's debits and credits per account (CONDIA.BALCO), read once for
// a set of journal lines; the printed lines of an annex then add up the
// accounts that match their patterns, so a balance of sixty lines costs one
// statement per kind of period instead of one per line.
//
// A line's totals are the sums of its accounts' totals rounded to the cent,
// as a sum over the line's journal rows cast to NUMERIC(14,2) would be: the
// journal holds its amounts in cents, so adding them per account first does
// not change a figure.

#include "boundsql.h"
#include "money.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace divuv {

namespace db {
class Connection;
}

class AccountTotals {
public:
    struct Totals {
        Money debit;
        Money credit;
    };

    AccountTotals() = default;
    // The totals of the journal lines that meet condition (the text after
    // WHERE, with its values), grouped by account.
    static AccountTotals read(db::Connection &connection, const BoundSql &condition);

    // The totals of the accounts matching any of the patterns, each rounded
    // to the cent; zero when none matches.
    Totals sum(const QStringList &patterns) const;

    // SQL LIKE without an escape character: '%' matches any run of
    // characters, '_' exactly one, anything else itself.
    static bool like(const QString &value, const QString &pattern);

private:
    struct Account {
        QString code;
        Totals totals;
    };
    QList<Account> m_accounts;
};

} // namespace divuv
