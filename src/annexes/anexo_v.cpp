#include "anexo_v.h"

#include "annexsums.h"
#include "database.h"

namespace divuv {

AnexoV::AnexoV(db::Connection &connection, int mes) : m_conn(connection), m_mes(mes) {}

AnexoVResult AnexoV::compute()
{
    const QVariant mes = m_mes;
    // Every amount is read for the allocations the lines are made of (the
    // budgetary ones): an extra-budgetary allocation of the same unit and
    // category must not add to a line.
    //
    // Changes to the appropriations before and in the month, positive and
    // negative apart.
    const KeyedSums alteracoes = KeyedSums::read(
        m_conn,
        QStringLiteral("SELECT DD.CODLO, DD.CATEC, "
                       "SUM(CASE WHEN DA.VALOR > 0 AND EXTRACT(MONTH FROM DA.DTLAN) < ? THEN DA.VALOR END), "
                       "SUM(CASE WHEN DA.VALOR < 0 AND EXTRACT(MONTH FROM DA.DTLAN) < ? THEN DA.VALOR END), "
                       "SUM(CASE WHEN DA.VALOR > 0 AND EXTRACT(MONTH FROM DA.DTLAN) = ? THEN DA.VALOR END), "
                       "SUM(CASE WHEN DA.VALOR < 0 AND EXTRACT(MONTH FROM DA.DTLAN) = ? THEN DA.VALOR END) "
                       "FROM DESALD DA INNER JOIN DESDIS DD ON DD.FICHA = DA.FICHA "
                       "WHERE EXTRACT(MONTH FROM DA.DTLAN) <= ? AND DD.EXTRA <> 'S' GROUP BY 1, 2"),
        {mes, mes, mes, mes, mes}, 2);
    // Committed, by the commitment's category. A commitment without a type
    // is not a reservation. A reservation's number hides the commitments
    // that bear it, but only those of its own exercise year and entity:
    // numbers restart every year and per entity, while the remainders
    // carried in keep the numbers of their year. "Not among the
    // reservations' numbers" as NOT EXISTS, so a reservation without a
    // number cannot empty the column.
    const KeyedSums empenhos = KeyedSums::read(
        m_conn,
        QStringLiteral("SELECT DD.CODLO, DP.CATEC, "
                       "SUM(CASE WHEN EXTRACT(MONTH FROM DP.DATAE) = ? THEN DP.VADEM END), SUM(DP.VADEM) "
                       "FROM DESPES DP INNER JOIN DESDIS DD ON DD.FICHA = DP.FICHA "
                       "WHERE DP.VADEM <> 0 AND EXTRACT(MONTH FROM DP.DATAE) <= ? AND DD.EXTRA <> 'S' "
                       "AND COALESCE(DP.TPEM, '') <> 'RD' "
                       "AND NOT EXISTS (SELECT 1 FROM DESPES RD INNER JOIN DESDIS RDD ON RDD.FICHA = RD.FICHA "
                       "WHERE RD.TPEM = 'RD' AND RD.NEMPG = DP.NEMPG "
                       "AND EXTRACT(YEAR FROM RD.DATAE) = EXTRACT(YEAR FROM DP.DATAE) "
                       "AND RDD.EMPRESA IS NOT DISTINCT FROM DD.EMPRESA) "
                       "GROUP BY 1, 2"),
        {mes, mes}, 2);
    const KeyedSums reservas =
        KeyedSums::read(m_conn,
                        QStringLiteral("SELECT DD.CODLO, DP.CATEC, SUM(DP.VADEM) "
                                       "FROM DESPES DP INNER JOIN DESDIS DD ON DD.FICHA = DP.FICHA "
                                       "WHERE DP.VADEM <> 0 AND EXTRACT(MONTH FROM DP.DATAE) <= ? AND DP.TPEM = 'RD' "
                                       "AND DD.EXTRA <> 'S' "
                                       "GROUP BY 1, 2"),
                        {mes}, 2);
    // Paid: commitments paid whole, and liquidation parcels.
    const KeyedSums pagos = KeyedSums::read(
        m_conn,
        QStringLiteral("SELECT DD.CODLO, DD.CATEC, "
                       "SUM(CASE WHEN EXTRACT(MONTH FROM DP.DTPAG) = ? THEN DP.VAPAG END), SUM(DP.VAPAG) "
                       "FROM DESPES DP INNER JOIN DESDIS DD ON DD.FICHA = DP.FICHA "
                       "WHERE DP.SUBEM = 0 AND DD.EXTRA = 'N' AND EXTRACT(MONTH FROM DP.DTPAG) <= ? "
                       "GROUP BY 1, 2"),
        {mes, mes}, 2);
    const KeyedSums subPagos = KeyedSums::read(
        m_conn,
        QStringLiteral("SELECT DD.CODLO, DD.CATEC, "
                       "SUM(CASE WHEN EXTRACT(MONTH FROM DS.DTPAG) = ? THEN DS.VAPAG END), SUM(DS.VAPAG) "
                       "FROM DESSUB DS INNER JOIN DESPES DP ON DP.PKEMP = DS.PKEMP "
                       "INNER JOIN DESDIS DD ON DD.FICHA = DP.FICHA "
                       "WHERE DD.EXTRA = 'N' AND EXTRACT(MONTH FROM DS.DTPAG) <= ? "
                       "GROUP BY 1, 2"),
        {mes, mes}, 2);

    AnexoVResult r;
    db::Query q(m_conn);
    q.prepare(QStringLiteral(
        "SELECT DD.CODLO, DD.PODER, TPO.NOME, DD.PODER || DD.ORGAO, TOR.NOME, TUN.NOME, DD.CATEC, TCA.NOME, "
        "SUM(DD.DOTAC) "
        "FROM DESDIS DD "
        "INNER JOIN TABPODER TPO ON TPO.PODER = DD.PODER "
        "INNER JOIN TABORGAO TOR ON TOR.PODER = DD.PODER AND TOR.ORGAO = DD.ORGAO "
        "INNER JOIN TABUNIDADE TUN ON TUN.CODLO = DD.CODLO "
        "LEFT JOIN TABCATEC TCA ON TCA.CATEC = DD.CATEC "
        "WHERE DD.EXTRA <> 'S' "
        "GROUP BY DD.CODLO, DD.PODER, TPO.NOME, DD.PODER || DD.ORGAO, TOR.NOME, TUN.NOME, DD.CATEC, TCA.NOME "
        "ORDER BY DD.CODLO, DD.CATEC"));
    q.exec();
    while (q.next()) {
        AnexoVRow row;
        row.codlo = q.string(0);
        row.poder = q.string(1);
        row.nomePoder = q.string(2);
        row.orgao = q.string(3);
        row.nomeOrgao = q.string(4);
        row.nomeUnidade = q.string(5);
        row.catec = q.string(6);
        row.nomeCatec = q.string(7);
        row.dotac = q.money(8);
        const QString k = KeyedSums::key({row.codlo, row.catec});
        row.suplePosAnt = alteracoes.value(k, 0);
        row.supleNegAnt = alteracoes.value(k, 1);
        row.suplePosMes = alteracoes.value(k, 2);
        row.supleNegMes = alteracoes.value(k, 3);
        row.empMes = empenhos.value(k, 0);
        row.empAcu = empenhos.value(k, 1);
        row.empReserva = reservas.value(k, 0);
        row.empPagMes = pagos.value(k, 0);
        row.empPagAcu = pagos.value(k, 1);
        row.subPagMes = subPagos.value(k, 0);
        row.subPagAcu = subPagos.value(k, 1);
        r.rows.append(row);
        r.dotacaoAtu += row.dotacaoAtu();
        r.empMes += row.empMes;
        r.pagosMes += row.pagosMes();
        r.empAcu += row.empAcu;
        r.pagosAcu += row.pagosAcu();
        r.saldoDisponivel += row.saldoDisponivel();
        r.empReserva += row.empReserva;
    }
    return r;
}

} // namespace divuv
