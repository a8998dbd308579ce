// The invariants of a generated exercise, checked on the database itself.
//
// Periods are those of the monthly annexes: January runs from 2 January (the
// 1st holds the balances brought forward), every other month from its first
// day; period 0 is what lies before 2 January. A balance "before" a month is
// the sum of the earlier periods, the balance "after" it adds the month.

#include "dbgen.h"
#include "money.h"

#include <QDate>
#include <QMap>
#include <QPair>

#include <array>

namespace divuv::dbgen {

namespace {

using db::Connection;
using db::Query;

using Key = QPair<int, int>; // entity, period
using Sums = QMap<Key, Money>;

// Reads a stored amount as Money rounded to the cent, so register values are compared at the
// precision the failure messages show.
Money cents(const QVariant &v)
{
    return Money::fromVariant(v).roundedToCents();
}

// Runs a query whose rows are (entity, period, amount) and sums the amounts.
Sums grouped(Connection &c, const QString &sql, const QVariantList &params)
{
    // Rows that share an (entity, period) key add up, so a query may return several rows for one
    // key without losing any of them.
    Sums out;
    Query q(c, sql);
    q.exec(params);
    while (q.next())
        out[Key(q.value(0).toInt(), q.value(1).toInt())] += Money::fromVariant(q.value(2));
    return out;
}

// Amount as text for failure messages, through Money::toString with '.' as its argument.
QString text(Money m)
{
    return m.toString(u'.');
}

// Collects the message of every invariant that fails for one exercise year. A failing check never
// stops the run, so one call reports every failure at once.
class Checker {
public:
    Checker(Connection &c, int year) : m_c(c), m_year(year) {}

    // entities must run first: every later check loops over m_entities, and with that list empty
    // they would compare nothing. The returned list is empty when all checks pass.
    QStringList run()
    {
        entities();
        entriesBalance();
        journal();
        cashBookAgainstJournal();
        statements();
        byFunction();
        payments();
        commitments();
        return m_failures;
    }

private:
    // SQL period of a date column: 0 before 2 January, else its month. For example, 1 January
    // gives 0, 2 January gives 1 and 15 March gives 3. Its placeholder sits in the SELECT list,
    // ahead of any WHERE placeholder, so callers bind jan2() as the first parameter.
    QString period(const QString &column) const
    {
        return QStringLiteral("IIF(%1 < ?, 0, EXTRACT(MONTH FROM %1))").arg(column);
    }
    QDate jan2() const { return QDate(m_year, 1, 2); }
    QDate first() const { return QDate(m_year, 1, 1); }
    QDate last() const { return QDate(m_year, 12, 31); }

    void fail(const QString &what) { m_failures << what; }
    // Both sides are rounded to the cent first, so differences below half a cent pass. The message
    // names the entity, the month and both amounts.
    void compare(const QString &what, int entity, int month, Money left, Money right)
    {
        if (left.roundedToCents() != right.roundedToCents())
            fail(QStringLiteral("%1: entity %2, month %3: %4 <> %5")
                     .arg(what)
                     .arg(entity)
                     .arg(month)
                     .arg(text(left), text(right)));
    }
    // Balance after month m of a sum kept per period.
    static Money upTo(const Sums &s, int entity, int m)
    {
        // Adds periods 0..m, so m = 0 gives only the balances before 2 January, and m - 1 with m =
        // 1 gives the balance before January. Missing keys count as zero.
        Money t;
        for (int p = 0; p <= m; ++p)
            t += s.value(Key(entity, p));
        return t;
    }

    void entities()
    {
        Query q(m_c, QStringLiteral("SELECT EMPRESA FROM TABEMPRESA ORDER BY EMPRESA"));
        q.exec();
        while (q.next())
            m_entities << q.value(0).toInt();
    }

    void entriesBalance()
    {
        // Groups journal rows by entity, month and entry number. An entry fails when its debits
        // and credits differ by more than 0.004, or when its rows carry more than one type (IE) or
        // more than one date.
        Query q(m_c,
                QStringLiteral("SELECT EMPRESA, EXTRACT(MONTH FROM DATAE), IMP FROM CONDIA GROUP BY 1, 2, 3 "
                               "HAVING ABS(SUM(DEBIT) - SUM(CREDI)) > 0.004 OR COUNT(DISTINCT IE) > 1 "
                               "OR COUNT(DISTINCT DATAE) > 1"));
        q.exec();
        while (q.next())
            fail(QStringLiteral("journal entry %1 of entity %2, month %3 does not balance or mixes dates or types")
                     .arg(q.value(2).toInt())
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toInt()));
    }

