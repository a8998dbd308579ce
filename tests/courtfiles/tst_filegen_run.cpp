// The monthly court-file run without its window: checks, set-up, the frame of
// every file, cancel, the stop at files 8 to 10, the end messages, and the
// status and error lists. The files themselves are fakes that write one line.

#include "backgroundwork.h"
#include "budgetunitcheck.h"
#include "courtfileregistry.h"
#include "courtfilerun.h"
#include "database.h"
#include "datapacket.h"
#include "dbgen.h"
#include "dialogs.h"
#include "errorlistreports.h"
#include "fulldisk.h"
#include "geraarquivotxt.h"
#include "ini.h"
#include "paths.h"
#include "productfixture.h"
#include "relationshipfiles.h"
#include "reportlayout.h"
#include "stagedfolder.h"
#include "texteditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace divuv;

namespace {

const QString kMonthMsg = QStringLiteral("Escolha o Mês de Referência !");
const QString kEntityMsg = QStringLiteral("Entidade Contábil, Não Pode Ficar Vázio!");
const QString kFolderMsg = QStringLiteral("Caminho Onde Serão Salvos o Arquivos Não Existe ou Está Inacessível!");
const QString kTypeMsg = QStringLiteral("Tipo da Entidade Não Definido!");
const QString kElementMsg = QStringLiteral("Arquivo XML não encontrado, faça o Download do Módulo:");
const QString kCancelMsg =
    QStringLiteral("Operação Cancelada!!\r\rOs arquivos que já estavam na pasta foram mantidos.");
const QString kSuccessMsg = QStringLiteral("Arquivos Gerados Com Sucesso!");
const QString kErrorMsg = QStringLiteral("Arquivos Gerados Com Erro, Clique em Visualizar Erros para Conferir");
const QString kNothingMsg = QStringLiteral("Nenhum Arquivo para Ser Exportado....!");
const QString kCashMsg =
    QStringLiteral("Não Esqueça de Relacionar a Conta Caixa no Sagres como Mostra a Figura a Seguir!");

// The rows the run reads and changes, in a database made from the product's
// schema: entity 1 (type 1, the town hall), 2 (type 2, the chamber), 3 (type
// 3) and 4 (no type).
const char *kRows = R"(
INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO) VALUES (1, 'PREFEITURA', 1234, 1);
INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO) VALUES (2, 'CAMARA', 1235, 2);
INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO) VALUES (3, 'FUNDO', 1236, 3);
INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO) VALUES (4, 'SEM TIPO', 1237, NULL);
INSERT INTO CADCLI (CGC, EMPRESA, MEXER, CLNT1, FORMATO_EMP) VALUES ('00000000000100', 1, 2012, 'MUNICIPIO', NULL);
INSERT INTO TABUNIDADE (CODLO, NOME, DT_INSERIR) VALUES ('0201', 'GABINETE', '2012-05-05');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, CODLO, COD_TCE, EXP_TCE, DT_INSERIR)
    VALUES (1, 1, 'N', '331901', '0201', '1', 'S', '2012-05-05');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, CODLO, COD_TCE, EXP_TCE, DT_INSERIR)
    VALUES (2, 3, 'S', '211101', '0201', NULL, 'S', '2012-06-06');
INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112.04.10', 'IRRF');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, BALCO, COD_TCE, EXP_TCE)
    VALUES (1, 1, 'N', '1112.04.10', '411101', '11120410', 'S');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, BALCO, COD_TCE, EXP_TCE)
    VALUES (2, 3, 'S', '1112.04.10', '211201', NULL, 'S');
INSERT INTO DESCON (CONTA, EMPRESA, CLASSVK, DT_INSERIR) VALUES ('1', 1, NULL, '2012-05-05');
INSERT INTO DESCON (CONTA, EMPRESA, CLASSVK, DT_INSERIR) VALUES ('2', 3, '3', '2012-05-05');
INSERT INTO CONPLA_DRUX (EMPRESA, BALCO, DT_INSERIR) VALUES (1, '111101', '2012-07-07');
)";

// A commitment of 100 on budget line 1: number, former unit, date.
QString commitment(int pkemp, int nempg, const char *codloAnt, const char *datae)
{
    return QStringLiteral(
               "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODLO_ANT, DATAE, VADEM) VALUES (%1, %2, 1, %3, '%4', 100)")
        .arg(pkemp)
        .arg(nempg)
        .arg(codloAnt ? QStringLiteral("'%1'").arg(QLatin1String(codloAnt)) : QStringLiteral("NULL"))
        .arg(QLatin1String(datae));
}

// Where a file stands in the run: its place in the registry.
int runIndex(int number)
{
    for (int i = 0; i < courtFiles().size(); ++i)
        if (courtFiles().at(i).number == number)
            return i;
    return -1;
}

struct Recorder : GeraArquivoObserver {
    QList<RunMessage> messages;
    QStringList events;
    QList<Control> focus;
    bool endedWithErrors = false;
    std::function<void()> onProcessEvents;

    void message(const RunMessage &m) override { messages.append(m); }
    QStringList texts() const
    {
        QStringList t;
        for (const RunMessage &m : messages)
            t << m.text;
        return t;
    }
    void clear() { messages.clear(); }
    void focusControl(Control c) override { focus.append(c); }
    void runStarted() override { events << QStringLiteral("started"); }
    void fileStarted(const CourtFileDef &d) override { events << QStringLiteral("file %1").arg(d.number); }
    void processEvents() override
    {
        if (onProcessEvents)
            onProcessEvents();
    }
    void stopped() override { events << QStringLiteral("stopped"); }
    void runEnded(bool showErrors) override
    {
        events << QStringLiteral("ended");
        endedWithErrors = showErrors;
    }
    void showCashAccountHelp() override { events << QStringLiteral("help"); }
};

} // namespace

class TstFilegenRun : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;
    QString m_prog; // program folder with drux.ini
    QString m_out; // output folder
    db::Connection m_db;
    int m_dbCount = 0;

    QString dataDir() const { return QDir(m_prog).filePath(QStringLiteral("ARQ2012")); }
    QString outText() const { return m_out + QLatin1Char('/'); }
    QString prefix(int month) const { return QStringLiteral("001234%1").arg(month, 2, 10, QLatin1Char('0')) + "2012"; }
    QString outFile(int month, const QString &name) const { return QDir(m_out).filePath(prefix(month) + name); }

    GeraArquivoParams params(int month = 3) const
    {
        GeraArquivoParams p;
        p.mes = month;
        p.empresa = QStringLiteral("1");
        p.unidade = QStringLiteral("1234");
        p.caminho = outText();
        p.naoExportarIniciais = month != 1;
        p.exportarElenco = true;
        p.somentePrefeitura = true;
        return p;
    }

    // Every file writes one line with its number; hooks run inside a file.
    QList<CourtFileDef> fakeFiles(std::function<void(CourtFile &)> hook = {})
    {
        QList<CourtFileDef> defs = courtFiles();
        for (CourtFileDef &d : defs) {
            d.write = [hook](CourtFile &f) {
                f.rowFound();
                const RecordLayout line(QStringLiteral("fake"), {Field::value(QStringLiteral("N"), 2)});
                f.write(line, {{QStringLiteral("N"), f.number()}});
                if (hook)
                    hook(f);
            };
        }
        return defs;
    }

    QVariant scalar(const QString &sql) { return m_db.scalar(sql); }
    QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    int filesInOutput() const { return int(QDir(m_out).entryList(QDir::Files).size()); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void checksInOrderChangeNothing_data();
    void checksInOrderChangeNothing();
    void period_data();
    void period();
    void januaryResetsBeforeFirstFile_data();
    void januaryResetsBeforeFirstFile();
    void folderTypedWithOrWithoutItsSeparator_data();
    void folderTypedWithOrWithoutItsSeparator();
    void entityFilter_data();
    void entityFilter();
    void skipsAndMissingFiles();
    void cancelAfterFile_data();
    void cancelAfterFile();
    void cancelStopsLongStatement_data();
    void cancelStopsLongStatement();
    void stopAtRelationshipFiles_data();
    void stopAtRelationshipFiles();
    void endMessage_data();
    void endMessage();
    void whatTheRunCouldNotDo_data();
    void whatTheRunCouldNotDo();
    void databaseErrorInFile_data();
    void databaseErrorInFile();
    void failureDuringTheRunSaysWhy_data();
    void failureDuringTheRunSaysWhy();
    void previousSetKept_data();
    void previousSetKept();
    void errorListOneRowPerTypeAndId();
    void errorListNotSavedIsSaid_data();
    void errorListNotSavedIsSaid();
    void statusLines();
    void listsAnnouncedWithoutWaiting();
    void editorOpensListedFile();
    void windowRefusesToCloseWhileRunning();
    void budgetUnitCheck();
    void printedReports();
    void wholeRunOnTheTinyProduct();
    void windowEntityChoice();
    void windowShowsRunMessages_data();
    void windowShowsRunMessages();
};

void TstFilegenRun::initTestCase()
{
    QVERIFY(m_tmp.isValid());
}

void TstFilegenRun::init()
{
    const QString base = m_tmp.filePath(QString::number(++m_dbCount));
    m_prog = base + QStringLiteral("/prog");
    m_out = base + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(m_prog + QStringLiteral("/ARQ2012")));
    QVERIFY(QDir().mkpath(m_prog + QStringLiteral("/TABDEF")));
    QVERIFY(QDir().mkpath(m_out));
    qputenv("DIVUV_PROGRAM_DIR", m_prog.toLocal8Bit());
    IniFile ini(QDir(m_prog).filePath(QStringLiteral("drux.ini")));
    QVERIFY(ini.WriteString(drux::Section, drux::Ano, QStringLiteral("2012")));
    QVERIFY(ini.WriteString(drux::Section, drux::Caminho_Base_Dados, m_prog + QLatin1Char('/')));

    // The element table, so its message does not show in every test.
    MemTable elements(
        {FieldDef::string(QStringLiteral("CODIGO"), 10), FieldDef::string(QStringLiteral("DESCRICAO"), 60)});
    elements.appendRow({QStringLiteral("319011"), QStringLiteral("VENCIMENTOS")});
    QVERIFY(DataPacket::save(QDir(m_prog).filePath(QStringLiteral("TABDEF/TCEQJ_ELEMENTODESP_2012.XML")), elements));

    const QString database = QDir(dataDir()).filePath(QStringLiteral("RUN.FDB"));
    dbgen::createDatabase(database);
    m_db.open(dbgen::connectParams(database));
    m_db.executeScript(QString::fromUtf8(kRows));
}

