#include "runattachment.h"

#include "apperror.h"
#include "dm.h"
#include "trataerros.h"

#include <condition_variable>
#include <exception>
#include <thread>

namespace divuv {

// An attach under way on a thread of its own. The run waits for it, unless a
// cancel comes first: the attachment is then not handed over, and the thread
// closes it itself.
struct RunAttachment::Opening {
    std::mutex mutex;
    std::condition_variable changed;
    bool over = false; // the attach ended
    bool cancelled = false; // nobody waits for the attach any more
    std::unique_ptr<db::Connection> connection; // handed over
    std::exception_ptr failure;
};

namespace {

// The threads of the attaches under way. The program's end waits for them
// (each ends within the connection's bounds), so that none is still inside
// the client library as it goes.
class Attaches {
public:
    void started()
    {
        const std::lock_guard lock(m_mutex);
        ++m_running;
    }
    void ended()
    {
        const std::lock_guard lock(m_mutex);
        --m_running;
        m_ended.notify_all();
    }
    int running()
    {
        const std::lock_guard lock(m_mutex);
        return m_running;
    }
    void waitForAll()
    {
        std::unique_lock lock(m_mutex);
        m_ended.wait(lock, [this] { return m_running == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    int m_running = 0;
};

// Never destroyed: the program's end waits on it.
Attaches &attaches()
{
    static auto *all = new Attaches;
    return *all;
}

// Made at the first attach, after the client library was loaded, so
// destroyed at the program's end before it is unloaded.
struct WaitForAttachesAtExit {
    ~WaitForAttachesAtExit() { attaches().waitForAll(); }
};

// The attach of opening, on its own thread.
void attach(const std::shared_ptr<RunAttachment::Opening> &opening, const db::ConnectParams &params)
{
    auto connection = std::make_unique<db::Connection>();
    std::exception_ptr failure;
    try {
        connection->open(params);
    } catch (...) {
        failure = std::current_exception();
        // a connection that did not open is handed over as its failure
        // alone, never as a connection to use
        connection.reset();
    }
    {
        const std::lock_guard lock(opening->mutex);
        if (!opening->cancelled) {
            opening->connection = std::move(connection);
            opening->failure = failure;
        }
        opening->over = true;
        opening->changed.notify_all();
    }
    // an attachment nobody waits for any more
    if (connection) {
        try {
            connection->close();
        } catch (const db::DbError &) {
        }
        connection.reset();
    }
    attaches().ended();
}

void attachOnItsThread(const std::shared_ptr<RunAttachment::Opening> &opening, const db::ConnectParams &params)
{
    static const WaitForAttachesAtExit waitAtExit;
    attaches().started();
    std::thread(attach, opening, params).detach();
}

db::DbError cancelledWhileOpening()
{
    return db::DbError::cancelled(
        QStringLiteral("Operação cancelada enquanto a conexão com o banco de dados era aberta."));
}

} // namespace

int RunAttachment::attachesUnderWay()
{
    return attaches().running();
}

bool RunAttachment::prepare()
{
    {
        // a cancel that came as the last run ended is not this run's
        const std::lock_guard lock(m_mutex);
        m_cancelled = false;
    }
    try {
        conexaoDoAno();
        m_params = dm->Conexao.params;
        return true;
    } catch (const db::DbError &e) {
        TrataErroBanco(e.message());
    } catch (const std::exception &e) {
        reportError(e);
    }
    return false;
}

db::Connection &RunAttachment::connection()
{
    const auto opening = std::make_shared<Opening>();
    {
        const std::lock_guard lock(m_mutex);
        if (m_connection)
            return *m_connection;
        if (m_cancelled)
            throw cancelledWhileOpening();
        m_opening = opening;
    }
    attachOnItsThread(opening, m_params);
    std::unique_ptr<db::Connection> conn;
    std::exception_ptr failure;
    {
        std::unique_lock lock(opening->mutex);
        opening->changed.wait(lock, [&] { return opening->over || opening->cancelled; });
        conn = std::move(opening->connection);
        failure = opening->failure;
    }
    const std::lock_guard lock(m_mutex);
    m_opening.reset();
    if (!conn) {
        if (m_cancelled || !failure)
            throw cancelledWhileOpening();
        std::rethrow_exception(failure);
    }
    m_connection = std::move(conn);
    // a cancel that came as the attach ended stops the first statement
    if (m_cancelled)
        m_connection->cancelOrAbandon();
    return *m_connection;
}

void RunAttachment::cancel()
{
    const std::lock_guard lock(m_mutex);
    m_cancelled = true;
    if (m_connection) {
        m_connection->cancelOrAbandon();
    } else if (m_opening) {
        const std::lock_guard opening(m_opening->mutex);
        m_opening->cancelled = true;
        m_opening->changed.notify_all();
    }
}

std::function<db::Connection &()> runConnectionFor(std::function<db::Connection &()> &windowConnection,
                                                   std::unique_ptr<RunAttachment> &attachment)
{
    if (windowConnection)
        return windowConnection;
    windowConnection = conexaoDoAno;
    attachment = std::make_unique<RunAttachment>();
    return attachment->provider();
}

void RunAttachment::close()
{
    std::unique_ptr<db::Connection> conn;
    {
        const std::lock_guard lock(m_mutex);
        conn = std::move(m_connection);
        m_cancelled = false;
    }
    if (!conn)
        return;
    try {
        conn->close();
    } catch (const db::DbError &) {
        // the attachment goes away all the same
    }
}

} // namespace divuv
