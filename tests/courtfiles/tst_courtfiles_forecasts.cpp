// Court data files 8 to 13 (code relationships, revenue forecast, budget
// updates and their decrees): each file over a small set of rows in an
// otherwise empty database, compared byte for byte, with its checks; the
// stop before files 8 to 10.

#include "courtcodetables.h"
#include "courtfileregistry.h"
#include "cp1252.h"
#include "datapacket.h"
#include "dbgen.h"
#include "extramovements.h"
#include "forecastfiles.h"
#include "paths.h"
#include "relationshipfiles.h"

#include "courtfilefixture.h"

#include <QtTest>

using namespace divuv;
using test::CourtFileFixture;

namespace {

// Pads text with spaces to exactly width characters and, because truncation is on, cuts longer
// text down to width; pad("11120201", 9) gives the eight digits plus one space.
QString pad(const QString &text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}

// Builds one expected output record: the fields are joined with no separator, encoded as CP1252
// and ended with CR LF, so it can be compared byte for byte with a writer's output.
QByteArray rec(const QStringList &fields)
{
    return toCp1252(fields.join(QString())) + "\r\n";
}

// Six zeros that open and close every expected record in these tests.
const QString F = QStringLiteral("000000");
// Revenue name stored in RECTAB and expected, padded to 80 characters, in the file 8 records.
const QString kIptu = QStringLiteral("IMPOSTO PREDIAL E TERRITORIAL URBANO");
// Type text that the file 8 error rows carry in their second field.
const QString kTipo8 = QStringLiteral("RELACIONAMENTO RECEITA ORÇAMENTÁRIA");
// The last field of the file 8 error row for an empty court code.
const QString kSol8 =
    QStringLiteral("INFORME NO MODULO ATUAL MENU CADASTRO AUXILIARES, 11. RELACIONAMENTO RECEITA ORÇAMENTÁRIA");
// The last field of the file 9 error rows; the file 8 row for a court code missing from the table
// expects this text too.
const QString kSol9 =
    QStringLiteral("INFORME NO MODULO ATUAL MENU CADASTRO AUXILIARES, 09. RELACIONAMENTO DE RECEITA EXTRA");
// The last field of the file 10 error rows.
const QString kSol10 =
    QStringLiteral("INFORME NO MODULO ATUAL MENU CADASTRO AUXILIARES, 10. RELACIONAMENTO DE DESPESA EXTRA");

// A court code table in the auxiliary-tables folder; an empty list removes it.
void writeCourtTable(const char16_t *fileName, const QStringList &codes)
{
    // The folder comes from RetornaDiretorio("TD") through localPath; mkpath creates it so that
    // both the save and the remove below have a folder to work in.
    const QString folder = localPath(RetornaDiretorio(QStringLiteral("TD")));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QString::fromUtf16(fileName));
    // Removing the file lets a test run with the table missing, and the writers then skip the code
    // check.
    if (codes.isEmpty()) {
        QFile::remove(path);
        return;
    }
    // Every code gets a row named "CODIGO " plus the code; only the codes matter to these tests.
    MemTable t(codeTableFields());
    for (const QString &c : codes)
        t.appendRow({c, QStringLiteral("CODIGO ") + c});
    QString error;
    // Inside this void helper a failed QVERIFY2 records the failure and returns from the helper
    // only, so the caller goes on.
    QVERIFY2(DataPacket::save(path, t, &error), qPrintable(error));
}

} // namespace

// Each slot seeds the shared fixture's database with the rows one court file needs. It then runs
// that file's writer or gate and compares the output, the error rows and the status.
class TstCourtFilesForecasts : public QObject {
    Q_OBJECT

private slots:
    // Creates the one fixture used by every test except demoFaults.
    void initTestCase();
    void cleanupTestCase();
    // Runs before every test: resets the fixture and removes the three court tables, so a test
    // sees only the tables it writes itself.
    void init();
    // Ends the fixture's session after every test.
    void cleanup();

    void gates_data();
    void gates();
    void receitaOrcamentaria();
    void receitaOrcamentariaCheck_data();
    void receitaOrcamentariaCheck();
    void extra_data();
    void extra();
    void previsaoReceita();
    void tipoAtualizacao_data();
    void tipoAtualizacao();
    void atualizacaoOrcamentaria();
    void atualizacaoOrcamentariaUnknownKind();
    void normaAtualizacao_data();
    void normaAtualizacao();
    void demoFaults_data();
    void demoFaults();

private:
    // Inserts entity 1 (CODAUDESP 201001) and entity 2 (CODAUDESP 201002); these numbers show up
    // in the file 11 and file 12 lines.
    void entities();
    // Inserts one budget revenue row (EXTRA 'N'), marked for export by default, with forecast
    // totor.
    void revenue(int ficha, const QVariant &empresa, const QVariant &codTce, const QString &exp = QStringLiteral("S"),
                 const QString &codre = QStringLiteral("1112.02.01.00"), double totor = 1000.5);
    // Fixture over an otherwise empty database, shared by all tests and reset by init.
    std::unique_ptr<CourtFileFixture> m_fx;
    // Fixture on the demo data, created by the first demoFaults row and reused by the rest.
    std::unique_ptr<CourtFileFixture> m_demo;
};

