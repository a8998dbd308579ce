#include "backgroundwork.h"

#include "ownerthread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <exception>
#include <memory>

namespace divuv {

bool isWindowThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

void runInBackground(const std::function<void()> &work)
{
    if (!isWindowThread()) {
        work();
        return;
    }
    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec();
    // The program asked to end (every event loop left at once) while the work
    // goes on: keep serving it, since it may be waiting for a box or a list
    // change on this thread; the program ends when the work has.
    while (!thread->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}

void onWindowThread(const std::function<void()> &f)
{
    if (!QCoreApplication::instance()) {
        f();
        return;
    }
    onOwnerThread(QCoreApplication::instance(), f);
}

void postToWindowThread(QObject *context, std::function<void()> f)
{
    QMetaObject::invokeMethod(context, std::move(f), Qt::QueuedConnection);
}

} // namespace divuv
