#pragma once
// Annex TC-01, the financial trial balance of a period: receipts on the left,
// expenditure on the right, each with its budgetary part, its extra-budgetary
// part and the cash position (brought forward from before the period on the
// receipts side, carried to after the period on the expenditure side), so
// that both sides add up to the same total.
//
// Three variants: budgetary (accounts of the chart, read from the accounting
// journal CONDIA), by government function and by economic group (revenue
// entries, payments and the cash book).
//
// This is the computation: plain rows and totals. The layout is in
// anexo_i_report.h.

#include "accounttotals.h"
#include "boundsql.h"
#include "money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace divuv {

namespace db {
class Connection;
}

struct AnexoIRow {
    QString balco; // the row's code (its kind decides sign and column)
    QString nomeConta; // the title as printed, indentation included (40 characters at most)
    Money valor1, valor2, valor3; // zero prints blank
};

enum class AnexoIVariant { Orcamentario = 0, Funcao = 1, Grupo = 2 };

struct AnexoIResult {
    QList<AnexoIRow> receita; // the receipts side, in printing order
    QList<AnexoIRow> despesa; // the expenditure side
    Money totalReceita; // sum of VALOR3 of the receipts
    Money totalDespesa; // sum of VALOR3 of the expenditure

    // The first row of a side with that code, or nullptr.
    const AnexoIRow *find(const QList<AnexoIRow> &side, const QString &balco) const;
};

// The computation, over the exercise's database.
class AnexoI {
public:
    enum class Side { Receita, Despesa };

    // inicio / fim: the period (inclusive); mes: the reference month (the
    // window's Tag; 0 for a period without a month).
    AnexoI(db::Connection &connection, const QDate &inicio, const QDate &fim, int mes);

    AnexoIResult anexoI_financeiro_orcamentario();
    // tipo 'F' (by government function) or 'G' (by economic group).
    AnexoIResult anexoI_financeiro_funcao_ou_grupo(QChar tipo);
    AnexoIResult compute(AnexoIVariant variant);

    // Appends one budgetary row: the sum over the journal of the accounts
    // matching any of the patterns (LIKE), signed and placed by the code. The
    // journal is read once per kind of period (see totalsFor).
    void Incluir_Conta(const QStringList &filtro, const QString &codigo, const QString &titulo, Side side,
                       QList<AnexoIRow> &rows);
    // Appends one function/group row with its value in column coluna (1 to 3).
    void Incluir_Conta2(const BoundSql &filtro, const QString &codigo, int coluna, const QString &titulo, Side side,
                        QList<AnexoIRow> &rows);
    // The two "Empenhos a Pagar" rows of the budgetary variant.
    void corrige_empenhos_a_pagar(AnexoIResult &result);

    // Sign rule: receipts codes (second character "2" or "4") take credit
    // minus debit ("243" and "244" credit alone); every other code debit minus
    // credit ("233" and "234" debit alone).
    static Money signedValue(const QString &codigo, Money debit, Money credit);
    // Column rule: a code of 2 characters goes to the third value column, of
    // 3 to 5 to the second, any other length to the first.
    static int columnOf(const QString &codigo);
    static Money total(const QList<AnexoIRow> &rows);

private:
    Money sum(const QString &sql, const QVariantList &params);
    // The journal per account over the period a row of code on side reads.
    const AccountTotals &totalsFor(const QString &codigo, Side side);

    db::Connection &m_conn;
    QDate m_inicio;
    QDate m_fim;
    int m_mes;
    std::optional<AccountTotals> m_movimento, m_saldoAnterior, m_saldoSeguinte;
};

} // namespace divuv
