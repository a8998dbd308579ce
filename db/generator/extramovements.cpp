/*
 * Adds extra-budget movements to each entity of a filled exercise, and patches entity 1's
 * court-code fields for tests. For every entity with a budget unit, a revenue allocation takes a
 * deposit received on the 10th of each month plus one given back in June. An expense allocation
 * takes a monthly guarantee payback, committed, liquidated and paid on the same day through a
 * payment order, an order item, a cheque-order row and a payment split row. Each movement also
 * goes through Books into the cash book and a balanced journal entry on the entity's movement
 * account. New keys continue from each table's current maximum, so the entities, suppliers and
 * allocations must already be filled.
 */
#include "extramovements.h"

#include "books.h"

#include <QDate>
#include <QList>

namespace divuv::dbgen {

namespace {

qint64 nextKey(db::Connection &c, const QString &sql)
{
    // Returns one past the column's maximum; an empty table gives a null MAX and so key 1.
    const QVariant v = c.scalar(sql);
    return (v.isNull() ? 0 : v.toLongLong()) + 1;
}

// A deposit received in the bank (cents > 0) or given back (cents < 0): the
// cash book and the entry of the deposit held, in the patrimonial and the
// financial system.
void deposit(Books &books, qint64 entity, const QString &conta, const QDate &day, qint64 cents, const QString &nome)
{
    // Both branches post the same four accounts with debit and credit swapped, so each entry
    // balances at the amount on each side; zero cents writes nothing.
    if (cents > 0) {
        // A receipt goes into the cash book's last amount argument and a refund into the one
        // before it, the same position the guarantee payment below uses.
        books.cashBook(conta, day, nome, 0, cents);
        books.entry(int(entity), day, 1,
                    {{QStringLiteral("311301"), cents, 0},
                     {QStringLiteral("323102"), 0, cents},
                     {QStringLiteral("251102"), cents, 0},
                     {QStringLiteral("243102"), 0, cents}});
    } else if (cents < 0) {
        books.cashBook(conta, day, nome, -cents, 0);
        books.entry(int(entity), day, 2,
                    {{QStringLiteral("323102"), -cents, 0},
                     {QStringLiteral("311301"), 0, -cents},
                     {QStringLiteral("243102"), -cents, 0},
                     {QStringLiteral("251102"), 0, -cents}});
    }
}

} // namespace

void fillExtraMovements(db::Connection &c, int year)
{
    QList<qint64> entities;
    {
        db::Query q(c);
        q.prepare(QStringLiteral("SELECT EMPRESA FROM TABEMPRESA ORDER BY EMPRESA"));
        q.exec();
        while (q.next())
            entities << q.integer(0);
    }
    if (entities.isEmpty())
        return;
    Books books(c);

    // One revenue code for the deposits, inserted once per call whatever the number of entities;
    // every deposit allocation below points at it.
    c.execute(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('2188.01.01.00', ?)"),
              {QStringLiteral("DEPÓSITOS DE DIVERSAS ORIGENS")});
    // Every guarantee payback goes to the supplier with the lowest code.
    const qint64 supplier = c.scalar(QStringLiteral("SELECT MIN(CODIF) FROM DESFOR")).toLongLong();

    qint64 recdis = nextKey(c, QStringLiteral("SELECT MAX(FICHA) FROM RECDIS"));
    qint64 desdis = nextKey(c, QStringLiteral("SELECT MAX(FICHA) FROM DESDIS"));
    qint64 receit = nextKey(c, QStringLiteral("SELECT MAX(ID) FROM RECEIT"));
    qint64 pkemp = nextKey(c, QStringLiteral("SELECT MAX(PKEMP) FROM DESPES"));
    // Commitment numbers start at 90000 and run on across entities, twelve each: 90000 to 90011
    // for the first entity with a unit, 90012 onward for the next.
    qint64 nempg = 90000;
    qint64 rateio = nextKey(c, QStringLiteral("SELECT MAX(PK_ID) FROM RATEIO_PAGAMENTO"));
    qint64 nextOrdpg = nextKey(c, QStringLiteral("SELECT MAX(ORDPG) FROM ORDPAG"));
    qint64 nextCheqord = nextKey(c, QStringLiteral("SELECT MAX(CHEQORD) FROM CHEQORD"));

    for (const qint64 e : entities) {
        // The entity's first budget unit by allocation number; an entity with none gets no extra
        // movements at all.
        const QVariant codlo =
            c.scalar(QStringLiteral("SELECT FIRST 1 CODLO FROM DESDIS WHERE EMPRESA = ? AND CODLO IS NOT NULL "
                                    "ORDER BY FICHA"),
                     {e});
        if (codlo.isNull())
            continue;
        const QString conta = movementAccount(c, int(e));

        // Deposits received and returned: a net receipt each month, a net
        // refund in June.
        const qint64 revenue = recdis++;
        // applyCourtCodeFault finds this row again by EXTRA, CODRE and entity.
        c.execute(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, BALCO, TOTOR, TIPO, COD_TCE, "
                                 "EXP_TCE) VALUES (?, ?, 'S', '2188.01.01.00', '218801', 0, 'CS', '10000051', 'S')"),
                  {revenue, e});
        // Guarantees paid back: a payment each month.
        const qint64 expense = desdis++;
        // applyCourtCodeFault finds this row again by EXTRA, BALCO and entity.
        c.execute(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, CODLO, VINGRUPO, VINCODIGO, "
                                 "FONGRUPO, DOTAC, COD_TCE, EXP_TCE, DT_INSERIR) "
                                 "VALUES (?, ?, 'S', '218802', ?, '001', '100', '01100', 0, '20000051', 'S', ?)"),
                  {expense, e, codlo, QDate(year, 1, 1)});

