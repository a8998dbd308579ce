#include "books.h"

#include <QDateTime>

#include <cmath>
#include <stdexcept>

namespace divuv::dbgen {

namespace {

QVariant money(qint64 cents)
{
    return double(cents) / 100.0;
}

} // namespace

qint64 toCents(double amount)
{
    return std::llround(amount * 100.0);
}

void postEntry(db::Connection &c, int entity, const QDate &date, int ie, const QList<Posting> &lines)
{
    qint64 balance = 0;
    for (const Posting &l : lines)
        balance += l.debit - l.credit;
    if (balance != 0)
        throw std::runtime_error("a journal entry that does not balance");
    const QDate first(date.year(), date.month(), 1);
    const int imp = c.scalar(QStringLiteral("SELECT COALESCE(MAX(IMP), 0) + 1 FROM CONDIA WHERE EMPRESA = ? "
                                            "AND DATAE >= ? AND DATAE <= ?"),
                             {entity, first, first.addMonths(1).addDays(-1)})
                        .toInt();
    if (imp >= 10000)
        throw std::runtime_error("more than 9999 journal entries in one month of one entity");
    qint64 id = c.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM CONDIA")).toLongLong();
    for (const Posting &l : lines) {
        const QVariant title =
            c.scalar(QStringLiteral("SELECT TITCO FROM CONPLA WHERE BALCO = ?"), {l.balco});
        c.execute(QStringLiteral("INSERT INTO CONDIA (ID, IE, IMP, EMPRESA, BALCO, TITCO, DATAE, DEBIT, CREDI) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {++id, ie, imp, entity, l.balco, title.isNull() ? QVariant(QString()) : title, date,
                   money(l.debit), money(l.credit)});
    }
}

void postCashBook(db::Connection &c, const QString &conta, const QDate &date, const QString &nome, qint64 debit,
                  qint64 credit, const QVariant &ntransf, const QVariant &cheqord)
{
    const qint64 reg = c.scalar(QStringLiteral("SELECT COALESCE(MAX(REG), 0) + 1 FROM ORDCAI")).toLongLong();
    QVariant ordcre;
    if (!ntransf.isValid() && !cheqord.isValid()) {
        // Neither a transfer nor a payment: under a credit order of its own.
        const qint64 n = c.scalar(QStringLiteral("SELECT COALESCE(MAX(ORDCRE), 0) + 1 FROM ORDCRE")).toLongLong();
        c.execute(QStringLiteral("INSERT INTO ORDCRE (ORDCRE) VALUES (?)"), {n});
        ordcre = n;
    }
    c.execute(QStringLiteral("INSERT INTO ORDCAI (REG, CONTA, DTLAN, NOME, DEBIT, CREDI, CHEQORD, ORDCRE, NTRANSF) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {reg, conta, QDateTime(date, QTime(0, 0)), nome.left(50), money(debit), money(credit), cheqord, ordcre,
               ntransf});
}

QString movementAccount(db::Connection &c, int entity)
{
    return c.scalar(QStringLiteral("SELECT MIN(CONTA) FROM DESCON WHERE EMPRESA = ? AND BALCO = '311301'"), {entity})
        .toString();
}

void accountTotals(db::Connection &c)
{
    c.execute(QStringLiteral(
        "UPDATE DESCON D SET "
        " CREDI = (SELECT COALESCE(SUM(O.CREDI), 0) FROM ORDCAI O WHERE O.CONTA = D.CONTA), "
        " DEBIT = (SELECT COALESCE(SUM(O.DEBIT), 0) FROM ORDCAI O WHERE O.CONTA = D.CONTA)"));
    c.execute(QStringLiteral("UPDATE DESCON SET SALDO = CREDI - DEBIT"));
}

} // namespace divuv::dbgen
