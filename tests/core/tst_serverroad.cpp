// The road the product really runs on: its main module and this module share
// the year's database through a Firebird server. Against a real server of the
// test's own (scripts/test.sh starts one on a private loopback port and names
// it in DIVUV_TEST_SERVER, "127.0.0.1/port"): the module's connection through
// "host/port:path" from "drux.ini", a monthly run while a second attachment
// writes to the same tables, and the error translation's deadlock and lock
// handling with attachments of the server.
//
// Without DIVUV_TEST_SERVER the tests are skipped.

#include "appexit.h"
#include "courtfilerun.h"
#include "database.h"
#include "dialogs.h"
#include "paths.h"
#include "productfixture.h"
#include "trataerros.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <thread>

using namespace divuv;

namespace {

QString testServer()
{
    return qEnvironmentVariable("DIVUV_TEST_SERVER");
}

// The fixture's product reached through the test server: "drux.ini" names the
// server, its operating system and the product folder as the server sees it
// (the same machine here).
void pointAtServer(test::ProductFixture &fixture)
{
    const QString folder = QDir(fixture.productDir()).absolutePath() + QLatin1Char('/');
    fixture.setIniValue(drux::Section, drux::Servidor, testServer());
    fixture.setIniValue(drux::Section, drux::SO_Servidor, QStringLiteral("LINUX"));
    fixture.setIniValue(drux::Section, drux::Caminho_Base_Dados, folder);
    fixture.setIniValue(drux::Section, drux::Diretorio_Servidor, folder);
}

db::ConnectParams yearDatabase()
{
    return druxConnectParams(RetornaDiretorio(QStringLiteral("B")) + QStringLiteral("DRUX2012.FDB"));
}

class Messages : public GeraArquivoObserver {
public:
    QStringList texts;
    void message(const RunMessage &m) override { texts << m.text; }
};

} // namespace

class TstServerRoad : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (testServer().isEmpty())
            QSKIP("no test server (scripts/test.sh starts one and names it in DIVUV_TEST_SERVER)");
    }
    void cleanup() { clearApplicationExitRequest(); }

    // "drux.ini" names the server: the database path of the year is
    // "host/port:path", the trial connection finds it, and the module's login
    // opens it; a wrong password is refused by the server.
    void moduleConnectsThroughTheServer()
    {
        test::ProductFixture fixture;
        pointAtServer(fixture);
        const db::ConnectParams p = yearDatabase();
        QVERIFY2(p.database.startsWith(testServer() + QLatin1Char(':')), qPrintable(p.database));
        QVERIFY(TestaBancoDados(QStringLiteral("DRUX2012.FDB"), QStringLiteral("D")));
        db::Connection c;
        c.open(p);
        QCOMPARE(c.scalar(QStringLiteral("SELECT MEXER FROM CADCLI")).toInt(), 2012);
        c.close();

        db::ConnectParams wrong = p;
        wrong.password = QStringLiteral("not-the-password");
        db::Connection refused;
        QVERIFY_THROWS_EXCEPTION(db::DbError, refused.open(wrong));
    }

    // The product's users keep writing while the month is generated: the
    // run's read-committed statements neither wait for an open transaction of
    // another attachment nor see its uncommitted rows, and the run completes.
    void runWhileAnotherAttachmentWrites()
    {
        test::ProductFixture fixture;
        pointAtServer(fixture);
        const db::ConnectParams p = yearDatabase();

        db::Connection writer;
        writer.open(p);
        writer.startTransaction();
        writer.execute(QStringLiteral("UPDATE DESPES SET DOCUM = 'ALTERADO DURANTE A GERACAO' "
                                      "WHERE PKEMP IN (SELECT FIRST 5 PKEMP FROM DESPES ORDER BY PKEMP)"));
        writer.execute(QStringLiteral("UPDATE CONDIA SET TITCO = 'ALTERADO' "
                                      "WHERE ID IN (SELECT FIRST 5 ID FROM CONDIA ORDER BY ID)"));

        db::Connection runConnection;
        runConnection.open(p);
        GeraArquivoRun run([&]() -> db::Connection & { return runConnection; });
        Messages messages;
        run.setObserver(&messages);
        QTemporaryDir out;
        GeraArquivoParams params;
        params.mes = 3;
        params.empresa = QStringLiteral("1");
        params.unidade = QStringLiteral("201001");
        params.caminho = out.path() + QLatin1Char('/');
        QCOMPARE(int(run.run(params)), int(GeraArquivoRun::Outcome::Completed));
        QVERIFY(!QDir(out.path()).entryList(QDir::Files).isEmpty());
        for (const QString &f : QDir(out.path()).entryList(QDir::Files)) {
            QFile file(QDir(out.path()).filePath(f));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains("ALTERADO"), qPrintable(f));
        }
        writer.commit();
        runConnection.close();
        writer.close();
    }

    // Two attachments of the server update the same row: the second waits
    // for the first, which commits; its error becomes the deadlock box and
    // the end of the program.
    void deadlockThroughTheServer()
    {
        test::ProductFixture fixture;
        pointAtServer(fixture);
        const db::ConnectParams p = yearDatabase();
        db::Connection first;
        first.open(p);
        db::Connection second;
        second.open(p);
        first.startTransaction();
        first.execute(QStringLiteral("UPDATE CADCLI SET CLNT1 = 'A'"));
        second.startTransaction();
        QString msg;
        std::thread waiting([&] {
            try {
                second.execute(QStringLiteral("UPDATE CADCLI SET CLNT1 = 'B'"));
                second.commit();
            } catch (const db::DbError &e) {
                msg = e.message();
            }
        });
        QThread::msleep(700); // the second update is now waiting for the first
        first.commit();
        waiting.join();
        second.rollback();
        QVERIFY2(msg.contains(QLatin1String("deadlock"), Qt::CaseInsensitive), qPrintable(msg));

        RecordingDialogs dialogs;
        QVERIFY(TrataErroBanco(msg));
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].caption, QStringLiteral("Atenção"));
        QVERIFY(dialogs.messages[0].text.endsWith(msg));
        QVERIFY(applicationExitRequested());
    }

    // The product's lock (CADCLI.BLOQBANCO): a write refused by the database
    // is explained with who locked it and why, read by the lock check over its
    // own attachment of the server.
    void lockThroughTheServer()
    {
        test::ProductFixture fixture;
        pointAtServer(fixture);
        db::Connection c;
        c.open(yearDatabase());
        c.execute(QStringLiteral("UPDATE CADCLI SET BLOQBANCO = 'S', BLOQNOME = 'ADMINISTRADOR', "
                                 "BLOQMSG = 'Cópia de segurança em andamento.'"));
        QString msg;
        try {
            c.execute(QStringLiteral("INSERT INTO TCEVK_RESPOSANVEL (CODIGO, NOME) VALUES (0, 'TESTE')"));
        } catch (const db::DbError &e) {
            msg = e.message();
        }
        QVERIFY2(msg.contains(QStringLiteral("Operação não permitida, banco de dados bloqueado!")), qPrintable(msg));

        RecordingDialogs dialogs;
        QVERIFY(TrataErroBanco(msg));
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.messages[0].text.contains(QStringLiteral("Usuário responsável pelo bloqueio: ADMINISTRADOR")),
                 qPrintable(dialogs.messages[0].text));
        QVERIFY(!applicationExitRequested());
        c.execute(QStringLiteral("UPDATE CADCLI SET BLOQBANCO = 'N'"));
        c.close();
    }
};

QTEST_MAIN(TstServerRoad)
#include "tst_serverroad.moc"
