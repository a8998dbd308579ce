#pragma once
// The bank statement: every movement of the chosen accounts over a period
// with its running balance, the balance before the period and at its end,
// per account, from the accounting database's selectable procedure EXTRATO
// (an account appears only when it moved in the period). The choices are
// bound as values, never written into the statement.
//
// The layout is in extrato_report.h.

#include "money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace divuv {

namespace db {
class Connection;
}

struct ExtratoArgs {
    QString conta = QStringLiteral("%"); // one account, or "%" for all
    QString banco = QStringLiteral("%"); // the accounts of one bank, or "%"
    QDate inicio, fim;
    QChar ordem = u'C'; // within a day: 'C' by cheque, 'V' by amount
    bool semCaixa = false; // leave out cash and treasury accounts (ledger 3111...)
    bool semDescontos = false; // leave out the discount entries of the cash accounts
};

struct ExtratoRow {
    int nlanc = 0;
    QString conta, cheqn, histo, banco, bancoNome, balco, titco, agencia;
    QString ordem; // "OC 00012", "OP 00034" or "TR 00005": the movement's order or transfer
    QDate data;
    Money debit, credit, saldo, saldoAnterior;
};

struct ExtratoConta {
    QString conta, titco;
    Money saldoAnterior, debit, credit, saldoAtual;
};

struct ExtratoResult {
    QList<ExtratoRow> rows; // by account, then as the procedure orders them
    QList<ExtratoConta> contas; // one per account listed
    Money debit, credit;
};

class Extrato {
public:
    Extrato(db::Connection &connection, const ExtratoArgs &args);
    ExtratoResult compute();

private:
    db::Connection &m_conn;
    ExtratoArgs m_args;
};

} // namespace divuv