    // Debit minus credit of the journal per entity and period, for the
    // accounts whose code starts with prefix.
    Sums journalBalance(const QString &prefix)
    {
        // STARTING WITH matches by prefix, so "24" also takes the "242" rows that owed reads on
        // its own. jan2() fills the period placeholder and prefix fills the WHERE one.
        return grouped(m_c,
                       QStringLiteral("SELECT EMPRESA, %1, SUM(DEBIT) - SUM(CREDI) FROM CONDIA "
                                      "WHERE BALCO STARTING WITH ? GROUP BY 1, 2")
                           .arg(period(QStringLiteral("DATAE"))),
                       {jan2(), prefix});
    }

    // Receipts + balance before = expenditure + balance after, in the
    // financial system; and the budgetary rows agree with the registers.
    void journal()
    {
        // Revenue and extra-budget receipts carry credit balances in debit-minus-credit terms,
        // hence their negation below when they are read as receipts.
        const Sums revenue = journalBalance(QStringLiteral("22"));
        const Sums extraIn = journalBalance(QStringLiteral("24"));
        const Sums expenditure = journalBalance(QStringLiteral("21"));
        const Sums extraOut = journalBalance(QStringLiteral("23"));
        const Sums cash = journalBalance(QStringLiteral("25"));
        const Sums owed = journalBalance(QStringLiteral("242"));
        const Sums earlier = journalBalance(QStringLiteral("232"));

        // The registers: budget commitments and annulments by date, payments
        // of the month's own commitments and of earlier months', budget
        // revenue collected.
        // Sums over the budget lines (DD) of commitments (DP) or their parcels (DS).
        auto budget = [&](const QString &amount, const QString &date, const QString &from, const QString &condition,
                          QVariantList params = {}) {
            // jan2() goes in front because the period expression in the SELECT list takes the
            // first placeholder. The caller's params follow, in the order of the conditions.
            params.prepend(jan2());
            return grouped(
                m_c,
                QStringLiteral("SELECT DD.EMPRESA, %1, SUM(%2) FROM %3 JOIN DESDIS DD ON DD.FICHA = DP.FICHA "
                               "WHERE DD.EXTRA = 'N' %4 GROUP BY 1, 2")
                    .arg(period(date), amount, from, condition),
                params);
        };
        const QString commitments = QStringLiteral("DESPES DP");
        const QString parcels = QStringLiteral("DESSUB DS JOIN DESPES DP ON DP.PKEMP = DS.PKEMP");
        // Limits a query to commitments without parcels (SUBEM zero or null). Their payments sit
        // on DESPES itself, while parcel payments are read from DESSUB, so no payment is counted
        // twice.
        const QString whole = QStringLiteral("AND COALESCE(DP.SUBEM, 0) = 0 ");
        // Only commitments dated from 1 January of the year count, which leaves out the remainders
        // carried from earlier exercises.
        const Sums committed = budget(QStringLiteral("DP.VADEM"), QStringLiteral("DP.DATAE"), commitments,
                                      QStringLiteral("AND DP.DATAE >= ?"), {first()});
        // Payments made in the commitment's own month; the pair below takes those made in a later
        // month. Months are compared as numbers within the year.
        const Sums paidSame = budget(QStringLiteral("DP.VAPAG"), QStringLiteral("DP.DTPAG"), commitments,
                                     whole + "AND EXTRACT(MONTH FROM DP.DTPAG) = EXTRACT(MONTH FROM DP.DATAE)");
        const Sums paidSameParcels = budget(QStringLiteral("DS.VAPAG"), QStringLiteral("DS.DTPAG"), parcels,
                                            QStringLiteral("AND EXTRACT(MONTH FROM DS.DTPAG) = "
                                                           "EXTRACT(MONTH FROM DP.DATAE)"));
        const Sums paidEarlier = budget(QStringLiteral("DP.VAPAG"), QStringLiteral("DP.DTPAG"), commitments,
                                        whole + "AND EXTRACT(MONTH FROM DP.DTPAG) > EXTRACT(MONTH FROM DP.DATAE)");
        const Sums paidEarlierParcels = budget(QStringLiteral("DS.VAPAG"), QStringLiteral("DS.DTPAG"), parcels,
                                               QStringLiteral("AND EXTRACT(MONTH FROM DS.DTPAG) > "
                                                              "EXTRACT(MONTH FROM DS.DATAE)"));
        // Only budget revenue (EXTRA = 'N') is summed, to match the budgetary revenue accounts of
        // the journal.
        const Sums collected = grouped(
            m_c,
            QStringLiteral("SELECT R.EMPRESA, %1, SUM(E.VAREC) FROM RECEIT E JOIN RECDIS R ON R.FICHA = E.FICHA "
                           "WHERE R.EXTRA = 'N' GROUP BY 1, 2")
                .arg(period(QStringLiteral("E.DTLAN"))),
            {jan2()});

        for (int e : m_entities) {
            // Budget accounts must show nothing in period 0, which holds only the balances brought
            // forward on 1 January.
            if (!revenue.value(Key(e, 0)).isZero() || !expenditure.value(Key(e, 0)).isZero())
                fail(QStringLiteral("entity %1: budget movement on 1 January, before the first annex period").arg(e));
            for (int m = 1; m <= 12; ++m) {
                const Key k(e, m);
                // For example, with 100 before, 50 received and 30 paid, both sides agree only
                // when the cash after the month is 120.
                const Money receipts = -(revenue.value(k) + extraIn.value(k));
                const Money payments = expenditure.value(k) + extraOut.value(k);
                const Money before = upTo(cash, e, m - 1);
                const Money after = upTo(cash, e, m);
                compare(QStringLiteral("financial trial balance (receipts + balance before = expenditure + balance "
                                       "after)"),
                        e, m, receipts + before, payments + after);
                compare(QStringLiteral("budgetary expenditure = commitments net of annulments"), e, m,
                        expenditure.value(k), committed.value(k));
                // owed is read as debit minus credit, so its credit balance is negated to compare
                // with the amount still to pay.
                compare(QStringLiteral("commitments of the month to pay = committed - paid in the month"), e, m,
                        -owed.value(k), committed.value(k) - paidSame.value(k) - paidSameParcels.value(k));
                compare(QStringLiteral("payments of earlier months' commitments"), e, m, earlier.value(k),
                        paidEarlier.value(k) + paidEarlierParcels.value(k));
                compare(QStringLiteral("budgetary revenue = collections"), e, m, -revenue.value(k), collected.value(k));
            }
        }
    }

