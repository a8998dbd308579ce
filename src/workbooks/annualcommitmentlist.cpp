#include "annualcommitmentlist.h"

#include "text.h"

namespace divuv {

QString commitmentKindFilter(AnnualCommitmentList::Kind kind, const QString &d)
{
    switch (kind) {
    case AnnualCommitmentList::Kind::Budgetary:
        return QStringLiteral(" AND %1.EXTRA = 'N'").arg(d);
    case AnnualCommitmentList::Kind::ExtraBudgetary:
        return QStringLiteral(" AND %1.EXTRA = 'S' AND %1.BALCO NOT LIKE '3211%'").arg(d);
    case AnnualCommitmentList::Kind::Remainders:
        return QStringLiteral(" AND %1.EXTRA = 'S' AND %1.BALCO LIKE '3211%'").arg(d);
    case AnnualCommitmentList::Kind::All:
        break;
    }
    return {};
}

namespace {

// The list's columns: the movements' keys and amounts (alias S) with the
// commitment's number nempg, then the commitment's own data (P, its
// allocation D, its supplier F, its first payment RP and the payment's
// account DC).
QString listColumns(const QString &nempg)
{
    return QStringLiteral("S.PKEMP, %1, S.NUMSUB, S.DATAE, S.V, S.L, S.P, "
                          "P.TPEM, F.INSMF, F.NOME, D.PODER, D.ORGAO, D.FUNCAO, D.SUBFUNCAO, D.PROGRAMA, D.PROJATIV, "
                          "P.ELEMENTO, P.DESDOBRO, P.VINGRUPO, P.VINCODIGO, "
                          "CAST(SUBSTRING(P.PRODU FROM 1 FOR 255) AS VARCHAR(255)) AS PRODU, "
                          "P.PROCLIC AS NUMLIC, P.CONTRATO, RP.CHEQN, DC.BANCO, DC.AGENCIA, DC.CONTA, DC.CONTAC")
        .arg(nempg);
}

} // namespace

BoundSql AnnualCommitmentList::query() const
{
    return sql(false);
}

BoundSql AnnualCommitmentList::countedQuery() const
{
    return sql(true);
}

BoundSql AnnualCommitmentList::sql(bool counted) const
{
    // The movements of the day per commitment and sub-commitment, then the
    // commitment's own data. Each group of movements gives one row (the
    // joins after it find one row each): counted, the groups are counted.
    // They carry then, instead of the commitment's number, the addresses of
    // the commitment's and its allocation's records (RDB$DB_KEY; one each
    // per commitment, so the groups stay the same), through which their
    // columns are read after the count without searching the keys' indexes
    // a second time.
    BoundSql q(QStringLiteral("SELECT %1 "
                              "FROM (SELECT A.PKEMP, %2A.NUMSUB, A.DATAE, "
                              "SUM(A.VADEM) V, SUM(A.VALIQ) L, SUM(A.VAPAG) P%3 "
                              "FROM CALCULA_SITUACAO(?) A "
                              "INNER JOIN DESPES ON DESPES.PKEMP = A.PKEMP "
                              "INNER JOIN DESDIS ON DESDIS.FICHA = DESPES.FICHA "
                              "WHERE A.DATAE >= ?")
                   .arg(counted ? listColumns(QStringLiteral("P.NEMPG")) + QStringLiteral(", S.REGISTROS")
                                : listColumns(QStringLiteral("S.NEMPG")),
                        counted ? QStringLiteral("DESPES.RDB$DB_KEY AS DESPES_KEY, DESDIS.RDB$DB_KEY AS DESDIS_KEY, ")
                                : QStringLiteral("DESPES.NEMPG, "),
                        counted ? QStringLiteral(", COUNT(*) OVER () AS REGISTROS") : QString()),
               {end, start});
    q += commitmentKindFilter(kind);
    if (!SoNumeros(category).isEmpty()) {
        // Each position keeps its place: a blank one matches any character
        // ("_"), the blanks at the end are dropped before the final "%".
        QString typed = category;
        while (typed.endsWith(u' '))
            typed.chop(1);
        q.add(QStringLiteral(" AND COALESCE(DESPES.CATEC, DESPES.CATEC_ANT) LIKE CAST(? AS VARCHAR(40))"),
              {TrocaEspacoPorSublinhado(typed) + u'%'});
    }
    if (counted)
        q += QStringLiteral(" GROUP BY A.PKEMP, A.NUMSUB, A.DATAE, DESPES.RDB$DB_KEY, DESDIS.RDB$DB_KEY) S "
                            "INNER JOIN DESPES P ON P.RDB$DB_KEY = S.DESPES_KEY "
                            "INNER JOIN DESDIS D ON D.RDB$DB_KEY = S.DESDIS_KEY ");
    else
        q += QStringLiteral(" GROUP BY A.PKEMP, DESPES.NEMPG, A.NUMSUB, A.DATAE) S "
                            "INNER JOIN DESPES P ON P.PKEMP = S.PKEMP "
                            "INNER JOIN DESDIS D ON D.FICHA = P.FICHA ");
    // The supplier, and of the commitment's payments the first one with its
    // cheque and bank account.
    q += QStringLiteral("LEFT JOIN DESFOR F ON F.CODIF = P.CODIF "
                        "LEFT JOIN (SELECT R.PKEMP, MIN(R.PK_ID) AS PK_ID FROM RATEIO_PAGAMENTO R GROUP BY R.PKEMP) FP "
                        "ON FP.PKEMP = P.PKEMP "
                        "LEFT JOIN RATEIO_PAGAMENTO RP ON RP.PK_ID = FP.PK_ID "
                        "LEFT JOIN DESCON DC ON DC.CONTA = RP.CONTA "
                        "ORDER BY %1.NEMPG, S.PKEMP, S.NUMSUB, S.DATAE")
             .arg(counted ? QLatin1Char('P') : QLatin1Char('S'));
    return q;
}

QList<WorkbookExport::Column> AnnualCommitmentList::columns() const
{
    QList<Column> cols;
    for (const char *h :
         {"EMPENHO", "SUB",     "TIPO",      "EMISSAO",        "LIQUIDACAO", "PAGTO",     "CNPJ/CPF", "NOME",
          "ORGAO",   "UNIDADE", "FUNCAO",    "SUBFUNCAO",      "PROGRAMA",   "PROJETO",   "ELEMENTO", "SUBELEMENTO",
          "FONTE",   "",        "EMPENHADO", "LIQUIDADO",      "PAGO",       "LICITACAO", "CONTRATO", "CHEQUE",
          "BANCO",   "AGENCIA", "CONTA",     "CONTA_COMPLETO", "HISTORICO"})
        cols.append({QString::fromLatin1(h)});
    return cols;
}

namespace {
// " 001/2012 " for a filled number, empty otherwise.
QString padded(const QString &text)
{
    if (QStringView(text).trimmed().isEmpty())
        return {};
    QString out;
    out.reserve(text.size() + 2);
    out.append(u' ').append(text).append(u' ');
    return out;
}
} // namespace

void AnnualCommitmentList::writeRecord(XlsxSheet &s, const db::Query &q, int &row) const
{
    const Money v = q.money(4), l = q.money(5), p = q.money(6);
    const QDate date = q.date(3);
    s.writeString(row, 0, q.string(1));
    s.writeString(row, 1, q.string(2));
    s.writeString(row, 2, q.string(7));
    if (!v.isZero())
        s.writeDate(row, 3, date);
    if (!l.isZero())
        s.writeDate(row, 4, date);
    if (!p.isZero())
        s.writeDate(row, 5, date);
    s.writeString(row, 6, formatTaxId(q.string(8)));
    for (int c = 7; c <= 17; ++c) // NOME .. VINCODIGO
        s.writeString(row, c, q.string(c + 2));
    s.writeMoney(row, 18, v);
    s.writeMoney(row, 19, l);
    s.writeMoney(row, 20, p);
    s.writeString(row, 21, padded(q.string(21)));
    s.writeString(row, 22, padded(q.string(22)));
    for (int c = 23; c <= 27; ++c) // CHEQN .. CONTAC
        s.writeString(row, c, q.string(c));
    s.writeString(row, 28, q.string(20));
    ++row;
}

} // namespace divuv
