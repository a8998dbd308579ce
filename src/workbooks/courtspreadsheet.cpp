#include "courtspreadsheet.h"

#include "dates.h"
#include "encoders.h"
#include "numbers.h"

namespace divuv {

bool CourtSpreadsheet::parseEntity(const QString &typed, std::optional<qint64> *entity)
{
    const QString t = typed.trimmed();
    entity->reset();
    if (t.isEmpty())
        return true;
    if (!allDigits(t) || t.size() > 9)
        return false;
    *entity = t.toLongLong();
    return true;
}

bool CourtSpreadsheet::period(int month, int year, const QDate &typedStart, const QDate &typedEnd, QDate *start,
                              QDate *end)
{
    return runPeriod(month, year, typedStart, typedEnd, start, end);
}

namespace {

// Columns of every part, in order: EMPRESA, NEMPG, SUB, ORDEM, DATAE, DATALIQ,
// DATAPAG, DATAANULA, TIPO, NOME, INSMF, ENDER, NUMERO, BAIRRO, CEPCI, UF,
// PRODU, CODLO, FUNCAO, SUBFUNCAO, FUNCIONAL, CATEC, ENTIDADE, PROCLIC,
// ORD_PAG, CONTA_BANCARIA, VEMP, VLIQ, VPAG, VANU, VIR, VISS, VINSS, VRPPS,
// VOUTROS, VLIQUIDO.
struct PartShape {
    int ordem;
    const char *x; // commitment alias
    const char *y; // allocation alias
    const char *f; // supplier alias
    const char *sub; // SUB
    const char *dates; // the four dates
    const char *payment; // ORD_PAG, CONTA_BANCARIA
    const char *amounts; // VEMP .. VLIQUIDO
    const char *from;
    const char *where;
};

// The number of columns of every part.
constexpr int Columns = 36;

const char *const NoDate = "CAST(NULL AS DATE)";
const char *const NoText = "CAST('' AS VARCHAR(12))";
const char *const Zero = "CAST(0 AS DOUBLE PRECISION)";

QString amounts(const QString &vemp, const QString &vliq, const QString &vpag, const QString &vanu,
                const QString &voutros, const QString &vliquido)
{
    const QString z = QLatin1String(Zero);
    return QStringList{vemp, vliq, vpag, vanu, z, z, z, z, voutros, vliquido}.join(QStringLiteral(", "));
}

} // namespace

BoundSql CourtSpreadsheet::part(int number) const
{
    const QString z = QLatin1String(Zero), nd = QLatin1String(NoDate), nt = QLatin1String(NoText);
    QString x, y, f, sub, dates, payment, amountList, from, where;
    const QString da = QStringLiteral("CAST(A.DATAE AS DATE)"), dl = QStringLiteral("CAST(A.DTLAN AS DATE)");
    switch (number) {
    case 1:
    case 5:
        x = QStringLiteral("A"), y = QStringLiteral("B"), f = QStringLiteral("C");
        sub = QStringLiteral("0");
        dates = number == 1 ? QStringList{da, nd, nd, nd}.join(u',') : QStringList{nd, nd, nd, da}.join(u',');
        payment = nt + u',' + nt;
        amountList = number == 1 ? amounts(QStringLiteral("A.VADEM"), z, z, z, z, z)
                                 : amounts(z, z, z, QStringLiteral("A.VADEM"), z, z);
        from = QStringLiteral("DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                              "INNER JOIN DESFOR C ON C.CODIF = A.CODIF "
                              "INNER JOIN TABEMPRESA E ON E.EMPRESA = B.EMPRESA");
        where = number == 1 ? QStringLiteral("(A.VADEM > 0) AND (A.DATAE >= ? AND A.DATAE <= ?)")
                            : QStringLiteral("(A.VADEM < 0) AND (A.DATAE >= ? AND A.DATAE <= ?)");
        break;
    case 2:
        x = QStringLiteral("P"), y = QStringLiteral("B"), f = QStringLiteral("C");
        sub = QStringLiteral("A.NUMSUB");
        dates = QStringList{nd, da, nd, nd}.join(u',');
        payment = nt + u',' + nt;
        amountList = amounts(z, QStringLiteral("A.VADEM"), z, z, z, z);
        from = QStringLiteral("VIEWLIQ A INNER JOIN DESPES P ON P.PKEMP = A.PKEMP "
                              "INNER JOIN DESDIS B ON B.FICHA = P.FICHA "
                              "INNER JOIN DESFOR C ON C.CODIF = P.CODIF "
                              "INNER JOIN TABEMPRESA E ON E.EMPRESA = B.EMPRESA");
        where = QStringLiteral("(A.DATAE >= ? AND A.DATAE <= ?) AND (A.VADEM > 0)");
        break;
    case 3:
    case 4:
        x = QStringLiteral("B"), y = QStringLiteral("C"), f = QStringLiteral("D");
        sub = QStringLiteral("A.NUMSUB");
        dates = QStringList{nd, nd, dl, nd}.join(u',');
        payment = QStringLiteral("CAST(A.ORDPG AS VARCHAR(12)), CAST(A.CONTA AS VARCHAR(12))");
        amountList = number == 3 ? amounts(z, z, z, z, QStringLiteral("COALESCE(A.DESCO, 0)"), z)
                                 : amounts(z, z, QStringLiteral("A.VALOR"), z, z,
                                           QStringLiteral("A.VALOR - COALESCE(A.ANULA, 0) - COALESCE(A.DESCO, 0)"));
        from = QStringLiteral("RATEIO_PAGAMENTO A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP "
                              "INNER JOIN DESFOR D ON D.CODIF = B.CODIF "
                              "INNER JOIN DESDIS C ON C.FICHA = B.FICHA "
                              "INNER JOIN TABEMPRESA E ON E.EMPRESA = C.EMPRESA");
        where = number == 3 ? QStringLiteral("(A.DTLAN >= ? AND A.DTLAN <= ?) AND (A.DESCO > 0)")
                            : QStringLiteral("(A.DTLAN >= ? AND A.DTLAN <= ?) AND (A.VALOR > 0)");
        break;
    }
    const QString sql =
        QStringLiteral("SELECT DISTINCT E.EMPRESA, %1.NEMPG, %3 AS SUB, %4 AS ORDEM, %5, "
                       "CASE %1.TPEM WHEN 'ES' THEN 'E' WHEN 'GL' THEN 'G' WHEN 'OR' THEN 'O' WHEN 'AN' THEN 'A' "
                       "ELSE CASE WHEN %2.EXTRA = 'S' THEN 'R' ELSE NULL END END AS TIPO, "
                       "%6.NOME, %6.INSMF, %6.ENDER, %6.NUMERO, %6.BAIRRO, %6.CEPCI, %6.UF, "
                       "CAST(SUBSTRING(%1.PRODU FROM 1 FOR 200) AS VARCHAR(200)) AS PRODU, "
                       "COALESCE(%1.CODLO_ANT, %2.CODLO) AS CODLO, %2.FUNCAO, %2.SUBFUNCAO, "
                       "COALESCE(%1.CFPRO_ANT, %2.CFPRO) AS FUNCIONAL, COALESCE(%1.CATEC_ANT, %2.CATEC) AS CATEC, "
                       "E.NOME AS ENTIDADE, %1.PROCLIC, %7, %8 FROM %9 WHERE ")
            .arg(x, y, sub, QString::number(number), dates, f, payment, amountList, from);
    BoundSql q(sql + where, {start, end});
    // The kind of commitment: budgetary, with or without the payables of
    // earlier years.
    if (withRemainders)
        q += QStringLiteral(" AND ((%1.EXTRA = 'N') OR ((%1.EXTRA = 'S') AND (%1.BALCO LIKE '3211%')))").arg(y);
    else
        q += QStringLiteral(" AND (%1.EXTRA = 'N')").arg(y);
    if (entity)
        q.add(QStringLiteral(" AND (E.EMPRESA = ?)"), {*entity});
    return q;
}

BoundSql CourtSpreadsheet::query() const
{
    return sql(false);
}

BoundSql CourtSpreadsheet::countedQuery() const
{
    return sql(true);
}

BoundSql CourtSpreadsheet::sql(bool counted) const
{
    m_first = true;
    m_lastEntity.clear();
    QList<int> parts;
    if (!paymentsOnly)
        parts = {1, 2, 3, 4, 5};
    else
        parts = {3, 4};
    BoundSql q;
    for (int n : parts) {
        if (!q.isEmpty())
            q += " UNION ";
        q += part(n);
    }
    if (!counted) {
        q += " ORDER BY 1, 2, 3, 4";
        return q;
    }
    // Counted, the union becomes a derived table (its columns named in its
    // column list: not all of them have a name) whose rows get their number
    // in one more column; the ORDER BY of the statement orders them last.
    QString names;
    for (int c = 1; c <= Columns; ++c)
        names += (c > 1 ? QStringLiteral(", C") : QStringLiteral("C")) + QString::number(c);
    BoundSql counting(QStringLiteral("SELECT U.*, COUNT(*) OVER () AS REGISTROS FROM ("));
    counting += q;
    counting += QStringLiteral(") U (%1) ORDER BY 1, 2, 3, 4").arg(names);
    return counting;
}

QList<WorkbookExport::Column> CourtSpreadsheet::columns() const
{
    static const struct {
        const char *header;
        double width;
    } table[] = {
        {"EMPENHO", 10},
        {"SUB", 8},
        {"DATA EMPENHO", 18},
        {"DATA LIQUIDAÇÃO", 18},
        {"DATA PAGAMENTO", 18},
        {"DATA ANULAÇÃO", 18},
        {"TIPO", 5},
        {"NOME/RAZÃO SOCIAL DO CREDOR", 52},
        {"CPF/CNPJ DO CREDOR", 20},
        {"ENDEREÇO", 26},
        {"NUMERO", 9},
        {"BAIRRO", 20},
        {"CIDADE", 30},
        {"UF", 3},
        {"HISTÓRICO", 70},
        {"CLAS. INSTITUCIONAL", 20},
        {"CLAS. FUNCIONAL", 20},
        {"CLAS. PROGRAMÁTICA", 20},
        {"NATUREZA DA DESPESA", 21},
        {"VALOR DO EMPENHO", 20},
        {"VALOR LIQUIDAÇÃO", 20},
        {"VALOR BRUTO PAGO", 20},
        {"VALOR ANULADO", 20},
        {"IR NA FONTE", 15},
        {"ISS NA FONTE", 15},
        {"INSS NA FONTE", 15},
        {"RPPS NA FONTE", 15},
        {"OUTROS DESCONTOS NA FONTE", 30},
        {"VALOR LIQUÍDO PAGO", 20},
        {"LICITAÇÃO", 15},
        {"Nº PAGAMENTO", 15},
        {"CONTA BANCÁRIA", 30},
    };
    QList<Column> cols;
    for (const auto &c : table)
        cols.append({QString::fromUtf8(c.header), c.width});
    return cols;
}

void CourtSpreadsheet::writeRecord(XlsxSheet &s, const db::Query &q, int &row) const
{
    // 0 EMPRESA, 1 NEMPG, 2 SUB, 3 ORDEM, 4-7 dates, 8 TIPO, 9 NOME, 10 INSMF,
    // 11 ENDER, 12 NUMERO, 13 BAIRRO, 14 CEPCI, 15 UF, 16 PRODU, 17 CODLO,
    // 18 FUNCAO, 19 SUBFUNCAO, 20 FUNCIONAL, 21 CATEC, 22 ENTIDADE,
    // 23 PROCLIC, 24 ORD_PAG, 25 CONTA_BANCARIA, 26-35 amounts.
    const QString entidade = q.string(22);
    if (m_first || entidade != m_lastEntity) {
        s.writeString(row, 0, QStringLiteral("ENTIDADE: ") + entidade, XlsxSheet::Bold);
        ++row;
    }
    m_first = false;
    m_lastEntity = entidade;
    s.writeString(row, 0, q.string(1));
    s.writeString(row, 1, q.string(2));
    for (int c = 0; c < 4; ++c)
        s.writeDate(row, 2 + c, q.date(4 + c));
    for (int c = 6; c <= 13; ++c) // TIPO .. UF
        s.writeString(row, c, q.string(c + 2));
    s.writeString(row, 14, TiraQuebraLinha(q.string(16)));
    // The classification codes are text cells (leading zeros and dots kept).
    s.writeString(row, 15, q.string(17));
    s.writeString(row, 16, q.string(18) + u'.' + q.string(19));
    s.writeString(row, 17, q.string(20));
    s.writeString(row, 18, q.string(21));
    for (int c = 19; c <= 28; ++c) // VEMP .. VLIQUIDO
        s.writeMoney(row, c, q.money(c + 7));
    s.writeString(row, 29, q.string(23));
    s.writeString(row, 30, q.string(24));
    s.writeString(row, 31, q.string(25));
    ++row;
}

} // namespace divuv
