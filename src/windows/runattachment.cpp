#include "runattachment.h"

#include "apperror.h"
#include "dm.h"
#include "trataerros.h"

namespace divuv {

bool RunAttachment::prepare()
{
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
    {
        const std::lock_guard lock(m_mutex);
        if (m_connection)
            return *m_connection;
    }
    auto conn = std::make_unique<db::Connection>();
    conn->open(m_params);
    const std::lock_guard lock(m_mutex);
    m_connection = std::move(conn);
    // a cancel that came while the attachment was being opened stops its
    // first statement
    if (m_cancelled)
        m_connection->cancelOrAbandon();
    return *m_connection;
}

void RunAttachment::cancel()
{
    const std::lock_guard lock(m_mutex);
    m_cancelled = true;
    if (m_connection)
        m_connection->cancelOrAbandon();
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
