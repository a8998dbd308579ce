// The first showing of the main window against the tiny product: the client
// record, the three data fixes and the managers' reset.
#include "dialogs.h"
#include "dm.h"
#include "mainvalues.h"
#include "principal.h"
#include "productfixture.h"
#include "startup.h"

#include <QtTest>

#include <algorithm>

using namespace divuv;

class TstStartup : public QObject {
    Q_OBJECT

    static qint64 count(db::Connection &c, const QString &sql)
    {
        return c.scalar(sql).toLongLong();
    }

private slots:
    void clientRecordAndPanels()
    {
        test::ProductFixture fx;
        RecordingDialogs rec;
        Tdm module;
        TFrmPrincipalQJ2012 w({QStringLiteral("zv"), QStringLiteral("JOÃO")});
        QVERIFY(w.firstShow());
        QCOMPARE(w.statusPanel(0), QStringLiteral("2012"));
        const QString nome = fx.connection().scalar(QStringLiteral("SELECT CLNT1 FROM CADCLI")).toString();
        QVERIFY(!nome.isEmpty());
        QCOMPARE(w.statusPanel(1), nome);
        QCOMPARE(w.statusPanel(2), QStringLiteral("JOÃO"));
        const bool tipo2 = fx.connection()
                               .scalar(QStringLiteral("SELECT T.TIPO FROM CADCLI C JOIN TABEMPRESA T ON T.EMPRESA = C.EMPRESA"))
                               .toString() == QLatin1String("2");
        QCOMPARE(EntidadeTipo2, tipo2);
        QVERIFY(rec.messages.isEmpty());

        // A picture of the window for review (kept beside the test program, compared with nothing).
        w.resize(1280, 800);
        w.show();
        QTest::qWait(50);
        QVERIFY(w.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/principal-tiny.png")));
    }

    // Court codes move from BALCO_TCE to COD_TCE only while a table has none,
    // each allocation table judged on its own.
    void courtCodeMove_data()
    {
        QTest::addColumn<bool>("desdisHasCodes");
        QTest::addColumn<bool>("recdisHasCodes");
        QTest::newRow("neither has codes") << false << false;
        QTest::newRow("expense has codes") << true << false;
        QTest::newRow("revenue has codes") << false << true;
        QTest::newRow("both have codes") << true << true;
    }

    void courtCodeMove()
    {
        QFETCH(bool, desdisHasCodes);
        QFETCH(bool, recdisHasCodes);
        test::ProductFixture fx;
        db::Connection &c = fx.connection();
        for (const auto &[table, hasCodes] : {std::pair{QStringLiteral("DESDIS"), desdisHasCodes},
                                              std::pair{QStringLiteral("RECDIS"), recdisHasCodes}}) {
            c.execute(QStringLiteral("UPDATE %1 SET BALCO_TCE = 'OLD', COD_TCE = NULL").arg(table));
            if (hasCodes)
                c.execute(QStringLiteral("UPDATE %1 SET COD_TCE = 'NEW' WHERE FICHA = (SELECT MIN(FICHA) FROM %1)").arg(table));
        }
        c.execute(QStringLiteral("UPDATE TCEVK_ORDENADOR SET UNIDADE = ''"));

        applyStartupFixes(c);

        QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM TCEVK_ORDENADOR WHERE UNIDADE = ''")), 0);
        for (const auto &[table, hasCodes] : {std::pair{QStringLiteral("DESDIS"), desdisHasCodes},
                                              std::pair{QStringLiteral("RECDIS"), recdisHasCodes}}) {
            const qint64 rows = count(c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
            QVERIFY(rows > 1);
            if (hasCodes) {
                // untouched
                QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BALCO_TCE = 'OLD'").arg(table)), rows);
                QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_TCE = 'NEW'").arg(table)), 1);
            } else {
                QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_TCE = 'OLD'").arg(table)), rows);
                QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BALCO_TCE IS NULL").arg(table)), rows);
            }
        }
    }

    void managersReset_data()
    {
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<bool>("reset");
        QTest::newRow("all have a unit") << QStringLiteral("keep") << false;
        QTest::newRow("one null unit") << QString() << true;
        QTest::newRow("one empty unit") << QStringLiteral("") << true;
    }

    void managersReset()
    {
        QFETCH(QString, unidade);
        QFETCH(bool, reset);
        test::ProductFixture fx;
        db::Connection &c = fx.connection();
        const qint64 before = count(c, QStringLiteral("SELECT COUNT(*) FROM TCEVK_GESTOR"));
        QVERIFY(before > 0);
        QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM TCEVK_GESTOR WHERE UNIDADE IS NULL OR UNIDADE = ''")), 0);
        if (unidade != QLatin1String("keep"))
            c.execute(QStringLiteral("UPDATE TCEVK_GESTOR SET UNIDADE = ? WHERE CODIGO = (SELECT MIN(CODIGO) FROM TCEVK_GESTOR)"),
                      {unidade.isNull() ? QVariant() : QVariant(unidade)});
        RecordingDialogs rec;
        QCOMPARE(resetManagersWithoutUnit(c), reset);
        QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM TCEVK_GESTOR")), reset ? 0 : before);
        QCOMPARE(rec.messages.size(), reset ? 1 : 0);
        if (reset)
            QVERIFY(rec.messages[0].text.startsWith(QStringLiteral("Foi Necessário mudar a Estrutura do Arquivo de Gestores,\r")));
    }

    void missingDatabaseEndsTheProgram()
    {
        test::ProductFixture fx;
        QVERIFY(QFile::remove(fx.databasePath()));
        RecordingDialogs rec;
        Tdm module;
        TFrmPrincipalQJ2012 w({QStringLiteral("zv")});
        QVERIFY(!w.firstShow());
        // the message as it stands, and why on a second line
        const QString prefix = QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado.\r"
                                              "O arquivo /");
        const QStringList texts = rec.texts();
        QVERIFY2(std::any_of(texts.cbegin(), texts.cend(),
                             [&](const QString &t) {
                                 return t.startsWith(prefix) && t.endsWith(QStringLiteral("/DRUX2012.FDB não existe."));
                             }),
                 qPrintable(texts.join(QLatin1Char('|'))));
        QCOMPARE(module.Conexao.connectAttempts(), 0);
    }
};

QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