void TstFilegenRun::cleanup()
{
    if (m_db.isOpen())
        m_db.dropDatabase();
    qunsetenv("DIVUV_PROGRAM_DIR");
}

// ---------------------------------------------------------------------------

void TstFilegenRun::checksInOrderChangeNothing_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QString>("caminho"); // "$OUT" is the output folder
    QTest::addColumn<int>("mexer");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("focus"); // -1: none

    const int mes = int(GeraArquivoObserver::Control::Mes);
    const int emp = int(GeraArquivoObserver::Control::Empresa);
    const int cam = int(GeraArquivoObserver::Control::Caminho);
    QTest::newRow("no month, before every other check")
        << 0 << QString() << QString() << 12 << QStringList{kMonthMsg} << mes;
    QTest::newRow("year not four digits")
        << 1 << QString() << QString() << 12 << QStringList{QStringLiteral("O Exercício (12) não é Válido!")} << -1;
    QTest::newRow("no entity") << 1 << QStringLiteral("  ") << QString() << 2012 << QStringList{kEntityMsg} << emp;
    QTest::newRow("folder missing, typed without its separator")
        << 1 << QStringLiteral("1") << QStringLiteral("$OUT/nada") << 2012 << QStringList{kFolderMsg} << cam;
    QTest::newRow("folder missing") << 1 << QStringLiteral("1") << QStringLiteral("$OUT/nada/") << 2012
                                    << QStringList{kFolderMsg} << cam;
    QTest::newRow("entity without type") << 1 << QStringLiteral("4") << QStringLiteral("$OUT/") << 2012
                                         << QStringList{kTypeMsg} << -1;
    // an entity that does not exist is said to be so before the message of its type
    const QString missing = QStringLiteral("A Entidade Contábil %1 Não Existe no Cadastro de Entidades Contábeis!\r\r");
    QTest::newRow("entity not a number") << 1 << QStringLiteral("1'; DELETE FROM DESDIS") << QStringLiteral("$OUT/")
                                         << 2012
                                         << QStringList{missing.arg(QStringLiteral("1'; DELETE FROM DESDIS")) +
                                                        kTypeMsg}
                                         << -1;
    QTest::newRow("entity unknown") << 1 << QStringLiteral("99") << QStringLiteral("$OUT/") << 2012
                                    << QStringList{missing.arg(99) + kTypeMsg} << -1;
    // "$BUSY": the output folder, held by another run
    QTest::newRow("folder held by another run, the last check")
        << 1 << QStringLiteral("1") << QStringLiteral("$BUSY/") << 2012
        << QStringList{QStringLiteral("A pasta $OUT está sendo usada por outra geração de arquivos, iniciada em ")}
        << cam;
}

void TstFilegenRun::checksInOrderChangeNothing()
{
    QFETCH(int, month);
    QFETCH(QString, empresa);
    QFETCH(QString, caminho);
    QFETCH(int, mexer);
    QFETCH(QStringList, messages);
    QFETCH(int, focus);

    m_db.execute(QStringLiteral("UPDATE CADCLI SET MEXER = ?"), {mexer});
    // Files the run would delete or overwrite.
    const QByteArray oldLog = "<old log/>";
    const QString logPath = QDir(m_prog).filePath(QStringLiteral("LOG_ERROS.XML"));
    {
        QFile f(logPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(oldLog);
    }
    const QString old1 = outFile(1, QStringLiteral("Orcamento.txt"));
    {
        QFile f(old1);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }

    RecordingDialogs dlg;
    Recorder rec;
    GeraArquivoRun run([this]() -> db::Connection & { return m_db; });
    run.setObserver(&rec);
    int filesCalled = 0;
    run.setFiles(fakeFiles([&](CourtFile &) { ++filesCalled; }));
    GeraArquivoParams p = params(month);
    p.empresa = empresa;
    StagedFolder otherRun(m_out);
    if (caminho.startsWith(QLatin1String("$BUSY"))) {
        QVERIFY(otherRun.begin());
        caminho.replace(QStringLiteral("$BUSY"), QStringLiteral("$OUT"));
    }
    p.caminho = caminho.isEmpty() ? outText() : QString(caminho).replace(QStringLiteral("$OUT"), m_out);

    QCOMPARE(run.run(p), GeraArquivoRun::Outcome::CheckFailed);
    QCOMPARE(rec.texts().size(), messages.size());
    for (int i = 0; i < messages.size(); ++i)
        QVERIFY2(rec.texts().at(i).startsWith(QString(messages.at(i)).replace(QStringLiteral("$OUT"), m_out)),
                 qPrintable(rec.texts().at(i)));
    if (focus >= 0)
        QCOMPARE(rec.focus, QList<GeraArquivoObserver::Control>{GeraArquivoObserver::Control(focus)});
    else
        QVERIFY(rec.focus.isEmpty());

    // nothing changed: no file step, no January reset, no class update,
    // no settings, the old error list and files as they were
    QCOMPARE(filesCalled, 0);
    QVERIFY(rec.events.isEmpty());
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM DESDIS WHERE DT_INSERIR = '2012-01-01'")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM CONPLA_DRUX WHERE DT_INSERIR = '2012-01-01'")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM DESCON WHERE CLASSVK IS NULL")).toInt(), 1);
    QVERIFY(!QFile::exists(QDir(dataDir()).filePath(QStringLiteral("TCEQJPARAM.ini"))));
    QCOMPARE(readAll(logPath), oldLog);
    QCOMPARE(readAll(old1), QByteArray("old"));
    QCOMPARE(filesInOutput(), 1);
}

void TstFilegenRun::period_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("unidade");
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QString>("file1");

    QTest::newRow("February of a leap year") << 2012 << 2 << QStringLiteral("1234") << "'01.02.2012'"
                                             << "'29.02.2012'"
                                             << "001234022012Orcamento.txt";
    QTest::newRow("February") << 2011 << 2 << QStringLiteral("7") << "'01.02.2011'"
                              << "'28.02.2011'"
                              << "000007022011Orcamento.txt";
    QTest::newRow("January starts on the first") << 2012 << 1 << QStringLiteral("1234") << "'01.01.2012'"
                                                 << "'31.01.2012'"
                                                 << "001234012012Orcamento.txt";
    QTest::newRow("April") << 2012 << 4 << QString() << "'01.04.2012'"
                           << "'30.04.2012'"
                           << "000000042012Orcamento.txt";
    QTest::newRow("December, long unit") << 2012 << 12 << QStringLiteral("1234567") << "'01.12.2012'"
                                         << "'31.12.2012'"
                                         << "1234567122012Orcamento.txt";
}

void TstFilegenRun::period()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QString, unidade);
    QFETCH(QString, ini);
    QFETCH(QString, fim);
    QFETCH(QString, file1);

    m_db.execute(QStringLiteral("UPDATE CADCLI SET MEXER = ?"), {year});
    RecordingDialogs dlg;
    GeraArquivoRun run([this]() -> db::Connection & { return m_db; });
    Recorder rec;
    run.setObserver(&rec);
    QString seenIni, seenFim, seenName, seenPath, seenAno;
    run.setFiles(fakeFiles([&](CourtFile &f) {
        if (f.number() != 1)
            return;
        seenIni = f.sDtIni();
        seenFim = f.sDtFim();
        seenName = f.listedName();
        seenPath = f.path();
        seenAno = f.yearText();
    }));
    GeraArquivoParams p = params(month);
    p.unidade = unidade;
    p.naoExportarIniciais = false;
    QCOMPARE(run.run(p), GeraArquivoRun::Outcome::Completed);
    QCOMPARE(seenIni, ini);
    QCOMPARE(seenFim, fim);
    QCOMPARE(seenName, file1);
    QCOMPARE(seenPath, QDir(m_out).filePath(file1));
    QCOMPARE(seenAno, QString::number(year));
    QCOMPARE(readAll(seenPath), QByteArray("1 \r\n"));
}

void TstFilegenRun::januaryResetsBeforeFirstFile_data()
{
    QTest::addColumn<int>("month");
    QTest::addRow("January") << 1;
    QTest::addRow("March") << 3;
}

void TstFilegenRun::januaryResetsBeforeFirstFile()
{
    QFETCH(int, month);
    const bool january = month == 1;

    RecordingDialogs dlg;
    Recorder rec;
    GeraArquivoRun run([this]() -> db::Connection & { return m_db; });
    run.setObserver(&rec);
    int resetDesdis = -1, resetDescon = -1, resetConpla = -1, nullClass = -1;
    BoundSql dt;
    run.setFiles(fakeFiles([&](CourtFile &f) {
        if (f.number() != 1 && f.number() != 2)
            return;
        if (resetDesdis < 0) { // the first file the run writes
            resetDesdis = scalar("SELECT COUNT(*) FROM DESDIS WHERE DT_INSERIR = '2012-01-01'").toInt();
            resetDescon = scalar("SELECT COUNT(*) FROM DESCON WHERE DT_INSERIR = '2012-01-01'").toInt();
            resetConpla = scalar("SELECT COUNT(*) FROM CONPLA_DRUX WHERE DT_INSERIR = '2012-01-01'").toInt();
            nullClass = scalar("SELECT COUNT(*) FROM DESCON WHERE CLASSVK IS NULL").toInt();
        }
        dt = f.period(QStringLiteral("T.DT_INSERIR"), Period::ReferenceDate);
    }));
    QCOMPARE(run.run(params(month)), GeraArquivoRun::Outcome::Completed);

    QCOMPARE(resetDesdis, january ? 2 : 0);
    QCOMPARE(resetDescon, january ? 2 : 0);
    QCOMPARE(resetConpla, january ? 1 : 0);
    QCOMPARE(nullClass, 0);
    QCOMPARE(scalar("SELECT CLASSVK FROM DESCON WHERE CONTA = '1'").toString(), QStringLiteral("1"));
    QCOMPARE(scalar("SELECT CLASSVK FROM DESCON WHERE CONTA = '2'").toString(), QStringLiteral("3"));
    // the reference-date filter: none in January, the month otherwise
    if (january) {
        QVERIFY(dt.isEmpty());
    } else {
        QCOMPARE(dt.sql, QStringLiteral(" AND (T.DT_INSERIR >= ? AND T.DT_INSERIR <= ?) "));
        QCOMPARE(dt.values, (QVariantList{QDate(2012, 3, 1), QDate(2012, 3, 31)}));
    }
    // January: file 1 written (initial files not skipped), the cash-account
    // reminder and its picture after the end message
    QCOMPARE(readAll(outFile(month, QStringLiteral("Orcamento.txt"))), january ? QByteArray("1 \r\n") : QByteArray());
    QStringList expected{kSuccessMsg};
    if (january)
        expected << kCashMsg;
    QCOMPARE(rec.texts(), expected);
    QCOMPARE(rec.events.contains(QStringLiteral("help")), january);
    // the settings of the run
    IniFile ini(QDir(dataDir()).filePath(QStringLiteral("TCEQJPARAM.ini")));
    QCOMPARE(ini.ReadString(QStringLiteral("TCEQJ"), QStringLiteral("CAMINHO")), outText());
    QCOMPARE(ini.ReadString(QStringLiteral("TCEQJ"), QStringLiteral("UNIDADE")), QStringLiteral("1234"));
    QCOMPARE(GeraArquivoRun::caminhoSalvo(), outText());
}