        for (int m = 1; m <= 12; ++m) {
            const QDate day(year, m, 10);
            // For entity 1 in June: 1000 + 37 * 6 + 0.25 = 1222.25 received on the 10th.
            const double received = double(1000 * e + 37 * m) + 0.25;
            c.execute(QStringLiteral("INSERT INTO RECEIT (ID, FICHA, DTLAN, DTREC, VAREC, HISTO) "
                                     "VALUES (?, ?, ?, ?, ?, 'DEPOSITO RECEBIDO')"),
                      {receit++, revenue, day, day, received});
            deposit(books, e, conta, day, toCents(received), QStringLiteral("DEPOSITO RECEBIDO"));
            if (m == 6) {
                // Returned on the 15th: 1222.25 + 500.50 = 1722.75, entered as a negative VAREC,
                // so June nets a refund of 500.50 on this allocation.
                const double returned = received + 500.5;
                c.execute(QStringLiteral("INSERT INTO RECEIT (ID, FICHA, DTLAN, DTREC, VAREC, HISTO) "
                                         "VALUES (?, ?, ?, ?, ?, 'DEPOSITO DEVOLVIDO')"),
                          {receit++, revenue, day.addDays(5), day.addDays(5), -returned});
                deposit(books, e, conta, day.addDays(5), -toCents(returned), QStringLiteral("DEPOSITO DEVOLVIDO"));
            }

            const double paid = double(300 * e + 11 * m) + 0.4;
            // The whole amount is committed, liquidated and paid on the same day; for entity 1 in
            // January it is 300 + 11 + 0.4 = 311.40.
            c.execute(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, TPEM, SUBEM, "
                                     "VAPAG, DTPAG, DTLIQ) VALUES (?, ?, ?, ?, ?, ?, 'OR', 0, ?, ?, ?)"),
                      {pkemp, nempg, expense, supplier, day, paid, paid, day, day});
            // Its payment order and its payment row, on the movement account
            // (no cheque number: paid by the bank's transfer).
            const qint64 ordpg = nextOrdpg++;
            c.execute(QStringLiteral("INSERT INTO ORDPAG (ORDPG, CODIF, PRODU) VALUES (?, ?, ?)"),
                      {ordpg, supplier, QStringLiteral("DEVOLUÇÃO DE CAUÇÃO")});
            c.execute(QStringLiteral("INSERT INTO SUBORD (ORDPG, ITEM, PKEMP) VALUES (?, 1, ?)"), {ordpg, pkemp});
            const qint64 cheqord = nextCheqord++;
            c.execute(QStringLiteral("INSERT INTO CHEQORD (CHEQORD, ORDPG, CONTA, CHEQN) VALUES (?, ?, ?, NULL)"),
                      {cheqord, ordpg, conta});
            // The split row reuses its key as ID and carries the full amount, with no discount or
            // annulment.
            c.execute(QStringLiteral("INSERT INTO RATEIO_PAGAMENTO (PK_ID, ID, ORDPG, ITEM, PKEMP, NEMPG, NUMSUB, "
                                     "DTLAN, VALOR, DESCO, ANULA, CONTA, EMPRESA) "
                                     "VALUES (?, ?, ?, 1, ?, ?, 0, ?, ?, 0, 0, ?, ?)"),
                      {rateio, rateio, ordpg, pkemp, nempg, day, paid, conta, e});
            ++rateio;
            // The guarantee leaves the bank and the deposit held.
            const qint64 cents = toCents(paid);
            // The payment is linked to its cheque-order row and takes the same amount position as
            // a refund in deposit().
            books.cashBook(conta, day, QStringLiteral("OP %1 - DEVOLUÇÃO DE CAUÇÃO").arg(ordpg), cents, 0, QVariant(),
                           cheqord);
            // Balanced: two debit lines and two credit lines, each of the payment's cents.
            books.entry(int(e), day, 7,
                        {{QStringLiteral("323102"), cents, 0},
                         {QStringLiteral("311301"), 0, cents},
                         {QStringLiteral("233102"), cents, 0},
                         {QStringLiteral("251102"), 0, cents}});
            // The commitment keys move on once per month, after every row of that payment has used
            // them.
            ++pkemp;
            ++nempg;
        }
    }
}

