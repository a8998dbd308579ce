#include "anexo_iv.h"

#include "database.h"

namespace divuv {

namespace {

KeyedSums journal(db::Connection &c, const QString &where, const QVariantList &params, bool withEntity)
{
    const QString key =
        withEntity ? QStringLiteral("BALCO, TITCO, COALESCE(EMPRESA, 0)") : QStringLiteral("BALCO, TITCO");
    return KeyedSums::read(c,
                           QStringLiteral("SELECT %1, CAST(SUM(DEBIT) AS NUMERIC(14,2)), "
                                          "CAST(SUM(CREDI) AS NUMERIC(14,2)) FROM CONDIA WHERE %2 GROUP BY %1")
                               .arg(key, where),
                           params, withEntity ? 3 : 2);
}

} // namespace

KeyedSums journalBefore(db::Connection &connection, const QDate &inicio, bool withEntity)
{
    return journal(connection, QStringLiteral("DATAE < ?"), {inicio}, withEntity);
}

KeyedSums journalWithin(db::Connection &connection, const QDate &inicio, const QDate &fim, bool withEntity)
{
    return journal(connection, QStringLiteral("DATAE >= ? AND DATAE <= ?"), {inicio, fim}, withEntity);
}

AnexoIV::AnexoIV(db::Connection &connection, const QDate &inicio, const QDate &fim)
    : m_conn(connection), m_inicio(inicio), m_fim(fim)
{
}

AnexoIVResult AnexoIV::compute()
{
    const KeyedSums ant = journalBefore(m_conn, m_inicio, false);
    const KeyedSums mov = journalWithin(m_conn, m_inicio, m_fim, false);
    AnexoIVResult r;
    db::Query q(m_conn);
    q.prepare(QStringLiteral("SELECT DISTINCT CONDIA.BALCO, CONDIA.TITCO FROM CONDIA "
                             "INNER JOIN DESDIS ON DESDIS.BALCO = CONDIA.BALCO AND DESDIS.EXTRA = 'S' "
                             "ORDER BY 1, 2"));
    q.exec();
    while (q.next()) {
        AnexoIVRow row;
        row.balco = q.string(0);
        row.titco = q.string(1);
        const QString k = KeyedSums::key({row.balco, row.titco});
        row.antDeb = ant.value(k, 0);
        row.antCre = ant.value(k, 1);
        row.baixa = mov.value(k, 0);
        row.inscricao = mov.value(k, 1);
        const Money s = row.antCre - row.antDeb + row.inscricao - row.baixa;
        if (s >= Money())
            row.atuDev = s;
        else
            row.atuCred = -s;
        r.antCre += row.antCre;
        r.antDeb += row.antDeb;
        r.inscricao += row.inscricao;
        r.baixa += row.baixa;
        r.atuDev += row.atuDev;
        r.atuCred += row.atuCred;
        r.rows.append(row);
    }
    return r;
}

} // namespace divuv