    // Cash book per entity and kind of account against the journal's cash
    // accounts, in both systems.
    Sums cashBook(const QString &prefix)
    {
        // Credit minus debit, so money coming in raises the balance like a debit on the journal's
        // cash accounts. The bound is a date-time at midnight, so rows at any hour of 1 January
        // fall in period 0.
        return grouped(m_c,
                       QStringLiteral("SELECT D.EMPRESA, %1, SUM(O.CREDI) - SUM(O.DEBIT) FROM ORDCAI O "
                                      "JOIN DESCON D ON D.CONTA = O.CONTA WHERE D.BALCO STARTING WITH ? GROUP BY 1, 2")
                           .arg(period(QStringLiteral("O.DTLAN"))),
                       {QDateTime(jan2(), QTime(0, 0)), prefix});
    }

    void cashBookAgainstJournal()
    {
        struct Pairing {
            const char *cashBook;
            const char *financial;
            const char *patrimonial;
        };
        // Each cash-book account prefix is paired with the journal prefixes it must equal, in the
        // financial and in the patrimonial system.
        static const Pairing pairs[] = {
            {"3111", "251101", "311101"}, {"3113", "251102", "3113"}, {"3121", "251105", "312101"}};
        for (const Pairing &p : pairs) {
            const Sums book = cashBook(QLatin1String(p.cashBook));
            const Sums fin = journalBalance(QLatin1String(p.financial));
            const Sums pat = journalBalance(QLatin1String(p.patrimonial));
            for (int e : m_entities)
                for (int m = 0; m <= 12; ++m) {
                    compare(QStringLiteral("cash book %1 = journal %2")
                                .arg(QLatin1String(p.cashBook), QLatin1String(p.financial)),
                            e, m, upTo(book, e, m), upTo(fin, e, m));
                    compare(QStringLiteral("cash book %1 = journal %2")
                                .arg(QLatin1String(p.cashBook), QLatin1String(p.patrimonial)),
                            e, m, upTo(book, e, m), upTo(pat, e, m));
                }
        }
    }

