#pragma once
// Annex TC-06, the expenditure balance of a month: per budget allocation,
// grouped by budget unit and programme classification, the appropriation
// and its changes, committed, liquidated, annulled and paid in the month and
// in the year so far, and what is left to pay. The exercise is the
// database's year; the month is 1 to 12.
//
// The layout is in anexo_vi_report.h.

#include "annexprogress.h"
#include "money.h"

#include <QList>
#include <QString>

namespace divuv {

namespace db {
class Connection;
}

struct AnexoVIRow {
    QString codlo, poder, nomePoder, orgao, nomeOrgao, unidade, nomeUnidade;
    QString funcao, projativ, cfpro, subfuncao, programa, catec, projetoAtividade, categoria;
    qint64 ficha = 0;
    Money dotac;
    Money suplePosAnt, supleNegAnt, suplePosMes, supleNegMes;
    Money empMes, empAcu, empAnuMes, empAnuAcu; // annulments are negative
    Money empPagMes, empPagAcu, subPagMes, subPagAcu;
    Money empLiqMes, empLiqAcu, subLiqMes, subLiqAcu;

    Money dotacaoAtu() const { return dotac + suplePosAnt + supleNegAnt + suplePosMes + supleNegMes; }
    Money totalCreditos() const { return dotacaoAtu(); }
    Money saldoDisponivel() const { return dotacaoAtu() - (empAcu + empAnuAcu); }
    Money pagosMes() const { return empPagMes + subPagMes; }
    Money pagosAcu() const { return empPagAcu + subPagAcu; }
    Money liquidadoMes() const { return empLiqMes + subLiqMes; }
    Money liquidadoAcu() const { return empLiqAcu + subLiqAcu; }
    // To pay of the month: what was liquidated in it and not paid; nothing
    // when nothing was liquidated.
    Money restosPagar() const { return liquidadoMes() > Money() ? liquidadoMes() - empPagMes - subPagMes : Money(); }
    // To pay of the year: committed less annulled (whatever the annulments'
    // sign) less paid.
    Money pagtoEfetuar() const { return empAcu - empAnuAcu.abs() - empPagAcu - subPagAcu; }
};

// The fifteen printed amounts, in the order of the report's columns and
// lines: DOTAC, EmpMes, EmpAcu, SuplePosMes, LiquidadoMes, LiquidadoAcu,
// SupleNegMes, EmpAnuMes, EmpAnuAcu, TotalCreditos, PagosMes, PagosAcu,
// SaldoDisponivel, RestosPagar, PagtoEfetuar.
QList<Money> anexoVIAmounts(const AnexoVIRow &row);
QStringList anexoVIAmountNames();

struct AnexoVIResult {
    QList<AnexoVIRow> rows; // by unit, classification, category
    QList<Money> totals; // the fifteen sums, in the order of anexoVIAmounts
};

class AnexoVI {
public:
    AnexoVI(db::Connection &connection, int mes);
    // progress, out of 16: the sums of the sixteen kinds of movement are
    // read in six statements, each step counting the kinds it reads.
    AnexoVIResult compute(const AnnexProgress &progress = {});

private:
    db::Connection &m_conn;
    int m_mes;
};

} // namespace divuv