void TstCourtFilesForecasts::initTestCase()
{
    m_fx = std::make_unique<CourtFileFixture>();
}

void TstCourtFilesForecasts::cleanupTestCase()
{
    // The demo fixture is released before the main one.
    m_demo.reset();
    m_fx.reset();
}

void TstCourtFilesForecasts::init()
{
    // Each test starts from the empty database, with no rows left over from the one before.
    m_fx->reset();
    writeCourtTable(kReceitaOrcFile, {});
    writeCourtTable(kReceitaExtFile, {});
    writeCourtTable(kDespesaExtFile, {});
}

void TstCourtFilesForecasts::cleanup()
{
    // Ends the session, so writes made by the test do not carry over.
    m_fx->end();
}

void TstCourtFilesForecasts::entities()
{
    m_fx->exec(
        QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO) VALUES (1, 'PREFEITURA', 201001, 1)"));
    m_fx->exec(
        QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO) VALUES (2, 'CAMARA', 201002, 2)"));
}

void TstCourtFilesForecasts::revenue(int ficha, const QVariant &empresa, const QVariant &codTce, const QString &exp,
                                     const QString &codre, double totor)
{
    // Entity and court code are QVariants, so a test can store SQL NULL in them. A null differs
    // from an empty string in the gates.
    m_fx->exec(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, BALCO, TOTOR, COD_TCE, EXP_TCE) "
                              "VALUES (?, ?, 'N', ?, '611101', ?, ?, ?)"),
               {ficha, empresa, codre, totor, codTce, exp});
}

// ---------------------------------------------------------------------------
// The stop before files 8 to 10: a row marked for export without its court
// code (null, not empty) of the entities of the run.

void TstCourtFilesForecasts::gates_data()
{
    // Which court file's gate runs.
    QTest::addColumn<int>("number");
    // SQL run after the seed rows, breaking one of them.
    QTest::addColumn<QString>("patch");
    QTest::addColumn<QString>("first"); // first line of the message; empty: no stop

    // Stops only because COD_TCE is NULL on a budget revenue of entity 1 that is marked for
    // export.
    QTest::newRow("8: null code") << 8 << "UPDATE RECDIS SET COD_TCE = NULL WHERE FICHA = 1"
                                  << "Existem Registro Sem Relacionamento de Receita Orçamentária ";
    // An empty string is not null, so the gate lets it through and leaves it to the writer's
    // check.
    QTest::newRow("8: empty code goes on") << 8 << "UPDATE RECDIS SET COD_TCE = '' WHERE FICHA = 1"
                                           << "";
    QTest::newRow("8: not for export") << 8 << "UPDATE RECDIS SET COD_TCE = NULL, EXP_TCE = 'N' WHERE FICHA = 1"
                                       << "";
    // Entity 2 is outside the run's filter of {1}, so its row is not looked at.
    QTest::newRow("8: other entity") << 8 << "UPDATE RECDIS SET COD_TCE = NULL, EMPRESA = 2 WHERE FICHA = 1"
                                     << "";
    // Ficha 2 is extra-budget revenue, which the file 8 gate passes over; file 9 stops on the same
    // patch.
    QTest::newRow("8: extra-budget revenue without code goes on")
        << 8 << "UPDATE RECDIS SET COD_TCE = NULL WHERE FICHA = 2"
        << "";
    QTest::newRow("9: null code") << 9 << "UPDATE RECDIS SET COD_TCE = NULL WHERE FICHA = 2"
                                  << "Existem Registro Sem Relacionamento de Receita Extra ";
    QTest::newRow("10: null code") << 10 << "UPDATE DESDIS SET COD_TCE = NULL WHERE FICHA = 3"
                                   << "Existem Registro Sem Relacionamento de Despesa Extra ";
    // As with file 8, a row not marked for export never stops the run.
    QTest::newRow("10: null code, not for export")
        << 10 << "UPDATE DESDIS SET COD_TCE = NULL, EXP_TCE = 'N' WHERE FICHA = 3"
        << "";
}