    // Per account: the opening balance, the balances at every month's end as
    // the bank statement gives them, and the account's totals.
    void statements()
    {
        struct Account {
            QString conta;
            int entity;
            Money opening, credits, debits, saldo;
        };
        // One entry per DESCON account, holding its stored opening balance, totals and balance in
        // cents.
        QList<Account> accounts;
        {
            Query q(m_c,
                    QStringLiteral("SELECT CONTA, EMPRESA, SALDOINICIAL, CREDI, DEBIT, SALDO FROM DESCON "
                                   "ORDER BY CONTA"));
            q.exec();
            while (q.next())
                accounts << Account{q.value(0).toString(), q.value(1).toInt(), cents(q.value(2)),
                                    cents(q.value(3)),     cents(q.value(4)),  cents(q.value(5))};
        }
        // The cash book's flow per account and month.
        QMap<QPair<QString, int>, Money> flow;
        {
            Query q(m_c,
                    QStringLiteral("SELECT CONTA, EXTRACT(MONTH FROM DTLAN), SUM(CREDI) - SUM(DEBIT) FROM ORDCAI "
                                   "WHERE DTLAN >= ? GROUP BY 1, 2"));
            // Rows from 1 January on are included, so the brought-forward rows dated 1 January
            // fall into January's flow. The running balance below therefore starts at zero and
            // still takes in the opening.
            q.exec({QDateTime(first(), QTime(0, 0))});
            while (q.next())
                flow[qMakePair(q.value(0).toString(), q.value(1).toInt())] += Money::fromVariant(q.value(2));
        }
        // The year's statement of every account: its running balance at each
        // month's last movement.
        Query statement(m_c, QStringLiteral("SELECT SALDOA, SALDO, DATA FROM EXTRATO(?, '%', ?, ?, 'A', 'C', '')"));
        for (const Account &a : accounts) {
            const QString what = QStringLiteral("account %1").arg(a.conta);
            // The brought-forward rows are those named "SALDO DO EXERCÍCIO ANTERIOR" before 2
            // January. Their net must equal the opening balance stored on the account.
            const Money opening = cents(m_c.scalar(
                QStringLiteral("SELECT SUM(CREDI) - SUM(DEBIT) FROM ORDCAI WHERE CONTA = ? AND NOME = ? AND DTLAN < ?"),
                {a.conta, QStringLiteral("SALDO DO EXERCÍCIO ANTERIOR"), QDateTime(jan2(), QTime(0, 0))}));
            compare(what + QStringLiteral(": opening balance in the register = in the cash book"), a.entity, 1,
                    a.opening, opening);
            // The month passed here only labels the message; the check covers the year's totals.
            compare(what + QStringLiteral(": balance = credits - debits"), a.entity, 12, a.saldo, a.credits - a.debits);

            // Index 0 is unused; months take indexes 1 to 12. moved marks each month that has at
            // least one statement row.
            std::array<Money, 13> atMonthEnd{}; // by month, the statement's balance after its last movement
            std::array<bool, 13> moved{};
            Money before;
            bool firstRow = true;
            statement.exec({a.conta, first(), last()});
            while (statement.next()) {
                // The first row's SALDOA is the balance before the statement's first movement.
                // Since the statement starts on 1 January, where the opening is a movement of its
                // own, that balance must be zero. With no rows at all, before stays zero.
                if (firstRow)
                    before = cents(statement.value(0));
                firstRow = false;
                const int m = statement.value(2).toDate().month();
                // Later rows of the same month overwrite earlier ones, so the balance after the
                // month's last movement remains.
                atMonthEnd[size_t(m)] = cents(statement.value(1));
                moved[size_t(m)] = true;
            }
            compare(what + QStringLiteral(": statement's balance before the year"), a.entity, 1, before, Money());
            Money running, shown = before;
            for (int m = 1; m <= 12; ++m) {
                running += flow.value(qMakePair(a.conta, m));
                // A month without movements keeps the balance of the last month that moved, or the
                // balance before the year.
                if (moved[size_t(m)])
                    shown = atMonthEnd[size_t(m)];
                compare(what + QStringLiteral(": statement's closing balance = brought forward + receipts - payments"),
                        a.entity, m, shown, running);
            }
            // After the loop, running holds the whole year's flow, opening included, and it must
            // equal the stored SALDO.
            compare(what + QStringLiteral(": closing balance of the year"), a.entity, 12, running, a.saldo);
        }
    }

