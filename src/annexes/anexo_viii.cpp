#include "anexo_viii.h"

#include "annexlayout.h"

namespace divuv {

AnexoVIII::AnexoVIII(db::Connection &connection, const QDate &inicio, const QDate &fim)
    : m_conn(connection), m_inicio(inicio), m_fim(fim)
{
}

void AnexoVIII::differences(AnexoVIIIRow &row)
{
    const Money diff = row.previsto - row.atual;
    const Money d = row.previsto > Money() ? diff : -diff;
    if (d > Money())
        row.difMenos = diff;
    else if (d < Money())
        row.difMais = row.atual - row.previsto;
}

AnexoVIIIResult AnexoVIII::compute()
{
    const QList<ReceitaNivelRow> rows = readReceitaNivel(m_conn, m_inicio, m_fim);
    AnexoVIIIResult r;
    for (const NivelRow &n : sumPerLevel(rows, {1, 2, 3, 4, 5, 6, 7})) {
        AnexoVIIIRow row{n.nivel, n.nome, n.previsto, n.mes, n.atual, {}, {}};
        differences(row);
        r.rows.append(row);
    }
    for (const ReceitaNivelRow &row : rows) {
        r.sumPrevisto += row.orcadaAtual;
        r.sumMes += row.mes;
        r.sumAtual += row.atual;
    }
    const Money diff = r.sumPrevisto - r.sumAtual;
    const QString zero = QStringLiteral("0.00");
    r.sumDifMais = zero;
    r.sumDifMenos = zero;
    if (diff > Money())
        r.sumDifMenos = annexlayout::moneyText(diff);
    else if (diff < Money())
        r.sumDifMais = annexlayout::moneyText(-diff);
    return r;
}

} // namespace divuv
