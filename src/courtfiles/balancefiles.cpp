#include "balancefiles.h"

#include "encoders.h"
#include "fields.h"
#include "filequery.h"

namespace divuv {

namespace {

// The account's court class from BALCO and CLASSVK.
Field accountClassField()
{
    return Field::value(n("BALCO"), 1, {step::ClasseContaBancaria(n("CLASSVK"))});
}

// Bank accounts: every account outside the cash group, an account without
// ledger code included.
const char *const kBankAccounts = " (NOT A.BALCO LIKE '3111%' OR A.BALCO IS NULL) ";
const char *const kCashAccounts = " (A.BALCO LIKE '3111%') ";

// The balances of the accounts of one group at the end of the month, one
// row per account (CONTA, BALCO, CLASSVK, VALOR): credits less debits of the
// cash book up to the last day, whole day included; an account with
// movements on one side only, or none, has its balance all the same.
BoundSql saldosSql(const CourtFile &file, const char *accounts)
{
    BoundSql sql("SELECT A.CONTA, A.BALCO, A.CLASSVK, "
                 "  (COALESCE(SUM(B.CREDI), 0) - COALESCE(SUM(B.DEBIT), 0)) AS \"VALOR\" "
                 "FROM DESCON A ");
    sql.add(QStringLiteral("  LEFT JOIN ORDCAI B ON B.CONTA = A.CONTA AND B.DTLAN < ? "), {file.dtFim().addDays(1)});
    sql += "WHERE ";
    sql += accounts;
    sql += file.EF(QStringLiteral("A"));
    sql += " GROUP BY A.CONTA, A.BALCO, A.CLASSVK ORDER BY A.CONTA";
    return sql;
}

} // namespace

// ---------------------------------------------------------------------------
// Layouts

const RecordLayout &conciliacaoBancariaLayout()
{
    static const RecordLayout layout(n("ConciliacaoBancaria.txt"),
                                     {
                                         field::frame(),
                                         field::numeric(n("CONTA"), 12, {step::Trim()}),
                                         field::numeric(n("ITEM"), 8),
                                         field::plain(n("GRUPO"), 1),
                                         field::plain(n("DESCRICAO"), 150),
                                         field::plain(n("DATA"), 8),
                                         field::zeros(11),
                                         field::money(n("VALOR"), 16),
                                         accountClassField(),
                                         field::plain(n("TIPO_DOCUMENTO"), 1),
                                         field::frame(),
                                     });
    return layout;
}

const RecordLayout &saldoInicialLayout()
{
    static const RecordLayout layout(n("SaldoInicial.txt"),
                                     {
                                         field::frame(),
                                         field::numeric(n("CONTA"), 12, {step::Trim()}),
                                         field::money(n("SALDOINICIAL"), 16),
                                         accountClassField(),
                                         field::frame(),
                                     });
    return layout;
}

const RecordLayout &saldoMensalLayout()
{
    static const RecordLayout layout(n("SaldoMensal.txt"),
                                     {
                                         field::frame(),
                                         field::numeric(n("CONTA"), 12, {step::Trim()}),
                                         field::money(n("VALOR"), 16),
                                         accountClassField(),
                                         field::frame(),
                                     });
    return layout;
}

// ---------------------------------------------------------------------------
// File 26: bank reconciliation items of the month

void writeConciliacaoBancaria(CourtFile &file)
{
    BoundSql sql("SELECT DISTINCT A.CONTA, "
                 "  CASE A.GRUPO WHEN 0 THEN '1' WHEN 1 THEN '2' WHEN 2 THEN '5' WHEN 3 THEN '3' WHEN 4 THEN '4' "
                 "  END AS \"GRUPO\", "
                 "  A.NOME, A.DTLAN, A.CHEQN, (A.CREDI + A.DEBIT) AS \"VALOR\", A.SALDO, B.BALCO, B.CLASSVK ");
    sql.add(QStringLiteral("FROM CONCILIA(?) A "), {file.dtFim()});
    sql += " INNER JOIN DESCON B ON B.CONTA = A.CONTA "
           "WHERE (NOT B.BALCO LIKE '3111%' OR B.BALCO IS NULL) ";
    sql += file.period(QStringLiteral("A.DTLAN"));
    sql += " AND (((A.GRUPO > 0) AND (A.GRUPO < 5)) AND (CAST((A.CREDI + A.DEBIT) AS NUMERIC(14,2)) <> 0)) ";
    sql += file.EF(QStringLiteral("B"));
    sql += " ORDER BY A.CONTA, A.DTLAN, A.GRUPO DESC";

    const QString fimDoMes = DataDDMMAAAA(file.dtFim());
    int item = 0;
    writeRows(file, sql, conciliacaoBancariaLayout(), [&](RecordValues &v) {
        // Items are numbered over the whole file, across accounts.
        ++item;
        const QVariant dtlan = v.value(n("DTLAN"));
        const QString descricao = LimpaTexto(texto(v, n("NOME")));
        v.insert(n("ITEM"), item);
        v.insert(n("DATA"), DataValida(dtlan) ? DataDDMMAAAA(dtlan) : fimDoMes);
        v.insert(n("TIPO_DOCUMENTO"),
                 SoNumeros(texto(v, n("CHEQN"))).trimmed().isEmpty() ? QStringLiteral("4") : QStringLiteral("1"));
        v.insert(n("DESCRICAO"), descricao.isEmpty() ? QStringLiteral("SEM DESCRICAO") : descricao);
        return true;
    });
}

// ---------------------------------------------------------------------------
// File 27: opening balances of the year

void writeSaldoInicial(CourtFile &file)
{
    // Bank accounts one by one; cash accounts together under account zero,
    // one row per ledger code.
    BoundSql sql("SELECT DISTINCT A.CONTA, A.BALCO, A.CLASSVK, SUM(A.SALDOINICIAL) AS \"SALDOINICIAL\" "
                 "FROM DESCON A WHERE ");
    sql += kBankAccounts;
    sql += file.EF(QStringLiteral("A"));
    sql += " GROUP BY 1, 2, 3 "
           "UNION ALL "
           "SELECT CAST('000000000000' AS VARCHAR(12)), A.BALCO, CAST('1' AS VARCHAR(2)), "
           "  SUM(A.SALDOINICIAL) AS \"SALDOINICIAL\" "
           "FROM DESCON A WHERE ";
    sql += kCashAccounts;
    sql += file.EF(QStringLiteral("A"));
    sql += " GROUP BY 1, 2, 3";
    writeRows(file, sql, saldoInicialLayout());
}

// ---------------------------------------------------------------------------
// File 28: balances at the end of the month

void writeSaldoMensal(CourtFile &file)
{
    // Bank accounts, one record each.
    writeRows(file, saldosSql(file, kBankAccounts), saldoMensalLayout());

    // Cash accounts: one record with their total, also for an entity that has
    // no bank account.
    FileQuery cash(file.connection(), saldosSql(file, kCashAccounts));
    bool any = false;
    Money total;
    while (cash.next()) {
        any = true;
        total += cash.query().money(3);
    }
    if (!any)
        return;
    file.moreRowsFound(1);
    file.write(saldoMensalLayout(),
               {{n("CONTA"), QStringLiteral("000000000000")},
                {n("VALOR"), QVariant::fromValue(total)},
                {n("BALCO"), QString()},
                {n("CLASSVK"), QStringLiteral("1")}});
    file.rowDone();
}

} // namespace divuv