void TstCourtFilesForecasts::gates()
{
    QFETCH(int, number);
    QFETCH(QString, patch);
    QFETCH(QString, first);
    // Every seed row has a court code and is marked for export, so with no patch every gate
    // passes. Each case breaks exactly one row.
    entities();
    m_fx->exec(QStringLiteral("INSERT INTO RECTAB VALUES ('1112.02.01.00', 'IPTU URBANO')"));
    m_fx->exec(QStringLiteral("INSERT INTO RECTAB VALUES ('2188.01.00.00', 'CONSIGNACOES')"));
    m_fx->exec(QStringLiteral("INSERT INTO TABUNIDADE (CODLO, NOME) VALUES ('0201001', 'GABINETE')"));
    revenue(1, 1, QStringLiteral("11120201"));
    m_fx->exec(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, BALCO, COD_TCE, EXP_TCE) "
                              "VALUES (2, 1, 'S', '2188.01.00.00', '218801', '10000051', 'S')"));
    m_fx->exec(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, CODLO, COD_TCE, EXP_TCE) "
                              "VALUES (3, 1, 'S', '218801', '0201001', '20000051', 'S')"));
    m_fx->exec(patch);

    // RunState is built by hand because only the gate runs here; the gate reads the database
    // through this connection, the entity filter and the month of March 2012.
    RunState run;
    run.connection = [this]() -> db::Connection & { return m_fx->db(); };
    run.entityFilter = EntityFilter({1}, false);
    run.dtIni = QDate(2012, 3, 1);
    run.dtFim = QDate(2012, 3, 31);
    // The gate returns the text of its stop message; an empty string means the file may be
    // written.
    const QString message = courtFile(number)->gate(run);
    if (first.isEmpty()) {
        QVERIFY2(message.isEmpty(), qPrintable(message));
        return;
    }
    // The message is split on CR alone and must have nine pieces. The first is the reason, with
    // its trailing space, and index 6 is the indented confirmation line.
    const QStringList lines = message.split(QLatin1Char('\r'));
    QCOMPARE(lines.size(), 9);
    QCOMPARE(lines.first(), first);
    QCOMPARE(lines.at(6), QStringLiteral("        Informações Salvas Com Sucesso!"));
}

// ---------------------------------------------------------------------------
// File 8

void TstCourtFilesForecasts::receitaOrcamentaria()
{
    entities();
    // Both entities are in the run, so the same code in two entities can be tested.
    m_fx->entities = EntityFilter({1, 2}, false);
    m_fx->exec(QStringLiteral("INSERT INTO RECTAB VALUES ('1112.02.01.00', ?)"), {kIptu});
    m_fx->exec(QStringLiteral("INSERT INTO RECTAB VALUES ('1722.01.01.00', 'COTA-PARTE DO FPM')"));
    // The same code in two entities: the first row only.
    revenue(1, 1, QStringLiteral("11120201"));
    // The same court code as ficha 1 in entity 2; only one 11120201 record comes out.
    revenue(2, 2, QStringLiteral("11120201"));
    // Without forecast, collection or budget change: no row.
    revenue(3, 1, QStringLiteral("17220101"), QStringLiteral("S"), QStringLiteral("1722.01.01.00"), 0);
    // Collected in the month, without forecast.
    revenue(4, 2, QStringLiteral("17220101"), QStringLiteral("S"), QStringLiteral("1722.01.01.00"), 0);
    // This collection of 250 on 2012-03-10 makes ficha 4 count, so 17220101 gets a record even
    // though ficha 3 alone would give none.
    m_fx->exec(QStringLiteral("INSERT INTO RECEIT (ID, FICHA, DTLAN, VAREC) VALUES (1, 4, '2012-03-10', 250)"));
    // Both codes are in the table, so neither record draws an error.
    writeCourtTable(kReceitaOrcFile, {QStringLiteral("11120201"), QStringLiteral("17220101")});

    const auto out = m_fx->run(writeRelacionamentoReceitaOrcamentaria, 8, 3);
    // Each record holds F, the code padded to 9, the name padded to 80, the code again, a 20-digit
    // account and F. The hyphen of "COTA-PARTE" is not in the written name, and the records come
    // out in code order.
    QCOMPARE(
        out.bytes,
        rec({F, pad("11120201", 9), pad(kIptu, 80), pad("11120201", 9), "11110101000000000000", F}) +
            rec({F, pad("17220101", 9), pad("COTAPARTE DO FPM", 80), pad("17220101", 9), "11110702000000000000", F}));
    QCOMPARE(out.status, QStringLiteral("1"));
    QVERIFY(out.errors.isEmpty());
}

void TstCourtFilesForecasts::receitaOrcamentariaCheck_data()
{
    QTest::addColumn<QVariant>("empresa");
    QTest::addColumn<QString>("codTce");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QStringList>("table"); // empty: the table's file is missing
    // Fields 4 and 5 of the record: the related court code padded to 9 and the 20-digit account.
    QTest::addColumn<QString>("record"); // fields 4 and 5
    QTest::addColumn<QStringList>("errors");

    const QStringList table{QStringLiteral("11120201")};
    // An empty court code is written as nine spaces. The error names the revenue as 1112.02.01,
    // which is its RECTAB code without the last ".00".
    QTest::newRow("empty court code") << QVariant(1) << "" << kIptu << table << pad("", 9) + "11110101000000000000"
                                      << QStringList{"8|" + kTipo8 + "|1112.02.01|CODIGO DA RECEITA INVALIDO|" + kSol8};
    // The dot in "1112.0299" is dropped in the written field ("11120299"), and the code is then
    // looked up in the table.
    QTest::newRow("court code not in the table")
        << QVariant(1) << "1112.0299" << kIptu << table << pad("11120299", 9) + "11110101000000000000"
        << QStringList{"8|" + kTipo8 + "|1112.02.01|CODIGO RELACIONADO DA RECEITA INVALIDO|" + kSol9};
    // With no table file the same unknown code draws no error, and the status stays "1".
    QTest::newRow("table missing: not checked") << QVariant(1) << "11120299" << kIptu << QStringList()
                                                << pad("11120299", 9) + "11110101000000000000" << QStringList();
    // The name is trimmed to "IPTU", four characters, which is below the limit of 5. This check
    // reports under sequence 9 even in file 8.
    QTest::newRow("name of four letters")
        << QVariant(1) << "11120201"
        << " IPTU " << table << pad("11120201", 9) + "11110101000000000000"
        << QStringList{"9|" + kTipo8 +
                       "|RECEITA 1112.02.01|DESCRIÇÃO DA CONTA DEVE TER ENTRE 5 E 80 CARACTERES|INFORME NO MODULO "
                       "\"ORÇAMENTO\" MENU \"RECEITA\" > \"TABELA\""};
    // A null entity still writes the record, but the account turns from 11110101... into
    // 11110100..., and the row is reported.
    QTest::newRow("without entity") << QVariant() << "11120201" << kIptu << table
                                    << pad("11120201", 9) + "11110100000000000000"
                                    << QStringList{"8|" + kTipo8 +
                                                   "|1112.02.01|ENTIDADE CONTABIL NAO INFORMADA|"
                                                   "INFORME NO MODULO \"ORÇAMENTO\" MENU \"RECEITA\" A ENTIDADE DA "
                                                   "FICHA"};
}

