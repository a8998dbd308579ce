#include "database.h"

#include "cp1252.h"
#include "money.h"
#include "serverreach.h"
#include "text.h"

#include <firebird/Interface.h>

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Firebird;

namespace divuv::db {

namespace {

IMaster *master()
{
    static IMaster *m = fb_get_master_interface();
    return m;
}

// A status wrapper that turns errors into FbException; one per call site.
struct Status {
    IStatus *raw = master()->getStatus();
    ThrowStatusWrapper w{raw};
    ~Status() { w.dispose(); }
    ThrowStatusWrapper *operator&() { return &w; }
};

DbError errorFrom(const FbException &e)
{
    char buf[4096];
    master()->getUtilInterface()->formatStatus(buf, sizeof buf, e.getStatus());
    const ISC_STATUS *vec = e.getStatus()->getErrors();
    const int sqlCode = static_cast<int>(isc_sqlcode(vec));
    const qint64 gds = (vec && vec[0] == isc_arg_gds) ? qint64(vec[1]) : 0;
    return DbError(fromCp1252(buf, qsizetype(std::strlen(buf))), sqlCode, gds);
}

// Runs f, translating Firebird's exception into ours.
template <typename F> auto guarded(F &&f) -> decltype(f())
{
    try {
        return f();
    } catch (const FbException &e) {
        throw errorFrom(e);
    }
}

constexpr int kDateOffset = 2400001; // Julian day of 17 Nov 1858, Firebird's day 0

ISC_DATE encodeDate(const QDate &d)
{
    return ISC_DATE(d.toJulianDay() - kDateOffset);
}
QDate decodeDate(ISC_DATE d)
{
    return QDate::fromJulianDay(qint64(d) + kDateOffset);
}
ISC_TIME encodeTime(const QTime &t)
{
    return ISC_TIME(t.msecsSinceStartOfDay()) * 10;
}
QTime decodeTime(ISC_TIME t)
{
    return QTime::fromMSecsSinceStartOfDay(int(t / 10));
}

QByteArray tpb()
{
    // read committed + record version + wait, read/write
    return QByteArray::fromRawData("\x03\x0f\x11\x06\x09", 5); // version3, read_committed, rec_version, wait, write
}

QByteArray snapshotTpb()
{
    // concurrency (snapshot) + wait, read only
    return QByteArray::fromRawData("\x03\x02\x06\x08", 4); // version3, concurrency, wait, read
}

} // namespace

DbError::DbError(const QString &message, int sqlCode, qint64 gdsCode)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode), m_gdsCode(gdsCode)
{
}

bool DbError::isCancelled() const
{
    return m_gdsCode == isc_cancelled;
}

bool DbError::isConcurrentChange() const
{
    switch (m_gdsCode) {
    case isc_deadlock:
    case isc_update_conflict:
    case isc_lock_conflict:
    case isc_unique_key_violation:
    case isc_no_dup:
        return true;
    case isc_random:
        // a row this statement waited for was deleted by the other
        // transaction, which committed (read committed)
        return m_message.contains(QLatin1String("cannot update erased record"));
    default:
        return false;
    }
}

bool DbError::isConnectionLost() const
{
    if (m_timedOut)
        return false;
    switch (m_gdsCode) {
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_lost_db_connection:
    case isc_conn_lost:
    case isc_att_shutdown:
    case isc_shutdown:
        return true;
    default:
        return false;
    }
}

QString connectionLostText()
{
    return QStringLiteral("A conexão com o banco de dados foi perdida: o servidor parou ou a rede caiu.");
}

DbError DbError::timedOut(const QString &message)
{
    DbError e(message, 0, isc_network_error);
    e.m_timedOut = true;
    return e;
}

DbError DbError::cancelled(const QString &message)
{
    return DbError(message, 0, isc_cancelled);
}

// ---------------------------------------------------------------------------

class QueryPrivate;
class ConnectionPrivate;

namespace {

qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The user's message of a server that did not answer within seconds.
DbError noAnswer(const net::ServerTarget &t, int port, int seconds)
{
    return DbError::timedOut(QStringLiteral("O servidor da base de dados %1 (porta %2) não respondeu em %3.")
                                 .arg(t.host)
                                 .arg(port)
                                 .arg(secondsText(seconds)));
}

// The road to params.database; a server that does not answer within the
// connection's bound, or whose name is not known, is the user's message.
net::Route routeTo(const ConnectParams &params)
{
    net::Route route = net::routeTo(params.database, params.connectTimeoutSeconds);
    switch (route.outcome) {
    case net::Route::NoAnswer:
        throw noAnswer(*route.server, route.port, params.connectTimeoutSeconds);
    case net::Route::NotFound:
        throw DbError(
            QStringLiteral("O servidor da base de dados %1 não foi encontrado na rede.").arg(route.server->host), 0,
            isc_network_error);
    case net::Route::Attach:
        break;
    }
    return route;
}

} // namespace

// An attachment to a server as the watch sees it (see Watch below): shared by
// the connection and the watch, which outlives it when a check is under way.
struct Watched {
    // Set when the connection is opened.
    QString host; // as the user wrote it, for the messages
    int port = 0;
    sockaddr_storage peer{}; // the address the attachment went to
    socklen_t peerLength = 0;
    qint64 silenceMs = 0;
    qint64 checkMs = 0; // the bound of a check

    // The calls of the owning thread: how many are under way (nested), since
    // when the outermost, and which one it is.
    std::atomic<int> depth{0};
    std::atomic<qint64> since{0};
    std::atomic<quint64> call{0};
    // cancelOrAbandon(), from any thread: when, and the grace given.
    std::atomic<qint64> cancelAt{0};
    std::atomic<qint64> cancelGraceMs{0};

    enum Dropped { No, Silent, Cancelled };
    std::atomic<int> dropped{No};
    std::atomic<qint64> waitedMs{0}; // how long the dropped call had waited

    // The watch's own, under its mutex.
    ConnectionPrivate *connection = nullptr; // null once the connection closed
    qint64 lastAnswer = 0; // the last check the server answered
    bool checking = false;

