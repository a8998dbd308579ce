#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("DIV-UV"));
    QLabel w(QStringLiteral("DIV-UV"));
    w.show();
    return app.exec();
}