void TstCourtFilesForecasts::receitaOrcamentariaCheck()
{
    QFETCH(QVariant, empresa);
    QFETCH(QString, codTce);
    QFETCH(QString, nome);
    QFETCH(QStringList, table);
    QFETCH(QString, record);
    QFETCH(QStringList, errors);
    entities();
    // Only entity 1 is selected; the null-entity case still yields its row.
    m_fx->entities = EntityFilter({1}, true);
    m_fx->exec(QStringLiteral("INSERT INTO RECTAB VALUES ('1112.02.01.00', ?)"), {nome});
    revenue(1, empresa, codTce);
    writeCourtTable(kReceitaOrcFile, table);

    const auto out = m_fx->run(writeRelacionamentoReceitaOrcamentaria, 8, 1);
    // Field 2 is always the RECTAB code without its dots, and the name is written trimmed and
    // padded to 80.
    QCOMPARE(out.bytes, rec({F, pad("11120201", 9), pad(nome.trimmed(), 80), record, F}));
    QCOMPARE(out.errors, errors);
    // Any error row turns the status from "1" to "0".
    QCOMPARE(out.status, errors.isEmpty() ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---------------------------------------------------------------------------
// Files 9 and 10

void TstCourtFilesForecasts::extra_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("balco");
    QTest::addColumn<QString>("codTce");
    QTest::addColumn<QString>("exp");
    // true writes both extra tables with one known code each; false removes both.
    QTest::addColumn<bool>("table");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("errors");

    const QString t9 = QStringLiteral("9|RELACIONAMENTO RECEITA EXTRA|");
    const QString t10 = QStringLiteral("10|RELACIONAMENTO DESPESA EXTRA|");
    // BALCO 218801 gives the account 21880101000000000000, and the court code is written as
    // stored.
    QTest::newRow("9: record") << 9 << "218801"
                               << "10000051"
                               << "S" << true << rec({F, "21880101000000000000", "10000051", F}) << QStringList();
    // An empty BALCO gives the account 01000000000000000000. The error's key field is then empty
    // too, hence the two bars after the type.
    QTest::newRow("9: no account") << 9 << ""
                                   << "10000051"
                                   << "S" << true << rec({F, "01000000000000000000", "10000051", F})
                                   << QStringList{t9 + "|CODIGO DA CONTA CONTABIL INVALIDO|" + kSol9};
    // An empty court code is written as eight zeros and reported.
    QTest::newRow("9: empty court code") << 9 << "218801"
                                         << ""
                                         << "S" << true << rec({F, "21880101000000000000", "00000000", F})
                                         << QStringList{t9 + "218801|CODIGO DA RECEITA EXTRA INVALIDO|" + kSol9};
    QTest::newRow("9: code not in the table")
        << 9 << "218801"
        << "10000099"
        << "S" << true << rec({F, "21880101000000000000", "10000099", F})
        << QStringList{t9 + "218801|CODIGO RELACIONADO DA RECEITA INVALIDO|" + kSol9};
    // The same unknown code passes when the table file is missing.
    QTest::newRow("9: table missing") << 9 << "218801"
                                      << "10000099"
                                      << "S" << false << rec({F, "21880101000000000000", "10000099", F})
                                      << QStringList();
    // A row not marked for export yields no bytes.
    QTest::newRow("9: not for export") << 9 << "218801"
                                       << "10000051"
                                       << "N" << true << QByteArray() << QStringList();
    QTest::newRow("10: record") << 10 << "218801"
                                << "20000051"
                                << "S" << true << rec({F, "21880101000000000000", "20000051", F}) << QStringList();
    QTest::newRow("10: no account") << 10 << ""
                                    << "20000051"
                                    << "S" << true << rec({F, "01000000000000000000", "20000051", F})
                                    << QStringList{t10 + "|CODIGO DA CONTA CONTABIL INVALIDO|" + kSol10};
    QTest::newRow("10: empty court code") << 10 << "218801"
                                          << ""
                                          << "S" << true << rec({F, "21880101000000000000", "00000000", F})
                                          << QStringList{t10 + "218801|CODIGO DA DESPESA EXTRA INVALIDO|" + kSol10};
    QTest::newRow("10: code not in the table")
        << 10 << "218801"
        << "20000099"
        << "S" << true << rec({F, "21880101000000000000", "20000099", F})
        << QStringList{t10 + "218801|CODIGO RELACIONADO DA DESPESA INVALIDO|" + kSol10};
    // Read, passed over in the loop: the file is empty, not "nothing found".
    QTest::newRow("10: not for export") << 10 << "218801"
                                        << "20000051"
                                        << "N" << true << QByteArray() << QStringList();
}

void TstCourtFilesForecasts::extra()
{
    QFETCH(int, number);
    QFETCH(QString, balco);
    QFETCH(QString, codTce);
    QFETCH(QString, exp);
    QFETCH(bool, table);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, errors);
    entities();
    writeCourtTable(kReceitaExtFile, table ? QStringList{"10000051"} : QStringList());
    writeCourtTable(kDespesaExtFile, table ? QStringList{"20000051"} : QStringList());
    // With no output the status is "1", with errors "0", otherwise "1"; file 9 overrides this
    // below.
    QString status = bytes.isEmpty() ? QStringLiteral("1")
        : errors.isEmpty()           ? QStringLiteral("1")
                                     : QStringLiteral("0");
    if (number == 9) {
        m_fx->exec(QStringLiteral("INSERT INTO RECTAB VALUES ('2188.01.00.00', 'CONSIGNACOES')"));
        m_fx->exec(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, BALCO, COD_TCE, EXP_TCE) "
                                  "VALUES (2, 1, 'S', '2188.01.00.00', ?, ?, ?)"),
                   {balco, codTce, exp});
        // Rows not marked for export are not read at all.
        if (exp != u"S")
            status = QStringLiteral("3");
    } else {
        // File 10 needs the unit 0201001 that its DESDIS row points to.
        m_fx->exec(QStringLiteral("INSERT INTO TABUNIDADE (CODLO, NOME) VALUES ('0201001', 'GABINETE')"));
        m_fx->exec(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, CODLO, COD_TCE, EXP_TCE) "
                                  "VALUES (3, 1, 'S', ?, '0201001', ?, ?)"),
                   {balco, codTce, exp});
    }
    // Both writers are wrapped in CourtFileWriter so that the two branches of the conditional have
    // one type.
    const auto out = m_fx->run(number == 9 ? CourtFileWriter(writeRelacionamentoReceitaExtra)
                                           : CourtFileWriter(writeRelacionamentoDespesaExtra),
                               number, 3);
    QCOMPARE(out.bytes, bytes);
    QCOMPARE(out.errors, errors);
    QCOMPARE(out.status, status);
}

