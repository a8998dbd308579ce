// Database errors turned into the user's boxes, the maintenance-lock check and
// the end of the program on a deadlock.

#include "appexit.h"
#include "database.h"
#include "dbgen.h"
#include "dialogs.h"
#include "productfixture.h"
#include "trataerros.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>
#include <thread>

using namespace divuv;

namespace {

const QString kDeadlock = QStringLiteral(
    "Ocorreram Problemas e o sistema será finalizado!\r\rTente novamente! Se persistir o problema entre em contato "
    "com seu representante ou suporte técnico, informando o problema abaixo.\r\rDescrição do problema: \r");
const QString kAnulado = QStringLiteral("Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar "
                                        "negativo devido já existir uma anulação! \rA Operação será cancelada.\r\r "
                                        "Checagem:");
const QString kFk = QStringLiteral("Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando "
                                   "alterar ou excluir...\rA Operação será cancelada.\r\r Erro de chave estrangeira:");
const QString kPk =
    QStringLiteral("Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será cancelada.\r");
const QString kRequired =
    QStringLiteral("Atenção!!! \r\rCampo de Preencimento Obrigatório!!!\r\rFavor Informar um Valor");
const QString kColumn = QStringLiteral(
    "Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar Atualização do TABDEF...\r\rPode "
    "ser Necessário Atualizar o Banco do Exercicio Anterior\r\rErro Campo Não Encontrado:");
const QString kGeneral = QStringLiteral("Ocorreram Problemas...\r");

// One expected box: caption, icon, text.
struct Box {
    QString caption;
    MsgIcon icon;
    QString text;
};
using Boxes = QList<Box>;

Box error(const QString &text)
{
    return {QStringLiteral("Erro"), MsgIcon::Error, text};
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(bytes);
}

// A program folder whose "drux.ini" names a year whose database does not
// exist, so that the lock check cannot connect.
struct NoDatabase {
    QTemporaryDir dir;
    QByteArray old = qgetenv("DIVUV_PROGRAM_DIR");
    NoDatabase()
    {
        qputenv("DIVUV_PROGRAM_DIR", dir.path().toUtf8());
        writeFile(dir.filePath("drux.ini"),
                  "[DRUX]\r\nAno=2012\r\nCaminho_Base_Dados=" + dir.path().toUtf8() + "/\r\n");
    }
    ~NoDatabase()
    {
        if (old.isNull())
            qunsetenv("DIVUV_PROGRAM_DIR");
        else
            qputenv("DIVUV_PROGRAM_DIR", old);
    }
};

void compareBoxes(const RecordingDialogs &dialogs, const Boxes &expected)
{
    QCOMPARE(dialogs.messages.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(dialogs.messages[i].text, expected[i].text);
        QCOMPARE(dialogs.messages[i].caption, expected[i].caption);
        QCOMPARE(dialogs.messages[i].icon, expected[i].icon);
    }
}

} // namespace

Q_DECLARE_METATYPE(Boxes)

class TstTrataErros : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ProductFixture> m_product; // made on first use

