// The data module against a small product database: the connection checks,
// the register data sets and the two save patterns.

#include "appexit.h"
#include "dataconnection.h"
#include "dataset.h"
#include "dialogs.h"
#include "dm.h"
#include "savepattern.h"

#include "productfixture.h"

#include <QtTest>

using namespace divuv;

namespace {

QVariant scalar(Tdm &d, const QString &sql, const QVariantList &params = {})
{
    return d.Conexao.db().scalar(sql, params);
}

bool anyTextContains(const RecordingDialogs &dlg, const QString &part)
{
    for (const QString &t : dlg.texts())
        if (t.contains(part))
            return true;
    return false;
}

// The allocation-mapping list of extra-budget expense: the court code and flag
// of DESDIS written back where the row still holds every value read.
void openExpenseList(DataSet &ds, DataConnection &conn)
{
    ds.setConnection(&conn);
    ds.setCommandText(QStringLiteral(
        "SELECT DESDIS.COD_TCE, DESDIS.FICHA, DESDIS.CODLO, TABUNIDADE.NOME, DESDIS.BALCO, DESDIS.EMPRESA, "
        "DESDIS.EXP_TCE FROM DESDIS INNER JOIN TABUNIDADE ON TABUNIDADE.CODLO=DESDIS.CODLO ORDER BY DESDIS.FICHA"));
    UpdateOptions opt;
    opt.table = QStringLiteral("DESDIS");
    opt.where = WhereMode::AllColumns;
    opt.keyFields = {QStringLiteral("FICHA")};
    opt.readOnlyFields = {QStringLiteral("NOME")};
    ds.setUpdateOptions(opt);
    ds.open();
}

} // namespace

class TestSave : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void clientRecordThroughTheYearsDatabase();
    void countedSaveWithAFailingRowKeepsEverythingPending();
    void countedSaveWithNothingPending();
    void guardedSaveReceivesTheTriggersKey();
    void guardedSaveOfAManagerWritesOnlyItsTable();
    void requiredFieldShowsTheTranslatedBox();
    void refusedDeletionBringsTheRowBack();
    void entryKeysOfTheRegistry();
    void cancelPatternRollsBack();
    void missingDatabaseEndsTheProgramBeforeConnecting();
    void previousYearDatabase();
    void sharedDataSetsFindTheRowByEveryValueRead_data();
    void sharedDataSetsFindTheRowByEveryValueRead();

private:
    std::unique_ptr<test::ProductFixture> m_fx;
};

void TestSave::init()
{
    clearApplicationExitRequest();
    m_fx = std::make_unique<test::ProductFixture>();
}

void TestSave::cleanup()
{
    m_fx.reset();
    clearApplicationExitRequest();
}

void TestSave::clientRecordThroughTheYearsDatabase()
{
    RecordingDialogs dlg;
    Tdm d;
    QCOMPARE(dm, &d);
    QVERIFY(!d.Conexao.isOpen());
    d.qrCliente.open(); // the connection opens on first use
    QVERIFY(d.Conexao.isOpen());
    QCOMPARE(d.qrCliente.recordCount(), 1);
    QCOMPARE(d.qrCliente.integer(QStringLiteral("MEXER")), m_fx->year());
    d.CdsEntidade.open();
    QVERIFY(d.CdsEntidade.recordCount() > 0);

    // Closing the connection keeps the rows read; the next query reopens it.
    d.Conexao.close();
    QCOMPARE(d.qrCliente.recordCount(), 1);
    d.qrAux.setSql(QStringLiteral("SELECT COUNT(*) FROM TABEMPRESA WHERE EMPRESA = :EMPRESA"));
    d.qrAux.setParam(QStringLiteral("EMPRESA"), d.qrCliente.integer(QStringLiteral("EMPRESA")));
    d.qrAux.open();
    QVERIFY(d.qrAux.query().next());
    QCOMPARE(d.qrAux.query().integer(0), 1);
    QCOMPARE(d.Conexao.connectAttempts(), 2);
    QVERIFY(dlg.messages.isEmpty());
}

