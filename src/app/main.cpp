// Program start: the data module, then the main window, then the message loop.
#include "apperror.h"
#include "appexit.h"
#include "dm.h"
#include "focuscolor.h"
#include "principal.h"
#include "qtdialogs.h"
#include "startup.h"
#include "translations.h"
#include "uimg.h"
#include "windowfit.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// Ctrl+C and termination requests are blocked in every thread (the database
// client's threads are created with this mask) and read from a descriptor by
// the event loop, so no thread is interrupted in the middle of its work and
// the program ends the ordinary way, closing its connections as on "Sair".
int blockTerminationSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    return signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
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
    const int signalFd = blockTerminationSignals(); // before any thread starts
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("DIV-UV"));
    QApplication::setApplicationDisplayName(divuv::applicationTitle()); // written after the windows' titles
    divuv::installQtTranslations(app); // before any window: the standard dialogs in Portuguese
    QApplication::setWindowIcon(divuv::programIcon()); // every window, the child windows too

    divuv::QtDialogs dialogs; // the boxes of the windows
    divuv::Dialogs::install(&dialogs);

    const QStringList args = app.arguments().mid(1);
    // The launch guard comes before any window and any database work.
    if (!divuv::launchTokenAccepted(args)) {
        divuv::showLaunchRefused();
        return 1;
    }

    if (signalFd >= 0) {
        auto *notifier = new QSocketNotifier(signalFd, QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [signalFd] {
            signalfd_siginfo info;
            if (::read(signalFd, &info, sizeof info) == sizeof info)
                QCoreApplication::quit();
        });
    }

    divuv::Tdm dataModule;
    divuv::TDMImg images;
    divuv::FocusColor focusColor;
    app.installEventFilter(&focusColor);
    divuv::WindowFit windowFit; // grids fitted, dialogs as wide as their titles
    app.installEventFilter(&windowFit);
    divuv::TFrmPrincipalQJ2012 w(args);
    w.showMaximized();
    if (divuv::applicationExitRequested())
        return 1;
    return app.exec();
}