    // The error of every call made on a dropped attachment.
    DbError droppedError() const
    {
        const QString waited = secondsText((waitedMs + 500) / 1000);
        if (dropped == Cancelled)
            return DbError(QStringLiteral("Operação cancelada: o servidor da base de dados %1 (porta %2) não "
                                          "interrompeu o comando em %3, e a conexão com ele foi encerrada.")
                               .arg(host)
                               .arg(port)
                               .arg(waited),
                           0, isc_cancelled);
        return DbError(QStringLiteral("O servidor da base de dados %1 (porta %2) não respondeu por %3, e a conexão com "
                                      "ele foi encerrada.")
                           .arg(host)
                           .arg(port)
                           .arg(waited),
                       0, isc_net_read_err);
    }
};

class ConnectionPrivate {
public:
    ConnectParams params;
    IAttachment *att = nullptr;
    // Guards att and watched against a cancel from another thread while it
    // is attached or detached; the owning thread reads them without it.
    std::mutex cancelMutex;
    ITransaction *tra = nullptr; // the explicit transaction
    ITransaction *snapshot = nullptr; // the read snapshot, when one is open
    QSet<QueryPrivate *> queries;
    IAttachment *detaching = nullptr; // while close() detaches it
    // An attachment to a server is watched while it is open.
    std::shared_ptr<Watched> watched;

    // A call failed because the attachment was lost (the server went away,
    // or the network between).
    mutable bool lost = false;

    ITransaction *startTra(const QByteArray &t = tpb());
    // A call on an attachment the watch dropped fails at once.
    void throwIfDropped() const
    {
        if (watched && watched->dropped != Watched::No)
            throw watched->droppedError();
    }
    // The error of a call that failed: the reason the watch dropped the
    // attachment, or the client's error (noting a lost attachment).
    DbError failure(const FbException &e) const
    {
        throwIfDropped();
        DbError error = errorFrom(e);
        if (error.isConnectionLost())
            lost = true;
        return error;
    }
    // Ends the snapshot without a word: nothing was written in it.
    void dropSnapshot();
    void requireOpen() const
    {
        if (!att)
            throw DbError(QStringLiteral("Conexão com o banco de dados não está aberta."));
    }
    void releaseQueriesOn(ITransaction *t);
    void releaseAll();
};

namespace {

// A call of the owning thread that may wait for the server, for the watch.
class Waiting {
public:
    explicit Waiting(const ConnectionPrivate *c) : m_watched(c->watched.get())
    {
        if (!m_watched)
            return;
        if (m_watched->depth == 0) {
            m_watched->since = nowMs();
            ++m_watched->call;
        }
        ++m_watched->depth;
    }
    ~Waiting()
    {
        if (m_watched)
            --m_watched->depth;
    }
    Waiting(const Waiting &) = delete;
    Waiting &operator=(const Waiting &) = delete;

private:
    Watched *m_watched;
};

// guarded() for a call that waits for the server: the watch sees it, and a
// call whose attachment the watch dropped fails with the reason.
template <typename F> auto serverCall(const ConnectionPrivate *c, F &&f) -> decltype(f())
{
    c->throwIfDropped();
    Waiting waiting(c);
    try {
        return f();
    } catch (const FbException &e) {
        throw c->failure(e);
    } catch (const DbError &) {
        c->throwIfDropped();
        throw;
    }
}

} // namespace

ITransaction *ConnectionPrivate::startTra(const QByteArray &t)
{
    Status st;
    return serverCall(this, [&] {
        return att->startTransaction(&st, unsigned(t.size()), reinterpret_cast<const unsigned char *>(t.constData()));
    });
}

// ---------------------------------------------------------------------------

struct Column {
    QString name;
    unsigned type = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    int subType = 0;
};

class QueryPrivate {
public:
    Connection *conn = nullptr;
    QString sql;
    IStatement *stmt = nullptr;
    unsigned stmtType = 0;
    IMessageMetadata *inMeta = nullptr;
    IMessageMetadata *outMeta = nullptr;
    std::vector<Column> cols;
    QHash<QString, int> colIndex; // upper-cased names
    std::vector<unsigned char> outBuf;
    IResultSet *rs = nullptr;
    ITransaction *ownTra = nullptr; // a cursor's own transaction (no explicit one open)
    ITransaction *cursorTra = nullptr;
    bool onRow = false;
    bool returning = false;
    qint64 affected = 0;
    // The layout of the last exec's input message, kept while the next
    // values fit it (see buildInput).
    IMessageMetadata *inMsg = nullptr;
    std::vector<unsigned> inKinds;

    ConnectionPrivate *cp() const { return conn->d.get(); }

    void releaseCursor(bool commitOwn)
    {
        const Waiting waiting(cp());
        onRow = false;
        if (rs) {
            try {
                Status st;
                rs->close(&st);
                rs = nullptr;
            } catch (const FbException &) {
                rs->release();
                rs = nullptr;
            }
        }
        if (ownTra) {
            try {
                Status st;
                if (commitOwn)
                    ownTra->commit(&st);
                else
                    ownTra->rollback(&st);
            } catch (const FbException &) {
                ownTra->release();
            }
            ownTra = nullptr;
        }
        cursorTra = nullptr;
    }

    void releaseStatement()
    {
        const Waiting waiting(cp());
        releaseCursor(false);
        if (inMeta) {
            inMeta->release();
            inMeta = nullptr;
        }
        if (inMsg) {
            inMsg->release();
            inMsg = nullptr;
        }
        inKinds.clear();
        if (outMeta) {
            outMeta->release();
            outMeta = nullptr;
        }
        if (stmt) {
            try {
                Status st;
                stmt->free(&st);
            } catch (const FbException &) {
                stmt->release();
            }
            stmt = nullptr;
        }
        cols.clear();
        colIndex.clear();
        returning = false;
    }

    const Column &col(int i) const
    {
        if (i < 0 || i >= int(cols.size()))
            throw DbError(QStringLiteral("Índice de coluna inválido: %1").arg(i));
        if (!onRow)
            throw DbError(QStringLiteral("Nenhum registro corrente."));
        return cols[size_t(i)];
    }
    int indexOf(const QString &name) const
    {
        const int i = colIndex.value(name.toUpper(), -1);
        if (i < 0)
            throw DbError(QStringLiteral("Campo '%1' não encontrado").arg(name));
        return i;
    }
    bool nullAt(const Column &c) const { return *reinterpret_cast<const short *>(&outBuf[c.nullOffset]) != 0; }
    QString blobText(const ISC_QUAD &id) const;
    QByteArray blobBytes(const ISC_QUAD &id) const;
    void buildInput(const QVariantList &params, ITransaction *tra, IMessageMetadata *&meta,
                    std::vector<unsigned char> &buf);
};