void applyCourtCodeFault(db::Connection &c, CourtCodeFault fault)
{
    // Entity 1's lowest-numbered budget revenue allocation that is marked for export and has a
    // nonzero TOTOR.
    const QString firstRevenue = QStringLiteral(
        "(SELECT MIN(FICHA) FROM RECDIS WHERE EXTRA = 'N' AND EXP_TCE = 'S' AND EMPRESA = 1 AND TOTOR <> 0)");
    // These filters match the deposit revenue and guarantee expense allocations that
    // fillExtraMovements creates for entity 1; when entity 1 has no budget unit they match
    // nothing.
    const QString extraRevenue = QStringLiteral("WHERE EXTRA = 'S' AND CODRE = '2188.01.01.00' AND EMPRESA = 1");
    const QString extraExpense = QStringLiteral("WHERE EXTRA = 'S' AND BALCO = '218802' AND EMPRESA = 1");
    switch (fault) {
    case CourtCodeFault::RevenueCourtCodeEmpty:
        c.execute(QStringLiteral("UPDATE RECDIS SET COD_TCE = '' WHERE FICHA = ") + firstRevenue);
        break;
    case CourtCodeFault::RevenueCourtCodeUnknown:
        c.execute(QStringLiteral("UPDATE RECDIS SET COD_TCE = '99999999' WHERE FICHA = ") + firstRevenue);
        break;
    case CourtCodeFault::RevenueNameShort:
        // Renames the RECTAB row whose code is that allocation's first ten characters followed by
        // '.00'.
        c.execute(QStringLiteral("UPDATE RECTAB SET NOMRE = 'ISS' WHERE CODRE = (SELECT SUBSTRING(CODRE FROM 1 FOR 10) "
                                 "|| '.00' FROM RECDIS WHERE FICHA = ") +
                  firstRevenue + QLatin1Char(')'));
        break;
    case CourtCodeFault::ExtraAccountEmpty:
        c.execute(QStringLiteral("UPDATE RECDIS SET BALCO = '' ") + extraRevenue);
        c.execute(QStringLiteral("UPDATE DESDIS SET BALCO = '' ") + extraExpense);
        break;
    case CourtCodeFault::ExtraCourtCodeEmpty:
        c.execute(QStringLiteral("UPDATE RECDIS SET COD_TCE = '' ") + extraRevenue);
        c.execute(QStringLiteral("UPDATE DESDIS SET COD_TCE = '' ") + extraExpense);
        break;
    case CourtCodeFault::ExtraCourtCodeUnknown:
        c.execute(QStringLiteral("UPDATE RECDIS SET COD_TCE = '10009999' ") + extraRevenue);
        c.execute(QStringLiteral("UPDATE DESDIS SET COD_TCE = '20009999' ") + extraExpense);
        break;
    case CourtCodeFault::ExtraWithoutEntity:
        c.execute(QStringLiteral("UPDATE RECDIS SET EMPRESA = NULL ") + extraRevenue);
        c.execute(QStringLiteral("UPDATE DESDIS SET EMPRESA = NULL ") + extraExpense);
        break;
    case CourtCodeFault::BudgetChangeUnknownKind:
        // Only the budget change with the lowest ID is altered.
        c.execute(QStringLiteral("UPDATE DESALD SET IE = 6 WHERE ID = (SELECT MIN(ID) FROM DESALD)"));
        break;
    case CourtCodeFault::DecreeWithoutLaw:
        c.execute(
            QStringLiteral("UPDATE CADDECRETO SET LEI = '' WHERE DECRETO = (SELECT MIN(DECRETO) FROM CADDECRETO)"));
        break;
    }
}

} // namespace divuv::dbgen
