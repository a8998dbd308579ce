// Program start: the data module, then the main window, then the message loop.
#include "apperror.h"
#include "appexit.h"
#include "dm.h"
#include "focuscolor.h"
#include "principal.h"
#include "startup.h"
#include "uimg.h"

#include <QApplication>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[0], &c, 1);
}

// An error that escapes a window's handler is shown to the user instead of
// ending the program (the database layer and the path resolver throw).
class Application : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            divuv::reportError(e);
        }
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("DIV-UV"));
    QApplication::setApplicationDisplayName(QStringLiteral("DIV-UV"));

    const QStringList args = app.arguments().mid(1);
    // The launch guard comes before any window and any database work.
    if (!divuv::launchTokenAccepted(args)) {
        divuv::showLaunchRefused();
        return 1;
    }

    // Ctrl+C or a termination request end the program the ordinary way, so
    // the connections are closed as on "Sair".
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
        auto *notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
            char c;
            if (::read(g_signalPipe[1], &c, 1) > 0)
                QCoreApplication::quit();
        });
        divuv::db::setTerminationSignalHandler(onTerminationSignal);
    }

    divuv::Tdm dataModule;
    divuv::TDMImg images;
    divuv::FocusColor focusColor;
    app.installEventFilter(&focusColor);
    divuv::TFrmPrincipalQJ2012 w(args);
    w.showMaximized();
    if (divuv::applicationExitRequested())
        return 1;
    return app.exec();
}
