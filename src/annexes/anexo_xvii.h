#pragma once
// Annexes TC-17 and TC-18, the analytic extra-budgetary revenue and
// expenditure of a period: per ledger account of the journal (CONDIA), the
// balance of the previous month, what was entered ("Inscrição") and settled
// ("Baixa") in the period, and the balance after it. Receipts (TC-17) are of
// credit nature and are listed per account and entity; expenditure (TC-18)
// is of debit nature. With "Só Inscrição" the settlements are left out of
// the balances.
//
// Each printed line takes the amounts of its own journal lines (account,
// title and, for the receipts, entity), so an account that appears under two
// titles never counts the same amounts twice.
//
// The layout is in anexo_xvii_report.h.

#include "money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace divuv {

namespace db {
class Connection;
}

enum class AnexoXVIIKind { Receita, Despesa }; // TC-17, TC-18
enum class AnexoXVIIOption { SoInscricao = 0, InscricaoEBaixa = 1 };

struct AnexoXVIIRow {
    QString balco, titco;
    qint64 empresa = 0; // receipts: the entity (0 when none)
    Money anterior, inscricao, baixa, atual;
};

struct AnexoXVIIResult {
    QList<AnexoXVIIRow> rows;
    Money anterior, inscricao, baixa, atual;
};

class AnexoXVII {
public:
    AnexoXVII(db::Connection &connection, const QDate &inicio, const QDate &fim, AnexoXVIIKind kind,
              AnexoXVIIOption option);
    AnexoXVIIResult compute();

private:
    db::Connection &m_conn;
    QDate m_inicio, m_fim;
    AnexoXVIIKind m_kind;
    AnexoXVIIOption m_option;
};

} // namespace divuv
