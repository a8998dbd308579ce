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

// The rows of the spreadsheet come from five parts, one kind of event each;
// every row has the columns EMPRESA, NEMPG, SUB, ORDEM (the part's number),
// DATAE, DATALIQ, DATAPAG, DATAANULA, TIPO, NOME, INSMF, ENDER, NUMERO,
// BAIRRO, CEPCI, UF, PRODU, CODLO, FUNCAO, SUBFUNCAO, FUNCIONAL, CATEC,
// ENTIDADE, PROCLIC, ORD_PAG, CONTA_BANCARIA, VEMP, VLIQ, VPAG, VANU, VIR,
// VISS, VINSS, VRPPS, VOUTROS, VLIQUIDO. A part fills one of the four dates
// and one or two of the ten amounts; the others are empty dates and zeros.
struct Part {
    int number; // ORDEM
    const char *x; // commitment alias
    const char *y; // allocation alias
    const char *f; // supplier alias
    const char *sub; // SUB
    const char *date;
    int dateColumn; // 0 DATAE .. 3 DATAANULA
    const char *payment; // ORD_PAG, CONTA_BANCARIA
    const char *amount;
    int amountColumn; // 0 VEMP .. 9 VLIQUIDO
    const char *net; // VLIQUIDO, or none
    const char *from;
    const char *where;
};

constexpr int Dates = 4;
constexpr int Amounts = 10;
constexpr int NetColumn = 9;

const char *const NoDate = "CAST(NULL AS DATE)";
const char *const Zero = "CAST(0 AS DOUBLE PRECISION)";

const char *const CommitmentFrom = "DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                                   "INNER JOIN DESFOR C ON C.CODIF = A.CODIF "
                                   "INNER JOIN TABEMPRESA E ON E.EMPRESA = B.EMPRESA";
const char *const PaymentFrom = "RATEIO_PAGAMENTO A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP "
                                "INNER JOIN DESFOR D ON D.CODIF = B.CODIF "
                                "INNER JOIN DESDIS C ON C.FICHA = B.FICHA "
                                "INNER JOIN TABEMPRESA E ON E.EMPRESA = C.EMPRESA";
const char *const NoPayment = "CAST('' AS VARCHAR(12)),CAST('' AS VARCHAR(12))";
const char *const Payment = "CAST(A.ORDPG AS VARCHAR(12)), CAST(A.CONTA AS VARCHAR(12))";

// In the order of their numbers.
const Part Parts[] = {
    {1, "A", "B", "C", "0", "CAST(A.DATAE AS DATE)", 0, NoPayment, "A.VADEM", 0, nullptr, CommitmentFrom,
     "(A.VADEM > 0) AND (A.DATAE >= ? AND A.DATAE <= ?)"},
    {2, "P", "B", "C", "A.NUMSUB", "CAST(A.DATAE AS DATE)", 1, NoPayment, "A.VADEM", 1, nullptr,
     "VIEWLIQ A INNER JOIN DESPES P ON P.PKEMP = A.PKEMP "
     "INNER JOIN DESDIS B ON B.FICHA = P.FICHA "
     "INNER JOIN DESFOR C ON C.CODIF = P.CODIF "
     "INNER JOIN TABEMPRESA E ON E.EMPRESA = B.EMPRESA",
     "(A.DATAE >= ? AND A.DATAE <= ?) AND (A.VADEM > 0)"},
    {3, "B", "C", "D", "A.NUMSUB", "CAST(A.DTLAN AS DATE)", 2, Payment, "COALESCE(A.DESCO, 0)", 8, nullptr, PaymentFrom,
     "(A.DTLAN >= ? AND A.DTLAN <= ?) AND (A.DESCO > 0)"},
    {4, "B", "C", "D", "A.NUMSUB", "CAST(A.DTLAN AS DATE)", 2, Payment, "A.VALOR", 2,
     "A.VALOR - COALESCE(A.ANULA, 0) - COALESCE(A.DESCO, 0)", PaymentFrom,
     "(A.DTLAN >= ? AND A.DTLAN <= ?) AND (A.VALOR > 0)"},
    {5, "A", "B", "C", "0", "CAST(A.DATAE AS DATE)", 3, NoPayment, "A.VADEM", 3, nullptr, CommitmentFrom,
     "(A.VADEM < 0) AND (A.DATAE >= ? AND A.DATAE <= ?)"},
};

// The columns of a compact row (see CourtSpreadsheet::sql): EMPRESA .. ORDEM,
// the part's date, TIPO .. CONTA_BANCARIA, the part's amount and its net.
constexpr int CompactColumns = 25;
constexpr int CompactDate = 5, CompactAmount = 24, CompactNet = 25;

QString compactColumn(int n)
{
    return QStringLiteral("W.K") + QString::number(n);
}

// The parts among numbers for which has() holds, as "1, 5".
template <typename Has> QString partNumbers(const QList<int> &numbers, Has has)
{
    QStringList list;
    for (const Part &p : Parts)
        if (numbers.contains(p.number) && has(p))
            list << QString::number(p.number);
    return list.join(QStringLiteral(", "));
}

} // namespace

