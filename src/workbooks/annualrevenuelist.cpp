#include "annualrevenuelist.h"

namespace divuv {

BoundSql AnnualRevenueList::query() const
{
    return sql(false);
}

BoundSql AnnualRevenueList::countedQuery() const
{
    return sql(true);
}

BoundSql AnnualRevenueList::sql(bool counted) const
{
    // Counted, the entries of the period with their allocation are counted
    // carrying the addresses of the two records alone (RDB$DB_KEY), through
    // which the columns are read after the count: the count holds two
    // narrow columns a row instead of every column of the list.
    // DTANULA: the date of the negative entry with the same entry number; an
    // entry number may carry more than one, the latest is taken.
    // VLR_SAUDE: 15 % of the day's entries on every 1721.01.02 allocation (the
    // day's total, not the entry's own amount).
    return BoundSql(
        QStringLiteral(
            "SELECT RCD.CODRE, R.DTREC, R.DTLAN, "
            "(SELECT MAX(Z.DTLAN) FROM RECEIT Z WHERE Z.VAREC < 0 AND Z.NLANC = R.NLANC) AS DTANULA, "
            "CAST(SUBSTRING(R.HISTO FROM 1 FOR 255) AS VARCHAR(255)) AS HISTO, "
            "CASE WHEN RCD.CODRE NOT LIKE '9510%' THEN R.VAREC ELSE R.VAREC * -1 END AS VAREC, "
            "CASE WHEN R.VAREC < 0 AND RCD.CODRE NOT LIKE '9510%' THEN R.VAREC * -1 ELSE NULL END AS VARECANULA, "
            "(SELECT COALESCE(SUM(REC.VAREC) * -1, 0) FROM RECEIT REC "
            "WHERE REC.FICHADEDUZ = R.FICHA AND REC.DTLAN = R.DTLAN AND REC.CONTA = R.CONTA) AS VLR_FUNDEB, "
            "CASE WHEN RCD.CODRE LIKE '1721.01.02%' THEN "
            "(SELECT COALESCE(SUM(RECE.VAREC) * 0.15, 0) FROM RECEIT RECE "
            "WHERE RECE.FICHA IN (SELECT RECD.FICHA FROM RECDIS RECD WHERE RECD.CODRE LIKE '1721.01.02%') "
            "AND RECE.DTLAN = R.DTLAN) ELSE NULL END AS VLR_SAUDE, "
            "CASE WHEN EXISTS (SELECT 1 FROM RECORC_DEDUCOES DED WHERE DED.CODRE = RCD.CODRE) "
            "THEN R.VAREC * 0.2 ELSE 0 END AS DEDUCAO, "
            "DSC.BANCO, DSC.AGENCIA, DSC.CONTA, RCD.FONINDUSO, RCD.FONGRUPO, RCD.FONCODIGO, RCD.EMPRESA%1 "
            "%2"
            "ORDER BY RCD.EMPRESA, R.DTREC, R.DTLAN, RCD.CODRE, R.ID")
            .arg(counted ? QStringLiteral(", W.REGISTROS") : QString(),
                 counted ? QStringLiteral("FROM (SELECT R.RDB$DB_KEY AS RECEIT_KEY, RCD.RDB$DB_KEY AS RECDIS_KEY, "
                                          "COUNT(*) OVER () AS REGISTROS FROM RECEIT R "
                                          "LEFT JOIN RECDIS RCD ON RCD.FICHA = R.FICHA "
                                          "WHERE R.DTLAN >= ? AND R.DTLAN <= ? AND RCD.CODRE NOT LIKE '9510%') W "
                                          "INNER JOIN RECEIT R ON R.RDB$DB_KEY = W.RECEIT_KEY "
                                          "INNER JOIN RECDIS RCD ON RCD.RDB$DB_KEY = W.RECDIS_KEY "
                                          "LEFT JOIN DESCON DSC ON DSC.CONTA = R.CONTA ")
                         : QStringLiteral("FROM RECEIT R "
                                          "LEFT JOIN RECDIS RCD ON RCD.FICHA = R.FICHA "
                                          "LEFT JOIN DESCON DSC ON DSC.CONTA = R.CONTA "
                                          "WHERE R.DTLAN >= ? AND R.DTLAN <= ? AND RCD.CODRE NOT LIKE '9510%' ")),
        {start, end});
}

QList<WorkbookExport::Column> AnnualRevenueList::columns() const
{
    QList<Column> cols;
    for (const char *h : {"CODIGO_RECEITA", "DATA_ARRECACAO", "DATA_LANCADO", "DATA_ANULADO", "HISTORICO",
                          "VALOR_ARRECADO", "VALOR_ANULADO", "FUNDEB", "SAUDE", "VLR_LIQPG", "BANCO", "AGENCIA",
                          "CONTA_CORRENTE", "FONTE_RECURSO", "ENTIDADE"})
        cols.append({QString::fromLatin1(h)});
    return cols;
}

void AnnualRevenueList::writeRecord(XlsxSheet &s, const db::Query &q, int &row) const
{
    const Money varec = q.money(5);
    const Money saude = q.money(8);
    s.writeString(row, 0, q.string(0));
    s.writeDate(row, 1, q.date(1));
    s.writeDate(row, 2, q.date(2));
    s.writeDate(row, 3, q.date(3));
    s.writeString(row, 4, q.string(4));
    s.writeMoney(row, 5, varec);
    s.writeMoney(row, 6, q.money(6));
    s.writeMoney(row, 7, q.money(7));
    s.writeMoney(row, 8, saude);
    // Net: the amount less the 20 % deduction of the codes that carry one and
    // less the health share.
    s.writeMoney(row, 9, varec - q.money(9) - saude);
    s.writeString(row, 10, q.string(10));
    s.writeString(row, 11, q.string(11));
    s.writeString(row, 12, q.string(12));
    s.writeString(row, 13, q.string(13) + u'_' + q.string(14) + u'_' + q.string(15));
    if (!q.isNull(16))
        s.writeInteger(row, 14, q.integer(16));
    ++row;
}

} // namespace divuv
