#include "annualexpenselist.h"

namespace divuv {

namespace {
// The discounts of the movement's commitment and sub-commitment whose
// receiving allocation carries `condition`.
QString discounts(const char *condition)
{
    return QStringLiteral("(SELECT COALESCE(SUM(Y.VALOR), 0) FROM DESCSUB Y INNER JOIN RECDIS R ON R.FICHA = Y.FICHA "
                          "WHERE Y.PKEMP = C.PKEMP AND Y.NUMSUB = C.NUMSUB AND %1)")
        .arg(QLatin1String(condition));
}
QString produ(const char *alias)
{
    return QStringLiteral("CAST(SUBSTRING(%1.PRODU FROM 1 FOR 255) AS VARCHAR(255))").arg(QLatin1String(alias));
}
} // namespace

BoundSql AnnualExpenseList::query() const
{
    return sql(false);
}

BoundSql AnnualExpenseList::countedQuery() const
{
    return sql(true);
}

BoundSql AnnualExpenseList::sql(bool counted) const
{
    // Counted, the movements are counted as they come from the procedure and
    // the commitment's date filters them (the suppliers and the allocations
    // are joined by their keys, a row each): the count holds the narrow rows
    // of the movements only, and the statement's ORDER BY still orders the
    // rows last. The commitment joined there for its date is the one whose
    // description a commitment's or an annulment's row shows: it is taken
    // there, where the list's own statement searches for the commitment
    // again.
    const QString sql =
        QStringLiteral(
            "SELECT C.NEMPG, C.NUMSUB, C.DATAE, C.LANC, C.TPEM, "
            "DF.NOME, DF.INSMF, DF.ENDER, DF.NUMERO, DF.BAIRRO, DF.COMPL, DF.CEP, DF.CEPCI, DF.UF, "
            "CASE WHEN C.LANC = 'LIQUIDACAO' THEN (SELECT FIRST 1 %1 FROM VIEWLIQ V WHERE V.PKEMP = C.PKEMP) "
            "WHEN C.LANC = 'PAGAMENTO' THEN (SELECT FIRST 1 %2 FROM ORDPAG O WHERE O.ORDPG = "
            "(SELECT FIRST 1 S.ORDPG FROM SUBORD S WHERE S.PKEMP = C.PKEMP)) "
            "WHEN C.LANC = 'EMPENHO' OR C.LANC STARTING WITH 'ANULA' THEN %3 ELSE NULL END AS PRODU, "
            "DD.CODLO, DD.CFPRO, DD.CATEC, C.VADEM, C.VALIQ, C.VAPAG, "
            "%4 AS VLR_IRRF, %5 AS VLR_ISSQN, %6 AS VLR_INSS, %7 AS VLR_PREV, %8 AS VLR_OUTROS, "
            "CASE WHEN C.LANC = 'PAGAMENTO' THEN C.VAPAG - (SELECT COALESCE(SUM(Z.VALOR), 0) FROM DESCSUB Z "
            "WHERE Z.PKEMP = C.PKEMP AND Z.NUMSUB = C.NUMSUB AND Z.COMP = 'S') ELSE NULL END AS VLR_LIQPG, "
            "DD.EMPRESA%9 "
            "%10"
            "ORDER BY DD.EMPRESA, C.NEMPG, C.FICHA, C.NUMSUB, C.TPEM, C.CODIF, C.DATAE, C.LANC")
            .arg(produ("V"), produ("O"),
                 counted ? QStringLiteral("C.PRODU_EMPENHO")
                         : QStringLiteral("(SELECT FIRST 1 %1 FROM DESPES D WHERE D.PKEMP = C.PKEMP)").arg(produ("D")),
                 discounts("R.IRRF = 'S'"), discounts("R.ISSQN = 'S'"), discounts("R.INSS = 'S'"),
                 discounts("R.PREV = 'S'"),
                 discounts("COALESCE(R.IRRF, '') <> 'S' AND COALESCE(R.ISSQN, '') <> 'S' "
                           "AND COALESCE(R.INSS, '') <> 'S' AND COALESCE(R.PREV, '') <> 'S'"))
            .arg(counted ? QStringLiteral(", C.REGISTROS") : QString(),
                 counted ? QStringLiteral("FROM (SELECT M.PKEMP, M.NEMPG, M.NUMSUB, M.FICHA, M.CODIF, M.TPEM, M.DATAE, "
                                          "M.LANC, M.VADEM, M.VALIQ, M.VAPAG, "
                                          "CASE WHEN M.LANC = 'EMPENHO' OR M.LANC STARTING WITH 'ANULA' THEN %1 "
                                          "END AS PRODU_EMPENHO, COUNT(*) OVER () AS REGISTROS "
                                          "FROM CALCULA_SITUACAO(?) M "
                                          "LEFT JOIN DESPES DP ON M.PKEMP = DP.PKEMP "
                                          "WHERE DP.DATAE >= ? AND M.TPEM <> 'EX') C "
                                          "LEFT JOIN DESFOR DF ON C.CODIF = DF.CODIF "
                                          "LEFT JOIN DESDIS DD ON C.FICHA = DD.FICHA ")
                               .arg(produ("DP"))
                         : QStringLiteral("FROM CALCULA_SITUACAO(?) C "
                                          "LEFT JOIN DESFOR DF ON C.CODIF = DF.CODIF "
                                          "LEFT JOIN DESPES DP ON C.PKEMP = DP.PKEMP "
                                          "LEFT JOIN DESDIS DD ON C.FICHA = DD.FICHA "
                                          "WHERE DP.DATAE >= ? AND C.TPEM <> 'EX' "));
    return BoundSql(sql, {end, start});
}

QList<WorkbookExport::Column> AnnualExpenseList::columns() const
{
    QList<Column> cols;
    for (const char *h : {"EMPENHO",
                          "SUBEMPENHO",
                          "DATA_EMPENHO",
                          "DATA_LIQUIDACAO",
                          "DATA_PAGTO",
                          "DATA_ANULADO",
                          "TIPO_EMPENHO",
                          "FORNECEDOR_NOME",
                          "CNPJ/CPF",
                          "FORNECEDOR_ENDERECO",
                          "HISTORICO",
                          "CODIGO_LOCAL",
                          "FUNCIONAL_PROGRAMATICA",
                          "CATEGORIA_ECONOMICA",
                          "VALOR_EMPENHO",
                          "VALOR_LIQUIDADO",
                          "VALOR_PAGTO",
                          "VALOR_ANULADO",
                          "IRRF",
                          "ISSQN",
                          "INSS",
                          "RPPS",
                          "OUTROS",
                          "VALOR_LIQ_PAGO",
                          "ENTIDADE"})
        cols.append({QString::fromLatin1(h)});
    return cols;
}

void AnnualExpenseList::writeRecord(XlsxSheet &s, const db::Query &q, int &row) const
{
    const QString lanc = q.string(3);
    const QString tpem = q.string(4);
    const bool empenho = lanc == QLatin1String("EMPENHO");
    const bool liquidacao = lanc == QLatin1String("LIQUIDACAO");
    const bool pagamento = lanc == QLatin1String("PAGAMENTO");
    const bool anulacao = lanc.startsWith(QLatin1String("ANULA"));
    s.writeString(row, 0, q.string(0));
    s.writeString(row, 1, q.string(1));
    const QDate date = q.date(2);
    if (empenho)
        s.writeDate(row, 2, date);
    if (liquidacao)
        s.writeDate(row, 3, date);
    if (pagamento)
        s.writeDate(row, 4, date);
    if (anulacao)
        s.writeDate(row, 5, date);
    QString tipo = tpem;
    if (!empenho && tpem != QLatin1String("OR"))
        tipo = QStringLiteral("S");
    else if (tpem == QLatin1String("OR"))
        tipo = QStringLiteral("O");
    else if (tpem == QLatin1String("GL"))
        tipo = QStringLiteral("G");
    else if (tpem == QLatin1String("ES"))
        tipo = QStringLiteral("E");
    s.writeString(row, 6, tipo);
    s.writeString(row, 7, q.string(5));
    s.writeString(row, 8, q.string(6));
    QString address; // ENDER, NUMERO, BAIRRO, COMPL, CEP, CEPCI, UF, joined by ", "
    address.reserve(128);
    for (int c = 7; c <= 13; ++c) {
        if (c > 7)
            address.append(QLatin1String(", "));
        address.append(q.string(c));
    }
    s.writeString(row, 9, address);
    s.writeString(row, 10, q.string(14));
    s.writeString(row, 11, q.string(15));
    s.writeString(row, 12, q.string(16));
    s.writeString(row, 13, q.string(17));
    s.writeMoney(row, 14, empenho ? q.money(18) : Money());
    s.writeMoney(row, 15, q.money(19));
    s.writeMoney(row, 16, pagamento ? q.money(20) : Money());
    s.writeMoney(row, 17, anulacao ? q.money(18) : Money());
    for (int c = 18; c <= 23; ++c) // IRRF, ISSQN, INSS, RPPS, OUTROS, VALOR_LIQ_PAGO
        s.writeMoney(row, c, q.money(c + 3));
    if (!q.isNull(27))
        s.writeInteger(row, 24, q.integer(27));
    ++row;
}

} // namespace divuv