// ---------------------------------------------------------------------------
// File 11

void TstCourtFilesForecasts::previsaoReceita()
{
    entities();
    // Both entities are in the run, and forecasts are summed per code and per entity.
    m_fx->entities = EntityFilter({1, 2}, false);
    // Fichas 1 and 2 share code and entity: 1000.5 + 2000.25 gives "0000000003000,75" for
    // CODAUDESP 201001.
    revenue(1, 1, QStringLiteral("11120201"), QStringLiteral("S"), QStringLiteral("1112.02.01.00"), 1000.5);
    revenue(2, 1, QStringLiteral("11120201"), QStringLiteral("S"), QStringLiteral("1112.02.01.00"), 2000.25);
    // Same code in entity 2: its own line of 10.00 under 201002.
    revenue(3, 2, QStringLiteral("11120201"), QStringLiteral("S"), QStringLiteral("1112.02.01.00"), 10);
    // A zero forecast gives no line at all.
    revenue(4, 1, QStringLiteral("17220101"), QStringLiteral("S"), QStringLiteral("1722.01.01.00"), 0);
    // A deduction is forecast negative: written without its sign.
    revenue(5, 1, QStringLiteral("97220101"), QStringLiteral("S"), QStringLiteral("9722.01.01.00"), -300);

    // Five rows read, three lines written.
    const auto out = m_fx->run(writePrevisaoReceita, 11, 5);
    QCOMPARE(out.status, QStringLiteral("1"));
    QList<QByteArray> lines = out.lines();
    // The lines are sorted before they are compared, so this test does not depend on the order the
    // writer emits them in.
    std::sort(lines.begin(), lines.end());
    const auto line = [](const QString &codre, const QString &valor, const QString &codaudesp) {
        // Each line holds F, the year 2012, the code padded to 9, a 16-character value with a
        // decimal comma, the entity's CODAUDESP and F.
        return toCp1252(F + "2012" + pad(codre, 9) + valor + codaudesp + F);
    };
    QCOMPARE(lines,
             (QList<QByteArray>{line("11120201", "0000000000010,00", "201002"),
                                line("11120201", "0000000003000,75", "201001"),
                                line("97220101", "0000000000300,00", "201001")}));
}