void TestSave::countedSaveWithAFailingRowKeepsEverythingPending()
{
    RecordingDialogs dlg;
    Tdm d;
    DataSet list(QStringLiteral("QRDESDIS"));
    openExpenseList(list, d.Conexao);
    QVERIFY(list.recordCount() >= 3);

    // Three rows changed; the second gets a code longer than the column holds.
    QList<int> fichas;
    QStringList before;
    const QStringList codes{QStringLiteral("11111111"), QStringLiteral("2222222222222222222222"),
                            QStringLiteral("33333333")};
    list.first();
    for (int i = 0; i < 3; ++i, list.next()) {
        fichas << int(list.integer(QStringLiteral("FICHA")));
        before << list.string(QStringLiteral("COD_TCE"));
        list.edit();
        list.setValue(QStringLiteral("COD_TCE"), codes[i]);
        list.setValue(QStringLiteral("EXP_TCE"), QStringLiteral("S"));
    }
    list.post();
    QCOMPARE(list.changeCount(), 3);

    QVERIFY(!saveCounted(list, d.Conexao, SavedBox::Plain));
    // Rolled back: not even the rows that went through are in the database.
    QVERIFY(!d.Conexao.inTransaction());
    for (int i = 0; i < 3; ++i)
        QCOMPARE(scalar(d, QStringLiteral("SELECT COD_TCE FROM DESDIS WHERE FICHA = ?"), {fichas[i]}).toString(),
                 before[i]);
    // Every edit is still pending, with its values as read.
    QCOMPARE(list.changeCount(), 3);
    list.first();
    QCOMPARE(list.string(QStringLiteral("COD_TCE")), codes[0]);
    QCOMPARE(list.oldValue(QStringLiteral("COD_TCE")).toString(), before[0]);
    // The database's reason was shown, in Portuguese, and no success.
    QVERIFY(!dlg.texts().contains(SavedMessage));
    QVERIFY(anyTextContains(dlg,
                            QStringLiteral("Um texto é maior que o campo que o recebe no banco de dados (cabem "
                                           "18 caracteres, o texto tem 22).")));
    QCOMPARE(dlg.messages.size(), 1);

    // Corrected, the same save writes all three (rows read with NULLs are found
    // by IS NULL) and only then reports success.
    dlg.clear();
    list.setRecNo(1);
    list.edit();
    list.setValue(QStringLiteral("COD_TCE"), QStringLiteral("22222222"));
    list.post();
    QVERIFY(saveCounted(list, d.Conexao, SavedBox::Attention));
    QCOMPARE(dlg.texts(), QStringList{SavedMessage});
    QCOMPARE(dlg.messages.first().caption, QStringLiteral("Atenção"));
    QCOMPARE(dlg.messages.first().icon, MsgIcon::Information);
    QCOMPARE(list.changeCount(), 0);
    QCOMPARE(scalar(d,
                    QStringLiteral("SELECT COUNT(*) FROM DESDIS WHERE FICHA IN (?, ?, ?) AND EXP_TCE = 'S' AND "
                                   "COD_TCE IN ('11111111', '22222222', '33333333')"),
                    {fichas[0], fichas[1], fichas[2]})
                 .toInt(),
             3);

    // A row changed by someone else since it was read is not overwritten.
    d.Conexao.db().execute(QStringLiteral("UPDATE DESDIS SET BALCO = '999999' WHERE FICHA = ?"), {fichas[0]});
    dlg.clear();
    list.first();
    list.edit();
    list.setValue(QStringLiteral("EXP_TCE"), QStringLiteral("N"));
    list.post();
    QVERIFY(!saveCounted(list, d.Conexao, SavedBox::Plain));
    QCOMPARE(list.changeCount(), 1);
    QVERIFY(anyTextContains(dlg, QStringLiteral("changed by another user")));
    QCOMPARE(scalar(d, QStringLiteral("SELECT EXP_TCE FROM DESDIS WHERE FICHA = ?"), {fichas[0]}).toString(),
             QStringLiteral("S"));
}

void TestSave::countedSaveWithNothingPending()
{
    RecordingDialogs dlg;
    Tdm d;
    DataSet list(QStringLiteral("QRDESDIS"));
    openExpenseList(list, d.Conexao);
    QVERIFY(saveCounted(list, d.Conexao, SavedBox::Plain));
    QCOMPARE(dlg.texts(), QStringList{SavedMessage});
    QCOMPARE(dlg.messages.first().caption, QString()); // a plain box
    QVERIFY(!d.Conexao.inTransaction());
}

