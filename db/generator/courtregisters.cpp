#include "courtregisters.h"

#include "books.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace divuv::dbgen {

namespace {

using db::Connection;
using db::Query;

QString withCheckDigits(QString digits, const QList<int> &w1, const QList<int> &w2)
{
    for (const QList<int> *w : {&w1, &w2}) {
        int sum = 0;
        for (int i = 0; i < w->size(); ++i)
            sum += digits.at(i).digitValue() * w->at(i);
        const int r = sum % 11;
        digits += QString::number(r < 2 ? 0 : 11 - r);
    }
    return digits;
}

// "000.000.000-00" with valid check digits.
QString cpf(qint64 base9)
{
    const QString d = withCheckDigits(QStringLiteral("%1").arg(base9, 9, 10, QLatin1Char('0')),
                                      {10, 9, 8, 7, 6, 5, 4, 3, 2}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
    return d.left(3) + '.' + d.mid(3, 3) + '.' + d.mid(6, 3) + '-' + d.right(2);
}

qint64 nextKey(Connection &c, const QString &table, const QString &column)
{
    return c.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(column, table)).toLongLong();
}

// A day of the month after `date`, or `date` itself at the month's end.
QDate laterInMonth(const QDate &date, int days)
{
    const QDate d = date.addDays(days);
    return d.month() == date.month() ? d : date;
}

// A quarter of an amount, to the cent, negative.
double quarterBack(double valor)
{
    return -double(std::llround(valor * 100) / 4) / 100.0;
}

struct Payment {
    qint64 id = 0;
    qint64 pkemp = 0, nempg = 0, numsub = 0, empresa = 0;
    QDate dtlan, datae;
    double valor = 0;
    QVariant conta, ordpg, cheqn;
    bool found = false;
};

// The first payment of the month on a city hall's commitment of the year
// (remainder = false) or on any remainder to pay, with nothing paid in
// parcels.
Payment firstPayment(Connection &c, int year, int month, bool remainder)
{
    Query q(c);
    q.prepare(QStringLiteral("SELECT FIRST 1 A.ID, A.PKEMP, A.NEMPG, A.NUMSUB, A.DTLAN, A.VALOR, A.CONTA, A.EMPRESA, "
                             "  B.DATAE, A.ORDPG, A.CHEQN "
                             "FROM RATEIO_PAGAMENTO A "
                             "  INNER JOIN DESPES B ON B.PKEMP = A.PKEMP "
                             "  INNER JOIN DESDIS C ON C.FICHA = B.FICHA "
                             "WHERE A.VALOR > 0 AND B.VADEM > 0 AND A.NUMSUB = 0 "
                             "  AND A.DTLAN >= ? AND A.DTLAN <= ? AND ") +
              (remainder ? QStringLiteral("C.BALCO LIKE '3211%' ")
                         : QStringLiteral(
                               "C.EMPRESA = 1 AND C.EXTRA = 'N' AND (C.BALCO IS NULL OR NOT C.BALCO LIKE '3211%') ")) +
              QStringLiteral("ORDER BY A.PK_ID"));
    const QDate first(year, month, 1);
    q.exec({first, first.addMonths(1).addDays(-1)});
    Payment p;
    if (q.next()) {
        p.found = true;
        p.id = q.integer(0);
        p.pkemp = q.integer(1);
        p.nempg = q.integer(2);
        p.numsub = q.integer(3);
        p.dtlan = q.date(4);
        p.valor = q.number(5);
        p.conta = q.value(6);
        p.empresa = q.integer(7);
        p.datae = q.date(8);
        p.ordpg = q.value(9);
        p.cheqn = q.value(10);
    }
    return p;
}

// The payment row given back (valor < 0), the money back in the paying
// account and the payment's entry reversed for that part: the liability
// settled (debitAccount) and the financial account of the payment.
void reversal(Connection &c, Books &books, const Payment &p, qint64 numsub, const QDate &date, double valor,
              const QString &debitAccount, const QString &financialDebit)
{
    c.execute(QStringLiteral("INSERT INTO RATEIO_PAGAMENTO (PK_ID, ID, ORDPG, ITEM, PKEMP, NEMPG, NUMSUB, DTLAN, "
                             "VALOR, DESCO, ANULA, CONTA, CHEQN, EMPRESA) "
                             "VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?)"),
              {nextKey(c, QStringLiteral("RATEIO_PAGAMENTO"), QStringLiteral("PK_ID")),
               nextKey(c, QStringLiteral("RATEIO_PAGAMENTO"), QStringLiteral("ID")), p.ordpg, p.pkemp, p.nempg, numsub,
               date, valor, p.conta, p.cheqn, p.empresa});
    // Back under the payment's cheque order.
    const QVariant cheqord = c.scalar(QStringLiteral("SELECT MIN(CHEQORD) FROM CHEQORD WHERE ORDPG = ?"), {p.ordpg});
    const qint64 cents = -toCents(valor);
    books.cashBook(p.conta.toString(), date, QStringLiteral("ESTORNO DE PAGAMENTO - EMPENHO %1").arg(p.nempg), 0, cents,
                   QVariant(), cheqord.isNull() ? QVariant() : cheqord);
    books.entry(int(p.empresa), date, 9,
                {{QStringLiteral("311301"), cents, 0},
                 {debitAccount, 0, cents},
                 {QStringLiteral("251102"), cents, 0},
                 {financialDebit, 0, cents}});
}

// A new term for the unit of the register's first term, which ends the day
// before; its agent is registered on the day the new term starts.
void newTerm(Connection &c, const QString &table, const QDate &start, const QString &nome, qint64 cpfBase)
{
    const QVariant first = c.scalar(QStringLiteral("SELECT MIN(CODIGO) FROM %1").arg(table));
    if (!first.isValid() || first.isNull())
        return;
    const QVariant unidade = c.scalar(QStringLiteral("SELECT UNIDADE FROM %1 WHERE CODIGO = ?").arg(table), {first});
    c.execute(QStringLiteral("UPDATE %1 SET DTFIM = ? WHERE CODIGO = ?").arg(table), {start.addDays(-1), first});
    c.execute(QStringLiteral("INSERT INTO TCEVK_AGENTEPOLITICO (CODIGO, CPF, RG, ORGAO, NOME, MUNICIPIO, UF, EMAIL, "
                             "TIPO, DATA) VALUES (0, ?, ?, 'SSP/SP', ?, ?, 'SP', ?, '4', ?)"),
              {cpf(cpfBase), QString::number(30000000 + cpfBase % 1000000), nome,
               QStringLiteral("SÃO JOSÉ DA CONCEIÇÃO"),
               nome.section(QLatin1Char(' '), 0, 0).toLower() + QStringLiteral("@sjconceicao.sp.gov.br"), start});
    const QVariant agent = c.scalar(QStringLiteral("SELECT MAX(CODIGO) FROM TCEVK_AGENTEPOLITICO"));
    c.execute(QStringLiteral("INSERT INTO %1 (CODIGO, CODIGO_AG, UNIDADE, DTINI, DTFIM) VALUES (0, ?, ?, ?, NULL)")
                  .arg(table),
              {agent, unidade, start});
}

} // namespace