    // The by-function trial balance, which reads the registers instead of the
    // journal: revenue entries + transfers received + cash before = payments
    // + transfers made + cash after.
    void byFunction()
    {
        // No EXTRA filter is applied, unlike the journal check, so extra-budget receipts count
        // here too.
        const Sums receipts = grouped(
            m_c,
            QStringLiteral("SELECT R.EMPRESA, %1, SUM(E.VAREC) FROM RECEIT E JOIN RECDIS R ON R.FICHA = E.FICHA "
                           "GROUP BY 1, 2")
                .arg(period(QStringLiteral("E.DTLAN"))),
            {jan2()});
        const Sums payments =
            grouped(m_c,
                    QStringLiteral("SELECT D.EMPRESA, %1, SUM(A.VAPAG) FROM VIEWVAPAG A JOIN DESDIS D "
                                   "ON D.FICHA = A.FICHA GROUP BY 1, 2")
                        .arg(period(QStringLiteral("A.DTPAG"))),
                    {jan2()});
        const Sums received = grouped(m_c,
                                      QStringLiteral("SELECT ENTIDADEDESTINO, %1, SUM(VALOR) FROM TRANSFENTIDADE "
                                                     "GROUP BY 1, 2")
                                          .arg(period(QStringLiteral("DTLAN"))),
                                      {jan2()});
        const Sums given =
            grouped(m_c,
                    QStringLiteral("SELECT ENTIDADEORIGEM, %1, SUM(VALOR) FROM TRANSFENTIDADE GROUP BY 1, 2")
                        .arg(period(QStringLiteral("DTLAN"))),
                    {jan2()});
        // Cash over every account of the entity, whatever its kind, with the same midnight bound
        // as the cash-book check.
        const Sums cash = grouped(m_c,
                                  QStringLiteral("SELECT D.EMPRESA, %1, SUM(O.CREDI) - SUM(O.DEBIT) FROM ORDCAI O "
                                                 "JOIN DESCON D ON D.CONTA = O.CONTA GROUP BY 1, 2")
                                      .arg(period(QStringLiteral("O.DTLAN"))),
                                  {QDateTime(jan2(), QTime(0, 0))});
        for (int e : m_entities)
            for (int m = 1; m <= 12; ++m) {
                const Key k(e, m);
                // Each side adds a cumulative cash balance: the left one up to the month before,
                // the right one up to the month itself.
                compare(QStringLiteral("trial balance from the registers (revenue entries + transfers received + cash "
                                       "before = payments + transfers made + cash after)"),
                        e, m, receipts.value(k) + received.value(k) + upTo(cash, e, m - 1),
                        payments.value(k) + given.value(k) + upTo(cash, e, m));
            }
    }

    // Payments of the view = payment rows (a row without cheque, paid by the
    // bank's transfer, is one); the cash book's cheques = their net.
    void payments()
    {
        const Sums view = grouped(m_c,
                                  QStringLiteral("SELECT D.EMPRESA, %1, SUM(A.VAPAG) FROM VIEWVAPAG A JOIN DESDIS D "
                                                 "ON D.FICHA = A.FICHA GROUP BY 1, 2")
                                      .arg(period(QStringLiteral("A.DTPAG"))),
                                  {jan2()});
        // Rows with a null CHEQN are kept by the explicit IS NULL test, because comparing null
        // with 'DESCONTO' would drop them. Only 'DESCONTO' rows are left out.
        const Sums rows = grouped(m_c,
                                  QStringLiteral("SELECT EMPRESA, %1, SUM(VALOR) FROM RATEIO_PAGAMENTO "
                                                 "WHERE CHEQN IS NULL OR CHEQN <> 'DESCONTO' GROUP BY 1, 2")
                                      .arg(period(QStringLiteral("DTLAN"))),
                                  {jan2()});
        // Period 0 is included, so payments dated 1 January must agree as well.
        for (int e : m_entities)
            for (int m = 0; m <= 12; ++m)
                compare(QStringLiteral("payments = payment rows"), e, m, view.value(Key(e, m)), rows.value(Key(e, m)));
    }

