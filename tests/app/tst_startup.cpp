// The first showing of the main window against the tiny product: the client
// record, the three data fixes, the managers' reset, and the end of the
// program when the database or "drux.ini" is missing or broken.
#include "dialogs.h"
#include "dm.h"
#include "mainvalues.h"
#include "principal.h"
#include "productfixture.h"
#include "startup.h"

#include <QtTest>

#include <algorithm>

using namespace divuv;

// Each slot constructs its own test::ProductFixture, so the database changes a slot makes are set
// up again for every slot and data row.
class TstStartup : public QObject {
    Q_OBJECT

    static qint64 count(db::Connection &c, const QString &sql) { return c.scalar(sql).toLongLong(); }

private slots:
    // After a successful first show, the status bar has the year "2012" in panel 0, the client
    // name from CADCLI.CLNT1 in panel 1, and the user name given to the window in panel 2. The
    // global EntidadeTipo2 must match whether the client's company has TIPO "2" in TABEMPRESA.
    void clientRecordAndPanels()
    {
        test::ProductFixture fx;
        // The recorder and the data module are declared before the window, so they are destroyed
        // after it in reverse order of declaration.
        RecordingDialogs rec;
        Tdm module;
        // The second argument, "JOÃO", is what panel 2 must show.
        TFrmPrincipalQJ2012 w({QStringLiteral("zv"), QStringLiteral("JOÃO")});
        QVERIFY(w.firstShow());
        QCOMPARE(w.statusPanel(0), QStringLiteral("2012"));
        // The name is read from the fixture's own CADCLI rather than written into the test. The
        // non-empty check stops an empty panel from passing against an empty column.
        const QString nome = fx.connection().scalar(QStringLiteral("SELECT CLNT1 FROM CADCLI")).toString();
        QVERIFY(!nome.isEmpty());
        QCOMPARE(w.statusPanel(1), nome);
        QCOMPARE(w.statusPanel(2), QStringLiteral("JOÃO"));
        // The company type is reached through CADCLI.EMPRESA, and only the text "2" counts as
        // true.
        const bool tipo2 =
            fx.connection()
                .scalar(QStringLiteral("SELECT T.TIPO FROM CADCLI C JOIN TABEMPRESA T ON T.EMPRESA = C.EMPRESA"))
                .toString() == QLatin1String("2");
        QCOMPARE(EntidadeTipo2, tipo2);
        // A successful first show records no message box.
        QVERIFY(rec.messages.isEmpty());

        // A picture of the window for review (kept beside the test program, compared with nothing).
        w.resize(1280, 800);
        w.show();
        // The short wait lets the shown window lay out and paint before grab(); only the save's
        // success is checked.
        QTest::qWait(50);
        QVERIFY(w.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/principal-tiny.png")));
    }

    // Court codes move from BALCO_TCE to COD_TCE only while a table has none,
    // each allocation table judged on its own.
    void courtCodeMove_data()
    {
        // The four rows cover every combination, because each allocation table is judged by its
        // own codes alone.
        QTest::addColumn<bool>("desdisHasCodes");
        QTest::addColumn<bool>("recdisHasCodes");
        QTest::newRow("neither has codes") << false << false;
        QTest::newRow("expense has codes") << true << false;
        QTest::newRow("revenue has codes") << false << true;
        QTest::newRow("both have codes") << true << true;
    }

    // Every row starts with BALCO_TCE 'OLD' and COD_TCE NULL; "has codes" gives only the lowest
    // FICHA row a COD_TCE of 'NEW'. After the fixes, a table with a code is untouched, and a table
    // without one has 'OLD' moved into COD_TCE on every row with BALCO_TCE emptied.
    void courtCodeMove()
    {
        QFETCH(bool, desdisHasCodes);
        QFETCH(bool, recdisHasCodes);
        test::ProductFixture fx;
        db::Connection &c = fx.connection();
        // Each pair is a table name and whether it gets a code; %1 in the SQL is replaced by the
        // table name.
        for (const auto &[table, hasCodes] : {std::pair{QStringLiteral("DESDIS"), desdisHasCodes},
                                              std::pair{QStringLiteral("RECDIS"), recdisHasCodes}}) {
            c.execute(QStringLiteral("UPDATE %1 SET BALCO_TCE = 'OLD', COD_TCE = NULL").arg(table));
            // QString::arg replaces both %1 markers, so the subquery reads the same table it
            // updates.
            if (hasCodes)
                c.execute(QStringLiteral("UPDATE %1 SET COD_TCE = 'NEW' WHERE FICHA = (SELECT MIN(FICHA) FROM %1)")
                              .arg(table));
        }
        // Emptying every UNIDADE in TCEVK_ORDENADOR sets up the other fix, which the check after
        // applyStartupFixes expects to leave no empty unit.
        c.execute(QStringLiteral("UPDATE TCEVK_ORDENADOR SET UNIDADE = ''"));

        // All the data fixes run in one call on the open connection.
        applyStartupFixes(c);

        QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM TCEVK_ORDENADOR WHERE UNIDADE = ''")), 0);
        for (const auto &[table, hasCodes] : {std::pair{QStringLiteral("DESDIS"), desdisHasCodes},
                                              std::pair{QStringLiteral("RECDIS"), recdisHasCodes}}) {
            const qint64 rows = count(c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
            // With more than one row, a single 'NEW' row makes "some code" differ from "every row
            // has a code"; with one row the two cases would be the same.
            QVERIFY(rows > 1);
            if (hasCodes) {
                // untouched
                QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BALCO_TCE = 'OLD'").arg(table)), rows);
                QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_TCE = 'NEW'").arg(table)), 1);
            } else {
                // A table without codes has the value moved, not copied: COD_TCE now holds 'OLD'
                // and BALCO_TCE is NULL on every row.
                QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_TCE = 'OLD'").arg(table)), rows);
                QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BALCO_TCE IS NULL").arg(table)), rows);
            }
        }
    }

    void managersReset_data()
    {
        // "keep" marks a row that leaves the managers alone. A null QString binds SQL NULL and an
        // empty one binds '', and both count as a missing unit.
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<bool>("reset");
        QTest::newRow("all have a unit") << QStringLiteral("keep") << false;
        QTest::newRow("one null unit") << QString() << true;
        QTest::newRow("one empty unit") << QStringLiteral("") << true;
    }

    // resetManagersWithoutUnit returns whether it reset. A reset removes every TCEVK_GESTOR row,
    // not just the one without a unit, and records exactly one message.
    void managersReset()
    {
        QFETCH(QString, unidade);
        QFETCH(bool, reset);
        test::ProductFixture fx;
        db::Connection &c = fx.connection();
        const qint64 before = count(c, QStringLiteral("SELECT COUNT(*) FROM TCEVK_GESTOR"));
        QVERIFY(before > 0);
        // Precondition: every manager in the fixture has a unit, so only the row changed below can
        // cause a reset.
        QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM TCEVK_GESTOR WHERE UNIDADE IS NULL OR UNIDADE = ''")),
                 0);
        // Only the manager with the lowest CODIGO is given the row's unit.
        if (unidade != QLatin1String("keep"))
            c.execute(QStringLiteral(
                          "UPDATE TCEVK_GESTOR SET UNIDADE = ? WHERE CODIGO = (SELECT MIN(CODIGO) FROM TCEVK_GESTOR)"),
                      {unidade.isNull() ? QVariant() : QVariant(unidade)});
        // The recorder is created after the setup, so it holds only what the reset shows.
        RecordingDialogs rec;
        QCOMPARE(resetManagersWithoutUnit(c), reset);
        QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM TCEVK_GESTOR")), reset ? 0 : before);
        QCOMPARE(rec.messages.size(), reset ? 1 : 0);
        // The message must start with this exact first line, including its trailing carriage
        // return.
        if (reset)
            QVERIFY(rec.messages[0].text.startsWith(
                QStringLiteral("Foi Necessário mudar a Estrutura do Arquivo de Gestores,\r")));
    }

    // A missing database, or a "drux.ini" that does not say where it is:
    // the message as it stands, and why on a second line, naming the file at
    // fault (not "ARQ/DRUX.FDB" for a broken "drux.ini").
    void missingDatabaseEndsTheProgram_data()
    {
        // "-" removes the file, "=" leaves it as the fixture wrote it, and any other text, even
        // empty, replaces its bytes.
        QTest::addColumn<QString>("ini"); // "drux.ini" replaced by these bytes; "-": removed, "=": kept
        QTest::addColumn<bool>("removeDatabase");
        // '*' in a reason stands for any text; the check splits the expected message on it.
        QTest::addColumn<QString>("reason"); // "@": the path of "drux.ini"
        // Only the database is removed here, and "*" covers the folder in front of DRUX2012.FDB.
        QTest::newRow("database file missing") << "=" << true << "O arquivo /*/DRUX2012.FDB não existe.";
        QTest::newRow("drux.ini missing")
            << "-" << false << "O arquivo de configuração @ não existe na pasta do programa.";
        // The empty text writes zero bytes, so the file exists but is empty, unlike the "-" row.
        QTest::newRow("drux.ini emptied by a full disk") << "" << false << "O arquivo de configuração @ está vazio.";
        QTest::newRow("no section DRUX")
            << "[TCEQJ]\r\nBLOCO_NOTAS=\r\n"
            << false
            << "O arquivo de configuração @ não tem a seção [DRUX] com o ano do exercício (Ano) e a pasta das bases "
               "de dados (Caminho_Base_Dados).";
        QTest::newRow("no year")
            << "[DRUX]\r\nCaminho_Base_Dados=/srv/drux/\r\n"
            << false << "O arquivo de configuração @ não informa o ano do exercício (Ano, na seção [DRUX]).";
        // "20l2" has a letter in it, so the year fails as a number even though it looks like one.
        QTest::newRow("a year that is no year")
            << "[DRUX]\r\nAno=20l2\r\nCaminho_Base_Dados=/srv/drux/\r\n"
            << false << "O arquivo de configuração @ informa um ano do exercício inválido (Ano=20l2, na seção [DRUX]).";
        QTest::newRow("no database folder")
            << "[DRUX]\r\nAno=2012\r\nCaminho_Base_Dados=\r\n"
            << false
            << "O arquivo de configuração @ não informa a pasta das bases de dados (Caminho_Base_Dados, na seção "
               "[DRUX]).";
    }
    // Every row breaks one thing, so firstShow must return false. One recorded text must then be
    // the fixed first line, '\r', and the reason with '@' replaced by the ini path.
    void missingDatabaseEndsTheProgram()
    {
        QFETCH(QString, ini);
        QFETCH(bool, removeDatabase);
        QFETCH(QString, reason);
        test::ProductFixture fx;
        if (removeDatabase)
            QVERIFY(QFile::remove(fx.databasePath()));
        if (ini == QLatin1String("-")) {
            QVERIFY(QFile::remove(fx.iniPath()));
        } else if (ini != QLatin1String("=")) {
            QFile f(fx.iniPath());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Truncate drops the fixture's contents, so the file holds only the row's bytes, read
            // as Latin-1.
            f.write(ini.toLatin1());
        }
        RecordingDialogs rec;
        Tdm module;
        // Only "zv" is passed, without a user name.
        TFrmPrincipalQJ2012 w({QStringLiteral("zv")});
        QVERIFY(!w.firstShow());
        const QString expected =
            QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado.\r") +
            QString(reason).replace(QLatin1Char('@'), fx.iniPath());
        const QStringList texts = rec.texts();
        // With one '*', the two pieces must start and end a recorded text. Without '*', both
        // pieces are the whole expected text.
        const QStringList head = expected.split(QLatin1Char('*'));
        // On failure, every recorded text is printed, joined by '|'.
        QVERIFY2(std::any_of(texts.cbegin(), texts.cend(),
                             [&](const QString &t) { return t.startsWith(head.first()) && t.endsWith(head.last()); }),
                 qPrintable(texts.join(QLatin1Char('|'))));
        // The start ends before the connection is ever tried.
        QCOMPARE(module.Conexao.connectAttempts(), 0);
    }
};

// QTEST_MAIN runs each private slot in order, feeding each slot the rows of its _data slot.
QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
