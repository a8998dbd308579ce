#pragma once
// The budget execution annexes:
// - TC-09, the authorised expenditure against the realised one, per budget
//   line, up to a date: the appropriation with its supplements and
//   reductions ("Orçamentário"), the credits of lines without an initial
//   appropriation ("Extraorçamentário"), their total, the amount committed
//   and the difference. Only lines with a functional programme are listed.
// - TC-10, the supplements and reductions of the month and of the year up to
//   the month, per budget line with at least one alteration up to the month;
//   reductions as positive amounts.
// - TC-11, the evolution and execution of the budget per budget line with a
//   functional programme: initial appropriation, alterations, updated
//   appropriation, commitments, payments (not of extra-budgetary lines) and
//   what is left to pay, in the month and up to the month.
// Months compare the month number only: the database holds one exercise.
//
// The layouts are in anexo_ix_report.h.

#include "money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace divuv {

namespace db {
class Connection;
}

struct AnexoIXRow {
    QString org, orgao, unid, unidade, codlo, local, cfpro, projativ, acao, catec, categoria;
    int ficha = 0;
    Money dotac, realizada, orcaMais, orcaMenos, extraMais, extraMenos;

    Money orcamentario() const { return dotac + orcaMais + orcaMenos; }
    Money extraorcamentario() const { return extraMais + extraMenos; }
    Money total() const { return orcamentario() + extraorcamentario(); }
    Money diferenca() const { return total() - realizada; }
    // The title of the line's functional-programme group: the project or
    // activity when the programme's last four digits are "0000", else the
    // action.
    QString tituloFuncional() const;
};

struct AnexoIXResult {
    QList<AnexoIXRow> rows; // by unit, functional programme, category
    Money orcamentario, extraorcamentario, total, realizada, diferenca;
};

class AnexoIX {
public:
    // data: the end of the period (every amount up to that day).
    AnexoIX(db::Connection &connection, const QDate &data);
    AnexoIXResult compute();

private:
    db::Connection &m_conn;
    QDate m_data;
};

struct AnexoXRow {
    QString poder, nomePoder, orgao, nomeOrgao, codlo, nomeUnidade, catec, categoria;
    int ficha = 0;
    Money suplePosPer, supleNegPer, suplePosAtu, supleNegAtu;
};

struct AnexoXResult {
    QList<AnexoXRow> rows; // by unit, then budget line
    Money suplePosPer, supleNegPer, suplePosAtu, supleNegAtu;
};

class AnexoX {
public:
    AnexoX(db::Connection &connection, int mes);
    AnexoXResult compute();

private:
    db::Connection &m_conn;
    int m_mes;
};

struct AnexoXIRow {
    QString poder, nomePoder, orgao, nomeOrgao, codlo, nomeUnidade, funcao, projativ, cfpro, subfuncao, programa, catec;
    int ficha = 0;
    Money dotac, supleAnt, supleMes, empMes, empAcu, pagosMes, pagosAcu;

    Money dotacaoAtu() const { return dotac + supleAnt + supleMes; }
    Money suplementacaoAcu() const { return supleAnt + supleMes; }
    Money saldoDisponivel() const { return dotacaoAtu() - empAcu; }
    Money restosPagar() const { return empAcu - pagosAcu; }
};

// The ten printed amounts of a TC-11 line, in column order: DOTAC, SupleMes,
// SuplementacaoAcu, DotacaoAtu, EmpMes, EmpAcu, SaldoDisponivel, PagosMes,
// PagosAcu, RestosPagar.
QList<Money> anexoXIAmounts(const AnexoXIRow &row);

struct AnexoXIResult {
    QList<AnexoXIRow> rows; // by unit, functional programme, category
    QList<Money> totals; // the ten sums, as anexoXIAmounts
};

class AnexoXI {
public:
    AnexoXI(db::Connection &connection, int mes);
    AnexoXIResult compute();

private:
    db::Connection &m_conn;
    int m_mes;
};

} // namespace divuv