void fillCourtRegisters(Connection &c, int year, Profile profile, quint64 seed)
{
    Q_UNUSED(seed);
    if (profile != Profile::Demo)
        return;
    c.startTransaction();
    Books books(c);

    // A quarter of a payment of the year's commitments given back.
    for (int month : {1, 6}) {
        const Payment p = firstPayment(c, year, month, false);
        if (!p.found)
            continue;
        // Paid once and whole: what stays paid is the commitment's payment.
        const double valor = quarterBack(p.valor);
        c.execute(QStringLiteral("UPDATE DESPES SET VAPAG = VAPAG + ? WHERE PKEMP = ?"), {valor, p.pkemp});
        reversal(c, books, p, p.numsub, laterInMonth(p.dtlan, 2), valor, QStringLiteral("321201"),
                 p.dtlan.month() == p.datae.month() ? QStringLiteral("242101") : QStringLiteral("232101"));
    }

    // A quarter of a payment of a remainder given back: the reversal is a
    // parcel of its own that names the one paid.
    for (int month : {1, 4}) {
        const Payment p = firstPayment(c, year, month, true);
        if (!p.found)
            continue;
        const qint64 numsub =
            c.scalar(QStringLiteral("SELECT COALESCE(MAX(NUMSUB), 0) + 1 FROM DESSUB WHERE PKEMP = ?"), {p.pkemp})
                .toLongLong();
        const QDate date = laterInMonth(p.dtlan, 1);
        const double valor = quarterBack(p.valor);
        // The parcel reverses the liquidation and the payment of that part:
        // it is left to pay, not processed.
        c.execute(QStringLiteral("INSERT INTO DESSUB (PKEMP, NUMSUB, NUMSUBA, DOC, DATAE, VADEM, DTPAG, VAPAG) "
                                 "VALUES (?, ?, ?, 'ESTORNO', ?, ?, ?, ?)"),
                  {p.pkemp, numsub, p.numsub, date, valor, date, valor});
        reversal(c, books, p, numsub, date, valor, QStringLiteral("321101"), QStringLiteral("231101"));
        const qint64 cents = -toCents(valor);
        books.entry(int(p.empresa), date, 6,
                    {{QStringLiteral("321101"), cents, 0}, {QStringLiteral("321102"), 0, cents}});
    }

    // A quarter of a liquidated parcel reversed while unpaid and not reversed
    // yet, in January and in June.
    for (int month : {1, 6}) {
        const QDate first(year, month, 1);
        Query q(c);
        q.prepare(QStringLiteral("SELECT FIRST 1 S.PKEMP, S.NUMSUB, S.DATAE, S.VADEM, D.EMPRESA FROM DESSUB S "
                                 "  INNER JOIN DESPES P ON P.PKEMP = S.PKEMP "
                                 "  INNER JOIN DESDIS D ON D.FICHA = P.FICHA "
                                 "WHERE S.VADEM > 0 AND S.DTPAG IS NULL AND D.EMPRESA = 1 AND D.EXTRA = 'N' "
                                 "  AND NOT EXISTS (SELECT 1 FROM DESSUB R WHERE R.PKEMP = S.PKEMP "
                                 "                  AND R.NUMSUBA = S.NUMSUB) "
                                 "  AND (D.BALCO IS NULL OR NOT D.BALCO LIKE '3211%') "
                                 "  AND S.DATAE >= ? AND S.DATAE <= ? ORDER BY S.PKEMP, S.NUMSUB"));
        q.exec({first, first.addMonths(1).addDays(-1)});
        if (!q.next())
            continue;
        const qint64 pkemp = q.integer(0);
        const qint64 entity = q.integer(4);
        const qint64 numsub =
            c.scalar(QStringLiteral("SELECT COALESCE(MAX(NUMSUB), 0) + 1 FROM DESSUB WHERE PKEMP = ?"), {pkemp})
                .toLongLong();
        const QDate date = laterInMonth(q.date(2), 1);
        const double valor = quarterBack(q.number(3));
        c.execute(QStringLiteral("INSERT INTO DESSUB (PKEMP, NUMSUB, NUMSUBA, DOC, DATAE, VADEM) "
                                 "VALUES (?, ?, ?, 'ESTORNO', ?, ?)"),
                  {pkemp, numsub, q.integer(1), date, valor});
        const qint64 cents = -toCents(valor);
        books.entry(int(entity), date, 6, {{QStringLiteral("321201"), cents, 0}, {QStringLiteral("191101"), 0, cents}});
    }

    // Terms that end and start within the year.
    newTerm(c, QStringLiteral("TCEVK_ORDENADOR"), QDate(year, 4, 1), QStringLiteral("CLARICE MENDONÇA PRADO"),
            345678123);
    newTerm(c, QStringLiteral("TCEVK_GESTOR"), QDate(year, 7, 1), QStringLiteral("OTÁVIO RIBEIRO SALLES"), 456789234);

    // The chamber gives part of its share back in January and in June, and a
    // transfer to it is corrected in June.
    const QString transfer = QStringLiteral(
        "INSERT INTO TRANSFENTIDADE (ID, ENTIDADEORIGEM, ENTIDADEDESTINO, DTLAN, VALOR) VALUES (?, ?, ?, ?, ?)");
    // Each moves the two movement accounts and posts the transfer given and
    // received (a negative one the other way round).
    auto transferOf = [&](qint64 from, qint64 to, const QDate &date, qint64 cents) {
        // The transfer's number also pairs its cash-book rows, whose numbers
        // the investments share.
        const qint64 id = std::max(nextKey(c, QStringLiteral("TRANSFENTIDADE"), QStringLiteral("ID")),
                                   nextKey(c, QStringLiteral("ORDCAI"), QStringLiteral("NTRANSF")));
        c.execute(transfer, {id, from, to, date, double(cents) / 100.0});
        const qint64 out = std::abs(cents);
        const bool back = cents < 0;
        const QString nome = back ? QStringLiteral("CORREÇÃO DE REPASSE") : QStringLiteral("REPASSE");
        books.cashBook(movementAccount(c, int(from)), date, nome, back ? 0 : out, back ? out : 0, id);
        books.cashBook(movementAccount(c, int(to)), date, nome, back ? out : 0, back ? 0 : out, id);
        auto side = [&](const QString &account, bool debit) {
            return Posting{account, debit ? out : 0, debit ? 0 : out};
        };
        books.entry(int(from), date, 35,
                    {side(QStringLiteral("431101"), !back), side(QStringLiteral("311301"), back),
                     side(QStringLiteral("234101"), !back), side(QStringLiteral("251102"), back)});
        books.entry(int(to), date, 35,
                    {side(QStringLiteral("311301"), !back), side(QStringLiteral("441101"), back),
                     side(QStringLiteral("251102"), !back), side(QStringLiteral("244101"), back)});
    };
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM TABEMPRESA WHERE EMPRESA IN (1, 2)")).toInt() == 2) {
        transferOf(2, 1, QDate(year, 1, 15), 4200000);
        transferOf(2, 1, QDate(year, 6, 28), 15000000);
        transferOf(1, 2, QDate(year, 6, 29), -500000);
    }
    accountTotals(c);
    c.commit();
}

} // namespace divuv::dbgen
