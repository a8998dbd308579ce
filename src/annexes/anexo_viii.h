#pragma once
// Annex TC-08, revenue budgeted against collected: per classification level,
// the forecast, the collections of the period and up to its end, and the
// difference above the forecast ("PARA (+)") or below it ("PARA (-)").
//
// The rows are the level rows of RECEITA_NIVEL (anexo_ii.h) over every
// revenue allocation. An allocation without a code at a level adds to no
// row of that level: such allocations would otherwise print as a line
// without code or title that repeats amounts already shown.
//
// The layout is in anexo_viii_report.h.

#include "anexo_ii.h"
#include "money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace divuv {

struct AnexoVIIIRow {
    QString nivel;
    QString nome;
    Money previsto, mes, atual;
    Money difMais, difMenos; // zero when not set
};

struct AnexoVIIIResult {
    QList<AnexoVIIIRow> rows;
    Money sumPrevisto, sumMes, sumAtual; // over every allocation
    // The totals' difference texts: "0.00" on the side without a difference.
    QString sumDifMais, sumDifMenos;
};

class AnexoVIII {
public:
    AnexoVIII(db::Connection &connection, const QDate &inicio, const QDate &fim);
    AnexoVIIIResult compute();

    // The row's differences: with s = +1 for a positive forecast and -1
    // otherwise, d = s * (previsto - atual); d > 0 gives difMenos =
    // previsto - atual, d < 0 gives difMais = atual - previsto (so a
    // deduction line keeps the negative sign).
    static void differences(AnexoVIIIRow &row);

private:
    db::Connection &m_conn;
    QDate m_inicio, m_fim;
};

} // namespace divuv