    void commitments()
    {
        // Counts commitments of positive value whose liquidations exceed that value plus the VADEM
        // of the commitments pointing at them through PKEMPA, allowing a half-cent margin.
        const QVariant over = m_c.scalar(
            QStringLiteral("SELECT COUNT(*) FROM DESPES P WHERE P.VADEM > 0 AND "
                           "(SELECT COALESCE(SUM(L.VADEM), 0) FROM VIEWLIQ L WHERE L.PKEMP = P.PKEMP) > P.VADEM + "
                           "(SELECT COALESCE(SUM(A.VADEM), 0) FROM DESPES A WHERE A.PKEMPA = P.PKEMP) + 0.005"));
        if (over.toInt() != 0)
            fail(QStringLiteral("%1 commitments liquidated beyond their value").arg(over.toInt()));
        // Same shape as the check above: payments in VIEWVAPAG above the liquidations in VIEWLIQ,
        // with a half-cent margin.
        const QVariant overpaid = m_c.scalar(
            QStringLiteral("SELECT COUNT(*) FROM DESPES P WHERE P.VADEM > 0 AND "
                           "(SELECT COALESCE(SUM(G.VAPAG), 0) FROM VIEWVAPAG G WHERE G.PKEMP = P.PKEMP) > "
                           "(SELECT COALESCE(SUM(L.VADEM), 0) FROM VIEWLIQ L WHERE L.PKEMP = P.PKEMP) + 0.005"));
        if (overpaid.toInt() != 0)
            fail(QStringLiteral("%1 commitments paid beyond their liquidation").arg(overpaid.toInt()));
    }

    // Fields: the connection is borrowed and must outlive the Checker. m_entities is filled by
    // entities(), and m_failures is what run returns.
    Connection &m_c;
    int m_year;
    QList<int> m_entities;
    QStringList m_failures;
};

} // namespace

// Builds a new Checker for each call, so the entity list and the failures always start empty.
QStringList verifyBooks(db::Connection &connection, int year)
{
    return Checker(connection, year).run();
}

// Compares, per entity and commitment number, what the previous exercise left unpaid at 1 January
// with the commitments the current exercise dates before that day. Each side is split into a
// processed and a not-processed amount.
QStringList verifyCarriedRemainders(db::Connection &current, db::Connection &previous, int year)
{
    QStringList failures;
    // The single parameter of both queries below: 1 January of the checked year.
    const QVariantList at{QDate(year, 1, 1)};
    // Per entity and commitment number: processed, not processed.
    using Amounts = QMap<QPair<int, int>, std::pair<Money, Money>>;
    auto read = [&](Connection &c, const QString &sql) {
        Amounts out;
        Query q(c, sql);
        q.exec(at);
        while (q.next()) {
            // Several rows for one key add their processed and not-processed amounts separately.
            auto &a = out[qMakePair(q.value(0).toInt(), q.value(1).toInt())];
            a.first += cents(q.value(2));
            a.second += cents(q.value(3));
        }
        return out;
    };
    const Amounts left = read(previous,
                              QStringLiteral("SELECT D.EMPRESA, P.NEMPG, C.PROCESSADO, C.NPROCESSADO "
                                             "FROM CALCULA_APAGAR(?) C JOIN DESPES P ON P.PKEMP = C.PKEMP "
                                             "JOIN DESDIS D ON D.FICHA = P.FICHA"));
    // A commitment whose budget line starts with 321101 counts its whole VADEM as processed; any
    // other line counts it as not processed.
    const Amounts carried = read(current,
                                 QStringLiteral("SELECT D.EMPRESA, P.NEMPG, "
                                                "IIF(D.BALCO STARTING WITH '321101', P.VADEM, 0), "
                                                "IIF(D.BALCO STARTING WITH '321101', 0, P.VADEM) "
                                                "FROM DESPES P JOIN DESDIS D ON D.FICHA = P.FICHA "
                                                "WHERE P.DATAE < ? AND P.VADEM > 0"));
    // An empty result from the previous exercise fails on its own, since there would be nothing to
    // compare.
    if (left.isEmpty())
        failures << QStringLiteral("the previous exercise left nothing unpaid");
    for (auto it = left.cbegin(); it != left.cend(); ++it) {
        // A commitment missing from the current exercise reads as zero plus zero, so it fails
        // unless it was left with zero on both sides.
        const auto c = carried.value(it.key(), {Money(), Money()});
        if (c.first != it.value().first || c.second != it.value().second)
            failures << QStringLiteral("entity %1, commitment %2: left unpaid %3 + %4, carried %5 + %6")
                            .arg(it.key().first)
                            .arg(it.key().second)
                            .arg(text(it.value().first), text(it.value().second), text(c.first), text(c.second));
    }
    // The reverse direction: commitments carried into the current exercise that the previous one
    // did not leave unpaid.
    for (auto it = carried.cbegin(); it != carried.cend(); ++it)
        if (!left.contains(it.key()))
            failures << QStringLiteral("entity %1, commitment %2: carried but not left unpaid")
                            .arg(it.key().first)
                            .arg(it.key().second);
    return failures;
}

} // namespace divuv::dbgen
