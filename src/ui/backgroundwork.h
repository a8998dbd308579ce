#pragma once
// Long work off the window's thread. A monthly run, the COP file, an annex
// or a workbook may spend minutes inside one query; done on the window's
// thread they freeze it and a Cancel click waits for the query. Here the work
// runs on a thread of its own while the window's events go on; the work
// speaks to the window only through the two calls below.

#include <QObject>

#include <functional>

namespace divuv {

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

// Runs f on context's thread later, in order with the other posts, without
// waiting (progress). Dropped when context is gone by then.
void postToWindowThread(QObject *context, std::function<void()> f);

} // namespace divuv
