#pragma once
// Annex TC-04, the extra-budgetary balance of a period: per ledger account
// of the journal (CONDIA) that serves as the balance account of an
// extra-budgetary expense allocation, the balance before the period (its
// credits and debits), the movement of the period and the balance after it,
// on the debit or the credit side.
//
// Each printed line (an account with its title) takes the amounts of its
// own journal lines: an account that appears under two titles prints two
// lines, each with its own amounts, so the totals count every journal line
// once.
//
// The layout is in anexo_iv_report.h.

#include "annexsums.h"
#include "money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace divuv {

namespace db {
class Connection;
}

// The journal's debits (column 0) and credits (column 1) per account and
// title (and entity, with withEntity: COALESCE(EMPRESA, 0)), before the
// period (before inicio) or within it (inicio to fim).
KeyedSums journalBefore(db::Connection &connection, const QDate &inicio, bool withEntity);
KeyedSums journalWithin(db::Connection &connection, const QDate &inicio, const QDate &fim, bool withEntity);

struct AnexoIVRow {
    QString balco, titco;
    Money antCre, antDeb; // credits and debits before the period
    Money inscricao, baixa; // credits and debits of the period
    Money atuDev, atuCred; // the balance after the period: S >= 0 in atuDev, else -S in atuCred
};

struct AnexoIVResult {
    QList<AnexoIVRow> rows; // by account and title
    Money antCre, antDeb, inscricao, baixa, atuDev, atuCred;
};

class AnexoIV {
public:
    AnexoIV(db::Connection &connection, const QDate &inicio, const QDate &fim);
    AnexoIVResult compute();

private:
    db::Connection &m_conn;
    QDate m_inicio, m_fim;
};

} // namespace divuv
