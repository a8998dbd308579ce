// The bound of a connection attempt to a server: whatever the network does,
// the attempt ends within the connection's timeout with a message that names
// the server, and a server that answers is still reached. Once connected, a
// call that waits for a server at work goes on waiting, while one whose
// server goes silent is given up within the connection's bound, or when a
// cancel is not heard within its grace. A connection of the windows whose
// server was given up attaches again at its next use once the server answers,
// and says that it does not otherwise.
#include "database.h"
#include "dataconnection.h"
#include "paths.h"
#include "productfixture.h"
#include "silentserver.h"

#include <QElapsedTimer>
#include <QtTest>

#include <thread>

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
            server = std::make_unique<test::SilentServer>(kind.startsWith(QLatin1String("drops"))
                                                              ? test::SilentServer::DropsAttempts
                                                              : test::SilentServer::NeverAnswers,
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

    // A call waits on the tests' server through a loopback port that
    // forwards all, or goes silent before the call; the connection's bounds
    // are of one second (a check after a second of waiting, answered within
    // a second).
    void waitingCall_data()
    {
        QTest::addColumn<QString>("server"); // at work, silent, cancelled
        QTest::newRow("at work: the statement waits for another attachment's lock") << QStringLiteral("at work");
        QTest::newRow("silent: the network forwards nothing more") << QStringLiteral("silent");
        QTest::newRow("silent, and the call cancelled") << QStringLiteral("cancelled");
    }

    void waitingCall()
    {
        QFETCH(QString, server);
        const QString testServer = qEnvironmentVariable("DIVUV_TEST_SERVER");
        if (testServer.isEmpty())
            QSKIP("no test server (scripts/test.sh starts one and names it in DIVUV_TEST_SERVER)");
        test::SilentProxy network(testServer.section(QLatin1Char('/'), 1).toInt());
        QVERIFY(network.isListening());
        test::ProductFixture fixture;
        const QString file = QDir(fixture.databasePath()).absolutePath();
        ConnectParams direct = druxConnectParams(fixture.databasePath());
        direct.database = testServer + QLatin1Char(':') + file;
        ConnectParams p = direct;
        p.database = QStringLiteral("127.0.0.1/%1:%2").arg(network.port()).arg(file);
        p.connectTimeoutSeconds = 1;
        p.silenceSeconds = 1;

        // another attachment holds the row the call updates, for 4 seconds
        Connection holder;
        holder.open(direct);
        holder.startTransaction();
        holder.execute(QStringLiteral("UPDATE CADCLI SET CLNT1 = 'A'"));
        std::thread release([&holder] {
            std::this_thread::sleep_for(std::chrono::seconds(4));
            holder.commit();
        });
        Connection c;
        c.open(p);
        c.startTransaction();
        if (server != QLatin1String("at work"))
            network.setSilent(true);
        std::thread cancel;
        if (server == QLatin1String("cancelled"))
            cancel = std::thread([&c] { c.cancelOrAbandon(0); });
        QElapsedTimer t;
        t.start();
        QString failure;
        bool lost = false;
        bool cancelled = false;
        try {
            c.execute(QStringLiteral("UPDATE CADCLI SET CLNT1 = 'B'"));
        } catch (const DbError &e) {
            failure = e.message();
            lost = e.isConnectionLost();
            cancelled = e.isCancelled();
        }
        const qint64 waited = t.elapsed();
        if (cancel.joinable())
            cancel.join();
        release.join();

        if (server == QLatin1String("at work")) {
            // through several checks the server answered, until the lock went
            QVERIFY2(waited >= 3500, qPrintable(QString::number(waited)));
            QVERIFY2(!lost && !cancelled, qPrintable(failure));
            c.rollback();
            return;
        }
        // given up within the bound (2 seconds), and a margin for a busy
        // machine under AddressSanitizer
        QVERIFY2(waited < 2000 + 10000, qPrintable(QString::number(waited)));
        QCOMPARE(lost, server == QLatin1String("silent"));
        QCOMPARE(cancelled, server == QLatin1String("cancelled"));
        const QString said = server == QLatin1String("silent")
            ? QStringLiteral("O servidor da base de dados 127.0.0.1 (porta %1) não respondeu por ")
            : QStringLiteral("Operação cancelada: o servidor da base de dados 127.0.0.1 (porta %1) "
                             "não interrompeu o comando em ");
        QVERIFY2(failure.startsWith(said.arg(network.port())), qPrintable(failure));
        // the attachment is gone: every call says so at once, and it closes
        try {
            c.scalar(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
            QFAIL("a call went through a dropped attachment");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), failure);
        }
        c.close();
        QVERIFY(!c.isOpen());
    }

    // The windows' connection on the tests' server through a loopback port
    // that goes silent in a call, which the connection gives up (its bounds
    // are of one second); then the network forwards again, or not yet.
    void afterTheServerWasGivenUp_data()
    {
        QTest::addColumn<bool>("inTransaction"); // the call given up ran in an explicit transaction
        QTest::addColumn<bool>("answersAgain"); // the network forwards before the next use
        QTest::addColumn<QString>("nextUse"); // what the next use says ("%port": the proxy's); empty: it works
        QTest::newRow("the server answers again: attached again") << false << true << QString();
        QTest::newRow("the server still silent: said as such, attached once it answers")
            << false << false
            << QStringLiteral("O servidor da base de dados 127.0.0.1 (porta %port) não respondeu "
                              "em 1 segundo.");
        QTest::newRow("a transaction was open: its loss said, its statement not run again")
            << true << true
            << QStringLiteral(
                   "A conexão com o banco de dados foi perdida no meio de uma transação: o que ela havia feito "
                   "não foi gravado. Repita a operação.");
    }

    void afterTheServerWasGivenUp()
    {
        QFETCH(bool, inTransaction);
        QFETCH(bool, answersAgain);
        QFETCH(QString, nextUse);
        const QString testServer = qEnvironmentVariable("DIVUV_TEST_SERVER");
        if (testServer.isEmpty())
            QSKIP("no test server (scripts/test.sh starts one and names it in DIVUV_TEST_SERVER)");
        test::SilentProxy network(testServer.section(QLatin1Char('/'), 1).toInt());
        QVERIFY(network.isListening());
        test::ProductFixture fixture;
        const QString file = QDir(fixture.databasePath()).absolutePath();
        DataConnection conn(QStringLiteral("Conexao"));
        int checks = 0;
        conn.beforeConnect = [&](DataConnection &c) {
            ++checks;
            c.params = druxConnectParams(fixture.databasePath());
            c.params.database = QStringLiteral("127.0.0.1/%1:%2").arg(network.port()).arg(file);
            c.params.connectTimeoutSeconds = 1;
            c.params.silenceSeconds = 1;
        };
        const QString select = QStringLiteral("SELECT CLNT1 FROM CADCLI");
        const QString before = conn.db().scalar(select).toString();
        db::Connection *const shared = &conn.db();

        if (inTransaction) {
            conn.startTransaction();
            conn.db().execute(QStringLiteral("UPDATE CADCLI SET CLNT1 = 'PERDIDO'"));
        }
        network.setSilent(true);
        try {
            conn.db().scalar(select);
            QFAIL("a silent server answered");
        } catch (const db::DbError &e) {
            QVERIFY2(e.isConnectionLost(), qPrintable(e.message()));
        }
        QVERIFY(!conn.isOpen());
        network.setSilent(!answersAgain);

        QElapsedTimer t;
        t.start();
        QString said;
        try {
            conn.db().scalar(select);
        } catch (const db::DbError &e) {
            said = e.message();
        }
        QCOMPARE(said, QString(nextUse).replace(QLatin1String("%port"), QString::number(network.port())));
        QVERIFY2(t.elapsed() < 1000 + 5000, qPrintable(QString::number(t.elapsed())));
        // the next use after that works, on the same connection, checked once
        network.setSilent(false);
        QCOMPARE(conn.db().scalar(select).toString(), before);
        QCOMPARE(&conn.db(), shared);
        QVERIFY(!conn.inTransaction());
        QCOMPARE(checks, 1);
        conn.close();
    }
};

QTEST_MAIN(TstConnectTimeout)
#include "tst_connecttimeout.moc"
