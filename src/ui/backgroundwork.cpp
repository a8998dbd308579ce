#include "backgroundwork.h"

#include "database.h"
#include "dataset.h"
#include "ownerthread.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QWidget>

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

InputHold::InputHold()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    m_app = app;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            m_held.insert(w);
    m_app->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

InputHold::~InputHold()
{
    if (!m_app)
        return;
    QApplication::restoreOverrideCursor();
    m_app->removeEventFilter(this);
}

namespace {

bool isUserInput(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    case QEvent::Close:
        // The close box; the program's own close() goes through.
        return event->spontaneous();
    default:
        return false;
    }
}

} // namespace

bool InputHold::eventFilter(QObject *watched, QEvent *event)
{
    if (!isUserInput(event))
        return false;
    // The widget the event is for; a shortcut or an action belongs to the
    // widget it was made on.
    QObject *o = watched;
    while (o && !o->isWidgetType())
        o = o->parent();
    if (!o)
        return false;
    return m_held.contains(static_cast<QWidget *>(o)->window());
}

void openInBackground(DataSet &ds, db::Connection &connection, const BoundSql &sql)
{
    ds.close();
    // Read into a data set no grid shows, with ds's own field definitions.
    DataSet rows(ds.name());
    if (!ds.fieldDefs().isEmpty())
        rows.setFieldDefs(ds.fieldDefs());
    const auto read = [&] {
        db::Query q(connection, sql.sql);
        q.exec(sql.values);
        rows.open(q);
        q.close();
    };
    if (isWindowThread()) {
        InputHold hold;
        runInBackground(read);
    } else {
        read();
    }
    ds.takeRowsFrom(rows);
}

void postToWindowThread(QObject *context, std::function<void()> f)
{
    QMetaObject::invokeMethod(context, std::move(f), Qt::QueuedConnection);
}

} // namespace divuv
