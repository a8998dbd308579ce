#include "anexo_ii.h"

#include "database.h"

#include <QMap>

#include <algorithm>

namespace divuv {

QList<ReceitaNivelRow> readReceitaNivel(db::Connection &connection, const QDate &inicio, const QDate &fim,
                                        bool withAllocation, const QString &vinGrupo, const QString &vinCodigo)
{
    QString sql = QStringLiteral("SELECT A.N1, A.NOME1, A.N2, A.NOME2, A.N3, A.NOME3, A.N4, A.NOME4, A.N5, A.NOME5, "
                                 "A.N6, A.NOME6, A.N7, A.NOME7, A.ORCADA_ATUAL, A.MES, A.ATUAL "
                                 "FROM RECEITA_NIVEL(?, ?) A");
    QVariantList params{inicio, fim};
    if (withAllocation) {
        sql += QStringLiteral(" INNER JOIN RECDIS ON RECDIS.FICHA = A.FICHA WHERE 1 = 1");
        if (!vinGrupo.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND RECDIS.VINGRUPO = ?");
            params << vinGrupo.trimmed();
        }
        if (!vinCodigo.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND RECDIS.VINCODIGO = ?");
            params << vinCodigo.trimmed();
        }
    }
    db::Query q(connection);
    q.prepare(sql);
    q.exec(params);
    QList<ReceitaNivelRow> out;
    while (q.next()) {
        ReceitaNivelRow r;
        for (int k = 0; k < 7; ++k) {
            r.nivel[k] = q.string(2 * k);
            r.nome[k] = q.string(2 * k + 1);
        }
        r.orcadaAtual = q.money(14);
        r.mes = q.money(15);
        r.atual = q.money(16);
        out.append(r);
    }
    return out;
}

QList<NivelRow> sumPerLevel(const QList<ReceitaNivelRow> &rows, const QList<int> &levels)
{
    // Ordered by code, as "ORDER BY 1" of the union of the levels; a code
    // belongs to one level only (the shapes of the codes differ), and a
    // code's name comes from the revenue table, so code and name make one key.
    QMap<std::pair<QString, QString>, NivelRow> sums;
    for (const ReceitaNivelRow &r : rows)
        for (int level : levels) {
            const QString &code = r.nivel[level - 1];
            if (code.isEmpty())
                continue;
            NivelRow &s = sums[{code, r.nome[level - 1]}];
            s.nivel = code;
            s.nome = r.nome[level - 1];
            s.previsto += r.orcadaAtual;
            s.mes += r.mes;
            s.atual += r.atual;
        }
    return sums.values();
}

AnexoII::AnexoII(db::Connection &connection, const QDate &inicio, const QDate &fim, const QString &vinGrupo,
                 const QString &vinCodigo)
    : m_conn(connection), m_inicio(inicio), m_fim(fim), m_vinGrupo(vinGrupo), m_vinCodigo(vinCodigo)
{
}

AnexoIIResult AnexoII::compute()
{
    const QList<ReceitaNivelRow> rows = readReceitaNivel(m_conn, m_inicio, m_fim, true, m_vinGrupo, m_vinCodigo);
    AnexoIIResult r;
    for (const NivelRow &n : sumPerLevel(rows, {1, 2, 3, 4, 5, 6, 7}))
        r.rows.append({n.nivel, n.nome, n.previsto, n.mes, n.atual});
    // The totals count each allocation of the rows once, whatever the level
    // its code stops at: the sum of the level-1 rows.
    for (const ReceitaNivelRow &row : rows)
        if (std::any_of(row.nivel.cbegin(), row.nivel.cend(), [](const QString &n) { return !n.isEmpty(); })) {
            r.sumPrevisto += row.orcadaAtual;
            r.sumMes += row.mes;
            r.sumAtual += row.atual;
        }
    return r;
}

} // namespace divuv
