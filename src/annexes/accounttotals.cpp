/*
 * Reads each account's summed debits and credits from the CONDIA journal in one grouped query.
 * Each later sum then matches patterns in memory with the LIKE matcher, so read must run first. An
 * account matching several patterns counts once per sum.
 */
#include "accounttotals.h"

#include "database.h"

namespace divuv {

AccountTotals AccountTotals::read(db::Connection &connection, const BoundSql &condition)
{
    AccountTotals t;
    db::Query q(connection);
    q.prepare(QStringLiteral("select balco, sum(debit), sum(credi) from condia where ") + condition.sql +
              QStringLiteral(" and balco is not null group by balco"));
    q.exec(condition.values);
    while (q.next())
        t.m_accounts.append({q.string(0), {q.money(1), q.money(2)}});
    q.close();
    return t;
}

AccountTotals::Totals AccountTotals::sum(const QStringList &patterns) const
{
    Totals s;
    for (const Account &a : m_accounts) {
        for (const QString &p : patterns) {
            if (like(a.code, p)) {
                s.debit += a.totals.debit;
                s.credit += a.totals.credit;
                break;
            }
        }
    }
    return {s.debit.roundedToCents(), s.credit.roundedToCents()};
}

bool AccountTotals::like(const QString &value, const QString &pattern)
{
    // Greedy match with one backtrack point per '%'.
    qsizetype v = 0, p = 0, starP = -1, starV = 0;
    // Example: "251102" against "25%02". "25" matches and '%' records p=2, v=2. '1' fails against
    // '0' twice, and each time the star takes one more character (v=3, then 4). Then "02" matches,
    // p reaches the pattern's end, and the result is true.
    while (v < value.size()) {
        if (p < pattern.size() && (pattern.at(p) == u'_' || (pattern.at(p) != u'%' && pattern.at(p) == value.at(v)))) {
            ++v;
            ++p;
        } else if (p < pattern.size() && pattern.at(p) == u'%') {
            starP = p++;
            starV = v;
        } else if (starP >= 0) {
            p = starP + 1;
            v = ++starV;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern.at(p) == u'%')
        ++p;
    return p == pattern.size();
}

} // namespace divuv
