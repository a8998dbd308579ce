#pragma once
// Thin layer over the Firebird client library (OO API).
//
// Text travels in the connection charset WIN1252 and is turned into QString by
// our own CP1252 codec, so databases created with charset NONE that hold
// Windows-1252 bytes (the product's) read and write correctly.
//
// Transactions are read committed + record version + wait. A connection holds
// at most one explicit transaction (startTransaction/commit/rollback); a
// statement run while none is open gets its own transaction, committed when
// the statement finishes (for a SELECT: when its cursor is closed or reaches
// the end). A work that must read the database as it was at one moment (the
// monthly run) opens a read snapshot (startSnapshot/endSnapshot): while it
// lasts, every SELECT run outside the explicit transaction reads in it.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVariantList>

#include "money.h"

#include <memory>
#include <stdexcept>

namespace divuv::db {

// Every failure of the layer. message() is Firebird's own formatted status
// vector (or our text for errors of the layer itself).
class DbError : public std::runtime_error {
public:
    DbError(const QString &message, int sqlCode = 0, qint64 gdsCode = 0);
    const QString &message() const { return m_message; }
    int sqlCode() const { return m_sqlCode; }
    qint64 gdsCode() const { return m_gdsCode; }
    // The statement was interrupted by Connection::cancelOperation().
    bool isCancelled() const;
    // The attachment was lost: the server stopped, or the network between.
    bool isConnectionLost() const;
    // Another transaction changed, deleted or locked the same rows (a
    // deadlock, an update conflict, a lock conflict, a row deleted while this
    // statement waited for it), or stored the same key first.
    bool isConcurrentChange() const;

    // The database server did not answer within the connection's bound:
    // message() is then a line for the user, in Portuguese, naming the
    // server, its port and the bound.
    static DbError timedOut(const QString &message);
    bool isTimedOut() const { return m_timedOut; }
    // A work given up on a cancel before it reached the database: its
    // isCancelled() is true.
    static DbError cancelled(const QString &message);

private:
    QString m_message;
    int m_sqlCode;
    qint64 m_gdsCode;
    bool m_timedOut = false;
};

// What a lost connection means, for the user (Portuguese).
QString connectionLostText();

struct ConnectParams {
    // A file path (embedded engine), "host:path" or "host/port:path".
    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password = QStringLiteral("masterkey");
    QString charset = QStringLiteral("WIN1252");
    QString role;
    // The bound of a connection attempt to a server: the name lookup, the TCP
    // connect and the server's first answer together. 0: the client library's
    // own waits (more than two minutes when the network drops packets).
    int connectTimeoutSeconds = 10;
    // A server that stops answering while a call waits for it (it hangs, or
    // the network between drops): once a call has waited this long, the layer
    // checks whether the server still answers a new connection (within
    // connectTimeoutSeconds). A server that answers is at work (a long
    // statement, a wait for another user's lock): the call goes on waiting,
    // checked again as long. One that does not is given up: the attachment
    // is dropped and the call fails with isConnectionLost(), within
    // silenceSeconds + connectTimeoutSeconds (20 seconds) of its start or of
    // the last answer. The TCP connection keeps the same bound (keepalive
    // probes after silenceSeconds without traffic, data left unacknowledged
    // for 20 seconds). 0, or a connectTimeoutSeconds of 0: no check. A
    // database on this machine (embedded engine) is never checked.
    int silenceSeconds = 10;
};

class Query;
class ConnectionPrivate;

class Connection {
public:
    Connection();
    ~Connection(); // rolls back an open transaction and releases open cursors
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Attaches to params.database. For a database on a server ("host:path",
    // "host/port:path", "[ipv6]/port:path") the attempt ends within about
    // connectTimeoutSeconds whatever the network does: a server that does not
    // answer gives a DbError whose isTimedOut() is true; a name not found, a
    // network error (gdsCode() 335544721). Once attached, a server that stops
    // answering is given up within a bound too (ConnectParams::silenceSeconds).
    void open(const ConnectParams &params);
    void close();
    // Attached; an attachment that was lost (isLost()) still counts until
    // it is closed.
    bool isOpen() const;
    const ConnectParams &params() const;

    // The attachment was lost: the server stopped or restarted, the network
    // between dropped, the server was given up after its silence, or the
    // attachment was dropped on a cancel. Every call on it fails but close()
    // and reopen().
    bool isLost() const;
    // Attaches again to params()'s database, closing what is left of the
    // attachment first (a lost one, or none after a failed attempt). A
    // transaction that was open on a lost attachment (the explicit one or the
    // read snapshot) is not carried over: statements meant for it would run
    // outside it. reopen() then ends it without attaching and throws a
    // DbError whose isConnectionLost() is true (the work is to be started
    // again); the next reopen() attaches.
    void reopen();

    // Creates a new database file (SQL dialect 3) and leaves this connection
    // attached to it. defaultCharset is the database's default character set.
    void createDatabase(const ConnectParams &params, const QString &defaultCharset = QStringLiteral("WIN1252"),
                        int pageSize = 8192);
    // Drops the attached database (tests only).
    void dropDatabase();

    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    // A read-only snapshot (concurrency) transaction beside the explicit one:
    // until endSnapshot(), a SELECT run while no explicit transaction is open
    // reads the database as it was when the snapshot began, whatever other
    // attachments commit meanwhile; statements that write, and everything
    // inside the explicit transaction, are not part of it (they see what is
    // committed). endSnapshot() closes the cursors still open on it; on an
    // attachment that was lost it ends it quietly.
    void startSnapshot();
    void endSnapshot();
    bool inSnapshot() const;

    // Runs one statement with bound values; returns the number of rows it
    // inserted, updated or deleted.
    qint64 execute(const QString &sql, const QVariantList &params = {});
    // First column of the first row, or an invalid QVariant when no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // Runs a DDL/DML script: statements end with ';' or with the terminator set
    // by "SET TERM x ;". Comments are skipped. Each statement commits on its own.
    void executeScript(const QString &script);

    // Attachment-level information.
    QString serverVersion() const;

    // Interrupts the statement running on this connection. Safe to call from
    // any thread while another thread works on the connection: that thread's
    // call throws a DbError whose isCancelled() is true. A request made while
    // nothing runs would stop the next statement: the owning thread clears it
    // with clearCancel() once it has seen the cancel.
    void cancelOperation();
    void clearCancel();
    // "Cancelar" of a work on an attachment of its own: cancelOperation(), and
    // when the statement has not ended graceSeconds later (a server that no
    // longer answers cannot stop it), the attachment is dropped: the call
    // ends at once with a DbError whose isCancelled() is true, and so does
    // every later call on the connection but close(); the server rolls back
    // what the attachment left open. On a database of this machine, only
    // cancelOperation(). Any thread; clearCancel() withdraws it.
    void cancelOrAbandon(int graceSeconds = 3);

private:
    friend class Query;
    friend class QueryPrivate;
    friend class ConnectionPrivate;
    std::unique_ptr<ConnectionPrivate> d;
};

class QueryPrivate;

// A prepared statement with its cursor. Parameters are '?' markers bound by
// position; values of type QString, int, qint64, double, Money, QDate,
// QDateTime, QTime, bool and null (an invalid or null QVariant) are accepted,
// and QByteArray for a blob (its bytes as they are, such as a picture).
// Money is sent exactly, as a NUMERIC(18,4), never through double.
//
// Rows are fetched one at a time from the server; nothing is buffered beyond
// the current row. Values come back as QVariant: text as QString, integers
// without scale as int/qint64, NUMERIC/DECIMAL with one to four decimals as
// Money (exact; finer scales, and amounts beyond Money's range, as double),
// FLOAT and DOUBLE PRECISION as double, DATE as QDate, TIME as QTime,
// TIMESTAMP as QDateTime, text blobs as QString, BOOLEAN as bool, NULL as a
// null QVariant of the column's type.
class Query {
public:
    explicit Query(Connection &connection);
    Query(Connection &connection, const QString &sql);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    void prepare(const QString &sql);
    const QString &sql() const;
    int parameterCount() const;

