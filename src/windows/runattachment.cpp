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
    if (!m_connection) {
        auto conn = std::make_unique<db::Connection>();
        conn->open(m_params);
        m_connection = std::move(conn);
    }
    return *m_connection;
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
    if (!m_connection)
        return;
    try {
        m_connection->close();
    } catch (const db::DbError &) {
        // the attachment goes away all the same
    }
    m_connection.reset();
}

} // namespace divuv
