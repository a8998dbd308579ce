#include "appexit.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace divuv {
namespace {

bool g_requested = false;
bool g_armed = false;
int g_code = 0;

// Runs from the event loop: ends it, or waits for a loop to run (a request
// made before the main loop started is carried out once it runs).
void carryOut()
{
    g_armed = false;
    QCoreApplication *app = QCoreApplication::instance();
    if (!g_requested || !app)
        return;
    if (QThread::currentThread()->loopLevel() == 0) {
        g_armed = true;
        QTimer::singleShot(20, app, carryOut);
        return;
    }
    QCoreApplication::exit(g_code);
}

} // namespace

void requestApplicationExit(int exitCode)
{
    g_requested = true;
    g_code = exitCode;
    QCoreApplication *app = QCoreApplication::instance();
    if (app && !g_armed) {
        g_armed = true;
        QTimer::singleShot(0, app, carryOut);
    }
}

bool applicationExitRequested()
{
    return g_requested;
}

void clearApplicationExitRequest()
{
    g_requested = false;
    g_code = 0;
}

} // namespace divuv
