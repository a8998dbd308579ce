#include "dataconnection.h"

#include "dataset.h"

namespace divuv {

DataConnection::DataConnection(const QString &name, QObject *parent) : QObject(parent)
{
    setObjectName(name);
}

DataConnection::~DataConnection()
{
    close();
}

void DataConnection::open()
{
    if (isOpen())
        return;
    if (m_conn) {
        // The attachment was lost, or the last attempt to replace it failed:
        // a new one to the same database, without the before-connect checks,
        // which that database passed (a server still silent is then said as
        // such, not as a database that is not there).
        if (m_conn->isOpen())
            emit aboutToClose();
        ++m_attempts;
        m_conn->reopen();
        return;
    }
    if (beforeConnect)
        beforeConnect(*this);
    auto conn = std::make_unique<db::Connection>();
    ++m_attempts;
    conn->open(params);
    m_conn = std::move(conn);
}

void DataConnection::close()
{
    if (!m_conn)
        return;
    emit aboutToClose();
    try {
        if (m_conn->inTransaction())
            m_conn->rollback();
    } catch (const db::DbError &) {
        // the attachment is going away anyway
    }
    try {
        m_conn->close();
    } catch (const db::DbError &) {
    }
    m_conn.reset();
}

bool DataConnection::isOpen() const
{
    return m_conn && m_conn->isOpen() && !m_conn->isLost();
}

db::Connection &DataConnection::db()
{
    open();
    return *m_conn;
}

void DataConnection::startTransaction()
{
    db().startTransaction();
}

void DataConnection::commit()
{
    db().commit();
}

void DataConnection::rollback()
{
    if (m_conn && m_conn->inTransaction())
        m_conn->rollback();
}

bool DataConnection::inTransaction() const
{
    return m_conn && m_conn->isOpen() && m_conn->inTransaction();
}

// ---------------------------------------------------------------------------

SqlQuery::SqlQuery(DataConnection &connection, const QString &name, QObject *parent)
    : QObject(parent), m_conn(connection)
{
    setObjectName(name);
    connect(&m_conn, &DataConnection::aboutToClose, this, [this] { m_query.reset(); });
}

SqlQuery::~SqlQuery() = default;

void SqlQuery::setSql(const QString &sql)
{
    close();
    m_text = sql;
}

void SqlQuery::setParam(const QString &name, const QVariant &value)
{
    m_params.insert(name.toUpper(), value);
}

void SqlQuery::run()
{
    m_query.reset();
    QStringList names;
    const QString sql = convertNamedParams(m_text, &names);
    QVariantList values;
    for (const QString &n : names) {
        if (!m_params.contains(n))
            throw DataSetError(QStringLiteral("Parameter '%1' not found").arg(n));
        values << m_params.value(n);
    }
    auto q = std::make_unique<db::Query>(m_conn.db(), sql);
    q->exec(values);
    m_query = std::move(q);
}

void SqlQuery::open()
{
    run();
}

qint64 SqlQuery::execSql()
{
    run();
    const qint64 n = m_query->rowsAffected();
    if (!m_query->isSelect())
        m_query.reset();
    return n;
}

void SqlQuery::close()
{
    if (m_query)
        m_query->close();
    m_query.reset();
}

bool SqlQuery::isActive() const
{
    return m_query && m_query->isActive();
}

db::Query &SqlQuery::query()
{
    if (!m_query)
        throw DataSetError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(objectName()));
    return *m_query;
}

} // namespace divuv