private slots:
    void cleanup() { clearApplicationExitRequest(); }

    void translation_data()
    {
        QTest::addColumn<QString>("msg");
        QTest::addColumn<Boxes>("boxes");
        QTest::addColumn<bool>("ends");

        QTest::newRow("empty message") << QString() << Boxes{error(kGeneral)} << false;
        QTest::newRow("unknown error") << "internal Firebird consistency check"
                                       << Boxes{error(kGeneral + "internal Firebird consistency check")} << false;
        QTest::newRow("known error in Portuguese")
            << "arithmetic exception, numeric overflow, or string truncation\n-numeric value is out of range"
            << Boxes{error(kGeneral +
                           "Um valor é grande demais para o tipo numérico do banco de dados (estouro "
                           "numérico): confira os valores lançados.")}
            << false;

        QTest::newRow("a table the database lacks: the general box, in Portuguese")
            << "Dynamic SQL Error\n-SQL error code = -204\n-Table unknown\n-TCEQJ_NOVA\n-At line 1, column 15"
            << Boxes{error(
                   kGeneral +
                   "A tabela TCEQJ_NOVA não existe na base de dados: efetue a atualização do TABDEF (pode ser "
                   "necessário atualizar também a base do exercício anterior).\rDetalhe técnico (banco de "
                   "dados): Dynamic SQL Error / SQL error code = -204 / Table unknown / TCEQJ_NOVA / At line 1, "
                   "column 15")}
            << false;

        const QString fk = "violation of FOREIGN KEY constraint \"FK_DESDIS_1\" on table \"DESDIS\"\n"
                           "Foreign key references are present for the record";
        QTest::newRow("foreign key: excerpt up to the closing quote")
            << fk << Boxes{error(kFk + "\nFK_DESDIS_1\"")} << false;
        QTest::newRow("foreign key without a closing quote")
            << "constraint fk_tabela_2 violada" << Boxes{error(kFk + "\nfk_tabela_2 violada")} << false;

        const QString pk = "violation of PRIMARY or UNIQUE KEY constraint \"PK_TCEVK_RESPOSANVEL\" on table "
                           "\"TCEVK_RESPOSANVEL\"\nProblematic key value is (\"CODIGO\" = 3), ação";
        QTest::newRow("primary key: the message upper-cased, accents kept")
            << pk
            << Boxes{error(kPk +
                           "VIOLATION OF PRIMARY OR UNIQUE KEY CONSTRAINT \"PK_TCEVK_RESPOSANVEL\" ON TABLE "
                           "\"TCEVK_RESPOSANVEL\"\nPROBLEMATIC KEY VALUE IS (\"CODIGO\" = 3), AçãO")}
            << false;
        const QString unique = "attempt to store duplicate value in unique index \"IDX_X\"";
        QTest::newRow("unique index") << unique
                                      << Boxes{error(kPk +
                                                     "ATTEMPT TO STORE DUPLICATE VALUE IN UNIQUE INDEX \"IDX_X\"")}
                                      << false;

        const QString both = "FK_A\" and PK_B";
        QTest::newRow("foreign and primary key: two boxes")
            << both << Boxes{error(kFk + "\nFK_A\""), error(kPk + "FK_A\" AND PK_B")} << false;

        QTest::newRow("required field") << "Field CPF must have a value" << Boxes{error(kRequired)} << false;

        const QString column = "Dynamic SQL Error\nSQL error code = -206\nColumn unknown\nD.COD_TCE";
        QTest::newRow("unknown column")
            << column << Boxes{error(kColumn + "DYNAMIC SQL ERROR\nSQL ERROR CODE = -206\nCOLUMN UNKNOWN\nD.COD_TCE")}
            << false;

        const QString anulado = "exception 12\nvalor_menor_anulado\nValor \"1.500,00\" abaixo";
        QTest::newRow("value below an annulment, any case")
            << anulado << Boxes{error(kAnulado + "\nvalor_menor_anulado\nValor \"")} << false;

        const QString deadlock =
            "deadlock\nupdate conflicts with concurrent update\nconcurrent transaction number is 42";
        QTest::newRow("deadlock in lower case ends the program")
            << deadlock << Boxes{{"Atenção", MsgIcon::Warning, kDeadlock + deadlock}} << true;
        const QString deadlockFk = "Deadlock, FK_X\"";
        QTest::newRow("deadlock and foreign key")
            << deadlockFk << Boxes{{"Atenção", MsgIcon::Warning, kDeadlock + deadlockFk}, error(kFk + "\nFK_X\"")}
            << true;

        // The lock check cannot reach the database: the general box with the
        // raw message, even after an earlier box.
        const QString lock = "exception 1\nBANCO_BLOQUEADO\nOperação não permitida, banco de dados bloqueado!";
        QTest::newRow("lock message, no database") << lock << Boxes{error(kGeneral + lock)} << false;
        const QString failure = "Falha catastrófica";
        QTest::newRow("catastrophic failure, no database") << failure << Boxes{error(kGeneral + failure)} << false;
        const QString lockFk = "FK_Z\" Operação não permitida, banco de dados bloqueado!";
        QTest::newRow("lock check fails after a matched test")
            << lockFk << Boxes{error(kFk + "\nFK_Z\""), error(kGeneral + lockFk)} << false;
        // Upper-casing is ASCII only: the accented letters of a message written
        // in capitals do not match the lower-case ones of the test.
        const QString capitals = "OPERAÇÃO NÃO PERMITIDA, BANCO DE DADOS BLOQUEADO!";
        QTest::newRow("lock message in capitals is not recognised")
            << capitals << Boxes{error(kGeneral + capitals)} << false;
    }
    void translation()
    {
        QFETCH(QString, msg);
        QFETCH(Boxes, boxes);
        QFETCH(bool, ends);
        NoDatabase env;
        RecordingDialogs dialogs;
        QVERIFY(TrataErroBanco(msg));
        compareBoxes(dialogs, boxes);
        QCOMPARE(applicationExitRequested(), ends);
    }

    // The engine's words as the user reads them: in Portuguese, naming the
    // file or the value at fault, for every error whose meaning is known; the
    // others (and those with boxes of their own) as they came.
    void databaseErrorText_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("user");
        QTest::newRow("a sum beyond NUMERIC(14,2)")
            << "arithmetic exception, numeric overflow, or string truncation\n-numeric value is out of range"
            << "Um valor é grande demais para o tipo numérico do banco de dados (estouro numérico): confira os valores "
               "lançados.";
        QTest::newRow("a text longer than its column")
            << "arithmetic exception, numeric overflow, or string truncation\n-string right truncation\n"
               "-expected length 3, actual 12"
            << "Um texto é maior que o campo que o recebe no banco de dados (cabem 3 caracteres, o texto tem 12).";
        QTest::newRow("division by zero")
            << "arithmetic exception, numeric overflow, or string truncation\n-Integer divide by zero.  The code "
               "attempted to divide an integer value by an integer divisor of zero."
            << "Um cálculo do banco de dados dividiu um valor por zero.";
        QTest::newRow("a text that is no number")
            << "conversion error from string \"12,5x\""
            << "O texto \"12,5x\" não pôde ser convertido no tipo que o banco de dados espera (um número ou uma data).";
        QTest::newRow("full disk on the server's sort file")
            << "I/O error during \"write\" operation for file \"/tmp/firebird/fb_sort_Ab12\"\n-Error while trying to "
               "write to file\n-No space left on device"
            << "O banco de dados não conseguiu gravar o arquivo /tmp/firebird/fb_sort_Ab12: disco cheio.";
        QTest::newRow("full disk on a Windows server")
            << "I/O error during \"WriteFile\" operation for file \"C:\\DRUX_8\\ARQ2012\\DRUX2012.FDB\"\n-Error while "
               "trying to write to file\n-There is not enough space on the disk."
            << "O banco de dados não conseguiu gravar o arquivo C:\\DRUX_8\\ARQ2012\\DRUX2012.FDB: disco cheio.";
        QTest::newRow("a database that is missing")
            << "I/O error during \"open\" operation for file \"/dados/DRUX2012.FDB\"\n-Error while trying to open "
               "file\n-No such file or directory"
            << "O banco de dados não conseguiu abrir o arquivo /dados/DRUX2012.FDB: o arquivo ou a pasta não existe.";
        QTest::newRow("a folder where the database should be")
            << "I/O error during \"open\" operation for file \"/dados/ARQ2012\"\n-Error while trying to open "
               "file\n-Is a directory"
            << "O banco de dados não conseguiu abrir o arquivo /dados/ARQ2012: existe uma pasta com esse nome.";
        QTest::newRow("connection rejected")
            << "connection rejected by remote interface"
            << "O servidor da base de dados recusou a conexão: no endereço informado não há um servidor Firebird que "
               "aceite este programa, ou ele exige outra forma de autenticação.";
        QTest::newRow("server not running")
            << "Unable to complete network request to host \"srv01\".\n-Failed to establish a connection.\n"
               "-Connection refused"
            << "Não foi possível falar com o servidor da base de dados srv01 pela rede: a conexão foi recusada (o "
               "servidor Firebird não está em execução nesse endereço).";
        QTest::newRow("connection lost") << "Error reading data from the connection." << db::connectionLostText();
        QTest::newRow("login refused")
            << "Your user name and password are not defined. Ask your database administrator to set up a Firebird "
               "login."
            << "O servidor da base de dados não aceitou o usuário e a senha do programa.";
        QTest::newRow("request too large")
            << "request size limit exceeded"
            << "O pedido ao banco de dados é grande demais (um texto de pesquisa longo demais, por exemplo).";
        QTest::newRow("held by another program")
            << "I/O error during \"open\" operation for file \"/x/DRUX2012.FDB\"\n-Database already opened with engine "
               "instance, incompatible with current"
            << "O arquivo /x/DRUX2012.FDB está aberto por outro programa. Para que dois programas usem a mesma base ao "
               "mesmo tempo, ela deve ser aberta por um servidor Firebird.";
        QTest::newRow("no database") << "file /x/nada.txt is not a valid database"
                                     << "O arquivo /x/nada.txt não é uma base de dados.";
        // Left as they are: the boxes of TrataErroBanco read them.
        const QString deadlock = "deadlock\nupdate conflicts with concurrent update";
        QTest::newRow("deadlock") << deadlock << deadlock;
        const QString fk = "violation of FOREIGN KEY constraint \"FK_DESDIS_1\" on table \"DESDIS\"";
        QTest::newRow("foreign key") << fk << fk;
        // the table of the engine's codes, and what it does not know
        QTest::newRow("a table the database lacks")
            << "Dynamic SQL Error\n-SQL error code = -204\n-Table unknown\n-TCEQJ_NOVA\n-At line 1, column 15"
            << "A tabela TCEQJ_NOVA não existe na base de dados: efetue a atualização do TABDEF (pode ser necessário "
               "atualizar também a base do exercício anterior).\rDetalhe técnico (banco de dados): Dynamic SQL Error / "
               "SQL error code = -204 / Table unknown / TCEQJ_NOVA / At line 1, column 15";
        QTest::newRow("connection lost to dropped packets, the system's reason after it")
            << "Error reading data from the connection.\n-Connection timed out" << db::connectionLostText();
        QTest::newRow("an exception of the product's triggers")
            << "exception 7\n-DOTACAO_INSUFICIENTE\n-Saldo da dotação insuficiente para o empenho\n-At trigger "
               "'DESPES_BI' line: 12, col: 5"
            << "O banco de dados recusou a operação: Saldo da dotação insuficiente para o empenho\rDetalhe técnico "
               "(banco de dados): exception 7 / DOTACAO_INSUFICIENTE / Saldo da dotação insuficiente para o empenho / "
               "At trigger 'DESPES_BI' line: 12, col: 5";
        QTest::newRow("a database closed for maintenance")
            << "database /dados/DRUX2012.FDB shutdown"
            << "A base de dados /dados/DRUX2012.FDB está fechada para manutenção: aguarde o administrador liberá-la.";
        QTest::newRow("another user's lock")
            << "lock time-out on wait transaction\n-deadlock"
            << "lock time-out on wait transaction\n-deadlock"; // the deadlock box says it
        QTest::newRow("the engine's own fault") << "internal error"
                                                << "O Firebird encontrou uma falha interna.\rDetalhe técnico (banco de "
                                                   "dados): internal error";
        QTest::newRow("the engine's shape, a code not in the table")
            << "Cannot use an aggregate or window function in a WHERE clause\n-SQL error code = -104"
            << "O banco de dados recusou a operação.\rDetalhe técnico (banco de dados): Cannot use an aggregate or "
               "window function in a WHERE clause / SQL error code = -104";
        QTest::newRow("the program's own text") << "Conexão com o banco de dados não está aberta."
                                                << "Conexão com o banco de dados não está aberta.";
        const QString said = "Um valor é grande demais para o tipo numérico do banco de dados (estouro numérico): "
                             "confira os valores lançados.";
        QTest::newRow("said already") << said << said;
        QTest::newRow("empty") << ""
                               << "";
    }
    void databaseErrorText()
    {
        QFETCH(QString, engine);
        QFETCH(QString, user);
        QCOMPARE(divuv::databaseErrorText(engine), user);
    }

    // The engine's errors as the engine raises them, on the tiny product,
    // and what the user reads of them: in Portuguese; where the engine's
    // words follow, they follow as the detail line.
    void engineErrorsAsRaised_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("said"); // before the detail line
        QTest::addColumn<bool>("detail");
        QTest::newRow("a table the database lacks")
            << "SELECT * FROM TCEQJ_NOVA"
            << "A tabela TCEQJ_NOVA não existe na base de dados: efetue a atualização do TABDEF (pode ser necessário "
               "atualizar também a base do exercício anterior)."
            << true;
        QTest::newRow("a procedure the database lacks")
            << "SELECT * FROM RECEITA_NIVEL_NOVA('01.03.2012', '31.03.2012')"
            << "O procedimento RECEITA_NIVEL_NOVA não existe na base de dados: efetue a atualização do TABDEF (pode "
               "ser necessário atualizar também a base do exercício anterior)."
            << true;
        QTest::newRow("a function the database lacks")
            << "SELECT EXTENSO(1) FROM RDB$DATABASE"
            << "A função EXTENSO não existe na base de dados: efetue a atualização do TABDEF." << true;
        QTest::newRow("a statement it does not understand")
            << "SELECT FROM CADCLI"
            << "O banco de dados não entendeu o comando enviado (\"FROM\" na linha 1, coluna 8)." << true;
        QTest::newRow("a field of two tables")
            << "SELECT EMPRESA FROM TABEMPRESA A JOIN DESDIS B ON A.EMPRESA = B.EMPRESA"
            << "O campo EMPRESA do comando enviado ao banco de dados é ambíguo: há um campo com esse nome em mais de "
               "uma tabela."
            << true;
        QTest::newRow("a statement of another kind the database refuses")
            << "SELECT 1 FROM RDB$DATABASE WHERE SUM(1) > 0"
            << "O banco de dados recusou o comando enviado." << true;
        QTest::newRow("several rows where one is expected")
            << "SELECT (SELECT RDB$RELATION_NAME FROM RDB$RELATIONS) FROM RDB$DATABASE"
            << "Uma consulta que devia encontrar um só registro encontrou vários: confira se há registros repetidos "
               "nos cadastros."
            << true;
        QTest::newRow("a required field left empty")
            << "INSERT INTO TABPODER (PODER, NOME) VALUES (NULL, 'X')"
            << "O campo TABPODER.PODER é de preenchimento obrigatório: informe um valor." << false;
        QTest::newRow("a day the month has not") << "SELECT CAST('31.02.2012' AS DATE) FROM RDB$DATABASE"
                                                 << "O texto \"31.02.2012\" não pôde ser convertido no tipo que o "
                                                    "banco de dados espera (um número ou uma data)."
                                                 << false;
        QTest::newRow("a text longer than its type")
            << "SELECT CAST('ABCDEF' AS VARCHAR(2)) FROM RDB$DATABASE"
            << "Um texto é maior que o campo que o recebe no banco de dados (cabem 2 caracteres, o texto tem 6)."
            << false;
    }
    void engineErrorsAsRaised()
    {
        QFETCH(QString, sql);
        QFETCH(QString, said);
        QFETCH(bool, detail);
        if (!m_product)
            m_product = std::make_unique<test::ProductFixture>();
        QString engine;
        QString text;
        try {
            m_product->connection().scalar(sql);
        } catch (const db::DbError &e) {
            engine = e.message();
            text = divuv::databaseErrorText(e);
        }
        QVERIFY2(!engine.isEmpty(), "the statement did not fail");
        const QString detailLine = QStringLiteral("\rDetalhe técnico (banco de dados): ");
        QCOMPARE(text.section(detailLine, 0, 0), said);
        QCOMPARE(text.contains(detailLine), detail);
        if (!detail)
            return;
        // the engine's words, all of them, a line each between slashes
        QStringList words;
        for (const QString &line : engine.split(QLatin1Char('\n')))
            words << (line.startsWith(QLatin1Char('-')) ? line.mid(1) : line).trimmed();
        QCOMPARE(text.section(detailLine, 1), words.join(QStringLiteral(" / ")));
    }

    // The lock check on the tiny product: the product's lock message, as the
    // database raises it when a module table is written while CADCLI says
    // the database is locked, and the box that follows for each lock state.
    void lockCheck_data()
    {
        QTest::addColumn<QString>("bloqBanco"); // empty: the generated client record, unlocked
        QTest::addColumn<QString>("year"); // "drux.ini" year; "1999" has no database
        QTest::addColumn<QString>("expected"); // "lock", "raw" or "general"
        QTest::newRow("locked") << "S"
                                << ""
                                << "lock";
        QTest::newRow("not locked") << "N"
                                    << ""
                                    << "raw";
        QTest::newRow("lock column null") << ""
                                          << ""
                                          << "raw";
        QTest::newRow("lock column in lower case") << "s"
                                                   << ""
                                                   << "raw";
        QTest::newRow("database of the year missing") << "S"
                                                      << "1999"
                                                      << "general";
    }
    void lockCheck()
    {
        QFETCH(QString, bloqBanco);
        QFETCH(QString, year);
        QFETCH(QString, expected);
        test::ProductFixture fixture;
        db::Connection &c = fixture.connection();
        c.execute(QStringLiteral("UPDATE CADCLI SET BLOQBANCO = 'S', BLOQNOME = 'ADMINISTRADOR', "
                                 "BLOQMSG = 'Cópia de segurança em andamento.'"));
        // The database's own message for a write while locked.
        QString msg;
        try {
            c.execute(QStringLiteral("INSERT INTO TCEVK_RESPOSANVEL (CODIGO, NOME) VALUES (0, 'TESTE')"));
        } catch (const db::DbError &e) {
            msg = e.message();
        }
        QVERIFY2(msg.contains(QStringLiteral("Operação não permitida, banco de dados bloqueado!")), qPrintable(msg));
        c.execute(QStringLiteral("UPDATE CADCLI SET BLOQBANCO = ?"),
                  {bloqBanco.isEmpty() ? QVariant() : QVariant(bloqBanco)});
        if (!year.isEmpty())
            fixture.setIniValue(QStringLiteral("DRUX"), QStringLiteral("Ano"), year);

        RecordingDialogs dialogs;
        QVERIFY(TrataErroBanco(msg));
        if (expected == QLatin1String("lock"))
            compareBoxes(
                dialogs,
                Boxes{error(QStringLiteral("Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para "
                                           "manutenção!\r\rA Operação será cancelada.\r\rUsuário responsável pelo "
                                           "bloqueio: ADMINISTRADOR\rMensagem do usuário: Cópia de segurança em "
                                           "andamento.\r\rErro:") +
                            msg)});
        else if (expected == QLatin1String("raw"))
            compareBoxes(dialogs, Boxes{error(msg)});
        else
            compareBoxes(dialogs, Boxes{error(kGeneral + msg)});
        QVERIFY(!applicationExitRequested());
    }

    // "Falha catastrófica" also leads to the lock check.
    void catastrophicFailureChecksTheLock()
    {
        test::ProductFixture fixture;
        fixture.applyFault(dbgen::Fault::DatabaseLocked);
        fixture.closeConnection();
        RecordingDialogs dialogs;
        const QString msg = QStringLiteral("Falha catastrófica");
        QVERIFY(TrataErroBanco(msg));
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages[0].text.startsWith(QStringLiteral("Atenção!!! \r\rOperação não permitida")));
        QVERIFY(dialogs.messages[0].text.endsWith(QStringLiteral("\r\rErro:Falha catastrófica")));
    }

    // A real deadlock: two attachments update the same row; the second waits
    // for the first, which commits. Its error is translated into the deadlock
    // box and the end of the program.
    void deadlockBetweenTwoAttachments()
    {
        NoDatabase env;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("deadlock.fdb"));
        dbgen::createDatabase(file);
        const db::ConnectParams p = dbgen::connectParams(file);
        db::Connection first;
        first.open(p);
        first.execute(QStringLiteral("INSERT INTO TABPODER (PODER, NOME) VALUES ('1', 'LEGISLATIVO')"));
        db::Connection second;
        second.open(p);

        first.startTransaction();
        first.execute(QStringLiteral("UPDATE TABPODER SET NOME = 'A' WHERE PODER = '1'"));
        second.startTransaction();
        QString msg;
        std::thread waiting([&] {
            try {
                second.execute(QStringLiteral("UPDATE TABPODER SET NOME = 'B' WHERE PODER = '1'"));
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
        compareBoxes(dialogs, Boxes{{"Atenção", MsgIcon::Warning, kDeadlock + msg}});
        QVERIFY(applicationExitRequested());
    }

    // The end requested on a deadlock is carried out by the event loop once
    // control returns to it, after every box.
    void deadlockEndsTheEventLoop()
    {
        NoDatabase env;
        RecordingDialogs dialogs;
        QEventLoop loop;
        int result = -1;
        QTimer::singleShot(0, &loop, [&] { TrataErroBanco(QStringLiteral("deadlock")); });
        QTimer::singleShot(10000, &loop, [&] { loop.exit(99); });
        result = loop.exec();
        QCOMPARE(result, 0);
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(applicationExitRequested());
    }
};

QTEST_MAIN(TstTrataErros)
#include "tst_trataerros.moc"
