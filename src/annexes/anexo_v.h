#pragma once
// Annex TC-05, the expenditure of a month by economic category: per budget
// unit and category of the budgetary allocations, the updated appropriation,
// committed and paid in the month and in the year so far, the available
// balance and the reserved amount. The exercise is the database's year; the
// month is 1 to 12.
//
// Commitments of type 'RD' (reservations) count under the reserved amount
// only, and a commitment whose number is also used by an 'RD' commitment of
// the same exercise year (the year of its date) and the same entity (of its
// allocation) is left out of the committed columns.
//
// The layout is in anexo_v_report.h.

#include "money.h"

#include <QList>
#include <QString>

namespace divuv {

namespace db {
class Connection;
}

struct AnexoVRow {
    QString codlo, poder, nomePoder, orgao, nomeOrgao, nomeUnidade, catec, nomeCatec;
    Money dotac;
    Money suplePosAnt, supleNegAnt, suplePosMes, supleNegMes;
    Money empMes, empAcu, empReserva;
    Money empPagMes, empPagAcu, subPagMes, subPagAcu;

    Money dotacaoAtu() const { return dotac + suplePosAnt + supleNegAnt + suplePosMes + supleNegMes; }
    Money suplementacao() const { return suplePosMes + supleNegMes; }
    Money saldoDisponivel() const { return dotacaoAtu() - empAcu; }
    Money pagosMes() const { return empPagMes + subPagMes; }
    Money pagosAcu() const { return empPagAcu + subPagAcu; }
    Money restosPagar() const { return empAcu - empPagAcu - subPagAcu; }
};

struct AnexoVResult {
    QList<AnexoVRow> rows; // ordered by unit, then category
    // The seven printed sums.
    Money dotacaoAtu, empMes, pagosMes, empAcu, pagosAcu, saldoDisponivel, empReserva;
};

class AnexoV {
public:
    AnexoV(db::Connection &connection, int mes);
    AnexoVResult compute();

private:
    db::Connection &m_conn;
    int m_mes;
};

} // namespace divuv
