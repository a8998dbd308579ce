#pragma once
// Annex TC-02, the revenue balance of a period: per classification level of
// the revenue allocations (seven levels, from the category down to the
// item), the updated forecast, the amount collected in the period and up to
// its end, and what is still to be collected.
//
// Its rows, and those of TC-03 and TC-08, come from the accounting
// database's procedure RECEITA_NIVEL, which gives one row per revenue
// allocation with its codes at the seven levels. The procedure is read once
// and added up per level here, instead of once per level.
//
// The layout is in anexo_ii_report.h.

#include "money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>

namespace divuv {

namespace db {
class Connection;
}

// One row of RECEITA_NIVEL.
struct ReceitaNivelRow {
    std::array<QString, 7> nivel; // N1..N7; empty when the code has no such level
    std::array<QString, 7> nome; // NOME1..NOME7
    Money orcadaAtual, mes, atual;
};

// The rows of RECEITA_NIVEL(inicio, fim); with withAllocation, joined to
// their allocations (RECDIS) and restricted by the link group and code when
// they are not empty.
QList<ReceitaNivelRow> readReceitaNivel(db::Connection &connection, const QDate &inicio, const QDate &fim,
                                        bool withAllocation = false, const QString &vinGrupo = QString(),
                                        const QString &vinCodigo = QString());

struct NivelRow {
    QString nivel; // the level's code
    QString nome;
    Money previsto, mes, atual;
};

// The level rows: one per code of the given levels (1 to 7), ordered by
// code. An allocation without a code at a level adds to no row of it.
QList<NivelRow> sumPerLevel(const QList<ReceitaNivelRow> &rows, const QList<int> &levels);

struct AnexoIIRow {
    QString nivel;
    QString nome;
    Money previsto, mes, atual;
    Money arrecadar() const { return previsto - atual; }
};

struct AnexoIIResult {
    QList<AnexoIIRow> rows;
    // Over every allocation of the rows (the sum of the level-1 rows).
    Money sumPrevisto, sumMes, sumAtual;
    Money sumArrecadar() const { return sumPrevisto - sumAtual; }
};

class AnexoII {
public:
    AnexoII(db::Connection &connection, const QDate &inicio, const QDate &fim, const QString &vinGrupo = QString(),
            const QString &vinCodigo = QString());
    AnexoIIResult compute();

private:
    db::Connection &m_conn;
    QDate m_inicio, m_fim;
    QString m_vinGrupo, m_vinCodigo;
};

} // namespace divuv