void TestSave::guardedSaveReceivesTheTriggersKey()
{
    RecordingDialogs dlg;
    Tdm d;
    const int before = scalar(d, QStringLiteral("SELECT COALESCE(MAX(CODIGO), 0) FROM TCEVK_AGENTEPOLITICO")).toInt();

    // "Inserir": the record reopened with CODIGO 0, a row appended with CODIGO 0.
    d.cdsAGENTE.setParam(QStringLiteral("CODIGO"), 0);
    d.cdsAGENTE.open();
    QCOMPARE(d.cdsAGENTE.recordCount(), 0);
    d.cdsAGENTE.append();
    QCOMPARE(d.cdsAGENTE.integer(QStringLiteral("CODIGO")), 0);
    d.cdsAGENTE.setValue(QStringLiteral("DATA"), QDate(m_fx->year(), 3, 10));
    d.cdsAGENTE.setValue(QStringLiteral("CPF"), QStringLiteral("529.982.247-25"));
    d.cdsAGENTE.setValue(QStringLiteral("NOME"), QStringLiteral("JOSÉ D'ÁVILA"));
    d.cdsAGENTE.setValue(QStringLiteral("TIPO"), QStringLiteral("3"));
    QVERIFY(saveGuarded(d.cdsAGENTE)); // posts the pending insertion itself
    QVERIFY(dlg.messages.isEmpty());
    QVERIFY(!d.Conexao.inTransaction());

    const int key = int(d.cdsAGENTE.integer(QStringLiteral("CODIGO")));
    QVERIFY2(key > before, qPrintable(QString::number(key)));
    QCOMPARE(d.cdsAGENTE.changeCount(), 0);
    QCOMPARE(scalar(d, QStringLiteral("SELECT NOME FROM TCEVK_AGENTEPOLITICO WHERE CODIGO = ?"), {key}).toString(),
             QStringLiteral("JOSÉ D'ÁVILA"));

    // "Alterar" on the saved row updates it by its new key.
    d.cdsAGENTE.edit();
    d.cdsAGENTE.setValue(QStringLiteral("UF"), QStringLiteral("SP"));
    QVERIFY(saveGuarded(d.cdsAGENTE));
    QCOMPARE(scalar(d, QStringLiteral("SELECT UF FROM TCEVK_AGENTEPOLITICO WHERE CODIGO = ?"), {key}).toString(),
             QStringLiteral("SP"));

    // A save inside a transaction someone else opened commits it too.
    d.Transacao.start();
    d.cdsAGENTE.edit();
    d.cdsAGENTE.setValue(QStringLiteral("UF"), QStringLiteral("MG"));
    QVERIFY(saveGuarded(d.cdsAGENTE));
    QVERIFY(!d.Transacao.inTransaction());

    // Reopened by its key, the record reads back.
    d.cdsAGENTE.close();
    d.cdsAGENTE.setParam(QStringLiteral("CODIGO"), key);
    d.cdsAGENTE.open();
    QCOMPARE(d.cdsAGENTE.string(QStringLiteral("UF")), QStringLiteral("MG"));
}

