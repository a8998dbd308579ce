// The first showing against a server that never answers: the connection is
// attempted off the window's thread, so the window's events go on (a timer
// keeps ticking) until the attempt ends at its bound with the message and
// why. (A process of its own: the failed start asks the program to end,
// which stops the event loops of the process.)
#include "dialogs.h"
#include "dm.h"
#include "paths.h"
#include "principal.h"
#include "productfixture.h"
#include "silentserver.h"

#include <QElapsedTimer>
#include <QMenuBar>
#include <QtTest>

#include <algorithm>

using namespace divuv;

class TstStartupWait : public QObject {
    Q_OBJECT

private slots:
    void silentServerKeepsTheWindowAlive()
    {
        test::SilentServer server(test::SilentServer::NeverAnswers);
        test::ProductFixture fx;
        const QString folder = QDir(fx.productDir()).absolutePath() + QLatin1Char('/');
        const QString address = QStringLiteral("127.0.0.1/%1").arg(server.port());
        fx.setIniValue(drux::Section, drux::Servidor, address);
        fx.setIniValue(drux::Section, drux::SO_Servidor, QStringLiteral("LINUX"));
        fx.setIniValue(drux::Section, drux::Caminho_Base_Dados, folder);
        fx.setIniValue(drux::Section, drux::Diretorio_Servidor, folder);

        RecordingDialogs rec;
        Tdm module;
        TFrmPrincipalQJ2012 w({QStringLiteral("zv")});
        // what the user sees a second into the attempt
        int ticks = 0;
        bool waitWindowShown = false, menusTakeCommands = true, windowEnabled = false;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&] {
            if (++ticks != 10)
                return;
            const QWidgetList windows = QApplication::topLevelWidgets();
            waitWindowShown = std::any_of(windows.cbegin(), windows.cend(), [](QWidget *x) {
                return x->objectName() == QLatin1String("frmAguardeVista") && x->isVisible();
            });
            menusTakeCommands = w.menuBar()->isEnabled();
            windowEnabled = w.isEnabled(); // the parent of the boxes the attempt may show
        });
        timer.start(100);
        QElapsedTimer t;
        t.start();
        QVERIFY(!w.firstShow());
        const qint64 elapsed = t.elapsed();
        QVERIFY2(elapsed < 12000, qPrintable(QString::number(elapsed)));
        // the connection's bound is 10 s: about 100 ticks
        QVERIFY2(ticks >= 50, qPrintable(QString::number(ticks)));
        QVERIFY(waitWindowShown);
        QVERIFY(!menusTakeCommands);
        QVERIFY(windowEnabled);
        QVERIFY(w.menuBar()->isEnabled());

        const QString expected = BaseNaoEncontrada + QLatin1Char('\r') +
            QStringLiteral("O servidor da base de dados 127.0.0.1 (porta %1) não respondeu em 10 segundos.")
                .arg(server.port());
        QVERIFY2(rec.texts().contains(expected), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(module.Conexao.connectAttempts(), 0);
    }
};

QTEST_MAIN(TstStartupWait)
#include "tst_startupwait.moc"