    // Executes with the given values; a SELECT (or a selectable procedure)
    // opens its cursor, positioned before the first row.
    void exec(const QVariantList &params = {});
    bool isSelect() const;
    bool next(); // false at the end (the cursor is then closed)
    void close(); // closes the cursor; commits its own transaction, if any
    bool isActive() const;

    int columnCount() const;
    QString columnName(int index) const; // alias if given, else the field name
    int columnIndex(const QString &name) const; // case-insensitive; -1 if none
    bool isNull(int index) const;
    bool isNull(const QString &name) const;
    QVariant value(int index) const;
    QVariant value(const QString &name) const; // throws DbError on an unknown name

    // Typed accessors: null reads as 0 / empty / invalid date.
    QString string(int index) const;
    QString string(const QString &name) const;
    // An amount (a NUMERIC/DECIMAL column) reads through integer() rounded
    // half away from zero to units, and through number() as the nearest
    // double: an exit to double for a caller that asks for one by name.
    qint64 integer(int index) const;
    qint64 integer(const QString &name) const;
    double number(int index) const;
    double number(const QString &name) const;
    // An amount: NUMERIC/DECIMAL and integer columns exactly (finer scales
    // rounded half away from zero at the fourth decimal), DOUBLE PRECISION
    // through Money::fromDouble, numeric text through Money::fromVariant.
    // Throws DbError for a value beyond Money's range.
    Money money(int index) const;
    Money money(const QString &name) const;
    QDate date(int index) const;
    QDate date(const QString &name) const;

    // Rows touched by the last INSERT/UPDATE/DELETE.
    qint64 rowsAffected() const;
    // Values of "RETURNING ..." of the last exec (an executable statement
    // returning one row): read them with value()/string()/... as for a row.
    bool hasReturning() const;

private:
    friend class Connection;
    friend class ConnectionPrivate;
    std::unique_ptr<QueryPrivate> d;
};

// Prepares query with sql, a SELECT, so that every row also carries the
// number of rows of the whole result: the statement becomes a derived table
// whose rows get COUNT(*) OVER () in one more column after their own (their
// own keep their positions). The server reads the data once and holds the
// rows it found until the last is counted, so the first row comes with the
// total: countedRows() reads it from the current row. names receives the
// statement's own column names (the derived table's are not theirs).
void prepareCounted(Query &query, const QString &sql, QStringList *names = nullptr);
// The number of rows of the result of a query prepared by prepareCounted,
// read from its current row.
qint64 countedRows(const Query &query);

} // namespace divuv::db
