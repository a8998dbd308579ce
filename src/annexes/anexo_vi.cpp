#include "anexo_vi.h"

#include "annexsums.h"
#include "database.h"

namespace divuv {

QList<Money> anexoVIAmounts(const AnexoVIRow &r)
{
    return {r.dotac,
            r.empMes,
            r.empAcu,
            r.suplePosMes,
            r.liquidadoMes(),
            r.liquidadoAcu(),
            r.supleNegMes,
            r.empAnuMes,
            r.empAnuAcu,
            r.totalCreditos(),
            r.pagosMes(),
            r.pagosAcu(),
            r.saldoDisponivel(),
            r.restosPagar(),
            r.pagtoEfetuar()};
}

QStringList anexoVIAmountNames()
{
    return {QStringLiteral("DOTAC"),           QStringLiteral("EmpMes"),       QStringLiteral("EmpAcu"),
            QStringLiteral("SuplePosMes"),     QStringLiteral("LiquidadoMes"), QStringLiteral("LiquidadoAcu"),
            QStringLiteral("SupleNegMes"),     QStringLiteral("EmpAnuMes"),    QStringLiteral("EmpAnuAcu"),
            QStringLiteral("TotalCreditos"),   QStringLiteral("PagosMes"),     QStringLiteral("PagosAcu"),
            QStringLiteral("SaldoDisponivel"), QStringLiteral("RestosPagar"),  QStringLiteral("PagtoEfetuar")};
}

AnexoVI::AnexoVI(db::Connection &connection, int mes) : m_conn(connection), m_mes(mes) {}

AnexoVIResult AnexoVI::compute(const AnnexProgress &progress)
{
    const QVariant mes = m_mes;
    const KeyedSums alteracoes = KeyedSums::read(
        m_conn,
        QStringLiteral("SELECT DA.FICHA, "
                       "SUM(CASE WHEN DA.VALOR > 0 AND EXTRACT(MONTH FROM DA.DTLAN) < ? THEN DA.VALOR END), "
                       "SUM(CASE WHEN DA.VALOR < 0 AND EXTRACT(MONTH FROM DA.DTLAN) < ? THEN DA.VALOR END), "
                       "SUM(CASE WHEN DA.VALOR > 0 AND EXTRACT(MONTH FROM DA.DTLAN) = ? THEN DA.VALOR END), "
                       "SUM(CASE WHEN DA.VALOR < 0 AND EXTRACT(MONTH FROM DA.DTLAN) = ? THEN DA.VALOR END) "
                       "FROM DESALD DA WHERE EXTRACT(MONTH FROM DA.DTLAN) <= ? GROUP BY 1"),
        {mes, mes, mes, mes, mes}, 1);
    tellProgress(progress, 4, 16);
    // Commitments (positive) and annulments (negative).
    const KeyedSums empenhos = KeyedSums::read(
        m_conn,
        QStringLiteral("SELECT DP.FICHA, "
                       "SUM(CASE WHEN DP.VADEM > 0 AND EXTRACT(MONTH FROM DP.DATAE) = ? THEN DP.VADEM END), "
                       "SUM(CASE WHEN DP.VADEM > 0 THEN DP.VADEM END), "
                       "SUM(CASE WHEN DP.VADEM < 0 AND EXTRACT(MONTH FROM DP.DATAE) = ? THEN DP.VADEM END), "
                       "SUM(CASE WHEN DP.VADEM < 0 THEN DP.VADEM END) "
                       "FROM DESPES DP WHERE EXTRACT(MONTH FROM DP.DATAE) <= ? GROUP BY 1"),
        {mes, mes, mes}, 1);
    tellProgress(progress, 8, 16);
    const KeyedSums pagos = KeyedSums::read(
        m_conn,
        QStringLiteral("SELECT DP.FICHA, "
                       "SUM(CASE WHEN EXTRACT(MONTH FROM DP.DTPAG) = ? THEN DP.VAPAG END), SUM(DP.VAPAG) "
                       "FROM DESPES DP LEFT JOIN DESDIS DD ON DD.FICHA = DP.FICHA "
                       "WHERE DP.SUBEM = 0 AND DD.EXTRA = 'N' AND EXTRACT(MONTH FROM DP.DTPAG) <= ? GROUP BY 1"),
        {mes, mes}, 1);
    tellProgress(progress, 10, 16);
    const KeyedSums subPagos = KeyedSums::read(
        m_conn,
        QStringLiteral("SELECT DP.FICHA, "
                       "SUM(CASE WHEN EXTRACT(MONTH FROM DS.DTPAG) = ? THEN DS.VAPAG END), SUM(DS.VAPAG) "
                       "FROM DESSUB DS INNER JOIN DESPES DP ON DP.PKEMP = DS.PKEMP "
                       "INNER JOIN DESDIS DD ON DD.FICHA = DP.FICHA "
                       "WHERE DD.EXTRA = 'N' AND EXTRACT(MONTH FROM DS.DTPAG) <= ? GROUP BY 1"),
        {mes, mes}, 1);
    tellProgress(progress, 12, 16);
    // Liquidated: commitments liquidated whole, and the parcels of those
    // that are not.
    const KeyedSums liquidados = KeyedSums::read(
        m_conn,
        QStringLiteral("SELECT DP.FICHA, "
                       "SUM(CASE WHEN EXTRACT(MONTH FROM DP.DTLIQ) = ? THEN DP.VADEM END), SUM(DP.VADEM) "
                       "FROM DESPES DP WHERE EXTRACT(MONTH FROM DP.DTLIQ) <= ? GROUP BY 1"),
        {mes, mes}, 1);
    tellProgress(progress, 14, 16);
    const KeyedSums subLiquidados = KeyedSums::read(
        m_conn,
        QStringLiteral("SELECT DP.FICHA, "
                       "SUM(CASE WHEN EXTRACT(MONTH FROM DS.DATAE) = ? THEN DS.VADEM END), SUM(DS.VADEM) "
                       "FROM DESSUB DS INNER JOIN DESPES DP ON DP.PKEMP = DS.PKEMP "
                       "WHERE DP.DTLIQ IS NULL AND EXTRACT(MONTH FROM DS.DATAE) <= ? GROUP BY 1"),
        {mes, mes}, 1);
    tellProgress(progress, 16, 16);

    AnexoVIResult r;
    r.totals.resize(15);
    db::Query q(m_conn);
    q.prepare(QStringLiteral(
        "SELECT DD.CODLO, DD.PODER, TPO.NOME, DD.ORGAO, TOR.NOME, DD.UNIDADE, TUN.NOME, DD.FUNCAO, DD.PROJATIV, "
        "DD.FICHA, DD.CFPRO, DD.SUBFUNCAO, DD.PROGRAMA, DD.CATEC, TPA.NOME, TCA.NOME, "
        "CAST(DD.DOTAC AS NUMERIC(14,2)) "
        "FROM DESDIS DD "
        "INNER JOIN TABPODER TPO ON TPO.PODER = DD.PODER "
        "INNER JOIN TABORGAO TOR ON TOR.PODER = DD.PODER AND TOR.ORGAO = DD.ORGAO "
        "INNER JOIN TABUNIDADE TUN ON TUN.CODLO = DD.CODLO "
        "INNER JOIN TABPROJATIV TPA ON TPA.PROJATIV = DD.PROJATIV "
        "LEFT JOIN TABCATEC TCA ON TCA.CATEC = DD.CATEC "
        "WHERE DD.CFPRO IS NOT NULL AND DD.CATEC IS NOT NULL "
        "ORDER BY DD.CODLO, DD.CFPRO, DD.CATEC, DD.FICHA"));
    q.exec();
    while (q.next()) {
        AnexoVIRow row;
        row.codlo = q.string(0);
        row.poder = q.string(1);
        row.nomePoder = q.string(2);
        row.orgao = q.string(3);
        row.nomeOrgao = q.string(4);
        row.unidade = q.string(5);
        row.nomeUnidade = q.string(6);
        row.funcao = q.string(7);
        row.projativ = q.string(8);
        row.ficha = q.integer(9);
        row.cfpro = q.string(10);
        row.subfuncao = q.string(11);
        row.programa = q.string(12);
        row.catec = q.string(13);
        row.projetoAtividade = q.string(14);
        row.categoria = q.string(15);
        row.dotac = q.money(16);
        const QString k = QString::number(row.ficha);
        row.suplePosAnt = alteracoes.value(k, 0);
        row.supleNegAnt = alteracoes.value(k, 1);
        row.suplePosMes = alteracoes.value(k, 2);
        row.supleNegMes = alteracoes.value(k, 3);
        row.empMes = empenhos.value(k, 0);
        row.empAcu = empenhos.value(k, 1);
        row.empAnuMes = empenhos.value(k, 2);
        row.empAnuAcu = empenhos.value(k, 3);
        row.empPagMes = pagos.value(k, 0);
        row.empPagAcu = pagos.value(k, 1);
        row.subPagMes = subPagos.value(k, 0);
        row.subPagAcu = subPagos.value(k, 1);
        row.empLiqMes = liquidados.value(k, 0);
        row.empLiqAcu = liquidados.value(k, 1);
        row.subLiqMes = subLiquidados.value(k, 0);
        row.subLiqAcu = subLiquidados.value(k, 1);
        const QList<Money> a = anexoVIAmounts(row);
        for (int i = 0; i < 15; ++i)
            r.totals[i] += a.at(i);
        r.rows.append(row);
    }
    return r;
}

} // namespace divuv