void TestSave::guardedSaveOfAManagerWritesOnlyItsTable()
{
    RecordingDialogs dlg;
    Tdm d;
    const int agent = scalar(d, QStringLiteral("SELECT MIN(CODIGO) FROM TCEVK_AGENTEPOLITICO")).toInt();
    const QString unit = scalar(d, QStringLiteral("SELECT MIN(CODLO) FROM TABUNIDADE")).toString();
    QVERIFY(agent > 0 && !unit.isEmpty());

    d.cdsGESTOR.setParam(QStringLiteral("CODIGO"), 0);
    d.cdsGESTOR.open();
    d.cdsGESTOR.append();
    d.cdsGESTOR.setValue(QStringLiteral("CODIGO_AG"), agent);
    d.cdsGESTOR.setValue(QStringLiteral("UNIDADE"), unit);
    d.cdsGESTOR.setValue(QStringLiteral("DTINI"), QDate(m_fx->year(), 1, 1));
    QVERIFY(saveGuarded(d.cdsGESTOR));
    const int key = int(d.cdsGESTOR.integer(QStringLiteral("CODIGO")));
    QVERIFY(key > 0);

    // Read through the join, the agent's and unit's names come along; they are
    // never written back.
    d.cdsGESTOR.close();
    d.cdsGESTOR.setParam(QStringLiteral("CODIGO"), key);
    d.cdsGESTOR.open();
    QCOMPARE(d.cdsGESTOR.recordCount(), 1);
    QVERIFY(!d.cdsGESTOR.string(QStringLiteral("NOME")).isEmpty());
    QVERIFY(!d.cdsGESTOR.string(QStringLiteral("NOME_UNIDADE")).isEmpty());
    d.cdsGESTOR.edit();
    QVERIFY_THROWS_EXCEPTION(DataSetError, d.cdsGESTOR.setValue(QStringLiteral("NOME"), QStringLiteral("X")));
    d.cdsGESTOR.setValue(QStringLiteral("DTFIM"), QDate(m_fx->year(), 12, 31));
    QVERIFY(saveGuarded(d.cdsGESTOR));
    QCOMPARE(scalar(d, QStringLiteral("SELECT DTFIM FROM TCEVK_GESTOR WHERE CODIGO = ?"), {key}).toDate(),
             QDate(m_fx->year(), 12, 31));
    QVERIFY(dlg.messages.isEmpty());
}

void TestSave::requiredFieldShowsTheTranslatedBox()
{
    RecordingDialogs dlg;
    Tdm d;
    d.cdsLANC.open();
    d.cdsLANC.append();
    d.cdsLANC.setValue(QStringLiteral("EMPRESA"), 1);
    d.cdsLANC.setValue(QStringLiteral("SEQ"), 1);
    // MES left empty: the post-error handler shows the required-field box once.
    QVERIFY(!saveGuarded(d.cdsLANC));
    QCOMPARE(
        dlg.texts(),
        QStringList{QStringLiteral("Atenção!!! \r\rCampo de Preencimento Obrigatório!!!\r\rFavor Informar um Valor")});
    QCOMPARE(d.cdsLANC.state(), DataSetState::Insert); // the user completes the row
    QVERIFY(!d.Conexao.inTransaction());
    d.cdsLANC.setValue(QStringLiteral("MES"), QStringLiteral("03"));
    QVERIFY(saveGuarded(d.cdsLANC));
}

void TestSave::refusedDeletionBringsTheRowBack()
{
    RecordingDialogs dlg;
    Tdm d;
    // An agent some manager points to cannot be deleted.
    const int agent = scalar(d, QStringLiteral("SELECT MIN(CODIGO_AG) FROM TCEVK_GESTOR")).toInt();
    if (agent == 0) {
        d.Conexao.db().execute(QStringLiteral("INSERT INTO TCEVK_GESTOR (CODIGO, CODIGO_AG) SELECT 0, MIN(CODIGO) FROM "
                                              "TCEVK_AGENTEPOLITICO"));
    }
    const int code = scalar(d, QStringLiteral("SELECT MIN(CODIGO_AG) FROM TCEVK_GESTOR")).toInt();
    d.cdsAGENTE.setParam(QStringLiteral("CODIGO"), code);
    d.cdsAGENTE.open();
    QCOMPARE(d.cdsAGENTE.recordCount(), 1);
    d.cdsAGENTE.remove();
    QCOMPARE(d.cdsAGENTE.recordCount(), 0);
    QVERIFY(!saveGuarded(d.cdsAGENTE));
    QCOMPARE(dlg.messages.size(), 1);
    QVERIFY(dlg.messages.first().text.contains(QStringLiteral("Erro de chave estrangeira:\n")));
    QVERIFY(dlg.messages.first().text.contains(QStringLiteral("FK_TCEVK_GESTOR_1\"")));
    QCOMPARE(d.cdsAGENTE.recordCount(), 1);
    QCOMPARE(d.cdsAGENTE.changeCount(), 0);
    QCOMPARE(scalar(d, QStringLiteral("SELECT COUNT(*) FROM TCEVK_AGENTEPOLITICO WHERE CODIGO = ?"), {code}).toInt(),
             1);
}

