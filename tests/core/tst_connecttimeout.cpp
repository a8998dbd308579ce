// The bound of a connection attempt to a server: whatever the network does,
// the attempt ends within the connection's timeout with a message that names
// the server, and a server that answers is still reached.
#include "database.h"
#include "paths.h"
#include "productfixture.h"
#include "silentserver.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace divuv;
using namespace divuv::db;

class TstConnectTimeout : public QObject {
    Q_OBJECT

private slots:
    // Each way a server can fail to answer. "%port" in the texts stands for
    // the port of the row's listener.
    void unansweredServers_data()
    {
        QTest::addColumn<QString>("kind"); // drops, mute, closed, none
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("timedOut"); // DbError::isTimedOut()
        QTest::addColumn<QStringList>("texts");
        const QStringList noAnswer{QStringLiteral("não respondeu em 2 segundos"), QStringLiteral("(porta %port)")};
        QTest::newRow("connection attempts dropped") << QStringLiteral("drops") << QStringLiteral("127.0.0.1") << true
                                                     << (noAnswer + QStringList{QStringLiteral("127.0.0.1")});
        QTest::newRow("accepted, never answered") << QStringLiteral("mute") << QStringLiteral("127.0.0.1") << true
                                                  << (noAnswer + QStringList{QStringLiteral("127.0.0.1")});
        QTest::newRow("named server, never answered") << QStringLiteral("mute") << QStringLiteral("localhost") << true
                                                      << (noAnswer + QStringList{QStringLiteral("localhost")});
        QTest::newRow("IPv6 address, attempts dropped") << QStringLiteral("drops6") << QStringLiteral("[::1]") << true
                                                        << (noAnswer + QStringList{QStringLiteral("::1")});
        // the client's own refusal, at once
        QTest::newRow("closed port") << QStringLiteral("closed") << QStringLiteral("127.0.0.1") << false
                                     << QStringList{QStringLiteral("127.0.0.1")};
        QTest::newRow("unknown name") << QStringLiteral("none") << QStringLiteral("divuv-no-such-host.invalid") << false
                                      << QStringList{QStringLiteral("divuv-no-such-host.invalid não foi encontrado")};
    }

    void unansweredServers()
    {
        QFETCH(QString, kind);
        QFETCH(QString, host);
        QFETCH(bool, timedOut);
        QFETCH(QStringList, texts);
        std::unique_ptr<test::SilentServer> server;
        int port = 3050;
        if (kind == QLatin1String("closed")) {
            port = test::SilentServer::closedPort();
        } else if (kind != QLatin1String("none")) {
            server = std::make_unique<test::SilentServer>(
                kind.startsWith(QLatin1String("drops")) ? test::SilentServer::DropsAttempts : test::SilentServer::NeverAnswers,
                kind.endsWith(QLatin1Char('6')));
            if (!server->isListening())
                QSKIP("no such loopback address here");
            port = server->port();
        }

        ConnectParams p;
        p.database = QStringLiteral("%1/%2:/srv/DRUX_8/ARQ2012/DRUX2012.FDB").arg(host).arg(port);
        p.connectTimeoutSeconds = 2;
        Connection c;
        QElapsedTimer t;
        t.start();
        try {
            c.open(p);
            QFAIL("opened");
        } catch (const DbError &e) {
            for (QString text : std::as_const(texts)) {
                text.replace(QLatin1String("%port"), QString::number(port));
                QVERIFY2(e.message().contains(text), qPrintable(e.message()));
            }
            QCOMPARE(e.isTimedOut(), timedOut);
        }
        QVERIFY2(t.elapsed() < 4000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(!c.isOpen());
    }

    // A server that answers is reached by its address and by its name (the
    // name has an IPv6 address too, where nothing listens).
    void answeringServer_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("address") << QStringLiteral("127.0.0.1");
        QTest::newRow("name") << QStringLiteral("localhost");
    }

    void answeringServer()
    {
        QFETCH(QString, host);
        const QString server = qEnvironmentVariable("DIVUV_TEST_SERVER");
        if (server.isEmpty())
            QSKIP("no test server (scripts/test.sh starts one and names it in DIVUV_TEST_SERVER)");
        const QString port = server.section(QLatin1Char('/'), 1);
        test::ProductFixture fixture;
        ConnectParams p = druxConnectParams(fixture.databasePath());
        p.database = QStringLiteral("%1/%2:%3").arg(host, port, QDir(fixture.databasePath()).absolutePath());
        p.connectTimeoutSeconds = 2;
        Connection c;
        c.open(p);
        QCOMPARE(c.scalar(QStringLiteral("SELECT MEXER FROM CADCLI")).toInt(), 2012);
    }
};

QTEST_MAIN(TstConnectTimeout)
#include "tst_connecttimeout.moc"
