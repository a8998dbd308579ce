#pragma once
// Annex TC-07, the ledger of the cash and bank accounts for a period: every
// movement of the cash book (cheques, credit orders, transfers) per account,
// with the balance brought forward, the running balance, the balance at the
// end of each day and a summary per account. The balance of an account is
// its credits less its debits.
//
// The period's last day counts whole: the cash book keeps the time of each
// movement.
//
// The layout is in anexo_vii_report.h.

#include "annexprogress.h"
#include "money.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

namespace divuv {

namespace db {
class Connection;
}

struct AnexoVIIRow {
    QString conta, recur, banco, bancoNome;
    qint64 reg = 0;
    QDateTime dtlan;
    QString nome, fornecedor;
    Money debit, credi;
    Money saldoAnterior; // the account's balance before the period
    Money saldoAtual; // the running balance after this movement
    qint64 ordpg = 0; // the payment order of a cheque, else 0
    QString empSub; // "commitment/parcel" per line, for a payment order
    QString docum; // the commitments' documents, one per line
};

struct AnexoVIIResult {
    QList<AnexoVIIRow> rows; // by account, then movement number
    // The balance of each account listed at the end of the period.
    QHash<QString, Money> closingBalance;
};

class AnexoVII {
public:
    AnexoVII(db::Connection &connection, const QDate &inicio, const QDate &fim);
    // progress: the movement whose running balance is worked out, of all
    // the movements.
    AnexoVIIResult compute(const AnnexProgress &progress = {});

private:
    db::Connection &m_conn;
    QDate m_inicio, m_fim;
};

} // namespace divuv