BoundSql CourtSpreadsheet::part(int number, bool compact) const
{
    const Part &p = Parts[number - 1];
    QString dates, amountList;
    if (compact) {
        dates = QLatin1String(p.date) + QStringLiteral(" AS DATA");
        amountList = QLatin1String(p.amount) + QStringLiteral(", ") + QLatin1String(p.net ? p.net : Zero);
    } else {
        QStringList d, a;
        for (int c = 0; c < Dates; ++c)
            d << QLatin1String(c == p.dateColumn ? p.date : NoDate);
        for (int c = 0; c < Amounts; ++c)
            a << QLatin1String(c == p.amountColumn ? p.amount : c == NetColumn && p.net ? p.net : Zero);
        dates = d.join(u',');
        amountList = a.join(QStringLiteral(", "));
    }
    const QString sql =
        QStringLiteral("SELECT %10E.EMPRESA, %1.NEMPG, %3 AS SUB, %4 AS ORDEM, %5, "
                       "CASE %1.TPEM WHEN 'ES' THEN 'E' WHEN 'GL' THEN 'G' WHEN 'OR' THEN 'O' WHEN 'AN' THEN 'A' "
                       "ELSE CASE WHEN %2.EXTRA = 'S' THEN 'R' ELSE NULL END END AS TIPO, "
                       "%6.NOME, %6.INSMF, %6.ENDER, %6.NUMERO, %6.BAIRRO, %6.CEPCI, %6.UF, "
                       "CAST(SUBSTRING(%1.PRODU FROM 1 FOR 200) AS VARCHAR(200)) AS PRODU, "
                       "COALESCE(%1.CODLO_ANT, %2.CODLO) AS CODLO, %2.FUNCAO, %2.SUBFUNCAO, "
                       "COALESCE(%1.CFPRO_ANT, %2.CFPRO) AS FUNCIONAL, COALESCE(%1.CATEC_ANT, %2.CATEC) AS CATEC, "
                       "E.NOME AS ENTIDADE, %1.PROCLIC, %7, %8 FROM %9 WHERE ")
            .arg(QLatin1String(p.x), QLatin1String(p.y), QLatin1String(p.sub), QString::number(number), dates,
                 QLatin1String(p.f), QLatin1String(p.payment), amountList, QLatin1String(p.from),
                 compact ? QString() : QStringLiteral("DISTINCT "));
    BoundSql q(sql + QLatin1String(p.where), {start, end});
    // The kind of commitment: budgetary, with or without the payables of
    // earlier years.
    const QString y = QLatin1String(p.y);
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
    const QList<int> parts = paymentsOnly ? QList<int>{3, 4} : QList<int>{1, 2, 3, 4, 5};
    BoundSql q;
    if (!counted) {
        for (int n : parts) {
            if (!q.isEmpty())
                q += " UNION ";
            q += part(n, false);
        }
        q += " ORDER BY 1, 2, 3, 4";
        return q;
    }
    // Counted, the parts give compact rows: their own date and amounts only,
    // the rest being empty dates and zeros that follow from the part's
    // number. A compact row stands for one whole row and the other way round,
    // so the union of the compact rows (which drops the repeated ones) has as
    // many rows as the list; it is counted while it is this narrow, and each
    // row is then spread over the list's columns. The ORDER BY goes on through
    // every compact column, which orders the rows as the list's own statement
    // does (its DISTINCT orders the rows it keeps by every column after the
    // first four).
    for (int n : parts) {
        if (!q.isEmpty())
            q += " UNION ";
        q += part(n, true);
    }
    QString select;
    for (int c = 1; c <= 4; ++c) // EMPRESA .. ORDEM
        select += compactColumn(c) + QStringLiteral(", ");
    for (int c = 0; c < Dates; ++c) {
        const QString in = partNumbers(parts, [c](const Part &p) { return p.dateColumn == c; });
        select += in.isEmpty()
            ? QLatin1String(NoDate)
            : QStringLiteral("CASE WHEN W.K4 IN (%1) THEN %2 END").arg(in, compactColumn(CompactDate));
        select += QStringLiteral(", ");
    }
    for (int c = CompactDate + 1; c < CompactAmount; ++c) // TIPO .. CONTA_BANCARIA
        select += compactColumn(c) + QStringLiteral(", ");
    for (int c = 0; c < Amounts; ++c) {
        const QString amount = partNumbers(parts, [c](const Part &p) { return p.amountColumn == c; });
        const QString net = partNumbers(parts, [c](const Part &p) { return p.net && c == NetColumn; });
        QString cases;
        if (!amount.isEmpty())
            cases += QStringLiteral(" WHEN W.K4 IN (%1) THEN %2").arg(amount, compactColumn(CompactAmount));
        if (!net.isEmpty())
            cases += QStringLiteral(" WHEN W.K4 IN (%1) THEN %2").arg(net, compactColumn(CompactNet));
        select += cases.isEmpty() ? QLatin1String(Zero)
                                  : QStringLiteral("CASE%1 ELSE %2 END").arg(cases, QLatin1String(Zero));
        select += QStringLiteral(", ");
    }
    QString names, order;
    for (int c = 1; c <= CompactColumns; ++c) {
        names += (c > 1 ? QStringLiteral(", K") : QStringLiteral("K")) + QString::number(c);
        order += (c > 1 ? QStringLiteral(", ") : QString()) + compactColumn(c);
    }
    BoundSql counting(
        QStringLiteral("SELECT %1W.REGISTROS FROM (SELECT C.*, COUNT(*) OVER () AS REGISTROS FROM (").arg(select));
    counting += q;
    counting += QStringLiteral(") C (%1)) W ORDER BY %2").arg(names, order);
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
