#include "anexo_xii.h"

#include "database.h"

namespace divuv {

AnexoXII::AnexoXII(db::Connection &connection, const QDate &inicio, const QDate &fim)
    : m_conn(connection), m_inicio(inicio), m_fim(fim)
{
}

AnexoXIIResult AnexoXII::compute()
{
    AnexoXIIResult r;
    db::Query q(m_conn);
    q.prepare(QStringLiteral(
        "SELECT EXTRACT(DAY FROM VW.DTPAG) AS DIA, VW.NEMPG, DP.DATAE, DD.CATEC, DD.PROJATIV, DP.VENCI, "
        "VW.DTPAG, VW.CODIF, DF.NOME, VW.VAPAG, DP.SUBEM, DP.PROC, VW.PKEMP, VW.FICHA, "
        "(SELECT FIRST 1 CH.CONTA FROM CHEQORD CH WHERE CH.ORDPG = VW.ORDPG ORDER BY CH.CHEQORD) AS CONTA "
        "FROM VIEWVAPAG_ORDPG(?, ?) VW "
        "INNER JOIN DESPES DP ON DP.PKEMP = VW.PKEMP "
        "INNER JOIN DESDIS DD ON DD.FICHA = VW.FICHA "
        "INNER JOIN DESFOR DF ON DF.CODIF = VW.CODIF "
        "ORDER BY 1, 2"));
    q.exec({m_inicio, m_fim});
    while (q.next()) {
        AnexoXIIRow row;
        row.dia = int(q.integer(0));
        row.nempg = q.string(1);
        row.datae = q.date(2);
        row.catec = q.string(3);
        row.projativ = q.string(4);
        row.venci = q.date(5);
        row.dtpag = q.date(6);
        row.credor = q.string(8);
        row.vapag = q.money(9);
        row.proc = q.string(11);
        row.pkemp = int(q.integer(12));
        row.ficha = int(q.integer(13));
        row.conta = q.string(14);
        r.total += row.vapag;
        r.rows.append(row);
    }
    return r;
}

AnexoXIII::AnexoXIII(db::Connection &connection, const QDate &inicio, const QDate &fim)
    : m_conn(connection), m_inicio(inicio), m_fim(fim)
{
}

AnexoXIIIResult AnexoXIII::compute()
{
    AnexoXIIIResult r;
    db::Query q(m_conn);
    q.prepare(QStringLiteral(
        "SELECT V.DTPAG, V.VAPAG, O.PRODU, F.NOME, V.ORDPG, "
        "(SELECT FIRST 1 CH.CONTA FROM CHEQORD CH WHERE CH.ORDPG = V.ORDPG ORDER BY CH.CHEQORD) AS CONTA, "
        "(SELECT FIRST 1 CH.CHEQN FROM CHEQORD CH WHERE CH.ORDPG = V.ORDPG ORDER BY CH.CHEQORD) AS CHEQN "
        "FROM VIEWVAPAG_ORDPG(?, ?) V "
        "INNER JOIN ORDPAG O ON O.ORDPG = V.ORDPG "
        "INNER JOIN DESFOR F ON F.CODIF = O.CODIF "
        "ORDER BY 1, 5, 6"));
    q.exec({m_inicio, m_fim});
    while (q.next()) {
        AnexoXIIIRow row;
        row.dtpag = q.date(0);
        row.vapag = q.money(1);
        row.produ = q.string(2);
        row.credor = q.string(3);
        row.ordpg = int(q.integer(4));
        row.conta = q.string(5);
        row.cheqn = q.string(6);
        r.total += row.vapag;
        r.rows.append(row);
    }
    return r;
}

} // namespace divuv