void TestSave::entryKeysOfTheRegistry()
{
    RecordingDialogs dlg;
    Tdm d;
    d.qrDEL_LANC.setParam(QStringLiteral("EMPRESA"), 1);
    d.qrDEL_LANC.setParam(QStringLiteral("MES"), QStringLiteral("05"));
    d.qrDEL_LANC.execSql();
    d.qrLANC.setParam(QStringLiteral("EMPRESA"), 1);
    d.qrLANC.setParam(QStringLiteral("MES"), QStringLiteral("05"));
    d.qrLANC.open();
    QVERIFY(d.qrLANC.query().next());
    QCOMPARE(d.qrLANC.query().integer(QStringLiteral("COD")), 1);
    d.qrLANC.close();

    d.cdsLANC.open();
    for (int seq = 1; seq <= 2; ++seq) {
        d.cdsLANC.append();
        d.cdsLANC.setValue(QStringLiteral("EMPRESA"), 1);
        d.cdsLANC.setValue(QStringLiteral("MES"), QStringLiteral("05"));
        d.cdsLANC.setValue(QStringLiteral("SEQ"), seq);
        d.cdsLANC.post();
    }
    QVERIFY(saveGuarded(d.cdsLANC));
    d.qrLANC.open();
    QVERIFY(d.qrLANC.query().next());
    QCOMPARE(d.qrLANC.query().integer(QStringLiteral("COD")), 3);
    d.qrLANC.close();
    QCOMPARE(d.qrDEL_LANC.execSql(), 2);
    QVERIFY(dlg.messages.isEmpty());
}

void TestSave::cancelPatternRollsBack()
{
    RecordingDialogs dlg;
    Tdm d;
    d.cdsAGENTE.setParam(QStringLiteral("CODIGO"), 0);
    d.cdsAGENTE.open();
    d.Transacao.start();
    d.cdsAGENTE.append();
    d.cdsAGENTE.setValue(QStringLiteral("NOME"), QStringLiteral("DESISTIU"));
    discardChanges(d.cdsAGENTE);
    QCOMPARE(d.cdsAGENTE.state(), DataSetState::Browse);
    QCOMPARE(d.cdsAGENTE.recordCount(), 0);
    QVERIFY(!d.Transacao.inTransaction());
}

void TestSave::missingDatabaseEndsTheProgramBeforeConnecting()
{
    RecordingDialogs dlg;
    // drux.ini names a year without a database.
    m_fx->setIniValue(QStringLiteral("DRUX"), QStringLiteral("Ano"), QStringLiteral("2031"));
    Tdm d;
    try {
        d.qrCliente.open();
        QFAIL("opened a missing database");
    } catch (const ConnectionAborted &e) {
        QVERIFY(e.alreadyShown());
    }
    QCOMPARE(d.Conexao.connectAttempts(), 0);
    QVERIFY(!d.Conexao.isOpen());
    QVERIFY(applicationExitRequested());
    QCOMPARE(dlg.messages.size(), 1);
    QVERIFY(dlg.messages.first().text.startsWith(BaseNaoEncontrada + QStringLiteral("\rO arquivo ")));
    QVERIFY(dlg.messages.first().text.endsWith(QStringLiteral("DRUX2031.FDB não existe.")));
    QCOMPARE(dlg.messages.first().caption, QStringLiteral("Erro na Base de Dados"));
    QCOMPARE(dlg.messages.first().icon, MsgIcon::Error);

    // A save through that connection fails without a second box.
    DataSet list(QStringLiteral("lista"));
    list.setConnection(&d.Conexao);
    list.setFieldDefs({DataField::key(QStringLiteral("CODIGO"))});
    list.setUpdateOptions({QStringLiteral("TCEVK_AGENTEPOLITICO"), WhereMode::KeyOnly, true, {}, {}});
    list.createDataSet();
    QVERIFY(!saveCounted(list, SavedBox::Plain));
    QCOMPARE(dlg.messages.size(), 2); // the box again, no success
    QVERIFY(!dlg.texts().contains(SavedMessage));
}

