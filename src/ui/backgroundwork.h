#pragma once
// Long work off the window's thread. A monthly run, the COP file, an annex
// or a workbook may spend minutes inside one query; done on the window's
// thread they freeze it and a Cancel click waits for the query. Here the work
// runs on a thread of its own while the window's events go on; the work
// speaks to the window only through the two calls below.

#include "boundsql.h"

#include <QObject>
#include <QSet>

#include <functional>

class QApplication;
class QWidget;

namespace divuv {

class DataSet;
namespace db {
class Connection;
}

// True on the thread that owns the windows.
bool isWindowThread();

// Runs work on a thread of its own and keeps the window's events going until
// it ends, then returns (the window stays painted, its Cancel button is
// heard). An exception thrown by the work is thrown again here. Called off
// the window's thread, or with no application, the work simply runs.
void runInBackground(const std::function<void()> &work);

// From the work's thread: runs f on the window's thread and waits for it (a
// box the user must close before the work goes on). On the window's thread f
// runs at once. An exception thrown by f is thrown again to the caller.
void onWindowThread(const std::function<void()> &f);

// While it lives (work running on a thread of its own), the windows that were
// open when it was made keep painting but lose the user's clicks and keys
// (dropped, not kept for later); windows opened meanwhile (a box the work
// asks) take them as usual. The wait cursor shows meanwhile.
class InputHold : public QObject {
public:
    InputHold();
    ~InputHold() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QApplication *m_app = nullptr;
    QSet<QWidget *> m_held;
};

// A search: sql run on connection off the window's thread, the windows
// painting and holding the user's input meanwhile (InputHold), then its rows
// shown in ds (closed first) on the window's thread, where its grids are. A
// long search leaves the windows painted; its error is thrown here.
// connection must be open (the data module's opens on the window's thread,
// with its boxes, before this is called).
void openInBackground(DataSet &ds, db::Connection &connection, const BoundSql &sql);

// Runs f on context's thread later, in order with the other posts, without
// waiting (progress). Dropped when context is gone by then.
void postToWindowThread(QObject *context, std::function<void()> f);

} // namespace divuv