void TstFilegenRun::folderTypedWithOrWithoutItsSeparator_data()
{
    QTest::addColumn<bool>("separator");
    QTest::newRow("with its last separator") << true;
    QTest::newRow("without it") << false;
}

// An existing folder is the run's folder however it was typed; the files are
// named after it with its separator, and it is kept so.
void TstFilegenRun::folderTypedWithOrWithoutItsSeparator()
{
    QFETCH(bool, separator);
    RecordingDialogs dlg;
    Recorder rec;
    GeraArquivoRun run([this]() -> db::Connection & { return m_db; });
    run.setObserver(&rec);
    run.setFiles(fakeFiles());
    GeraArquivoParams p = params(3);
    p.caminho = separator ? outText() : m_out;
    QCOMPARE(run.run(p), GeraArquivoRun::Outcome::Completed);
    QCOMPARE(rec.texts(), QStringList{kSuccessMsg});
    QCOMPARE(readAll(outFile(3, QStringLiteral("UnidadeOrcamentaria.txt"))), QByteArray("2 \r\n"));
    QCOMPARE(run.statusList()->line(1).caminho, outText() + prefix(3) + QStringLiteral("UnidadeOrcamentaria.txt"));
    QCOMPARE(GeraArquivoRun::caminhoSalvo(), outText());
}

void TstFilegenRun::entityFilter_data()
{
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<bool>("somentePrefeitura");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("desdisRows");

    QTest::newRow("town hall only") << "1" << true << " AND (D.EMPRESA IN (0,?)) " << QVariantList{1} << 1;
    QTest::newRow("town hall and every entity but the chamber")
        << "1" << false << " AND (D.EMPRESA IN (0,?,?,?) OR D.EMPRESA IS NULL) " << QVariantList{1, 3, 4} << 2;
    QTest::newRow("another type ignores the option")
        << "3" << false << " AND (D.EMPRESA IN (0,?)) " << QVariantList{3} << 1;
}

void TstFilegenRun::entityFilter()
{
    QFETCH(QString, empresa);
    QFETCH(bool, somentePrefeitura);
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QFETCH(int, desdisRows);
    // every relationship in place, so that no file stops the run
    m_db.execute(QStringLiteral("UPDATE RECDIS SET COD_TCE = '1' WHERE COD_TCE IS NULL"));
    m_db.execute(QStringLiteral("UPDATE DESDIS SET COD_TCE = '1' WHERE COD_TCE IS NULL"));

    RecordingDialogs dlg;
    GeraArquivoRun run([this]() -> db::Connection & { return m_db; });
    Recorder rec;
    run.setObserver(&rec);
    QList<BoundSql> seen;
    int rows = -1;
    run.setFiles(fakeFiles([&](CourtFile &f) {
        seen.append(f.EF(QStringLiteral("D")));
        if (f.number() == 2) {
            BoundSql q("SELECT COUNT(*) FROM DESDIS D WHERE 1 = 1");
            q += f.EF(QStringLiteral("D"));
            rows = f.connection().scalar(q.sql, q.values).toInt();
        }
    }));
    GeraArquivoParams p = params(3);
    p.empresa = empresa;
    p.somentePrefeitura = somentePrefeitura;
    QCOMPARE(run.run(p), GeraArquivoRun::Outcome::Completed);
    QVERIFY(!seen.isEmpty());
    for (const BoundSql &f : seen) { // the same in the three phases
        QCOMPARE(f.sql, sql);
        QCOMPARE(f.values.size(), values.size());
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(f.values.at(i).toLongLong(), values.at(i).toLongLong());
    }
    QCOMPARE(rows, desdisRows);
}