// ---------------------------------------------------------------------------
// File 12

void TstCourtFilesForecasts::tipoAtualizacao_data()
{
    // The kind of budget change, as a string; empty stands for null.
    QTest::addColumn<QString>("ie");
    // Whether the line has an initial appropriation.
    QTest::addColumn<bool>("dotacao");
    QTest::addColumn<int>("valor");
    QTest::addColumn<QString>("tipo");
    // Kind 1 depends on both inputs. A credit gives 8 without an appropriation and 4 with one, and
    // any negative value gives 11 either way.
    QTest::newRow("1 without appropriation, credit") << "1" << false << 100 << "8";
    QTest::newRow("1 without appropriation, reversal") << "1" << false << -100 << "11";
    QTest::newRow("1 with appropriation, credit") << "1" << true << 100 << "4";
    QTest::newRow("1 with appropriation, reversal") << "1" << true << -100 << "11";
    QTest::newRow("2 without") << "2" << false << 100 << "9";
    QTest::newRow("2 with") << "2" << true << 100 << "3";
    QTest::newRow("3 without") << "3" << false << -100 << "7";
    QTest::newRow("3 with") << "3" << true << -100 << "2";
    QTest::newRow("4 without") << "4" << false << 100 << "6";
    QTest::newRow("4 with") << "4" << true << 100 << "1";
    // Kind 5 gives 2 whatever the appropriation.
    QTest::newRow("5 without") << "5" << false << 100 << "2";
    QTest::newRow("5 with") << "5" << true << 100 << "2";
    // Kinds 8 and 9 depend on the sign only: positive gives 13, negative gives 12.
    QTest::newRow("8 positive") << "8" << false << 100 << "13";
    QTest::newRow("8 negative, with") << "8" << true << -100 << "12";
    QTest::newRow("9 positive, with") << "9" << true << 100 << "13";
    // Kind 6 and a null kind map to no type; the file 12 test shows how that is written.
    QTest::newRow("6: none") << "6" << true << 100 << "";
    QTest::newRow("null: none") << "" << false << 100 << "";
}

void TstCourtFilesForecasts::tipoAtualizacao()
{
    QFETCH(QString, ie);
    QFETCH(bool, dotacao);
    QFETCH(int, valor);
    QFETCH(QString, tipo);
    // The value is built with Money::fromUnits; only its sign and the two other inputs pick the
    // type.
    QCOMPARE(divuv::tipoAtualizacao(ie, dotacao, Money::fromUnits(valor)), tipo);
}

namespace {

// One budget line with its action and funding link, in entity 1.
void budgetLine(CourtFileFixture &fx, int ficha, double dotac)
{
    // All classification fields are fixed, so the file 12 lines differ only in type and value. A
    // dotac of zero means the line has no initial appropriation.
    fx.exec(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, "
                           "CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, VINGRUPO, VINCODIGO, DOTAC, CREDITO) "
                           "VALUES (?, 1, 'N', '0201001', '04', '122', '0002', '2001', '3', '3', '90', '30', '001', "
                           "'100', ?, '01')"),
            {ficha, dotac});
}

// Project/activity 2001 of type 2 and the link 001/100 to court code 01; these become "002001",
// "2" and "01" in the file 12 line.
void projativAndLink(CourtFileFixture &fx)
{
    fx.exec(QStringLiteral("INSERT INTO TABPROJATIV (PROJATIV, NOME, TIPO) VALUES ('2001', 'MANUTENCAO', 2)"));
    fx.exec(QStringLiteral("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGO_TCE) VALUES ('001', '100', '01')"));
}

} // namespace

void TstCourtFilesForecasts::atualizacaoOrcamentaria()
{
    entities();
    projativAndLink(*m_fx);
    budgetLine(*m_fx, 1, 0); // without initial appropriation
    budgetLine(*m_fx, 2, 50000); // with it
    // Decree 12, number 890, dated 2012-03-05.
    m_fx->exec(QStringLiteral("INSERT INTO CADDECRETO VALUES (12, '890', '2012-03-05')"));
    // Read with its last value as the kind: kind 1 with +1500.5 on the line without an
    // appropriation gives type 08.
    m_fx->exec(QStringLiteral("INSERT INTO DESALD VALUES (1, 1, 12, '2012-03-05 00:00:00', 1500.5, 1)"));
    // Kind 3 with -1500.5 on the line with an appropriation gives 02. The value is written without
    // its sign, as "0000000001500,50".
    m_fx->exec(QStringLiteral("INSERT INTO DESALD VALUES (2, 2, 12, '2012-03-05 00:00:00', -1500.5, 3)"));
    // Another month: not in March's file.
    m_fx->exec(QStringLiteral("INSERT INTO DESALD VALUES (3, 1, 12, '2012-04-01 00:00:00', 99, 1)"));

    const auto out = m_fx->run(writeAtualizacaoOrcamentaria, 12, 3);
    const auto line = [](const QString &tipo, const QString &valor) {
        // "0000201001" is entity 1's CODAUDESP in 10 digits. "000122012" is decree 12 in five
        // digits followed by the year.
        return toCp1252(F + "2012" + "0000201001" + "04" + "122" + "0002" + "002001" + "2" + "01" + F + "1" +
                        "000122012" + tipo + "3" + "3" + "90" + "30" + valor + F);
    };
    QList<QByteArray> lines = out.lines();
    std::sort(lines.begin(), lines.end());
    // Only the two March changes come out; the April row is left out by the month.
    QCOMPARE(lines, (QList<QByteArray>{line("02", "0000000001500,50"), line("08", "0000000001500,50")}));
    QCOMPARE(out.status, QStringLiteral("1"));
    QVERIFY(out.errors.isEmpty());
}