void ConnectionPrivate::releaseQueriesOn(ITransaction *t)
{
    for (QueryPrivate *q : std::as_const(queries))
        if (q->cursorTra == t && !q->ownTra)
            q->releaseCursor(false);
}

void ConnectionPrivate::releaseAll()
{
    for (QueryPrivate *q : std::as_const(queries))
        q->releaseStatement();
}

void ConnectionPrivate::dropSnapshot()
{
    if (!snapshot)
        return;
    const Waiting waiting(this);
    releaseQueriesOn(snapshot);
    ITransaction *t = snapshot;
    snapshot = nullptr;
    try {
        Status st;
        t->commit(&st);
    } catch (const FbException &) {
        t->release(); // the attachment is gone: so is the snapshot
    }
}

// ---------------------------------------------------------------------------

Connection::Connection() : d(std::make_unique<ConnectionPrivate>()) {}

Connection::~Connection()
{
    close();
}

namespace {

// An attach that failed at the client's own bound of the server's first
// answer ("connection rejected by remote interface" after the wait) is the
// server not answering.
bool failedAtBound(const FbException &e, net::Clock::time_point start, int timeoutSeconds)
{
    const ISC_STATUS *v = e.getStatus()->getErrors();
    const ISC_STATUS code = (v && v[0] == isc_arg_gds) ? v[1] : 0;
    if (code != isc_connect_reject && code != isc_network_error)
        return false;
    return net::Clock::now() - start >= std::chrono::milliseconds(qint64(timeoutSeconds) * 1000 - 500);
}

// ---- A server that stops answering ------------------------------------------
//
// Once attached, the client library waits for a server's answer without end
// (isc_dpb_connect_timeout and ConnectionTimeout bound only the wait for the
// server's first answer): its TCP keepalive uses the system's timers (two
// hours), and its dummy packets (DummyPacketInterval) make a network that
// drops show only after the system's retransmissions (a quarter of an hour);
// a server that hangs, or anything between that keeps the connection open
// but forwards nothing, is never noticed. So the layer watches every
// attachment to a server:
//  - its TCP connection drops (net::boundTcp) when data stays unacknowledged, or keepalive
//    probes unanswered, for silenceSeconds + connectTimeoutSeconds;
//  - a call that has waited silenceSeconds makes the watch check, on a TCP
//    connection of its own (net::serverAnswers), that the server still answers the first packet
//    of a connection within connectTimeoutSeconds; when it does not, the
//    watch closes the attachment's connection on this side (the client's
//    fb_cancel_abort), which ends the call at once;
//  - cancelOrAbandon() does the same when a cancel was not heard in time.

// The one watch of the process: a thread that looks at the watched
// attachments a few times a second while any is open, and the checks, each
// on a thread of its own that ends within its bound. Never destroyed: a
// check may outlive every connection.
class Watch {
public:
    static Watch &instance()
    {
        static Watch *watch = new Watch;
        return *watch;
    }

    void add(const std::shared_ptr<Watched> &w)
    {
        std::lock_guard lock(m_mutex);
        m_watched.push_back(w);
        if (!m_started) {
            m_started = true;
            std::thread([this] { loop(); }).detach();
        }
        m_wake.notify_all();
    }

    // After remove() the watch no longer reaches the connection.
    void remove(const std::shared_ptr<Watched> &w)
    {
        std::lock_guard lock(m_mutex);
        w->connection = nullptr;
        std::erase(m_watched, w);
    }

private:
    Watch() = default;

    void loop()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_watched.empty())
                m_wake.wait(lock, [this] { return !m_watched.empty(); });
            else
                m_wake.wait_for(lock, std::chrono::milliseconds(200));
            const qint64 now = nowMs();
            for (const std::shared_ptr<Watched> &w : std::as_const(m_watched)) {
                if (w->dropped != Watched::No || w->depth == 0)
                    continue;
                const qint64 since = w->since;
                const qint64 cancelAt = w->cancelAt;
                if (cancelAt > 0 && now - std::max(since, cancelAt) >= w->cancelGraceMs) {
                    drop(*w, Watched::Cancelled, now - since);
                    continue;
                }
                if (w->silenceMs > 0 && !w->checking && now - std::max(since, w->lastAnswer) >= w->silenceMs) {
                    w->checking = true;
                    std::thread([this, w, call = quint64(w->call)] { check(w, call); }).detach();
                }
            }
        }
    }

    void check(const std::shared_ptr<Watched> &w, quint64 call)
    {
        const bool answers = net::serverAnswers(w->peer, w->peerLength, w->checkMs);
        std::lock_guard lock(m_mutex);
        w->checking = false;
        if (answers)
            w->lastAnswer = nowMs();
        else if (w->connection && w->dropped == Watched::No && w->depth > 0 && w->call == call)
            drop(*w, Watched::Silent, nowMs() - w->since);
    }

    // Closes the attachment's connection on this side: the call waiting on
    // it ends at once. Under m_mutex. A connection being detached (its
    // cancel mutex held) is tried again at the next look.
    void drop(Watched &w, Watched::Dropped why, qint64 waited);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<std::shared_ptr<Watched>> m_watched;
    bool m_started = false;
};

IXpbBuilder *makeDpb(const ConnectParams &p, int connectTimeout)
{
    Status st;
    IXpbBuilder *dpb = master()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, p.user.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_password, p.password.toUtf8().constData());
    if (!p.role.isEmpty())
        dpb->insertString(&st, isc_dpb_sql_role_name, p.role.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, p.charset.toLatin1().constData());
    if (connectTimeout > 0)
        dpb->insertInt(&st, isc_dpb_connect_timeout, connectTimeout);
    return dpb;
}

void Watch::drop(Watched &w, Watched::Dropped why, qint64 waited)
{
    ConnectionPrivate *c = w.connection;
    if (!c)
        return;
    std::unique_lock lock(c->cancelMutex, std::try_to_lock);
    IAttachment *att = c->att ? c->att : c->detaching;
    if (!lock.owns_lock() || !att)
        return;
    w.waitedMs = waited;
    w.dropped = why;
    try {
        Status st;
        att->cancelOperation(&st, fb_cancel_abort);
    } catch (const FbException &) {
        // the connection is gone already
    }
}

} // namespace

