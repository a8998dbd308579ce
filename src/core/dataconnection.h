#pragma once
// A database connection as the windows use it: opened on first use (running its
// before-connect handler, which sets the database path or refuses), closed and
// reopened freely; with the ad-hoc queries bound to it and the handle of its
// one explicit transaction. An attachment that was lost (the server stopped or
// went silent, the network dropped) is replaced at the next use, on the same
// object (db() stays the same connection).

#include "apperror.h"
#include "database.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace divuv {

// Thrown by a before-connect handler that refuses the connection after showing
// why (the program is ending); reportError() shows nothing more.
class ConnectionAborted : public AppError {
public:
    explicit ConnectionAborted(const QString &message) : AppError(message, true) {}
};

class DataConnection : public QObject {
    Q_OBJECT
public:
    explicit DataConnection(const QString &name, QObject *parent = nullptr);
    ~DataConnection() override;

    db::ConnectParams params;
    // Runs before every connection attempt; may adjust params or throw
    // (ConnectionAborted, or any error that goes on to the caller).
    std::function<void(DataConnection &)> beforeConnect;

    // No-op when open. A lost attachment (db::Connection::isLost()) is
    // replaced by a new one to the same database, or the attempt's error
    // thrown (the next use tries again); when a transaction was open on it,
    // that is said instead (db::Connection::reopen()).
    void open();
    void close(); // closes the dependent queries first; rolls back an open transaction
    bool isOpen() const; // attached, and the attachment not lost
    // The open connection (opening it on first use).
    db::Connection &db();
    // Connection attempts made (after the before-connect handler agreed).
    int connectAttempts() const { return m_attempts; }

    // The connection's explicit transaction.
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

signals:
    void aboutToClose();

private:
    std::unique_ptr<db::Connection> m_conn;
    int m_attempts = 0;
};

// The handle of a connection's transaction (there is one per connection).
class TransactionHandle {
public:
    explicit TransactionHandle(DataConnection &connection) : m_conn(connection) {}
    void start() { m_conn.startTransaction(); }
    void commit() { m_conn.commit(); }
    void rollback() { m_conn.rollback(); }
    bool inTransaction() const { return m_conn.inTransaction(); }
    DataConnection &connection() const { return m_conn; }

private:
    DataConnection &m_conn;
};

// An ad-hoc query: SQL set by the caller with ":NAME" parameters, run on its
// connection (opened on first use); closed when the connection closes.
class SqlQuery : public QObject {
    Q_OBJECT
public:
    SqlQuery(DataConnection &connection, const QString &name, QObject *parent = nullptr);
    ~SqlQuery() override;

    void setSql(const QString &sql);
    const QString &sql() const { return m_text; }
    void setParam(const QString &name, const QVariant &value);
    void clearParams() { m_params.clear(); }

    // Opens a SELECT; rows are read from query().
    void open();
    // Runs a statement; returns the rows it touched.
    qint64 execSql();
    void close();
    bool isActive() const;
    db::Query &query(); // throws when not open
    DataConnection &connection() const { return m_conn; }

private:
    void run();

    DataConnection &m_conn;
    QString m_text;
    QVariantMap m_params;
    std::unique_ptr<db::Query> m_query;
};

} // namespace divuv