void TstCourtFilesForecasts::atualizacaoOrcamentariaUnknownKind()
{
    entities();
    projativAndLink(*m_fx);
    budgetLine(*m_fx, 1, 0);
    m_fx->exec(QStringLiteral("INSERT INTO CADDECRETO VALUES (12, '890', '2012-03-05')"));
    // Kind 6 has no type.
    m_fx->exec(QStringLiteral("INSERT INTO DESALD VALUES (1, 1, 12, '2012-03-05 00:00:00', 100, 6)"));

    const auto out = m_fx->run(writeAtualizacaoOrcamentaria, 12, 3);
    QCOMPARE(out.lines().size(), 1);
    // The type field starts at byte 54 (6 + 4 + 10 + 2 + 3 + 4 + 6 + 1 + 2 + 6 + 1 + 9). The
    // missing type is written there as "00" and the line is kept.
    QCOMPARE(out.lines().first().mid(54, 2), QByteArray("00"));
    QCOMPARE(out.status, QStringLiteral("0"));
    // The error row names the decree and the line's unit, and puts the bad kind in parentheses.
    QCOMPARE(out.errors,
             QStringList{QStringLiteral(
                 "12|ATUALIZACAO ORCAMENTARIA|DECRETO: 12 - UNIDADE: 0201001|TIPO DA ATUALIZACAO "
                 "ORCAMENTARIA INVALIDO (6)|INFORME NO MODULO CONTAS MENU DESPESA, 6-MONUTENCAO DE DOTACAO")});
}

// ---------------------------------------------------------------------------
// File 13

void TstCourtFilesForecasts::normaAtualizacao_data()
{
    QTest::addColumn<QVariant>("lei");
    // The budget law in PARAMORC is used only when the decree's own law is null.
    QTest::addColumn<QVariant>("budgetLaw"); // PARAMORC.LEI; null: no row
    // The law field: five digits of number and four of year.
    QTest::addColumn<QString>("written");
    QTest::addColumn<QStringList>("errors");
    const QString err = QStringLiteral(
        "13|DECRETOS|12|NUMERO DA LEI INVALIDO|INFORME NO MODULO CONTAS MENU DESPESA, 6-MONUTENCAO DE DOTACAO, "
        "1-SUPLEMENTACAO");
    // "1350" with no year takes the exercise year: 01350 followed by 2012.
    QTest::newRow("own law") << QVariant("1350") << QVariant("890") << "013502012" << QStringList();
    // A law written with its year gives that year, not the exercise's.
    QTest::newRow("own law 1350/12") << QVariant("1350/12") << QVariant("890") << "013502012" << QStringList();
    // A two-digit year after the slash is widened: 93 gives 1993.
    QTest::newRow("own law 8666/93") << QVariant("8666/93") << QVariant("890") << "086661993" << QStringList();
    // A null decree law falls back to the PARAMORC law, with that law's own year 2011.
    QTest::newRow("budget law 1310/11") << QVariant() << QVariant("1310/11") << "013102011" << QStringList();
    QTest::newRow("budget law") << QVariant() << QVariant("890") << "008902012" << QStringList();
    QTest::newRow("no law at all") << QVariant() << QVariant() << "000002012" << QStringList{err};
    // An empty string does not fall back, even when a budget law exists: zeros and the error.
    QTest::newRow("empty law") << QVariant("") << QVariant("890") << "000002012" << QStringList{err};
}

