#pragma once
// A list that a window shows is changed only on the window's thread. A run
// working on a thread of its own hands each change over to that thread and
// waits for it, so the view never sees a list in the middle of a change.

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <exception>
#include <optional>
#include <type_traits>

namespace divuv {

// Runs f on the thread owner lives on and returns its result; at once when
// called there. An exception thrown by f is thrown again to the caller. The
// owner's thread must keep its events going meanwhile (a window's thread
// does; see runInBackground()).
template <typename F> auto onOwnerThread(QObject *owner, F &&f) -> decltype(f())
{
    using Result = decltype(f());
    if (QThread::currentThread() == owner->thread())
        return f();
    std::exception_ptr failure;
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(
            owner,
            [&] {
                try {
                    f();
                } catch (...) {
                    failure = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (failure)
            std::rethrow_exception(failure);
    } else {
        std::optional<Result> result;
        QMetaObject::invokeMethod(
            owner,
            [&] {
                try {
                    result.emplace(f());
                } catch (...) {
                    failure = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (failure)
            std::rethrow_exception(failure);
        return std::move(*result);
    }
}

} // namespace divuv
