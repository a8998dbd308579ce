#pragma once
// The pension fund's statements over a period:
// - the budget execution (FunPrevI): the fund's revenue (budget lines of
//   type 'PR') and expense (commitments of its lines) for a fixed list of
//   classification rows, in the period and from the start of the year to its
//   end. Each row has its own filter; a TOTAL row's filter is its own as
//   well, so a TOTAL need not equal the sum of the rows above it;
// - the accounting statement (FunPrevII): assets, liabilities and the
//   patrimonial variations from the journal, each account of the chart
//   above a journal account with the balance of all the journal accounts
//   under it (the account's prefix taken from its level: two, three or four
//   characters, or the whole code), the balancing items (accounts 391101
//   and 491101) and the sum lines.
//
// The layouts are in funprev_report.h.

#include "annexprogress.h"
#include "money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace divuv {

namespace db {
class Connection;
}

struct FunPrevIRow {
    QString conta, nome;
    Money valMes, valAcu;
};

struct FunPrevIResult {
    QList<FunPrevIRow> receitas, despesas;
};

class FunPrevI {
public:
    FunPrevI(db::Connection &connection, const QDate &inicio, const QDate &fim);
    FunPrevIResult compute();

private:
    db::Connection &m_conn;
    QDate m_inicio, m_fim;
};

struct FunPrevIIRow {
    QString balco, titco;
    Money devMes, creMes, devAcu, creAcu;
};

struct FunPrevIIResult {
    QList<FunPrevIIRow> ativo, passivo, varAti, varPas;
};

// The prefix of an account of the chart by its level: "31" for 310000,
// "311" for 311000, "3111" for 311100, the whole code otherwise.
QString funPrevPrefix(const QString &balco);

class FunPrevII {
public:
    FunPrevII(db::Connection &connection, const QDate &inicio, const QDate &fim);
    // progress, out of 100: 5 at the start, then 25 once the period's
    // journal totals are read, 50 once the year's are, 75 once the journal's
    // accounts are, and 100 when the four statements are built.
    FunPrevIIResult compute(const AnnexProgress &progress = {});

private:
    db::Connection &m_conn;
    QDate m_inicio, m_fim;
};

} // namespace divuv