void TstFilegenRun::skipsAndMissingFiles()
{
    RecordingDialogs dlg;
    GeraArquivoRun run([this]() -> db::Connection & { return m_db; });
    Recorder rec;
    run.setObserver(&rec);
    QList<CourtFileDef> defs = fakeFiles();
    QList<int> called;
    for (CourtFileDef &d : defs) {
        if (d.number == 14 || d.number == 40) {
            d.write = {}; // not part of the build
            continue;
        }
        auto inner = d.write;
        d.write = [inner, &called](CourtFile &f) {
            called.append(f.number());
            inner(f);
        };
    }
    run.setFiles(defs);
    // an old file 14 from another program stays untouched
    {
        QFile f(outFile(3, QStringLiteral("Empenhos.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old\r\n");
    }
    GeraArquivoParams p = params(3);
    p.naoExportarIniciais = true;
    p.exportarElenco = false;
    QCOMPARE(run.run(p), GeraArquivoRun::Outcome::Completed);

    for (int n : {1, 6, 11, 14, 27, 40})
        QVERIFY2(!called.contains(n), qPrintable(QString::number(n)));
    QCOMPARE(int(called.size()), int(courtFiles().size()) - 6);
    // skipped files are left empty with "nothing found"
    for (const QString &name : {QStringLiteral("Orcamento.txt"), QStringLiteral("ElencoContas.txt"),
                                QStringLiteral("PrevisaoReceita.txt"), QStringLiteral("SaldoInicial.txt")})
        QCOMPARE(readAll(outFile(3, name)), QByteArray());
    QCOMPARE(readAll(outFile(3, QStringLiteral("Empenhos.txt"))), QByteArray("old\r\n"));
    QVERIFY(!QFile::exists(outFile(3, QStringLiteral("Gestor.txt"))));

    // one status line per file, in run order
    const StatusList *status = run.statusList();
    QCOMPARE(status->count(), int(courtFiles().size()));
    for (int i = 0; i < status->count(); ++i)
        QCOMPARE(status->line(i).arquivo, prefix(3) + courtFiles().at(i).name);
    QCOMPARE(status->line(0).estado, int(StatusList::NenhumaInformacao));
    QCOMPARE(status->line(1).estado, int(StatusList::Sucesso));
    QCOMPARE(status->line(1).linhas, QStringLiteral("1"));
    QCOMPARE(status->line(1).caminho, outText() + prefix(3) + QStringLiteral("UnidadeOrcamentaria.txt"));
    QCOMPARE(status->line(runIndex(14)).estado, int(StatusList::NenhumaInformacao));
    QVERIFY(!status->line(runIndex(14)).nota.isEmpty());
}

void TstFilegenRun::cancelAfterFile_data()
{
    QTest::addColumn<int>("cancelAt"); // 0: before file 1
    QTest::newRow("before the first file") << 0;
    QTest::newRow("after file 1") << 1;
    QTest::newRow("after file 22, where the year is read again") << 22;
    QTest::newRow("after file 25") << 25;
    QTest::newRow("after file 37, before the registers are read again") << 37;
    QTest::newRow("after the last file") << courtFiles().last().number;
}

void TstFilegenRun::cancelAfterFile()
{
    QFETCH(int, cancelAt);
    const int written = cancelAt == 0 ? 0 : runIndex(cancelAt) + 1; // files listed afterwards (none stays on disk)

    RecordingDialogs dlg;
    Recorder rec;
    GeraArquivoRun run([this]() -> db::Connection & { return m_db; });
    run.setObserver(&rec);
    if (cancelAt == 0)
        rec.onProcessEvents = [&] { run.cancel(); }; // the click arrives at the first chance
    run.setFiles(fakeFiles([&](CourtFile &f) {
        if (f.number() == cancelAt)
            run.cancel(); // the file is still finished
    }));
    GeraArquivoParams p = params(1); // January: no reminder either
    QCOMPARE(run.run(p), GeraArquivoRun::Outcome::Cancelled);

    QCOMPARE(rec.texts(), QStringList{kCancelMsg});
    QCOMPARE(filesInOutput(), 0); // the folder keeps what it had: nothing
    QVERIFY(!QFileInfo::exists(QDir(m_out).filePath(QStringLiteral(".divuv-geracao"))));
    QCOMPARE(run.statusList()->count(), written);
    if (cancelAt > 0) {
        const QString last = rec.events.at(rec.events.size() - 2);
        QCOMPARE(last, QStringLiteral("file %1").arg(cancelAt));
        // finished, written aside and not kept: no line says it is there
        for (int i = 0; i < written; ++i) {
            QCOMPARE(run.statusList()->line(i).estado, int(StatusList::NaoGravado));
            QVERIFY(run.statusList()->line(i).caminho.isEmpty());
        }
    }
    QCOMPARE(rec.events.last(), QStringLiteral("ended"));
    QVERIFY(!rec.events.contains(QStringLiteral("help")));
    QVERIFY(!run.isRunning());

    // the next run starts afresh
    rec.onProcessEvents = {};
    run.setFiles(fakeFiles());
    rec.clear();
    QCOMPARE(run.run(params(3)), GeraArquivoRun::Outcome::Completed);
    QCOMPARE(rec.texts(), QStringList{kSuccessMsg});
}

void TstFilegenRun::cancelStopsLongStatement_data()
{
    QTest::addColumn<bool>("inGate"); // the statement runs in the file's gate, else in its writer
    QTest::newRow("a file's query") << false;
    QTest::newRow("a file's gate") << true;
}

// A statement of minutes: the run on a thread of its own is cancelled from
// this one half a second in, and ends within a second as a cancel, the
// previous set kept and the connection free for the next run.
void TstFilegenRun::cancelStopsLongStatement()
{
    QFETCH(bool, inGate);

    RecordingDialogs dlg;
    Recorder rec;
    GeraArquivoRun run([this]() -> db::Connection & { return m_db; });
    run.setObserver(&rec);
    run.setFiles(fakeFiles());
    QCOMPARE(run.run(params(3)), GeraArquivoRun::Outcome::Completed);
    QMap<QString, QByteArray> before;
    for (const QString &f : QDir(m_out).entryList(QDir::Files))
        before.insert(f, readAll(QDir(m_out).filePath(f)));
    QVERIFY(!before.isEmpty());

    const QString longQuery =
        QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS a, RDB$FIELDS b, RDB$FIELDS c, RDB$FIELDS d");
    QList<CourtFileDef> defs = fakeFiles();
    CourtFileDef &second = defs[1];
    if (inGate)
        second.gate = [&](const RunState &s) {
            s.connection().scalar(longQuery);
            return QString();
        };
    else
        second.write = [&](CourtFile &f) { f.connection().scalar(longQuery); };
    run.setFiles(defs);
    rec.clear();
    rec.events.clear();

    QElapsedTimer sinceCancel;
    QTimer::singleShot(500, [&] {
        sinceCancel.start();
        run.cancel();
    });
    GeraArquivoRun::Outcome outcome = GeraArquivoRun::Outcome::Failed;
    runInBackground([&] { outcome = run.run(params(3)); });
    QVERIFY(sinceCancel.isValid());
    QVERIFY2(sinceCancel.elapsed() < 1000, qPrintable(QString::number(sinceCancel.elapsed())));

    QCOMPARE(outcome, GeraArquivoRun::Outcome::Cancelled);
    QCOMPARE(rec.texts(), QStringList{kCancelMsg});
    QCOMPARE(rec.events.last(), QStringLiteral("ended"));
    QVERIFY(!rec.endedWithErrors);
    QVERIFY(!run.isRunning());
    QVERIFY(!QFileInfo::exists(QDir(m_out).filePath(QStringLiteral(".divuv-geracao"))));
    QCOMPARE(QDir(m_out).entryList(QDir::Files, QDir::Name), QStringList(before.keys()));
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(readAll(QDir(m_out).filePath(it.key())), it.value());

    // nothing of the cancel is left on the connection
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT 1 FROM RDB$DATABASE")).toInt(), 1);
    run.setFiles(fakeFiles());
    rec.clear();
    QCOMPARE(run.run(params(3)), GeraArquivoRun::Outcome::Completed);
    QCOMPARE(rec.texts(), QStringList{kSuccessMsg});
}

void TstFilegenRun::stopAtRelationshipFiles_data()
{
    QTest::addColumn<QString>("patch");
    QTest::addColumn<int>("stopAt"); // 0: no stop
    QTest::addColumn<bool>("built"); // files 8 to 10 part of the build

    // Entity 3's rows lack their court code; a run for the town hall alone
    // does not see them.
    QTest::newRow("entity filter hides the rows") << QString() << 0 << false;
    QTest::newRow("budget revenue of the entity")
        << QStringLiteral("UPDATE RECDIS SET COD_TCE = NULL WHERE FICHA = 1") << 8 << false;
    QTest::newRow("extra revenue of the entity")
        << QStringLiteral("UPDATE RECDIS SET EMPRESA = 1 WHERE FICHA = 2") << 9 << false;
    QTest::newRow("extra expense of the entity")
        << QStringLiteral("UPDATE DESDIS SET EMPRESA = 1 WHERE FICHA = 2") << 10 << false;
    QTest::newRow("extra expense, file built: stops before writing")
        << QStringLiteral("UPDATE DESDIS SET EMPRESA = 1 WHERE FICHA = 2") << 10 << true;
    QTest::newRow("not marked for export")
        << QStringLiteral("UPDATE DESDIS SET EMPRESA = 1, EXP_TCE = 'N' WHERE FICHA = 2") << 0 << false;
}

void TstFilegenRun::stopAtRelationshipFiles()
{
    QFETCH(QString, patch);
    QFETCH(int, stopAt);
    QFETCH(bool, built);
    if (!patch.isEmpty())
        m_db.execute(patch);

    RecordingDialogs dlg;
    Recorder rec;
    GeraArquivoRun run([this]() -> db::Connection & { return m_db; });
    run.setObserver(&rec);
    QList<int> called;
    // files 8 to 10 are not built: the stop test runs all the same
    QList<CourtFileDef> defs = fakeFiles([&](CourtFile &f) {
        called.append(f.number());
        f.erro(f.number(), QStringLiteral("TIPO"), QString(), QStringLiteral("E"), QStringLiteral("S"));
    });
    for (CourtFileDef &d : defs)
        if (d.gate && !built)
            d.write = {};
    run.setFiles(defs);
    const GeraArquivoRun::Outcome outcome = run.run(params(3));

    if (stopAt == 0) {
        QCOMPARE(outcome, GeraArquivoRun::Outcome::Completed);
        QCOMPARE(rec.texts(), QStringList{kErrorMsg});
        // the three files are not built: nothing on disk
        QVERIFY(!QFile::exists(outFile(3, QStringLiteral("RelacionamentoDespesaExtra.txt"))));
        QCOMPARE(run.statusList()->line(9).estado, int(StatusList::NenhumaInformacao));
        return;
    }
    QCOMPARE(outcome, GeraArquivoRun::Outcome::Stopped);
    QCOMPARE(rec.messages.size(), 1);
    QCOMPARE(rec.messages.first().text, courtFile(stopAt)->gate(run.state()));
    QVERIFY(rec.messages.first().text.startsWith(QStringLiteral("Existem Registro Sem Relacionamento de ")));
    QCOMPARE(rec.messages.first().caption, QStringLiteral("ATENÇÃO"));
    QCOMPARE(rec.messages.first().icon, RunMessage::Icon::Information);
    QVERIFY(dlg.messages.isEmpty()); // the run shows no box itself
    QCOMPARE(called.last(), built ? stopAt - 1 : 7);
    // a stopped run leaves the folder as it was: no file of the month
    QCOMPARE(filesInOutput(), 0);
    QCOMPARE(run.statusList()->count(), 0);
    QVERIFY(!run.errorFlag());
    // the rows the files before the stop found stay in the list, and
    // "Imprimir Erros" stays hidden, as the stop left it
    QCOMPARE(run.errorList()->count(), 1);
    QVERIFY(!rec.endedWithErrors);
    QVERIFY(rec.events.contains(QStringLiteral("stopped")));
    QVERIFY(!QFile::exists(outFile(3, QStringLiteral("PrevisaoReceita.txt"))));
}

void TstFilegenRun::endMessage_data()
{
    QTest::addColumn<bool>("error");
    QTest::addColumn<bool>("data");
    QTest::addColumn<QString>("message");
    QTest::newRow("errors and data") << true << true << kErrorMsg;
    QTest::newRow("errors, no data") << true << false << kErrorMsg;
    QTest::newRow("data only") << false << true << kSuccessMsg;
    QTest::newRow("nothing") << false << false << kNothingMsg;
}

void TstFilegenRun::endMessage()
{
    QFETCH(bool, error);
    QFETCH(bool, data);
    QFETCH(QString, message);

    RecordingDialogs dlg;
    Recorder rec;
    GeraArquivoRun run([this]() -> db::Connection & { return m_db; });
    run.setObserver(&rec);
    QList<CourtFileDef> defs = courtFiles();
    for (CourtFileDef &d : defs) {
        d.write = [&](CourtFile &f) {
            if (f.number() != 31)
                return; // no row
            if (data) {
                f.rowFound();
                f.write(RecordLayout(QStringLiteral("x"), {Field::constant(QStringLiteral("X"))}));
            }
            if (error)
                f.erro(31, QStringLiteral("FORNECEDORES"), QStringLiteral("12"), QStringLiteral("CNPJ INVALIDO"),
                       QStringLiteral("INFORME O CNPJ"));
        };
    }
    run.setFiles(defs);
    QCOMPARE(run.run(params(3)), GeraArquivoRun::Outcome::Completed);
    QCOMPARE(rec.texts(), QStringList{message});
    QCOMPARE(rec.messages.first().kind, RunMessage::Kind::Notice); // plain box under the application title
    QCOMPARE(rec.endedWithErrors, error);
    QCOMPARE(run.errorFlag(), error);
    QCOMPARE(run.dataFound(), data);
    // the file's status: no row -> 3 even with an error; rows with an error -> 0
    const StatusList *status = run.statusList();
    int line31 = -1;
    for (int i = 0; i < status->count(); ++i)
        if (status->line(i).arquivo.endsWith(QStringLiteral("Fornecedores.txt")))
            line31 = i;
    QVERIFY(line31 >= 0);
    QCOMPARE(status->line(line31).estado, data ? (error ? 0 : 1) : 3);
}

// A corrupt element table or a settings file that cannot be written does not
// stop the run, but the run ends as one with errors that says what it did not
// do, with a row in the error list; never "Sucesso".
void TstFilegenRun::whatTheRunCouldNotDo_data()
{
    QTest::addColumn<QByteArray>("table"); // the element table's bytes; empty: the valid one
    QTest::addColumn<bool>("settingsBlocked");
    QTest::addColumn<QString>("box"); // the box shown before the run, empty: none
    QTest::addColumn<QString>("notDone"); // the line of the end message

    const QString corrupt = QStringLiteral("O arquivo TCEQJ_ELEMENTODESP_2012.XML está corrompido: ");
    const QString skipped = QStringLiteral("A CONFERÊNCIA DOS ELEMENTOS DE DESPESA NÃO FOI FEITA");
    MemTable good({FieldDef::string(QStringLiteral("CODIGO"), 10), FieldDef::string(QStringLiteral("DESCRICAO"), 60)});
    good.appendRow({QStringLiteral("319011"), QStringLiteral("VENCIMENTOS")});
    const QByteArray valid = DataPacket::write(good);
    MemTable noCode({FieldDef::string(QStringLiteral("COD"), 10), FieldDef::string(QStringLiteral("DESCRICAO"), 60)});
    noCode.appendRow({QStringLiteral("319011"), QStringLiteral("VENCIMENTOS")});

    QTest::newRow("cut") << valid.left(valid.size() / 2) << false << corrupt << skipped;
    QTest::newRow("not XML") << QByteArray("PK\x03\x04 zip bytes") << false << corrupt << skipped;
    QTest::newRow("UTF-8 declared, Latin-1 bytes")
        << QByteArray(valid)
               .replace("<?xml version=\"1.0\"", "<?xml version=\"1.0\" encoding=\"UTF-8\"")
               .replace("VENCIMENTOS", "VENCIMENTOS \xC9\xC7")
        << false << corrupt << skipped;
    QTest::newRow("no CODIGO field") << DataPacket::write(noCode) << false
                                     << corrupt + QStringLiteral("falta o campo CODIGO") << skipped;
    QTest::newRow("settings not writable")
        << QByteArray() << true << QString()
        << QStringLiteral("A PASTA E A UNIDADE NÃO FORAM GRAVADAS EM TCEQJPARAM.INI");
}

void TstFilegenRun::whatTheRunCouldNotDo()
{
    QFETCH(QByteArray, table);
    QFETCH(bool, settingsBlocked);
    QFETCH(QString, box);
    QFETCH(QString, notDone);

    if (!table.isEmpty()) {
        QFile f(QDir(m_prog).filePath(QStringLiteral("TABDEF/TCEQJ_ELEMENTODESP_2012.XML")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(table);
    }
    const QString settings = tceqjParamIni().fileName();
    if (settingsBlocked) {
        // a folder where the file should be: not writable even by root
        QFile::remove(settings);
        QVERIFY(QDir().mkpath(settings));
    }

    RecordingDialogs dlg;
    Recorder rec;
    GeraArquivoRun run([this]() -> db::Connection & { return m_db; });
    run.setObserver(&rec);
    run.setFiles(fakeFiles());
    QCOMPARE(run.run(params(3)), GeraArquivoRun::Outcome::Completed);

    const QStringList texts = rec.texts();
    QCOMPARE(texts.size(), box.isEmpty() ? 1 : 2);
    if (!box.isEmpty())
        QVERIFY2(texts.first().startsWith(box), qPrintable(texts.first()));
    QVERIFY2(texts.last().startsWith(kErrorMsg + QStringLiteral("\r\r") + notDone, Qt::CaseInsensitive),
             qPrintable(texts.last()));
    QVERIFY(rec.endedWithErrors);
    QVERIFY(run.errorFlag());
    QCOMPARE(run.errorList()->count(), 1);
    QVERIFY(run.errorList()->text(0, QStringLiteral("ERRO")).startsWith(notDone, Qt::CaseInsensitive));
    // the files themselves are all written and in place
    QCOMPARE(readAll(outFile(3, QStringLiteral("UnidadeOrcamentaria.txt"))).isEmpty(), false);
    if (settingsBlocked)
        QVERIFY(QDir().rmdir(settings));
}

// The month's folder holds the previous complete set or the new complete set,
// never a mix: a run that fails, is cancelled, is stopped by a gate or is
// killed leaves the previous set byte for byte, and its error list with it;
// a run killed while its set was being moved into place is finished by the
// next. The set's error list is one of its files. The rows of a run that
// ended badly stay in the list on screen and are saved beside the program
// folder's copy of the last completed run's list, under the name of an
// interrupted run; a completed run's set makes that list stale, and it goes.
void TstFilegenRun::previousSetKept_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("patch"); // applied after the previous set was written
    QTest::addColumn<bool>("newSet"); // the folder holds the new set afterwards
    QTest::newRow("database error in file 16") << "failed" << QString() << false;
    QTest::newRow("cancelled after file 20") << "cancelled" << QString() << false;
    QTest::newRow("stopped at file 8: budget revenue without court code")
        << "stopped" << QStringLiteral("UPDATE RECDIS SET COD_TCE = NULL WHERE FICHA = 1") << false;
    QTest::newRow("stopped at file 9: extra revenue without court code")
        << "stopped" << QStringLiteral("UPDATE RECDIS SET EMPRESA = 1 WHERE FICHA = 2") << false;
    QTest::newRow("stopped at file 10: extra expense without court code")
        << "stopped" << QStringLiteral("UPDATE DESDIS SET EMPRESA = 1 WHERE FICHA = 2") << false;
    QTest::newRow("killed while writing file 16") << "killed" << QString() << false;
    QTest::newRow("killed while moving the set into place") << "killed moving" << QString() << true;
    QTest::newRow("completed") << "completed" << QString() << true;
}

void TstFilegenRun::previousSetKept()
{
    QFETCH(QString, end);
    QFETCH(QString, patch);
    QFETCH(bool, newSet);
    RecordingDialogs dlg;
    Recorder rec;

    // The previous set: every file says "old" and its number, with one error row.
    auto setOf = [&](const QByteArray &tag, std::function<void(CourtFile &)> hook = {}) {
        QList<CourtFileDef> defs = fakeFiles(hook);
        for (CourtFileDef &d : defs) {
            d.gate = {};
            d.write = [tag, hook](CourtFile &f) {
                f.rowFound();
                const RecordLayout line(
                    QStringLiteral("tagged"),
                    {Field::constant(QString::fromLatin1(tag)), Field::value(QStringLiteral("N"), 2)});
                f.write(line, {{QStringLiteral("N"), f.number()}});
                if (hook)
                    hook(f);
            };
        }
        return defs;
    };
    {
        GeraArquivoRun first([this]() -> db::Connection & { return m_db; });
        first.setFiles(setOf("old", [](CourtFile &f) {
            if (f.number() == 2)
                f.erro(2, QStringLiteral("OLD"), QString(), QStringLiteral("E"), QStringLiteral("S"));
        }));
        QCOMPARE(first.run(params(3)), GeraArquivoRun::Outcome::Completed);
    }
    QMap<QString, QByteArray> before;
    for (const QString &f : QDir(m_out).entryList(QDir::Files))
        before.insert(f, readAll(QDir(m_out).filePath(f)));
    QCOMPARE(int(before.size()), int(courtFiles().size()) + 1); // the files and their error list
    const QString setList = QStringLiteral("001234032012LOG_ERROS.XML");
    QVERIFY(before.value(setList).contains("TIPO=\"OLD"));
    const QString errorsPath = ErrorList::defaultFileName();
    const QByteArray errorsBefore = readAll(errorsPath);
    QVERIFY(errorsBefore.contains("TIPO=\"OLD"));
    // the list of an earlier interrupted run, beside it
    const QString interrupted = QDir(m_prog).filePath(QStringLiteral("LOG_ERROS_GERACAO_INTERROMPIDA.XML"));
    QCOMPARE(ErrorList::interruptedFileName(errorsPath), interrupted);
    {
        QFile stale(interrupted);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("<stale/>");
    }
    if (!patch.isEmpty())
        m_db.execute(patch);

    GeraArquivoRun run([this]() -> db::Connection & { return m_db; });
    run.setObserver(&rec);
    if (end == QLatin1String("killed") || end == QLatin1String("killed moving")) {
        // What a killed run leaves: its staging folder, part written; with the
        // marker when the move had begun (two files already moved).
        const QString staging = QDir(m_out).filePath(QStringLiteral(".divuv-geracao"));
        QVERIFY(QDir().mkpath(staging));
        QStringList names;
        QByteArray journal; // each file's name, size and checksum
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            QFile f(QDir(staging).filePath(it.key()));
            QVERIFY(f.open(QIODevice::WriteOnly));
            const QByteArray bytes = "new" + it.value().mid(3);
            f.write(bytes);
            names << it.key();
            journal += it.key().toUtf8() + '\t' + QByteArray::number(bytes.size()) + '\t' +
                QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + '\n';
        }
        if (end == QLatin1String("killed moving")) {
            QFile marker(QDir(staging).filePath(QStringLiteral("CONCLUIR")));
            QVERIFY(marker.open(QIODevice::WriteOnly));
            marker.write(journal);
            marker.close();
            for (int i = 0; i < 2; ++i)
                QVERIFY(QFile::rename(QDir(staging).filePath(names[i]), QDir(m_out).filePath(names[i] + ".x")) &&
                        QFile::remove(QDir(m_out).filePath(names[i])) &&
                        QFile::rename(QDir(m_out).filePath(names[i] + ".x"), QDir(m_out).filePath(names[i])));
        }
        // The next run settles it before anything else; here its checks
        // fail on the month, so it writes nothing of its own.
        StagedFolder staged(m_out);
        QVERIFY(staged.begin());
        staged.discard();
    } else {
        // The new run finds a problem in file 2, before it ends.
        QList<CourtFileDef> defs = setOf("new", [&](CourtFile &f) {
            if (f.number() == 2)
                f.erro(2, QStringLiteral("NOVA"), QString(), QStringLiteral("E"), QStringLiteral("S"));
            if (end == QLatin1String("failed") && f.number() == 16)
                f.connection().scalar(QStringLiteral("SELECT NO_SUCH_COLUMN FROM DESDIS"));
            if (end == QLatin1String("cancelled") && f.number() == 20)
                run.cancel();
        });
        if (end == QLatin1String("stopped"))
            for (CourtFileDef &d : defs)
                d.gate = courtFile(d.number)->gate;
        run.setFiles(defs);
        const GeraArquivoRun::Outcome outcome = run.run(params(3));
        const GeraArquivoRun::Outcome expected = end == QLatin1String("failed") ? GeraArquivoRun::Outcome::Failed
            : end == QLatin1String("cancelled")                                 ? GeraArquivoRun::Outcome::Cancelled
            : end == QLatin1String("stopped")                                   ? GeraArquivoRun::Outcome::Stopped
                                                                                : GeraArquivoRun::Outcome::Completed;
        QCOMPARE(outcome, expected);
    }

    QVERIFY(!QFileInfo::exists(QDir(m_out).filePath(QStringLiteral(".divuv-geracao"))));
    const QStringList after = QDir(m_out).entryList(QDir::Files, QDir::Name);
    QCOMPARE(after, QStringList(before.keys()));
    for (const QString &f : after) {
        if (f == setList && end == QLatin1String("completed")) {
            // the new set's own list, as the program folder's copy
            QCOMPARE(readAll(QDir(m_out).filePath(f)), readAll(errorsPath));
            continue;
        }
        // (files 1, 11 and 27 are skipped in March: empty in both sets)
        const bool skipped = before.value(f).isEmpty() && end == QLatin1String("completed");
        const QByteArray expected = newSet && !skipped ? "new" + before.value(f).mid(3) : before.value(f);
        QCOMPARE(readAll(QDir(m_out).filePath(f)), expected);
    }

    if (end.startsWith(QLatin1String("killed"))) {
        // a killed run wrote no list at all
        QCOMPARE(readAll(errorsPath), errorsBefore);
        QCOMPARE(readAll(interrupted), QByteArray("<stale/>"));
        return;
    }
    // the run's own rows, on screen; printable after a completed run or a
    // failure, while a stop or a cancel leaves "Imprimir Erros" hidden
    QCOMPARE(run.errorList()->count(), 1);
    QCOMPARE(run.errorList()->text(0, QStringLiteral("TIPO")), QStringLiteral("NOVA"));
    QCOMPARE(rec.endedWithErrors, end == QLatin1String("completed") || end == QLatin1String("failed"));
    ErrorList saved;
    if (end == QLatin1String("completed")) {
        // the new set's list replaces the old one; the interrupted run's is stale
        QVERIFY(saved.load());
        QVERIFY(!QFileInfo::exists(interrupted));
    } else {
        // the set kept keeps its list byte for byte; the run's rows go beside it
        QCOMPARE(readAll(errorsPath), errorsBefore);
        saved.setFileName(interrupted);
        QVERIFY(saved.load());
    }
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.text(0, QStringLiteral("TIPO")), QStringLiteral("NOVA"));
}

void TstFilegenRun::databaseErrorInFile_data()
{
    QTest::addColumn<QString>("sql"); // what file 5 runs
    QTest::addColumn<QString>("said"); // the first line of the message
    // the engine's words of an error the program has no Portuguese for
    QTest::newRow("unknown column") << "SELECT NO_SUCH_COLUMN FROM DESDIS"
                                    << "Dynamic SQL Error";
    // a journal amount of 1e300 summed into the court files' NUMERIC(14,2)
    QTest::newRow("a sum beyond its type")
        << "SELECT CAST(CAST(1e300 AS DOUBLE PRECISION) AS NUMERIC(14,2)) FROM RDB$DATABASE"
        << "Um valor é grande demais para o tipo numérico do banco de dados (estouro numérico): confira os valores "
           "lançados.";
}

void TstFilegenRun::databaseErrorInFile()
{
    QFETCH(QString, sql);
    QFETCH(QString, said);
    RecordingDialogs dlg;
    Recorder rec;
    GeraArquivoRun run([this]() -> db::Connection & { return m_db; });
    run.setObserver(&rec);
    QString fifth;
    run.setFiles(fakeFiles([&](CourtFile &f) {
        if (f.number() == 5) {
            fifth = f.listedName();
            f.connection().scalar(sql);
        }
    }));
    QCOMPARE(run.run(params(3)), GeraArquivoRun::Outcome::Failed);

    // what went wrong and in which file, no end message; the folder keeps
    // what it had (nothing here) and the failing file's line says it was
    // not written
    QCOMPARE(rec.messages.size(), 1);
    QCOMPARE(rec.messages.first().kind, RunMessage::Kind::DatabaseError);
    const QString text = rec.messages.first().text;
    QVERIFY2(text.startsWith(said) && text.endsWith(QStringLiteral("\rArquivo em geração: ") + fifth),
             qPrintable(text));
    QVERIFY(dlg.messages.isEmpty()); // the run shows no box itself
    QCOMPARE(filesInOutput(), 0);
    QCOMPARE(run.statusList()->count(), 5);
    QCOMPARE(run.statusList()->line(4).estado, int(StatusList::NaoGravado));
    QVERIFY2(run.statusList()->line(4).nota.startsWith(QStringLiteral("Interrompido enquanto era preenchido")),
             qPrintable(run.statusList()->line(4).nota));
    QCOMPARE(rec.events.last(), QStringLiteral("ended"));
    QVERIFY(!run.isRunning());
}

// What happens to the output folder while the run goes on: the message says
// what happened to it, not a reason that would send the user looking
// elsewhere.
void TstFilegenRun::failureDuringTheRunSaysWhy_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("message"); // $OUT: the output folder, $FILE6: file 6 as the run names it
    QTest::newRow("disk full as the run takes the folder")
        << "full"
        << "Não foi possível criar a pasta $OUT/.divuv-geracao: disco cheio";
    QTest::newRow("folder moved away")
        << "move"
        << "Não foi possível criar o arquivo $FILE6: a pasta $OUT foi movida ou renomeada durante a geração";
    QTest::newRow("folder removed")
        << "remove"
        << "Não foi possível criar o arquivo $FILE6: a pasta $OUT foi apagada durante a geração";
}

