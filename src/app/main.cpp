// Program start: the data module, then the main window, then the message loop.
#include "appexit.h"
#include "dm.h"
#include "principal.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("DIV-UV"));
    QApplication::setApplicationDisplayName(QStringLiteral("DIV-UV"));

    const QStringList args = app.arguments().mid(1);
    // The launch guard comes before any window and any database work.
    if (!divuv::launchTokenAccepted(args)) {
        divuv::showLaunchRefused();
        return 1;
    }

    divuv::Tdm dataModule;
    divuv::TFrmPrincipalQJ2012 w(args);
    w.showMaximized();
    if (divuv::applicationExitRequested())
        return 1;
    return app.exec();
}