void TstCourtFilesForecasts::normaAtualizacao()
{
    QFETCH(QVariant, lei);
    QFETCH(QVariant, budgetLaw);
    QFETCH(QString, written);
    QFETCH(QStringList, errors);
    if (!budgetLaw.isNull())
        m_fx->exec(QStringLiteral("INSERT INTO PARAMORC (LEI) VALUES (?)"), {budgetLaw});
    m_fx->exec(QStringLiteral("INSERT INTO CADDECRETO VALUES (12, ?, '2012-03-05')"), {lei});
    // Decree 13 is dated in April, so the March file holds decree 12 alone.
    m_fx->exec(QStringLiteral("INSERT INTO CADDECRETO VALUES (13, '1', '2012-04-01')"));

    const auto out = m_fx->run(writeNormaAtualizacao, 13, 3);
    // The record holds F, the year, decree 12 with its year, the law, the date as DDMMYYYY, "1"
    // and F.
    QCOMPARE(out.bytes, rec({F, "2012", "000122012", written, "05032012", "1", F}));
    QCOMPARE(out.errors, errors);
    QCOMPARE(out.status, errors.isEmpty() ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---------------------------------------------------------------------------
// The generator's faults: each gives its error row on the demo product, which
// has none of them without the fault.

void TstCourtFilesForecasts::demoFaults_data()
{
    using dbgen::CourtCodeFault;
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("number");
    // A substring of the expected error row, matched with filter.
    QTest::addColumn<QString>("error"); // "SEQ|TIPO|" ... "|ERRO" of the row
    const auto row = [](const char *name, CourtCodeFault f, int number, const QString &error) {
        QTest::newRow(name) << int(f) << number << error;
    };
    row("8: empty code", CourtCodeFault::RevenueCourtCodeEmpty, 8, "|CODIGO DA RECEITA INVALIDO|");
    row("8: unknown code", CourtCodeFault::RevenueCourtCodeUnknown, 8, "|CODIGO RELACIONADO DA RECEITA INVALIDO|");
    row("8: short name", CourtCodeFault::RevenueNameShort, 8, "|DESCRIÇÃO DA CONTA DEVE TER ENTRE 5 E 80 CARACTERES|");
    row("9: no account", CourtCodeFault::ExtraAccountEmpty, 9, "|CODIGO DA CONTA CONTABIL INVALIDO|");
    row("10: no account", CourtCodeFault::ExtraAccountEmpty, 10, "|CODIGO DA CONTA CONTABIL INVALIDO|");
    row("9: empty code", CourtCodeFault::ExtraCourtCodeEmpty, 9, "|CODIGO DA RECEITA EXTRA INVALIDO|");
    row("10: empty code", CourtCodeFault::ExtraCourtCodeEmpty, 10, "|CODIGO DA DESPESA EXTRA INVALIDO|");
    row("9: unknown code", CourtCodeFault::ExtraCourtCodeUnknown, 9, "|CODIGO RELACIONADO DA RECEITA INVALIDO|");
    row("10: unknown code", CourtCodeFault::ExtraCourtCodeUnknown, 10, "|CODIGO RELACIONADO DA DESPESA INVALIDO|");
    row("9: no entity", CourtCodeFault::ExtraWithoutEntity, 9, "|ENTIDADE CONTABIL NAO INFORMADA|");
    row("10: no entity", CourtCodeFault::ExtraWithoutEntity, 10, "|ENTIDADE CONTABIL NAO INFORMADA|");
    row("12: unknown kind", CourtCodeFault::BudgetChangeUnknownKind, 12,
        "|TIPO DA ATUALIZACAO ORCAMENTARIA INVALIDO (6)|");
    row("13: no law", CourtCodeFault::DecreeWithoutLaw, 13, "|NUMERO DA LEI INVALIDO|");
}

void TstCourtFilesForecasts::demoFaults()
{
    QFETCH(int, fault);
    QFETCH(int, number);
    QFETCH(QString, error);
    // The main fixture's session is ended first, before the demo fixture opens its own.
    m_fx->end();
    // The demo fixture is built once and reused by every row; each row resets it.
    if (!m_demo)
        m_demo = std::make_unique<CourtFileFixture>(CourtFileFixture::Data::Demo);
    CourtFileFixture &demo = *m_demo;
    demo.reset();
    demo.entities = EntityFilter({1}, true);
    // The court's tables as the demo product ships them: its codes are
    // there, so the file has no error row without the fault.
    dbgen::writeCourtCodeTables(demo.product().productDir());

    // The writer is taken from the registry by file number, the same entry whose gate the gates
    // test calls.
    const CourtFileWriter writer = courtFile(number)->write;
    // A run without the fault must have lines and no errors. This shows that the error found below
    // comes from the fault alone.
    const auto clean = demo.run(writer, number, 1);
    QVERIFY2(clean.errors.isEmpty(), qPrintable(clean.errors.join(QLatin1Char('\n'))));
    QVERIFY(!clean.lines().isEmpty());
    demo.end();

    // A new session, so the fault is applied on the data that the clean run left.
    demo.begin();
    dbgen::applyCourtCodeFault(demo.db(), dbgen::CourtCodeFault(fault));
    const auto out = demo.run(writer, number, 1);
    demo.end();
    // Other error rows may appear as well; at least one must contain the expected text.
    const QStringList found = out.errors.filter(error);
    QVERIFY2(!found.isEmpty(), qPrintable(out.errors.join(QLatin1Char('\n'))));
    // The name check of file 8 reports under 9.
    const int seq = number == 8 && error.contains(u"DESCRI") ? 9 : number;
    // Each error row starts with its sequence number and a bar.
    QVERIFY2(found.first().startsWith(QString::number(seq) + QLatin1Char('|')), qPrintable(found.first()));
    // Any error row gives status "0".
    QCOMPARE(out.status, QStringLiteral("0"));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TstCourtFilesForecasts)
#include "tst_courtfiles_forecasts.moc"