void Connection::open(const ConnectParams &params)
{
    close();
    d->params = params;
    const net::Route route = routeTo(params);
    const net::Clock::time_point start = net::Clock::now();
    try {
        Status st;
        IXpbBuilder *dpb = makeDpb(params, route.attachTimeout);
        IProvider *prov = master()->getDispatcher();
        try {
            IAttachment *att =
                prov->attachDatabase(&st, route.database.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
            std::lock_guard lock(d->cancelMutex);
            d->att = att;
        } catch (...) {
            dpb->dispose();
            prov->release();
            throw;
        }
        dpb->dispose();
        prov->release();
    } catch (const FbException &e) {
        if (route.server && failedAtBound(e, start, route.attachTimeout))
            throw noAnswer(*route.server, route.port, params.connectTimeoutSeconds);
        throw errorFrom(e);
    }
    if (route.server && route.peerLength > 0 && params.silenceSeconds > 0) {
        auto w = std::make_shared<Watched>();
        w->host = route.server->host;
        w->port = route.port;
        w->peer = route.peer;
        w->peerLength = route.peerLength;
        w->silenceMs = qint64(params.silenceSeconds) * 1000;
        w->checkMs = qint64(params.connectTimeoutSeconds) * 1000;
        w->connection = d.get();
        net::boundTcp(w->peer, w->silenceMs, w->checkMs);
        {
            std::lock_guard lock(d->cancelMutex);
            d->watched = w;
        }
        Watch::instance().add(w);
    }
}

namespace {

// The watch lets go of the connection, which is being closed.
void unwatch(ConnectionPrivate *d)
{
    std::shared_ptr<Watched> w = d->watched;
    if (!w)
        return;
    Watch::instance().remove(w);
    std::lock_guard lock(d->cancelMutex);
    d->watched.reset();
}

} // namespace

void Connection::createDatabase(const ConnectParams &params, const QString &defaultCharset, int pageSize)
{
    close();
    d->params = params;
    const net::Route route = routeTo(params);
    guarded([&] {
        Status st;
        IXpbBuilder *dpb = makeDpb(params, route.attachTimeout);
        IProvider *prov = master()->getDispatcher();
        try {
            dpb->insertInt(&st, isc_dpb_page_size, pageSize);
            dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
            dpb->insertString(&st, isc_dpb_set_db_charset, defaultCharset.toLatin1().constData());
            dpb->insertInt(&st, isc_dpb_force_write, 0);
            IAttachment *att =
                prov->createDatabase(&st, route.database.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
            std::lock_guard lock(d->cancelMutex);
            d->att = att;
        } catch (...) {
            dpb->dispose();
            prov->release();
            throw;
        }
        dpb->dispose();
        prov->release();
    });
}

void Connection::dropDatabase()
{
    d->requireOpen();
    d->releaseAll();
    d->dropSnapshot();
    if (d->tra) {
        try {
            Status st;
            d->tra->rollback(&st);
        } catch (const FbException &) {
            d->tra->release();
        }
        d->tra = nullptr;
    }
    unwatch(d.get());
    std::lock_guard lock(d->cancelMutex);
    guarded([&] {
        Status st;
        d->att->dropDatabase(&st);
    });
    d->att = nullptr;
}

void Connection::close()
{
    if (!d->att)
        return;
    // (the watch still ends a wait for a server that no longer answers)
    d->releaseAll();
    d->dropSnapshot();
    if (d->tra) {
        try {
            const Waiting waiting(d.get());
            Status st;
            d->tra->rollback(&st);
        } catch (const FbException &) {
            d->tra->release();
        }
        d->tra = nullptr;
    }
    // The attachment leaves the connection before it is detached: a cancel
    // from another thread no longer reaches it, the watch still does (a
    // reference of its own keeps it until the detach has ended).
    IAttachment *att = nullptr;
    {
        std::lock_guard lock(d->cancelMutex);
        att = std::exchange(d->att, nullptr);
        att->addRef();
        d->detaching = att;
    }
    try {
        const Waiting waiting(d.get());
        Status st;
        att->detach(&st); // releases it
    } catch (const FbException &) {
        att->release();
    }
    {
        std::lock_guard lock(d->cancelMutex);
        d->detaching = nullptr;
    }
    att->release();
    unwatch(d.get());
    d->lost = false;
}

bool Connection::isLost() const
{
    return d->att && (d->lost || (d->watched && d->watched->dropped != Watched::No));
}

void Connection::reopen()
{
    const bool workLost = isLost() && (d->tra || d->snapshot);
    close();
    if (workLost)
        throw DbError(
            QStringLiteral("A conexão com o banco de dados foi perdida no meio de uma transação: o que ela havia "
                           "feito não foi gravado. Repita a operação."),
            0, isc_lost_db_connection);
    const ConnectParams params = d->params;
    open(params);
}

void Connection::cancelOperation()
{
    std::lock_guard lock(d->cancelMutex);
    if (!d->att)
        return;
    try {
        Status st;
        d->att->cancelOperation(&st, fb_cancel_raise);
    } catch (const FbException &) {
        // nothing running, or cancelling not possible: the caller's own
        // cancel flag still ends the work at its next step
    }
}

void Connection::cancelOrAbandon(int graceSeconds)
{
    cancelOperation();
    std::lock_guard lock(d->cancelMutex);
    if (!d->att || !d->watched)
        return;
    d->watched->cancelGraceMs = qint64(std::max(0, graceSeconds)) * 1000;
    d->watched->cancelAt = nowMs();
}

void Connection::clearCancel()
{
    std::lock_guard lock(d->cancelMutex);
    if (!d->att)
        return;
    if (d->watched)
        d->watched->cancelAt = 0;
    try {
        Status st;
        d->att->cancelOperation(&st, fb_cancel_disable);
        d->att->cancelOperation(&st, fb_cancel_enable);
    } catch (const FbException &) {
    }
}

bool Connection::isOpen() const
{
    return d->att != nullptr;
}

const ConnectParams &Connection::params() const
{
    return d->params;
}

void Connection::startTransaction()
{
    d->requireOpen();
    if (d->tra)
        throw DbError(QStringLiteral("Transação já está ativa."));
    d->tra = d->startTra();
}

void Connection::commit()
{
    if (!d->tra)
        throw DbError(QStringLiteral("Nenhuma transação ativa."));
    d->releaseQueriesOn(d->tra);
    serverCall(d.get(), [&] {
        Status st;
        d->tra->commit(&st);
    });
    d->tra = nullptr;
}

void Connection::rollback()
{
    if (!d->tra)
        return;
    d->releaseQueriesOn(d->tra);
    ITransaction *t = d->tra;
    d->tra = nullptr;
    try {
        const Waiting waiting(d.get());
        Status st;
        t->rollback(&st);
    } catch (const FbException &e) {
        t->release();
        throw d->failure(e);
    }
}

bool Connection::inTransaction() const
{
    return d->tra != nullptr;
}

void Connection::startSnapshot()
{
    d->requireOpen();
    if (d->snapshot)
        throw DbError(QStringLiteral("Leitura em instantâneo já está ativa."));
    d->snapshot = d->startTra(snapshotTpb());
}

void Connection::endSnapshot()
{
    d->dropSnapshot();
}

bool Connection::inSnapshot() const
{
    return d->snapshot != nullptr;
}

qint64 Connection::execute(const QString &sql, const QVariantList &params)
{
    Query q(*this, sql);
    q.exec(params);
    const qint64 n = q.rowsAffected();
    q.close();
    return n;
}

QVariant Connection::scalar(const QString &sql, const QVariantList &params)
{
    Query q(*this, sql);
    q.exec(params);
    if (q.isSelect()) {
        if (!q.next())
            return {};
        QVariant v = q.value(0);
        q.close();
        return v;
    }
    return q.hasReturning() ? q.value(0) : QVariant();
}

namespace {

// Splits a script into statements, honouring quotes, comments and SET TERM.
QStringList splitScript(const QString &script)
{
    QStringList out;
    QString term = QStringLiteral(";");
    QString cur;
    const qsizetype n = script.size();
    qsizetype i = 0;
    auto flush = [&] {
        const QString s = cur.trimmed();
        cur.clear();
        if (s.isEmpty())
            return;
        static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                                QRegularExpression::CaseInsensitiveOption);
        const auto m = setTerm.match(s);
        if (m.hasMatch()) {
            term = m.captured(1);
            return;
        }
        if (s.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0 ||
            s.compare(QLatin1String("COMMIT WORK"), Qt::CaseInsensitive) == 0)
            return;
        out.append(s);
    };
    while (i < n) {
        const QChar c = script[i];
        if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            while (i < n && script[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            const qsizetype e = script.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = e < 0 ? n : e + 2;
            // comments inside procedure bodies are kept, elsewhere dropped
            if (!cur.trimmed().isEmpty())
                cur += script.mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            cur += script.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (script.mid(i, term.size()) == term) {
            // "SET TERM ^ ;" ends with the old terminator too
            flush();
            i += term.size();
            continue;
        }
        cur += c;
        ++i;
    }
    flush();
    return out;
}

} // namespace

void Connection::executeScript(const QString &script)
{
    d->requireOpen();
    const QStringList statements = splitScript(script);
    for (const QString &s : statements) {
        try {
            execute(s);
        } catch (const DbError &e) {
            throw DbError(e.message() + QStringLiteral("\nStatement: ") + s.left(400), e.sqlCode(), e.gdsCode());
        }
    }
}

QString Connection::serverVersion() const
{
    d->requireOpen();
    Connection &self = const_cast<Connection &>(*this);
    return self.scalar(QStringLiteral("SELECT rdb$get_context('SYSTEM','ENGINE_VERSION') FROM rdb$database"))
        .toString();
}

// ---------------------------------------------------------------------------

QString QueryPrivate::blobText(const ISC_QUAD &id) const
{
    return fromCp1252(blobBytes(id));
}

QByteArray QueryPrivate::blobBytes(const ISC_QUAD &id) const
{
    return serverCall(cp(), [&] {
        Status st;
        ISC_QUAD bid = id;
        IBlob *blob = cp()->att->openBlob(&st, cursorTra, &bid, 0, nullptr);
        QByteArray out;
        char chunk[32768];
        for (;;) {
            unsigned got = 0;
            const int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
            if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
                out.append(chunk, got);
            else
                break;
        }
        blob->close(&st);
        return out;
    });
}

namespace {

// How a bound value travels in the input message.
enum InputKind : unsigned {
    InNull = 0, // a null: fits whatever type the message has for it
    InDeclared = 1, // a null sent with the parameter's declared type
    InMoney,
    InBool,
    InInteger,
    InDouble,
    InDate,
    InTime,
    InTimestamp,
    InBlob,
    InText = 16, // with its length in the higher bits
};

} // namespace

void QueryPrivate::buildInput(const QVariantList &params, ITransaction *tra, IMessageMetadata *&meta,
                              std::vector<unsigned char> &buf)
{
    Status st;
    const unsigned count = inMeta->getCount(&st);
    if (unsigned(params.size()) != count)
        throw DbError(QStringLiteral("Esperados %1 parâmetros, recebidos %2: %3")
                          .arg(count)
                          .arg(params.size())
                          .arg(sql.left(200)));
    if (count == 0) {
        meta = nullptr;
        return;
    }
    // The kind of every value. Text is sent as WIN1252 bytes in a VARCHAR as
    // long as the parameter's declared text (or the value, when longer), so
    // that rows of one statement share one message layout.
    std::vector<QByteArray> texts(count);
    std::vector<unsigned> kinds(count, InNull);
    for (unsigned i = 0; i < count; ++i) {
        const QVariant &v = params[int(i)];
        if (v.isNull() || !v.isValid())
            continue;
        if (v.metaType() == QMetaType::fromType<Money>()) {
            kinds[i] = InMoney;
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Bool:
            kinds[i] = InBool;
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::ULong:
            kinds[i] = InInteger;
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            kinds[i] = InDouble;
            break;
        case QMetaType::QDate:
            kinds[i] = InDate;
            break;
        case QMetaType::QTime:
            kinds[i] = InTime;
            break;
        case QMetaType::QDateTime:
            kinds[i] = InTimestamp;
            break;
        default: {
            const unsigned declared = inMeta->getType(&st, i) & ~1u;
            // Bytes go to a blob as they are (a picture); text is CP1252.
            const bool bytes = v.typeId() == QMetaType::QByteArray && declared == SQL_BLOB;
            texts[i] = bytes ? v.toByteArray() : toCp1252(v.toString());
            if (declared == SQL_BLOB) {
                kinds[i] = InBlob;
            } else {
                unsigned length = unsigned(std::max<qsizetype>(texts[i].size(), 1));
                if (declared == SQL_VARYING || declared == SQL_TEXT)
                    length = std::max(length, inMeta->getLength(&st, i));
                kinds[i] = InText | (length << 8);
            }
            break;
        }
        }
    }

    // The last message serves when every value fits it: a null fits any
    // slot, text fits a text slot at least as long.
    bool same = inMsg && inKinds.size() == count;
    for (unsigned i = 0; same && i < count; ++i) {
        const unsigned want = kinds[i];
        const unsigned have = inKinds[i];
        if (want == InNull)
            continue;
        if ((want & 0xffu) == InText && (have & 0xffu) == InText)
            same = (want >> 8) <= (have >> 8);
        else
            same = want == have;
    }
    if (!same) {
        IMetadataBuilder *b = inMeta->getBuilder(&st);
        IMessageMetadata *m = nullptr;
        try {
            for (unsigned i = 0; i < count; ++i) {
                const unsigned kind = kinds[i] & 0xffu;
                switch (kind) {
                case InNull:
                    b->setType(&st, i, inMeta->getType(&st, i) | 1);
                    kinds[i] = InDeclared;
                    continue;
                case InMoney:
                    // Exact: its ticks as a NUMERIC(18,4); the server converts to the column's type.
                    b->setType(&st, i, SQL_INT64 + 1);
                    b->setLength(&st, i, sizeof(ISC_INT64));
                    b->setScale(&st, i, -Money::Decimals);
                    continue;
                case InBool:
                    b->setType(&st, i, SQL_BOOLEAN + 1);
                    b->setLength(&st, i, 1);
                    break;
                case InInteger:
                    b->setType(&st, i, SQL_INT64 + 1);
                    b->setLength(&st, i, sizeof(ISC_INT64));
                    break;
                case InDouble:
                    b->setType(&st, i, SQL_DOUBLE + 1);
                    b->setLength(&st, i, sizeof(double));
                    break;
                case InDate:
                    b->setType(&st, i, SQL_TYPE_DATE + 1);
                    b->setLength(&st, i, sizeof(ISC_DATE));
                    break;
                case InTime:
                    b->setType(&st, i, SQL_TYPE_TIME + 1);
                    b->setLength(&st, i, sizeof(ISC_TIME));
                    break;
                case InTimestamp:
                    b->setType(&st, i, SQL_TIMESTAMP + 1);
                    b->setLength(&st, i, sizeof(ISC_TIMESTAMP));
                    break;
                case InBlob:
                    b->setType(&st, i, SQL_BLOB + 1);
                    b->setLength(&st, i, sizeof(ISC_QUAD));
                    break;
                default: // InText
                    b->setType(&st, i, SQL_VARYING + 1);
                    b->setLength(&st, i, kinds[i] >> 8);
                    b->setCharSet(&st, i, 53); // WIN1252 bytes
                    break;
                }
                b->setScale(&st, i, 0);
            }
            m = b->getMetadata(&st);
        } catch (...) {
            if (m)
                m->release();
            b->release();
            throw;
        }
        b->release();
        if (inMsg)
            inMsg->release();
        inMsg = m;
        inKinds = std::move(kinds);
    }

    inMsg->addRef();
    meta = inMsg;
    buf.assign(meta->getMessageLength(&st), 0);
    for (unsigned i = 0; i < count; ++i) {
        const QVariant &v = params[int(i)];
        unsigned char *p = buf.data() + meta->getOffset(&st, i);
        short *nul = reinterpret_cast<short *>(buf.data() + meta->getNullOffset(&st, i));
        if (v.isNull() || !v.isValid()) {
            *nul = -1;
            continue;
        }
        *nul = 0;
        switch (inKinds[i] & 0xffu) {
        case InBool:
            *p = v.toBool() ? 1 : 0;
            break;
        case InMoney: {
            const ISC_INT64 x = v.value<Money>().ticks();
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case InInteger: {
            const ISC_INT64 x = v.toLongLong();
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case InDouble: {
            const double x = v.toDouble();
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case InDate: {
            const ISC_DATE x = encodeDate(v.toDate());
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case InTime: {
            const ISC_TIME x = encodeTime(v.toTime());
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case InTimestamp: {
            const QDateTime dt = v.toDateTime();
            ISC_TIMESTAMP x{encodeDate(dt.date()), encodeTime(dt.time())};
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case InBlob: {
            ISC_QUAD id{};
            IBlob *blob = cp()->att->createBlob(&st, tra, &id, 0, nullptr);
            const QByteArray &t = texts[i];
            for (qsizetype off = 0; off < t.size(); off += 32000) {
                const qsizetype len = std::min<qsizetype>(32000, t.size() - off);
                blob->putSegment(&st, unsigned(len), t.constData() + off);
            }
            blob->close(&st);
            std::memcpy(p, &id, sizeof id);
            break;
        }
        default: { // InText
            const QByteArray &t = texts[i];
            const unsigned short len = static_cast<unsigned short>(t.size());
            std::memcpy(p, &len, sizeof len);
            std::memcpy(p + sizeof len, t.constData(), size_t(t.size()));
            break;
        }
        }
    }
}

// ---------------------------------------------------------------------------

Query::Query(Connection &connection) : d(std::make_unique<QueryPrivate>())
{
    d->conn = &connection;
    connection.d->queries.insert(d.get());
}

Query::Query(Connection &connection, const QString &sql) : Query(connection)
{
    prepare(sql);
}

Query::~Query()
{
    d->releaseStatement();
    d->cp()->queries.remove(d.get());
}

void Query::prepare(const QString &sql)
{
    d->releaseStatement();
    d->sql = sql;
    ConnectionPrivate *cp = d->cp();
    cp->requireOpen();
    serverCall(cp, [&] {
        Status st;
        ITransaction *tra = cp->tra;
        ITransaction *tmp = nullptr;
        if (!tra)
            tra = tmp = cp->startTra();
        try {
            const QByteArray text = toCp1252(sql);
            d->stmt = cp->att->prepare(&st, tra, unsigned(text.size()), text.constData(), 3,
                                       IStatement::PREPARE_PREFETCH_METADATA);
        } catch (...) {
            if (tmp) {
                CheckStatusWrapper cs(master()->getStatus());
                tmp->rollback(&cs);
                cs.dispose();
            }
            throw;
        }
        if (tmp)
            tmp->commit(&st);
        d->stmtType = d->stmt->getType(&st);
        d->inMeta = d->stmt->getInputMetadata(&st);
        d->outMeta = d->stmt->getOutputMetadata(&st);
        const unsigned n = d->outMeta->getCount(&st);
        d->cols.resize(n);
        for (unsigned i = 0; i < n; ++i) {
            Column &c = d->cols[i];
            const char *alias = d->outMeta->getAlias(&st, i);
            const char *field = d->outMeta->getField(&st, i);
            c.name = fromCp1252(QByteArray(alias && *alias ? alias : field));
            c.type = d->outMeta->getType(&st, i) & ~1u;
            c.scale = d->outMeta->getScale(&st, i);
            c.length = d->outMeta->getLength(&st, i);
            c.offset = d->outMeta->getOffset(&st, i);
            c.nullOffset = d->outMeta->getNullOffset(&st, i);
            c.subType = d->outMeta->getSubType(&st, i);
            const QString key = c.name.toUpper();
            if (!d->colIndex.contains(key))
                d->colIndex.insert(key, int(i));
        }
        d->outBuf.assign(d->outMeta->getMessageLength(&st), 0);
    });
}

const QString &Query::sql() const
{
    return d->sql;
}

int Query::parameterCount() const
{
    if (!d->inMeta)
        return 0;
    Status st;
    return guarded([&] { return int(d->inMeta->getCount(&st)); });
}

bool Query::isSelect() const
{
    return d->stmtType == isc_info_sql_stmt_select || d->stmtType == isc_info_sql_stmt_select_for_upd;
}

void Query::exec(const QVariantList &params)
{
    if (!d->stmt)
        throw DbError(QStringLiteral("Comando não preparado."));
    d->releaseCursor(true);
    d->returning = false;
    d->affected = 0;
    ConnectionPrivate *cp = d->cp();
    cp->requireOpen();
    ITransaction *tra = cp->tra;
    // a SELECT outside the explicit transaction reads in the snapshot
    if (!tra && cp->snapshot && isSelect())
        tra = cp->snapshot;
    const bool own = (tra == nullptr);
    if (own)
        tra = cp->startTra();
    IMessageMetadata *meta = nullptr;
    std::vector<unsigned char> inBuf;
    try {
        serverCall(cp, [&] {
            Status st;
            d->buildInput(params, tra, meta, inBuf);
            if (isSelect()) {
                d->rs = d->stmt->openCursor(&st, tra, meta, meta ? inBuf.data() : nullptr, d->outMeta, 0);
                d->cursorTra = tra;
                if (own)
                    d->ownTra = tra;
            } else {
                const bool hasOut = !d->cols.empty();
                d->stmt->execute(&st, tra, meta, meta ? inBuf.data() : nullptr, hasOut ? d->outMeta : nullptr,
                                 hasOut ? d->outBuf.data() : nullptr);
                d->affected = qint64(d->stmt->getAffectedRecords(&st));
                if (hasOut) {
                    d->returning = true;
                    d->onRow = true;
                    d->cursorTra = tra;
                }
                if (own) {
                    // blobs of a RETURNING row must be read before the commit
                    tra->commit(&st);
                    d->cursorTra = nullptr;
                }
            }
        });
    } catch (...) {
        if (meta)
            meta->release();
        if (own && !d->ownTra) {
            CheckStatusWrapper cs(master()->getStatus());
            tra->rollback(&cs);
            cs.dispose();
        } else if (own) {
            d->releaseCursor(false);
        }
        d->onRow = false;
        d->returning = false;
        throw;
    }
    if (meta)
        meta->release();
}

bool Query::next()
{
    if (!d->rs) {
        d->onRow = false;
        return false;
    }
    const bool got = serverCall(d->cp(), [&] {
        Status st;
        return d->rs->fetchNext(&st, d->outBuf.data()) == IStatus::RESULT_OK;
    });
    d->onRow = got;
    if (!got)
        d->releaseCursor(true);
    return got;
}

void Query::close()
{
    d->releaseCursor(true);
    d->returning = false;
}

bool Query::isActive() const
{
    return d->rs != nullptr;
}

int Query::columnCount() const
{
    return int(d->cols.size());
}

QString Query::columnName(int index) const
{
    if (index < 0 || index >= int(d->cols.size()))
        return {};
    return d->cols[size_t(index)].name;
}

int Query::columnIndex(const QString &name) const
{
    return d->colIndex.value(name.toUpper(), -1);
}

bool Query::isNull(int index) const
{
    return d->nullAt(d->col(index));
}

bool Query::isNull(const QString &name) const
{
    return isNull(d->indexOf(name));
}

namespace {

// Scales finer than Money's four decimals (rates, quantities) are read as double.
double scaled(qint64 v, int scale)
{
    static const double pow10[] = {1,    1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                   1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    const int s = -scale;
    if (s > 0 && s <= 18)
        return double(v) / pow10[s];
    double r = double(v);
    for (int i = 0; i < s; ++i)
        r /= 10;
    for (int i = 0; i > s; --i)
        r *= 10;
    return r;
}

bool isIntegerColumn(const Column &c)
{
    return c.type == SQL_SHORT || c.type == SQL_LONG || c.type == SQL_INT64;
}

// The stored integer of a SMALLINT/INTEGER/BIGINT or NUMERIC/DECIMAL column.
qint64 integerAt(const Column &c, const unsigned char *p)
{
    if (c.type == SQL_SHORT) {
        short s;
        std::memcpy(&s, p, sizeof s);
        return s;
    }
    if (c.type == SQL_LONG) {
        ISC_LONG l;
        std::memcpy(&l, p, sizeof l);
        return l;
    }
    qint64 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

QVariant Query::value(int index) const
{
    const Column &c = d->col(index);
    const unsigned char *p = d->outBuf.data() + c.offset;
    const bool null = d->nullAt(c);
    switch (c.type) {
    case SQL_TEXT: {
        if (null)
            return QVariant(QMetaType::fromType<QString>());
        return fromCp1252(reinterpret_cast<const char *>(p), c.length);
    }
    case SQL_VARYING: {
        if (null)
            return QVariant(QMetaType::fromType<QString>());
        unsigned short len;
        std::memcpy(&len, p, sizeof len);
        return fromCp1252(reinterpret_cast<const char *>(p + sizeof len), len);
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        const qint64 v = null ? 0 : integerAt(c, p);
        if (c.scale < 0 && -c.scale <= Money::Decimals) {
            if (null)
                return QVariant(QMetaType::fromType<Money>());
            bool ok = false;
            const Money m = Money::fromScaled(v, -c.scale, &ok);
            if (ok)
                return QVariant::fromValue(m);
            return QVariant(scaled(v, c.scale)); // beyond Money's range
        }
        if (c.scale < 0)
            return null ? QVariant(QMetaType::fromType<double>()) : QVariant(scaled(v, c.scale));
        if (c.type == SQL_INT64)
            return null ? QVariant(QMetaType::fromType<qint64>()) : QVariant(v);
        return null ? QVariant(QMetaType::fromType<int>()) : QVariant(int(v));
    }
    case SQL_FLOAT: {
        if (null)
            return QVariant(QMetaType::fromType<double>());
        float f;
        std::memcpy(&f, p, sizeof f);
        return double(f);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        if (null)
            return QVariant(QMetaType::fromType<double>());
        double f;
        std::memcpy(&f, p, sizeof f);
        return f;
    }
    case SQL_TYPE_DATE: {
        if (null)
            return QVariant(QMetaType::fromType<QDate>());
        ISC_DATE x;
        std::memcpy(&x, p, sizeof x);
        return decodeDate(x);
    }
    case SQL_TYPE_TIME: {
        if (null)
            return QVariant(QMetaType::fromType<QTime>());
        ISC_TIME x;
        std::memcpy(&x, p, sizeof x);
        return decodeTime(x);
    }
    case SQL_TIMESTAMP: {
        if (null)
            return QVariant(QMetaType::fromType<QDateTime>());
        ISC_TIMESTAMP x;
        std::memcpy(&x, p, sizeof x);
        return QDateTime(decodeDate(x.timestamp_date), decodeTime(x.timestamp_time));
    }
    case SQL_BOOLEAN:
        if (null)
            return QVariant(QMetaType::fromType<bool>());
        return *p != 0;
    case SQL_BLOB: {
        if (null)
            return c.subType == 1 ? QVariant(QMetaType::fromType<QString>())
                                  : QVariant(QMetaType::fromType<QByteArray>());
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        if (!d->cursorTra)
            throw DbError(QStringLiteral("Blob lido fora da transação"));
        if (c.subType == 1)
            return d->blobText(id);
        return d->blobBytes(id);
    }
    case SQL_NULL:
        return {};
    }
    throw DbError(QStringLiteral("Tipo de campo não suportado: %1").arg(c.type));
}

QVariant Query::value(const QString &name) const
{
    return value(d->indexOf(name));
}

QString Query::string(int index) const
{
    // Text columns straight from the row (the common case, read for every
    // cell of a list), without a QVariant between.
    const Column &c = d->col(index);
    if (c.type == SQL_TEXT || c.type == SQL_VARYING) {
        if (d->nullAt(c))
            return {};
        const auto *p = reinterpret_cast<const char *>(d->outBuf.data() + c.offset);
        if (c.type == SQL_TEXT)
            return fromCp1252(p, c.length);
        unsigned short len;
        std::memcpy(&len, p, sizeof len);
        return fromCp1252(p + sizeof len, len);
    }
    const QVariant v = value(index);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toPlainString(u'.');
    return v.toString();
}

QString Query::string(const QString &name) const
{
    return string(d->indexOf(name));
}

qint64 Query::integer(int index) const
{
    const QVariant v = value(index);
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().toLongLong();
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().rounded(0).ticks() / Money::Scale;
    return v.toLongLong();
}

qint64 Query::integer(const QString &name) const
{
    return integer(d->indexOf(name));
}

double Query::number(int index) const
{
    const QVariant v = value(index);
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().toDouble();
    // An amount leaves as a double only here, because the caller asked for one.
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toDouble();
    return v.toDouble();
}

double Query::number(const QString &name) const
{
    return number(d->indexOf(name));
}

Money Query::money(int index) const
{
    const Column &c = d->col(index);
    if (d->nullAt(c))
        return {};
    if (isIntegerColumn(c)) {
        const qint64 v = integerAt(c, d->outBuf.data() + c.offset);
        bool ok = false;
        const Money m = Money::fromScaled(v, c.scale < 0 ? -c.scale : 0, &ok);
        if (!ok)
            throw DbError(QStringLiteral("Valor fora da faixa de um montante: coluna %1").arg(c.name));
        return m;
    }
    if (c.type == SQL_DOUBLE || c.type == SQL_D_FLOAT) {
        double f;
        std::memcpy(&f, d->outBuf.data() + c.offset, sizeof f);
        bool ok = false;
        const Money m = Money::fromDouble(f, &ok);
        if (!ok)
            throw DbError(QStringLiteral("Valor fora da faixa de um montante: coluna %1").arg(c.name));
        return m;
    }
    const QVariant v = value(index);
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        bool ok = false;
        const Money m = Money::fromDouble(v.toDouble(), &ok);
        if (!ok)
            throw DbError(QStringLiteral("Valor fora da faixa de um montante: coluna %1").arg(c.name));
        return m;
    }
    return Money::fromVariant(v);
}

Money Query::money(const QString &name) const
{
    return money(d->indexOf(name));
}

QDate Query::date(int index) const
{
    const QVariant v = value(index);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

QDate Query::date(const QString &name) const
{
    return date(d->indexOf(name));
}

qint64 Query::rowsAffected() const
{
    return d->affected;
}

bool Query::hasReturning() const
{
    return d->returning;
}

void prepareCounted(Query &query, const QString &sql, QStringList *names)
{
    const QString head = QStringLiteral("SELECT COUNTED.*, COUNT(*) OVER () AS COUNTED_ROWS FROM (");
    // The statement's own column names serve the derived table, which is
    // prepared at once; names that repeat, or columns without one, it
    // refuses: the columns are then named in its column list.
    try {
        query.prepare(head + sql + QStringLiteral("\n) COUNTED"));
        if (names)
            for (int i = 0; i + 1 < query.columnCount(); ++i)
                names->append(query.columnName(i));
        return;
    } catch (const DbError &e) {
        // only the derived table's column names are at fault here (a
        // statement that fails of its own fails again below)
        if (e.sqlCode() != -104)
            throw;
    }
    query.prepare(sql);
    const int columns = query.columnCount();
    QString list;
    for (int i = 0; i < columns; ++i) {
        if (names)
            names->append(query.columnName(i));
        list += (i ? QStringLiteral(", C") : QStringLiteral("C")) + QString::number(i + 1);
    }
    query.prepare(head + sql + QStringLiteral("\n) COUNTED (") + list + QLatin1Char(')'));
}

qint64 countedRows(const Query &query)
{
    return query.integer(query.columnCount() - 1);
}

} // namespace divuv::db
