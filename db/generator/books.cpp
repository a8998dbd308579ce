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

qint64 monthKey(int entity, const QDate &date)
{
    return (qint64(entity) << 32) | qint64(date.year() * 12 + date.month() - 1);
}

} // namespace

qint64 toCents(double amount)
{
    return std::llround(amount * 100.0);
}

Books::Books(db::Connection &connection) : m_c(connection) {}

Books::~Books() = default;

int Books::nextImp(int entity, const QDate &date)
{
    if (!m_journalRead) {
        // One pass over the journal for the last row and every month's last
        // entry number.
        db::Query q(m_c,
                    QStringLiteral("SELECT EMPRESA, EXTRACT(YEAR FROM DATAE), EXTRACT(MONTH FROM DATAE), "
                                   "MAX(IMP), MAX(ID) FROM CONDIA GROUP BY 1, 2, 3"));
        q.exec();
        while (q.next()) {
            m_lastId = std::max(m_lastId, q.integer(4));
            if (q.isNull(0) || q.isNull(1))
                continue;
            m_lastImp.insert(monthKey(int(q.integer(0)), QDate(int(q.integer(1)), int(q.integer(2)), 1)),
                             int(q.integer(3)));
        }
        m_journalRead = true;
    }
    int &imp = m_lastImp[monthKey(entity, date)];
    if (imp + 1 >= 10000)
        throw std::runtime_error("more than 9999 journal entries in one month of one entity");
    return ++imp;
}

QVariant Books::title(const QString &balco)
{
    auto it = m_titles.constFind(balco);
    if (it == m_titles.cend()) {
        const QVariant t = m_c.scalar(QStringLiteral("SELECT TITCO FROM CONPLA WHERE BALCO = ?"), {balco});
        it = m_titles.insert(balco, t.isNull() ? QVariant(QString()) : t);
    }
    return *it;
}

void Books::entry(int entity, const QDate &date, int ie, const QList<Posting> &lines)
{
    qint64 balance = 0;
    for (const Posting &l : lines)
        balance += l.debit - l.credit;
    if (balance != 0)
        throw std::runtime_error("a journal entry that does not balance");
    const int imp = nextImp(entity, date);
    if (!m_insertEntry)
        m_insertEntry = std::make_unique<db::Query>(
            m_c,
            QStringLiteral("INSERT INTO CONDIA (ID, IE, IMP, EMPRESA, BALCO, TITCO, DATAE, DEBIT, CREDI) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const Posting &l : lines)
        m_insertEntry->exec(
            {++m_lastId, ie, imp, entity, l.balco, title(l.balco), date, money(l.debit), money(l.credit)});
}

void Books::cashBook(const QString &conta, const QDate &date, const QString &nome, qint64 debit, qint64 credit,
                     const QVariant &ntransf, const QVariant &cheqord)
{
    if (m_lastReg < 0)
        m_lastReg = m_c.scalar(QStringLiteral("SELECT COALESCE(MAX(REG), 0) FROM ORDCAI")).toLongLong();
    QVariant ordcre;
    if (!ntransf.isValid() && !cheqord.isValid()) {
        // Neither a transfer nor a payment: under a credit order of its own.
        if (m_lastOrdCre < 0)
            m_lastOrdCre = m_c.scalar(QStringLiteral("SELECT COALESCE(MAX(ORDCRE), 0) FROM ORDCRE")).toLongLong();
        if (!m_insertCreditOrder)
            m_insertCreditOrder =
                std::make_unique<db::Query>(m_c, QStringLiteral("INSERT INTO ORDCRE (ORDCRE) VALUES (?)"));
        m_insertCreditOrder->exec({++m_lastOrdCre});
        ordcre = m_lastOrdCre;
    }
    if (!m_insertCashBook)
        m_insertCashBook = std::make_unique<db::Query>(
            m_c,
            QStringLiteral("INSERT INTO ORDCAI (REG, CONTA, DTLAN, NOME, DEBIT, CREDI, CHEQORD, ORDCRE, NTRANSF) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    m_insertCashBook->exec({++m_lastReg, conta, QDateTime(date, QTime(0, 0)), nome.left(50), money(debit),
                            money(credit), cheqord, ordcre, ntransf});
}

QString movementAccount(db::Connection &c, int entity)
{
    return c.scalar(QStringLiteral("SELECT MIN(CONTA) FROM DESCON WHERE EMPRESA = ? AND BALCO = '311301'"), {entity})
        .toString();
}

void accountTotals(db::Connection &c)
{
    c.execute(QStringLiteral("UPDATE DESCON D SET "
                             " CREDI = (SELECT COALESCE(SUM(O.CREDI), 0) FROM ORDCAI O WHERE O.CONTA = D.CONTA), "
                             " DEBIT = (SELECT COALESCE(SUM(O.DEBIT), 0) FROM ORDCAI O WHERE O.CONTA = D.CONTA)"));
    c.execute(QStringLiteral("UPDATE DESCON SET SALDO = CREDI - DEBIT"));
}

} // namespace divuv::dbgen