void TestSave::previousYearDatabase()
{
    {
        // Present: opened on first use by the data set on it, without a box.
        RecordingDialogs dlg;
        Tdm d;
        d.cdsAuxAnt.setCommandText(QStringLiteral("SELECT MEXER FROM CADCLI"));
        d.cdsAuxAnt.open();
        QCOMPARE(d.cdsAuxAnt.integer(QStringLiteral("MEXER")), m_fx->year() - 1);
        QVERIFY(dlg.messages.isEmpty());
    }
    {
        // Missing: the warning, then the connection's own error to the caller.
        RecordingDialogs dlg;
        QVERIFY(QFile::remove(m_fx->databasePath(m_fx->year() - 1)));
        Tdm d;
        d.cdsAuxAnt.setCommandText(QStringLiteral("SELECT MEXER FROM CADCLI"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, d.cdsAuxAnt.open());
        QCOMPARE(dlg.messages.size(), 1);
        QCOMPARE(dlg.messages.first().text, BaseAnteriorNaoEncontrada);
        QCOMPARE(dlg.messages.first().caption, QStringLiteral("Atençao"));
        QCOMPARE(dlg.messages.first().icon, MsgIcon::Warning);
        QVERIFY(!applicationExitRequested());
    }
    {
        // A year that is not a number: the conversion error, nothing shown.
        RecordingDialogs dlg;
        m_fx->setIniValue(QStringLiteral("DRUX"), QStringLiteral("Ano"), QStringLiteral("20x2"));
        Tdm d;
        d.cdsAuxAnt.setCommandText(QStringLiteral("SELECT MEXER FROM CADCLI"));
        QVERIFY_THROWS_EXCEPTION(AppError, d.cdsAuxAnt.open());
        QVERIFY(dlg.messages.isEmpty());
        QCOMPARE(d.ConexaoAnt.connectAttempts(), 0);
    }
}

void TestSave::sharedDataSetsFindTheRowByEveryValueRead_data()
{
    QTest::addColumn<QString>("dataSet");
    QTest::addColumn<QString>("commandText"); // empty: the data set's own
    QTest::newRow("entities") << QStringLiteral("CdsEntidade") << QString();
    QTest::newRow("caller's command text")
        << QStringLiteral("cdsAux") << QStringLiteral("SELECT * FROM TABEMPRESA ORDER BY EMPRESA");
    QTest::newRow("previous year") << QStringLiteral("cdsAuxAnt")
                                   << QStringLiteral("SELECT * FROM TABEMPRESA ORDER BY EMPRESA");
}

void TestSave::sharedDataSetsFindTheRowByEveryValueRead()
{
    QFETCH(QString, dataSet);
    QFETCH(QString, commandText);
    RecordingDialogs dlg;
    Tdm d;
    auto *ds = d.findChild<DataSet *>(dataSet);
    QVERIFY(ds);
    if (!commandText.isEmpty())
        ds->setCommandText(commandText);
    ds->open();
    QVERIFY(ds->recordCount() > 0);
    ds->first();
    const int empresa = int(ds->integer(QStringLiteral("EMPRESA")));
    db::Connection &conn = ds->connection()->db();
    auto nome = [&] {
        return conn.scalar(QStringLiteral("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = ?"), {empresa}).toString();
    };

    // A change to a row as read is written back (no key is declared: the row
    // is found by its values).
    ds->edit();
    ds->setValue(QStringLiteral("NOME"), QStringLiteral("ENTIDADE ALTERADA"));
    QVERIFY(saveGuarded(*ds));
    QVERIFY(dlg.messages.isEmpty());
    QCOMPARE(nome(), QStringLiteral("ENTIDADE ALTERADA"));

    // A row changed by someone else since it was read is not overwritten.
    conn.execute(QStringLiteral("UPDATE TABEMPRESA SET TIPO = COALESCE(TIPO, 0) + 1 WHERE EMPRESA = ?"), {empresa});
    ds->edit();
    ds->setValue(QStringLiteral("NOME"), QStringLiteral("OUTRO NOME"));
    QVERIFY(!saveGuarded(*ds));
    QCOMPARE(dlg.messages.size(), 1);
    QCOMPARE(ds->changeCount(), 1);
    QCOMPARE(nome(), QStringLiteral("ENTIDADE ALTERADA"));
}

QTEST_MAIN(TestSave)
#include "tst_save.moc"
