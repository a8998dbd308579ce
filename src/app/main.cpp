// Program start: the data module, then the main window, then the message loop.
#include "apperror.h"
#include "appexit.h"
#include "dm.h"
#include "focuscolor.h"
#include "principal.h"
#include "startup.h"
#include "uimg.h"

#include <QApplication>

namespace {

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
