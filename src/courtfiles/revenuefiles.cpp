/*
 * Builds court files 19 to 21: the month's budget revenue by revenue code and entity, and the
 * extra-budgetary receipts and payments by account and entity. Each writer sums the period in SQL
 * and passes the rows to `writeRows`. The callback rounds the total to cents, stores the rounded
 * amount back and derives a sign digit. The layouts write the amount as an absolute value, so the
 * sign travels only in SINAL. Files 20 and 21 share one layout builder and one callback, differing
 * only in the amount column.
 */
#include "revenuefiles.h"

#include "accountrules.h"
#include "fields.h"
#include "filequery.h"

namespace divuv {

namespace {

// An extra-budgetary movement: the account followed by the entity, the sign,
// the amount and the entity's court code.
RecordLayout extraLayout(const QString &name, const QString &amount)
{
    // Returned by value; the callers keep it in a function-local static. BALCO has the EMPRESA2
    // value appended and is then filled with zeros on the right to 20 places.
    return RecordLayout(name,
                        {
                            field::frame(),
                            field::zerosRight(n("BALCO"), 20, {step::Append(n("EMPRESA2"))}),
                            field::plain(n("SINAL"), 1),
                            field::money(amount, 16, {step::Absolute()}),
                            field::numeric(n("CODAUDESP"), 6),
                            field::frame(),
                        });
}

QString sinal(Money valor)
{
    // A positive amount gives "1"; zero and negative amounts both give "2".
    return valor.sign() > 0 ? QStringLiteral("1") : QStringLiteral("2");
}

} // namespace

// ---------------------------------------------------------------------------
// Layouts

const RecordLayout &receitaOrcamentariaLayout()
{
    // Only the digits of the revenue code are kept, in 9 places.
    static const RecordLayout layout(n("ReceitaOrcamentaria.txt"),
                                     {
                                         field::frame(),
                                         Field::value(n("CODRE"), 9, {step::SoNumeros()}),
                                         field::plain(n("SINAL"), 1),
                                         field::money(n("VAREC"), 16, {step::Absolute()}),
                                         field::numeric(n("CODAUDESP"), 6),
                                         field::frame(),
                                     });
    return layout;
}

const RecordLayout &receitaExtraLayout()
{
    static const RecordLayout layout = extraLayout(n("ReceitaExtra.txt"), n("VAREC"));
    return layout;
}

const RecordLayout &despesaExtraLayout()
{
    static const RecordLayout layout = extraLayout(n("DespesaExtra.txt"), n("VAPAG"));
    return layout;
}

// ---------------------------------------------------------------------------
// File 19: budget revenue of the month

QString sinalReceita(const QString &codre, Money valor)
{
    // Codes starting with 97 or 95 always get "1", whatever the amount's sign. So "9721..." at
    // -150.00 is written as sign 1 with amount 150.00.
    if (codre.startsWith(u"97") || codre.startsWith(u"95"))
        return QStringLiteral("1");
    return sinal(valor);
}

void writeReceitaOrcamentaria(CourtFile &file)
{
    BoundSql sql("SELECT DISTINCT SUBSTRING(COALESCE(A.N6,'') FROM 1 FOR 10) AS CODRE, E.CODAUDESP, "
                 "SUM(A.MES) AS VAREC ");
    // RECEITA_NIVEL takes the first and last days of the period; its MES column is the month's
    // amount per line.
    sql.add(QStringLiteral(" FROM RECEITA_NIVEL(?,?) A "), {file.dtIni(), file.dtFim()});
    sql += " INNER JOIN RECDIS R ON R.FICHA = A.FICHA "
           " INNER JOIN TABEMPRESA E ON E.EMPRESA = R.EMPRESA "
           " WHERE (R.EXTRA = 'N') "
           " AND (SUBSTRING(COALESCE(A.N6,'') FROM 1 FOR 10) <> '') "
           " AND (A.MES <> 0) ";
    sql += file.EF(QStringLiteral("R"));
    // The GROUP BY repeats the same SUBSTRING expression as the select, so each code of up to 10
    // characters and each entity court code gives one row.
    sql += " GROUP BY  SUBSTRING(COALESCE(A.N6,'') FROM 1 FOR 10), E.CODAUDESP ";
    writeRows(file, sql, receitaOrcamentariaLayout(), [](RecordValues &v) {
        // The sign is taken from the rounded value, and that same value replaces VAREC, so the
        // sign and the written amount agree.
        const Money valor = Money::fromVariant(v.value(n("VAREC"))).roundedToCents();
        v.insert(n("SINAL"), sinalReceita(texto(v, n("CODRE")), valor));
        v.insert(n("VAREC"), QVariant::fromValue(valor));
        return true;
    });
}

// ---------------------------------------------------------------------------
// Files 20 and 21: extra-budgetary receipts and payments

namespace {

// A movement per account and entity whose month total is not zero; the total
// is compared in cents, so that a total that nets to zero in the floating
// point of the amounts is left out as well.
void writeExtraMovement(CourtFile &file, const BoundSql &sql, const RecordLayout &layout, const QString &amount)
{
    writeRows(file, sql, layout, [&](RecordValues &v) {
        const Money valor = Money::fromVariant(v.value(amount)).roundedToCents();
        v.insert(n("SINAL"), sinal(valor));
        v.insert(amount, QVariant::fromValue(valor));
        // The entity number is turned into the two-digit text that the BALCO field's Append step
        // reads.
        v.insert(n("EMPRESA2"), empresaDoisDigitos(v.value(n("EMPRESA")).toLongLong()));
        return true;
    });
}

} // namespace

void writeReceitaExtra(CourtFile &file)
{
    BoundSql sql("SELECT DISTINCT B.BALCO, B.EMPRESA, E.CODAUDESP, SUM(A.VAREC) AS VAREC "
                 " FROM RECEIT A "
                 " INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
                 " INNER JOIN TABEMPRESA E ON E.EMPRESA = B.EMPRESA "
                 " WHERE B.EXTRA = 'S' ");
    // Both ends of the period are inclusive, and receipts are dated by their entry date, DTLAN.
    sql.add(QStringLiteral("AND (A.DTLAN >= ? AND A.DTLAN <= ?) "), {file.dtIni(), file.dtFim()});
    sql += file.EF(QStringLiteral("B"));
    sql += " GROUP BY B.BALCO, B.EMPRESA, E.CODAUDESP "
           " HAVING CAST(SUM(A.VAREC) AS NUMERIC(18,2)) <> 0";
    writeExtraMovement(file, sql, receitaExtraLayout(), n("VAREC"));
}

void writeDespesaExtra(CourtFile &file)
{
    BoundSql sql("SELECT DISTINCT B.BALCO, B.EMPRESA, E.CODAUDESP, SUM(A.VAPAG) AS VAPAG "
                 " FROM VIEWVAPAG A "
                 " INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                 " INNER JOIN TABEMPRESA E ON E.EMPRESA = B.EMPRESA "
                 " WHERE B.EXTRA = 'S' ");
    // Payments are dated by DTPAG from VIEWVAPAG, again with both ends inclusive.
    sql.add(QStringLiteral("AND (A.DTPAG >= ? AND A.DTPAG <= ?) "), {file.dtIni(), file.dtFim()});
    sql += file.EF(QStringLiteral("B"));
    sql += " GROUP BY B.BALCO, B.EMPRESA, E.CODAUDESP "
           " HAVING CAST(SUM(A.VAPAG) AS NUMERIC(18,2)) <> 0";
    writeExtraMovement(file, sql, despesaExtraLayout(), n("VAPAG"));
}

} // namespace divuv