void TstFilegenRun::failureDuringTheRunSaysWhy()
{
    QFETCH(QString, event);
    QFETCH(QString, message);
    std::unique_ptr<test::FullDisk> full;
    if (event == QLatin1String("full")) {
        full = std::make_unique<test::FullDisk>(m_out);
        if (!full->ready())
            QSKIP(qPrintable(full->reason()));
    }
    RecordingDialogs dlg;
    Recorder rec;
    GeraArquivoRun run([this]() -> db::Connection & { return m_db; });
    run.setObserver(&rec);
    const QString moved = m_out + QStringLiteral("-movida");
    run.setFiles(fakeFiles([&](CourtFile &f) {
        if (f.number() != 5)
            return;
        if (event == QLatin1String("move"))
            QDir().rename(m_out, moved);
        else if (event == QLatin1String("remove"))
            QDir(m_out).removeRecursively();
    }));
    QCOMPARE(run.run(params(3)), GeraArquivoRun::Outcome::Failed);
    message.replace(QStringLiteral("$FILE6"), outText() + prefix(3) + QStringLiteral("ElencoContas.txt"))
        .replace(QStringLiteral("$OUT"), m_out);
    QCOMPARE(rec.texts(), QStringList{message});
    // nothing of the run is left in the folder
    QCOMPARE(QDir(m_out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             full ? QStringList{test::FullDisk::fillerName()} : QStringList{});
    full.reset();
    QDir(moved).removeRecursively();
    QDir().mkpath(m_out);
}

void TstFilegenRun::errorListOneRowPerTypeAndId()
{
    const QString logPath = QDir(m_prog).filePath(QStringLiteral("LOG_ERROS.XML"));
    {
        RecordingDialogs dlg;
        GeraArquivoRun run([this]() -> db::Connection & { return m_db; });
        Recorder rec;
        run.setObserver(&rec);
        run.setFiles(fakeFiles([&](CourtFile &f) {
            if (f.number() == 7) {
                f.erro(7, QStringLiteral("CONTA BANCARIA"), QStringLiteral("001"), QStringLiteral("AGENCIA INVALIDA"),
                       QStringLiteral("INFORME A AGENCIA"));
                f.erro(7, QStringLiteral("conta bancaria"), QStringLiteral("001"), QStringLiteral("BANCO INVALIDO"),
                       QStringLiteral("INFORME O BANCO"));
                f.erro(7, QStringLiteral("CONTA BANCARIA"), QStringLiteral("002"), QStringLiteral("BANCO INVALIDO"),
                       QString(1000, QLatin1Char('x')));
            }
            if (f.number() == 2 || f.number() == 3) // a check without key, failed by many rows
                f.erro(2, QStringLiteral("UNIDADE ORCAMENTARIA"), QString(), QStringLiteral("CODIGO INVALIDO"),
                       QStringLiteral("INFORME"));
        }));
        QCOMPARE(run.run(params(3)), GeraArquivoRun::Outcome::Completed);
        const ErrorList *e = run.errorList();
        QCOMPARE(e->count(), 3);
        QCOMPARE(e->text(0, QStringLiteral("TIPO")), QStringLiteral("UNIDADE ORCAMENTARIA"));
        QCOMPARE(e->text(1, QStringLiteral("ERRO")), QStringLiteral("AGENCIA INVALIDA")); // the first one stays
        QCOMPARE(e->text(1, QStringLiteral("STATUS")), QStringLiteral("E"));
        QCOMPARE(e->table().value(1, QStringLiteral("SEQ")).toInt(), 7);
        QCOMPARE(e->row(2).solucao.size(), 1000);
        QCOMPARE(rec.texts(), QStringList{kErrorMsg});
    }
    // reopened from its file
    ErrorList again;
    QCOMPARE(again.fileName(), logPath);
    QVERIFY(again.load());
    QCOMPARE(again.count(), 3);
    QCOMPARE(again.text(2, QStringLiteral("ID")), QStringLiteral("002"));
    QCOMPARE(again.text(2, QStringLiteral("SOLUCAO")).size(), 1000);
    QVERIFY(!again.ESCREVE_ERRO(1, QStringLiteral("Conta Bancaria"), QStringLiteral("002"), QStringLiteral("X"),
                                QStringLiteral("Y")));

    // the next run starts with an empty list, and an empty file
    RecordingDialogs dlg;
    GeraArquivoRun run([this]() -> db::Connection & { return m_db; });
    Recorder rec;
    run.setObserver(&rec);
    run.setFiles(fakeFiles());
    QCOMPARE(run.run(params(3)), GeraArquivoRun::Outcome::Completed);
    QCOMPARE(run.errorList()->count(), 0);
    ErrorList third;
    QVERIFY(third.load());
    QCOMPARE(third.count(), 0);
}

// The list is written only by the run's explicit calls, each checked: a
// list that cannot be written is said, naming the file, after the run's own
// message.
void TstFilegenRun::errorListNotSavedIsSaid_data()
{
    QTest::addColumn<bool>("cancelled"); // else completed
    QTest::addColumn<QString>("blocked"); // the file of the program folder that cannot be written
    QTest::newRow("completed: the copy of the set's list") << false << QStringLiteral("LOG_ERROS.XML");
    QTest::newRow("cancelled: the list of the interrupted run")
        << true << QStringLiteral("LOG_ERROS_GERACAO_INTERROMPIDA.XML");
}

void TstFilegenRun::errorListNotSavedIsSaid()
{
    QFETCH(bool, cancelled);
    QFETCH(QString, blocked);
    // a folder where the file should be: not writable even by root
    const QString path = QDir(m_prog).filePath(blocked);
    QVERIFY(QDir().mkpath(path));

    RecordingDialogs dlg;
    Recorder rec;
    GeraArquivoRun run([this]() -> db::Connection & { return m_db; });
    run.setObserver(&rec);
    run.setFiles(fakeFiles([&](CourtFile &f) {
        if (f.number() == 2)
            f.erro(2, QStringLiteral("UNIDADE"), QString(), QStringLiteral("E"), QStringLiteral("S"));
        if (cancelled && f.number() == 5)
            run.cancel();
    }));
    QCOMPARE(run.run(params(3)), cancelled ? GeraArquivoRun::Outcome::Cancelled : GeraArquivoRun::Outcome::Completed);
    QCOMPARE(rec.messages.size(), 2);
    QCOMPARE(rec.messages.first().text, cancelled ? kCancelMsg : kErrorMsg);
    QCOMPARE(rec.messages.last().kind, RunMessage::Kind::Error);
    QVERIFY2(rec.messages.last().text.contains(blocked), qPrintable(rec.messages.last().text));
    QCOMPARE(run.errorList()->count(), 1); // still on screen
    QCOMPARE(rec.endedWithErrors, !cancelled); // printable unless cancelled
    QVERIFY(QFileInfo(path).isDir());
    QVERIFY(QDir().rmdir(path));
}

void TstFilegenRun::statusLines()
{
    QCOMPARE(StatusList::tamanhoKb(2048), QStringLiteral("2 Kb"));
    QCOMPARE(StatusList::tamanhoKb(1536), QStringLiteral("1,5 Kb"));
    QCOMPARE(StatusList::tamanhoKb(1000), QStringLiteral("0,98 Kb"));

    struct Case {
        QByteArray content;
        QString code;
        int estado;
        QString linhas;
    };
    const QList<Case> cases = {
        {"a\r\nb\r\n", QStringLiteral("1"), StatusList::Sucesso, QStringLiteral("2")},
        {"a\r\nb", QStringLiteral("0"), StatusList::DadosIncorretos, QStringLiteral("2")},
        {"no line end", QStringLiteral("1"), StatusList::Sucesso, QStringLiteral("1")},
        {"", QStringLiteral("1"), StatusList::NenhumaInformacao, QString()},
    };
    StatusList list;
    list.setFolderText(outText());
    QList<int> changes; // the rows announced, -1 for the list emptied
    list.onChanged = [&](int row) { changes << row; };
    for (int i = 0; i < cases.size(); ++i) {
        const QString name = QStringLiteral("f%1.txt").arg(i);
        QFile f(QDir(m_out).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(cases[i].content);
        f.close();
        list.ESCREVE_ESTATUS(name, QStringLiteral("2"));
        QCOMPARE(list.line(i).estado, int(StatusList::SendoPreenchido));
        list.ESCREVE_ESTATUS(name, cases[i].code);
        QCOMPARE(list.line(i).estado, cases[i].estado);
        QCOMPARE(list.line(i).linhas, cases[i].linhas);
        QCOMPARE(list.line(i).caminho.isEmpty(), cases[i].linhas.isEmpty());
        QCOMPARE(list.line(i).tamanho.isEmpty(), cases[i].linhas.isEmpty());
    }
    // each line announced when added and when finished
    QCOMPARE(changes, (QList<int>{0, 0, 1, 1, 2, 2, 3, 3}));
    list.clear();
    QCOMPARE(list.count(), 0);
    QCOMPARE(changes.last(), -1);
}

void TstFilegenRun::listsAnnouncedWithoutWaiting()
{
    // The run made on this thread works on another one while this thread
    // turns no events (a window busy elsewhere): every status line and error
    // row reaches the observer at once, on the run's thread, as the run keeps
    // it, and the run never waits for this thread.
    struct Lists : GeraArquivoObserver {
        QList<StatusList::Line> lines;
        QList<ErrorList::Row> rows;
        QSet<QThread *> threads;
        bool outOfOrder = false;
        int rowsBeforeLast = -1; // the rows announced when the last file began
        void statusLine(int row, const StatusList::Line &line) override
        {
            threads << QThread::currentThread();
            if (row == lines.size())
                lines.append(line);
            else
                lines[row] = line;
        }
        void statusCleared() override { lines.clear(); }
        void errorRow(int row, const ErrorList::Row &error) override
        {
            threads << QThread::currentThread();
            outOfOrder = outOfOrder || row != rows.size();
            rows.append(error);
        }
        void errorsCleared() override { rows.clear(); }
        void fileStarted(const CourtFileDef &def) override
        {
            if (def.number == courtFiles().last().number)
                rowsBeforeLast = int(rows.size());
        }
    } lists;
    // what the window holds from an earlier run
    lists.lines.append(StatusList::Line());
    lists.rows.append(ErrorList::Row());

    RecordingDialogs dlg;
    GeraArquivoRun run([this]() -> db::Connection & { return m_db; });
    run.setObserver(&lists);
    run.setFiles(fakeFiles([](CourtFile &f) {
        if (f.number() == 7 || f.number() == 30)
            f.erro(f.number(), QStringLiteral("CONTA"), QString::number(f.number()), QStringLiteral("ERRO"),
                   QStringLiteral("SOLUCAO"));
    }));
    GeraArquivoRun::Outcome outcome = GeraArquivoRun::Outcome::Failed;
    std::unique_ptr<QThread> worker(QThread::create([&] { outcome = run.run(params(3)); }));
    worker->start();
    const bool alone = worker->wait(QDeadlineTimer(60000));
    while (!worker->isFinished()) // a run that waits for this thread is let go, then failed
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QVERIFY2(alone, "the run waited for the thread its lists were made on");
    QCOMPARE(outcome, GeraArquivoRun::Outcome::Completed);

    QCOMPARE(lists.threads, (QSet<QThread *>{worker.get()}));
    const StatusList &status = *run.statusList();
    QCOMPARE(lists.lines.size(), status.count());
    for (int i = 0; i < status.count(); ++i) {
        QCOMPARE(lists.lines.at(i).arquivo, status.line(i).arquivo);
        QCOMPARE(lists.lines.at(i).estado, status.line(i).estado);
        QCOMPARE(lists.lines.at(i).linhas, status.line(i).linhas);
        QCOMPARE(lists.lines.at(i).caminho, status.line(i).caminho);
    }
    QCOMPARE(status.line(runIndex(7)).estado, int(StatusList::DadosIncorretos));
    const ErrorList &errors = *run.errorList();
    QCOMPARE(errors.count(), 2);
    QCOMPARE(lists.rows.size(), 2);
    QCOMPARE(lists.rowsBeforeLast, 2); // each row as it was found
    QVERIFY(!lists.outOfOrder);
    for (int r = 0; r < errors.count(); ++r) {
        QCOMPARE(lists.rows.at(r).seq, errors.row(r).seq);
        QCOMPARE(lists.rows.at(r).id, errors.row(r).id);
        QCOMPARE(lists.rows.at(r).solucao, QStringLiteral("SOLUCAO"));
    }
    QVERIFY(run.errorFlag());
}

void TstFilegenRun::editorOpensListedFile()
{
    QStringList started;
    setEditorLauncher([&](const QString &cmd) {
        started << cmd;
        return true;
    });
    const QString file = QDir(m_out).filePath(QStringLiteral("x.txt"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // no editor configured, then a missing editor: nothing happens
    QVERIFY(!AbreArquivoNoEditor(file));
    IniFile drux(QDir(m_prog).filePath(QStringLiteral("drux.ini")));
    QVERIFY(drux.WriteString(QStringLiteral("TCEQJ"), QStringLiteral("BLOCO_NOTAS"), m_prog + "/nada"));
    QVERIFY(!AbreArquivoNoEditor(file));
    // an editor that exists: started with the file as its argument
    const QString editor = QDir(m_prog).filePath(QStringLiteral("editor"));
    {
        QFile f(editor);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(drux.WriteString(QStringLiteral("TCEQJ"), QStringLiteral("BLOCO_NOTAS"), editor));
    QVERIFY(!AbreArquivoNoEditor(QStringLiteral("  ")));
    QVERIFY(!AbreArquivoNoEditor(file + QStringLiteral(".nada")));
    QVERIFY(AbreArquivoNoEditor(file));
    QCOMPARE(started, QStringList{editor + QStringLiteral(" \"") + file + QStringLiteral("\"")});
    setEditorLauncher({});
}

void TstFilegenRun::windowRefusesToCloseWhileRunning()
{
    IniFile param(QDir(dataDir()).filePath(QStringLiteral("TCEQJPARAM.ini")));
    QVERIFY(param.WriteString(QStringLiteral("TCEQJ"), QStringLiteral("CAMINHO"), outText()));
    QVERIFY(param.WriteString(QStringLiteral("TCEQJ"), QStringLiteral("UNIDADE"), QStringLiteral("1234")));

    RecordingDialogs dlg;
    TfrmGeraArquivoTXT w(nullptr, [this]() -> db::Connection & { return m_db; });
    w.resize(900, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // shown with the saved settings, this month and the error pane closed
    QCOMPARE(w.edCaminho->text(), outText());
    QCOMPARE(w.edUnidade->text(), QStringLiteral("1234"));
    QCOMPARE(w.cboMesSAGRES->currentIndex(), QDate::currentDate().month() - 1);
    QCOMPARE(w.splitterPercent(), 100);
    w.cboMesSAGRES->setCurrentIndex(0);
    QVERIFY(!w.chINICIAL->isChecked());
    w.cboMesSAGRES->setCurrentIndex(2);
    QVERIFY(w.chINICIAL->isChecked());
    w.edEmpresa->setText(QStringLiteral("1"));
    w.edEmpresaExit();
    QVERIFY(w.rzChEmpresa->isChecked());
    QVERIFY(!w.rzChEmpresa->isHidden());

    bool closed = true;
    bool inputsOff = false;
    int percentAfterError = -1;
    w.run().setFiles(fakeFiles([&](CourtFile &f) {
        if (f.number() != 3)
            return;
        f.erro(3, QStringLiteral("PROGRAMA"), QStringLiteral("1"), QStringLiteral("E"), QStringLiteral("S"));
        // the run works on its own thread: the window is looked at on its own
        onWindowThread([&] {
            percentAfterError = w.splitterPercent();
            inputsOff = !w.edEmpresa->isEnabled() && !w.cboMesSAGRES->isEnabled() && !w.btnGeraArq->isEnabled() &&
                w.BitParar->isEnabled();
            closed = w.close();
        });
    }));
    w.btnGeraArqClick();
    QVERIFY(inputsOff);
    QVERIFY(!closed);
    QCOMPARE(percentAfterError, 70);
    QCOMPARE(dlg.texts().size(), 2);
    QVERIFY(dlg.texts().first().startsWith(QStringLiteral("Aguarde o Término")));
    QCOMPARE(dlg.texts().last(), kErrorMsg);
    QVERIFY(w.edEmpresa->isEnabled());
    QVERIFY(!w.btnVisualizar->isHidden());
    // idle again: the window closes and keeps the pane's position
    QVERIFY(w.close());
    QCOMPARE(param.ReadString(QStringLiteral("TCEQJ"), QStringLiteral("PNLERRO")), QStringLiteral("70"));
    QVERIFY(QFile::exists(TfrmGeraArquivoTXT::gridLayoutFile()));
}

void TstFilegenRun::budgetUnitCheck()
{
    // payables of 2011 (before 1 January of the exercise): a former unit that
    // no longer exists, one that exists and one without a former unit
    m_db.execute(commitment(1, 101, "0999", "2011-05-01"));
    m_db.execute(commitment(2, 102, "0201", "2011-05-01"));
    m_db.execute(commitment(3, 103, nullptr, "2011-05-01"));
    m_db.execute(commitment(4, 104, "0888", "2012-02-01")); // this year's
    const MemTable rows = verificaUnidadesOrcamentarias(m_db, 2012);
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rows.text(0, QStringLiteral("CHAVE")), QStringLiteral("101"));
    QCOMPARE(rows.text(0, QStringLiteral("VALOR")), QStringLiteral("0999"));
    QCOMPARE(rows.text(0, QStringLiteral("TIPO")), QStringLiteral("EMPENHO"));
    QCOMPARE(rows.text(0, QStringLiteral("ERRO")),
             QStringLiteral("CÓDIGO DA UNIDADE ORÇAMENTÁRIA INEXISTENTE NO EXERCÍCIO ATUAL"));
    QCOMPARE(rows.value(0, QStringLiteral("EMPRESA")).toInt(), 1);
    // the payables are those open at the start of the exercise asked for
    QCOMPARE(verificaUnidadesOrcamentarias(m_db, 2013).rowCount(), 2);
}

void TstFilegenRun::printedReports()
{
    ErrorReportHeader h{QStringLiteral("Exercício: 2012"), QStringLiteral("MUNICIPIO DE TESTE"),
                        QStringLiteral("RUA UM, 1"), QStringLiteral("00.000.000/0001-00"),
                        QStringLiteral("Referência: 03 - Março")};
    ErrorList errors;
    errors.setFileName(QDir(m_prog).filePath(QStringLiteral("x.xml")));
    for (int i = 0; i < 60; ++i)
        errors.ESCREVE_ERRO(7, QStringLiteral("CONTA BANCARIA"), QString::number(i), QStringLiteral("AGENCIA INVALIDA"),
                            QStringLiteral("INFORME A AGENCIA ") + QString(200, 'x'));
    errors.ESCREVE_ERRO(2, QStringLiteral("UNIDADE ORCAMENTARIA"), QString(), QStringLiteral("CODIGO INVALIDO"),
                        QStringLiteral("INFORME"));
    report::Report r = relatorioErrosSagres(h, errors.table());
    const report::Document doc = report::layoutReport(r);
    QVERIFY(doc.pageCount() > 1);
    const QStringList first = doc.pages.first().texts();
    for (const QString &t : {h.titulo, h.endereco, h.cgc, h.exercicio, h.referencia,
                             QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES"), QStringLiteral("CONTA BANCARIA"),
                             QStringLiteral("AGENCIA INVALIDA")})
        QVERIFY2(first.contains(t), qPrintable(t));
    QVERIFY(doc.pages.last().texts().contains(QStringLiteral("UNIDADE ORCAMENTARIA")));
    QCOMPARE(doc.pages.first().find(QStringLiteral("Caixa"))->fill, QColor(0xD8, 0xD8, 0xD8));
    // An entry stays on one page: its "Tipo"/"ID" box and its "Erro" and
    // "Solução" below it (each ID here has one error).
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QList<const report::DrawOp *> ids = doc.pages.at(p).findAll(QStringLiteral("TIPO"));
        const QList<const report::DrawOp *> erros = doc.pages.at(p).findAll(QStringLiteral("ERRO"));
        QCOMPARE(erros.size(), ids.size());
        for (int i = 0; i < ids.size(); ++i)
            QVERIFY(erros.at(i)->rect.top() > ids.at(i)->rect.top());
    }

    m_db.execute(commitment(1, 101, "0999", "2011-05-01"));
    report::Report u = relatorioUnidadesSagres(h, verificaUnidadesOrcamentarias(m_db, 2012));
    const QStringList texts = report::layoutReport(u).pages.first().texts();
    for (const QString &t : {QStringLiteral("RELAÇÃO DE PROBLEMAS ENCONTRADOS"), QStringLiteral("CAMPO:"),
                             QStringLiteral("0999"), QStringLiteral("101")})
        QVERIFY2(texts.contains(t), qPrintable(t));
    QVERIFY(!texts.contains(h.referencia));
}

void TstFilegenRun::wholeRunOnTheTinyProduct()
{
    // the files of this build over the generator's product, January and March
    cleanup();
    test::ProductFixture product;
    const QString out = QDir(product.productDir()).filePath(QStringLiteral("saida"));
    QVERIFY(QDir().mkpath(out));
    for (int month : {1, 3}) {
        RecordingDialogs dlg;
        GeraArquivoRun run([&]() -> db::Connection & { return product.connection(); });
        Recorder rec;
        run.setObserver(&rec);
        GeraArquivoParams p;
        p.mes = month;
        p.empresa = QStringLiteral("1");
        p.unidade = QStringLiteral("201001");
        p.caminho = out + QLatin1Char('/');
        p.naoExportarIniciais = month != 1;
        const GeraArquivoRun::Outcome outcome = run.run(p);
        QVERIFY2(outcome == GeraArquivoRun::Outcome::Completed, qPrintable(rec.texts().join(QLatin1Char('|'))));
        QVERIFY(run.dataFound());
        // The product's own data passes every check.
        QCOMPARE(run.errorList()->count(), 0);
        QVERIFY(rec.texts().contains(kSuccessMsg));
        // Every entry of the registry is reached, in its order, and written.
        const QString prefix =
            QStringLiteral("201001") + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')) + "2012";
        const StatusList &status = *run.statusList();
        QCOMPARE(status.count(), int(courtFiles().size()));
        for (int i = 0; i < courtFiles().size(); ++i) {
            const CourtFileDef &d = courtFiles().at(i);
            QVERIFY2(d.write, qPrintable(d.name));
            QCOMPARE(status.line(i).arquivo, prefix + d.name);
            QVERIFY2(status.line(i).estado != StatusList::SendoPreenchido, qPrintable(d.name));
            QVERIFY2(QFile::exists(QDir(out).filePath(prefix + d.name)), qPrintable(d.name));
        }
    }
}

void TstFilegenRun::windowEntityChoice()
{
    m_db.execute(QStringLiteral("UPDATE TABEMPRESA SET CODAUDESP = NULL WHERE EMPRESA = 3"));
    RecordingDialogs dlg;
    int lookups = 0;
    TfrmGeraArquivoTXT w(nullptr, [this]() -> db::Connection & { return m_db; });
    w.setEntityLookup([&](QWidget *, EntityChoice *c) {
        ++lookups;
        *c = {QStringLiteral("3"), QStringLiteral("FUNDO"), QString()};
        return true;
    });
    w.edUnidade->setText(QStringLiteral("555"));

    // a code typed by hand: name, court code and type
    w.edEmpresa->setText(QStringLiteral("1"));
    w.edEmpresaExit();
    QCOMPARE(w.lblNome->text(), QStringLiteral("PREFEITURA"));
    QCOMPARE(w.edUnidade->text(), QStringLiteral("1234"));
    QVERIFY(w.rzChEmpresa->isChecked() && !w.rzChEmpresa->isHidden());
    QCOMPARE(lookups, 0);
    QVERIFY(dlg.messages.isEmpty());

    // an unknown code opens the lookup; the chosen entity has no court code
    // (warning, the unit stays) and a type other than 1
    w.edEmpresa->setText(QStringLiteral("99"));
    w.edEmpresaExit();
    QCOMPARE(lookups, 1);
    QCOMPARE(w.edEmpresa->text(), QStringLiteral("3"));
    QCOMPARE(w.lblNome->text(), QStringLiteral("FUNDO"));
    QCOMPARE(w.edUnidade->text(), QStringLiteral("1234"));
    QVERIFY(!w.rzChEmpresa->isChecked() && w.rzChEmpresa->isHidden());
    QCOMPARE(dlg.messages.size(), 1);
    QVERIFY(dlg.texts().first().contains(QStringLiteral("\"Unidade Gestora\"")));
    QCOMPARE(dlg.messages.first().icon, MsgIcon::Warning);

    // an entity without type
    dlg.clear();
    w.edEmpresa->setText(QStringLiteral("4"));
    w.edEmpresaExit();
    QVERIFY(dlg.texts().last().startsWith(kTypeMsg));
    // spaces only: the name is cleared, nothing else
    dlg.clear();
    w.edEmpresa->setText(QString());
    w.edEmpresaExit();
    QVERIFY(w.lblNome->text().isEmpty());
    QVERIFY(dlg.messages.isEmpty());
}

void TstFilegenRun::windowShowsRunMessages_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<int>("failAt"); // a file whose query fails; 0: none
    QTest::addColumn<QString>("patch");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption"); // "*": any
    QTest::addColumn<int>("icon");

    QTest::newRow("a check: information under Atenção") << 0 << QStringLiteral("1") << 0 << QString() << kMonthMsg
                                                        << QStringLiteral("Atenção") << int(MsgIcon::Information);
    QTest::newRow("entity without type: warning")
        << 3 << QStringLiteral("4") << 0 << QString() << kTypeMsg << QStringLiteral("Lançamento interrompido!!!")
        << int(MsgIcon::Warning);
    QTest::newRow("a gate's stop: information under ATENÇÃO")
        << 3 << QStringLiteral("1") << 0 << QStringLiteral("UPDATE RECDIS SET EMPRESA = 1 WHERE FICHA = 2")
        << QStringLiteral("Existem Registro Sem Relacionamento de Receita Extra") << QStringLiteral("ATENÇÃO")
        << int(MsgIcon::Information);
    QTest::newRow("end message: plain box")
        << 3 << QStringLiteral("1") << 0 << QString() << kSuccessMsg << QString() << int(MsgIcon::None);
    QTest::newRow("database error: its handler's box")
        << 3 << QStringLiteral("1") << 5 << QString() << QStringLiteral("NO_SUCH_COLUMN") << QStringLiteral("*") << -1;
}

void TstFilegenRun::windowShowsRunMessages()
{
    QFETCH(int, month);
    QFETCH(QString, empresa);
    QFETCH(int, failAt);
    QFETCH(QString, patch);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(int, icon);

    if (!patch.isEmpty())
        m_db.execute(patch);
    RecordingDialogs dlg;
    TfrmGeraArquivoTXT w(nullptr, [this]() -> db::Connection & { return m_db; });
    w.run().setFiles(fakeFiles([&](CourtFile &f) {
        if (f.number() == failAt)
            f.connection().scalar(QStringLiteral("SELECT NO_SUCH_COLUMN FROM DESDIS"));
    }));
    w.cboMesSAGRES->setCurrentIndex(month - 1);
    w.edEmpresa->setText(empresa);
    w.rzChEmpresa->setChecked(true); // the town hall alone
    w.edUnidade->setText(QStringLiteral("1234"));
    w.edCaminho->setText(outText());
    w.btnGeraArqClick();

    QVERIFY(!dlg.messages.isEmpty());
    const MessageRequest &box = dlg.messages.first();
    QVERIFY2(box.text.contains(text), qPrintable(box.text));
    if (caption != QLatin1String("*"))
        QCOMPARE(box.caption, caption);
    if (icon >= 0)
        QCOMPARE(int(box.icon), icon);
    if (failAt == 0)
        QCOMPARE(dlg.messages.size(), 1);
}

QTEST_MAIN(TstFilegenRun)
#include "tst_filegen_run.moc"
