#pragma once
// The year's database on an attachment of a run's own. A window whose run
// works on a thread of its own gives the run this attachment instead of the
// data module's connection: it is opened on the run's thread at first use and
// closed there when the run ends, so the other windows go on using the data
// module's connection meanwhile.

#include "database.h"

#include <functional>
#include <memory>
#include <mutex>

namespace divuv {

class RunAttachment {
public:
    // On the window's thread, before the run: where the year's database is
    // (the data module asks the user when it must). False, after the error's
    // box, when it cannot be known.
    bool prepare();
    // The run's connection (on the run's thread): opened at first use; an
    // attachment that cannot be opened throws what the attempt said (the
    // server did not answer, refused, did not take the login...). The
    // attach runs on a thread of its own, which a cancel leaves behind: a
    // cancel while it is under way ends this call at once with a DbError
    // whose isCancelled() is true, and that thread closes the attachment it
    // gets, if any, when the attach ends (within the connection's bound).
    db::Connection &connection();
    // Closes the attachment, if it was opened (on the run's thread).
    void close();
    // "Cancelar" (any thread): stops the running statement, or the opening
    // of the attachment; a server that cannot stop the statement loses the
    // attachment after a few seconds (cancelOrAbandon).
    void cancel();
    // The attaches still under way, a cancel's left-behind ones included
    // (each ends within the connection's bound, and closes what it got).
    static int attachesUnderWay();
    // The run's way to its connection.
    std::function<db::Connection &()> provider()
    {
        return [this]() -> db::Connection & { return connection(); };
    }

    struct Opening;

private:
    db::ConnectParams m_params;
    std::mutex m_mutex; // the members below, between the run and a cancel
    std::unique_ptr<db::Connection> m_connection;
    std::shared_ptr<Opening> m_opening; // while the attach is under way
    bool m_cancelled = false;
};

// The connections of a window whose run works on a thread of its own: a
// connection given (a test's) serves both; none given, the window takes the
// data module's and the run an attachment of its own, made here.
std::function<db::Connection &()> runConnectionFor(std::function<db::Connection &()> &windowConnection,
                                                   std::unique_ptr<RunAttachment> &attachment);

// Runs work (on the run's thread) and closes the attachment however it ends.
template <typename F> void withRunAttachment(RunAttachment *attachment, F &&work)
{
    struct Close {
        RunAttachment *a;
        ~Close()
        {
            if (a)
                a->close();
        }
    } close{attachment};
    work();
}

} // namespace divuv
