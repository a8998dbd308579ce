// The COP layout file: the amount and account-level rules, the groups' order
// and layouts, one golden record per group over a small fixture, the period
// taken from the controls, the checks, the settings file, a failing or
// cancelled run keeping the previous file, saying why and listing none of
// its groups as written.

#include "accountrules.h"
#include "apperror.h"
#include "copgroups.h"
#include "coprun.h"
#include "database.h"
#include "filequery.h"
#include "ini.h"

#include "courtfilefixture.h"
#include "fulldisk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

using namespace divuv;

namespace {

QByteArray pad(const QByteArray &text, int width)
{
    return text.leftJustified(width, ' ', true);
}

QByteArray sp(int width)
{
    return QByteArray(width, ' ');
}

// ValorCOP of a text amount, written by hand: sign + 17 digits of cents.
QByteArray v(const char *cents, char sign = '+')
{
    return sign + QByteArray(cents).rightJustified(17, '0');
}

const QByteArray Z = v("0");

// Groups that keep the run busy until it is cancelled: a statement of many
// minutes, or rows written one by one.
void longStatement(CopContext &ctx)
{
    ctx.connection.scalar(
        QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS a, RDB$FIELDS b, RDB$FIELDS c, RDB$FIELDS d"));
}

void slowRows(CopContext &ctx)
{
    ctx.frame->rowsFound(1000000);
    for (int i = 0; i < 1000000; ++i) {
        QThread::msleep(1);
        ctx.frame->rowDone();
    }
}

void badStatement(CopContext &ctx)
{
    ctx.connection.scalar(QStringLiteral("SELECT NO_SUCH_COLUMN FROM RDB$DATABASE"));
}

// What a group does to the output folder while the run goes on.
QString g_outputFolder;
void moveOutputFolder(CopContext &)
{
    QDir().rename(g_outputFolder, g_outputFolder + QStringLiteral("-movida"));
}
void removeOutputFolder(CopContext &)
{
    QDir(g_outputFolder).removeRecursively();
}
CopGroupDef group(void (*write)(CopContext &))
{
    CopGroupDef g = copGroups().at(1);
    g.write = write;
    return g;
}

struct Observed : CopObserver {
    QList<RunMessage> messages;
    QList<Control> focus;
    QStringList captions;
    const CopRun *run = nullptr;
    QList<CopStatusLine> linesAtMessage; // the run's status lines as its last message came
    void message(const RunMessage &m) override
    {
        messages << m;
        if (run)
            linesAtMessage = run->statusLines();
    }
    void focusControl(Control c) override { focus << c; }
    void groupStarted(int, const CopGroupDef &g) override { captions << g.caption; }
};

// After a run that did not put its file in place: no line says that a group
// is in the file or is still being written. The groups written aside, and
// the group under way (-1: none), say that they were not written, with no
// count, date or error count; a group without rows keeps its line.
void noGroupListedAsWritten(const QList<CopStatusLine> &status, int underWay, const QString &file)
{
    for (int i = 0; i < status.size(); ++i) {
        const CopStatusLine &l = status.at(i);
        if (l.estado == CopStatusLine::NenhumaInformacao && i != underWay)
            continue;
        QVERIFY2(l.estado == CopStatusLine::NaoGravado, qPrintable(l.arquivo + QStringLiteral(": ") + l.nota));
        QVERIFY2(l.linhas.isEmpty() && l.data.isEmpty() && l.erros.isEmpty(), qPrintable(l.arquivo));
        QCOMPARE(l.nota,
                 (i == underWay ? QStringLiteral("Interrompido enquanto era preenchido: não foi gravado.")
                                : QStringLiteral("Não foi gravado: a geração foi interrompida.")) +
                     QStringLiteral(" O arquivo %1 não foi alterado.").arg(file));
    }
}

} // namespace

class TstCop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void valorCOP_data();
    void valorCOP();
    void amountTooLarge();
    void nivelConta_data();
    void nivelConta();
    void groupsInOrder();
    void periodFromControls_data();
    void periodFromControls();

    void goldenRecords();
    void journalSumsAsGrouped_data();
    void journalSumsAsGrouped();
    void allocationsOutsideJanuary_data();
    void allocationsOutsideJanuary();
    void checksWriteNothing_data();
    void checksWriteNothing();
    void settingsRoundTrip();
    void failingGroupKeepsPreviousFile();
    void hugeAmountStopsNamingGroupAndRow();
    void cancelStopsAtOnce_data();
    void cancelStopsAtOnce();
    void failureSaysWhy_data();
    void failureSaysWhy();
    void failureDuringTheRunSaysWhy_data();
    void failureDuringTheRunSaysWhy();
    void settingsNotKeptSaysWhy_data();
    void settingsNotKeptSaysWhy();

private:
    struct Result {
        CopRun::Outcome outcome;
        QByteArray bytes;
        QList<QByteArray> lines;
        QList<CopStatusLine> status;
        Observed observed;
    };
    Result run(CopParams params, const QList<CopGroupDef> &groups = {},
               const QString &settings = QStringLiteral("COP4320.ini"));
    void writePrevious(const QString &path);
    QStringList entries() const;
    CopParams march() const;
    void seed();

    std::unique_ptr<test::CourtFileFixture> m_fx;
    std::unique_ptr<test::CourtFileFixture> m_demo; // the demo product, made on first use
    QTemporaryDir m_dir;
};

void TstCop::initTestCase()
{
    m_fx = std::make_unique<test::CourtFileFixture>();
}

void TstCop::init()
{
    m_fx->reset();
    for (const QString &name : entries()) {
        QFileInfo info(m_dir.filePath(name));
        if (info.isDir())
            QDir(info.filePath()).removeRecursively();
        else
            QFile::remove(info.filePath());
    }
}

CopParams TstCop::march() const
{
    CopParams p;
    p.empresa = QStringLiteral("1");
    p.nome = QStringLiteral("PREFEITURA MUNICIPAL");
    p.referencia = QStringLiteral("03 - Março");
    p.mes = 3;
    p.mexer = QStringLiteral("2012");
    p.caminho = m_dir.filePath(QStringLiteral("Lei4320.txt"));
    return p;
}

void TstCop::writePrevious(const QString &path)
{
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("PREVIOUS FILE\r\n");
}

QStringList TstCop::entries() const
{
    return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TstCop::Result TstCop::run(CopParams params, const QList<CopGroupDef> &groups, const QString &settings)
{
    Result r;
    CopRun cop([this]() -> db::Connection & { return m_fx->db(); });
    cop.setObserver(&r.observed);
    r.observed.run = &cop;
    cop.setSettingsFile(m_dir.filePath(settings));
    if (!groups.isEmpty())
        cop.setGroups(groups);
    r.outcome = cop.run(params);
    r.status = cop.statusLines();
    QFile f(params.caminho);
    if (!params.caminho.isEmpty() && f.open(QIODevice::ReadOnly))
        r.bytes = f.readAll();
    for (QByteArray l : r.bytes.split('\n')) {
        if (l.endsWith('\r'))
            l.chop(1);
        if (!l.isEmpty())
            r.lines << l;
    }
    return r;
}

// One row for every group, entity 1, movements in March 2012.
void TstCop::seed()
{
    const auto x = [this](const char *sql) { m_fx->exec(QString::fromLatin1(sql)); };
    x("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO, CGC) "
      "VALUES (1, 'PREFEITURA MUNICIPAL', 201001, 1, '12.345.678/0001-90')");
    x("INSERT INTO TABCATEC VALUES ('3.3.90.30.00', '3', '3', '90', '30', '00', 'MATERIAL DE CONSUMO')");
    x("INSERT INTO TABPROJATIV VALUES ('2001', 'MANUTENCAO', 2, 'INDICADOR X', '2012-01-01')");
    x("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, TIPO) VALUES ('01', '001', 'ORDINARIOS', 'R')");
    x("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, "
      "ACAO, CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, VINGRUPO, VINCODIGO, FONGRUPO, DOTAC) "
      "VALUES (10, 1, 'N', '321100', '02', '01', '04', '122', '0001', '2001', '0001', '3.3.90.30.00', "
      "'3', '3', '90', '30', '00', '01', '001', '100', 1000)");
    x("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, SUBEM, DTLIQ) "
      "VALUES (100, 1, 10, '2012-03-05', 500.25, 0, '2012-03-10')");
    x("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, PKEMPA) VALUES (101, 2, 10, '2012-03-06', -0.25, 100)");
    x("INSERT INTO DESSUB (PKEMP, NUMSUB, DOC, DATAE, VADEM) VALUES (100, 1, 'DOC', '2012-03-12', 20)");
    x("INSERT INTO RATEIO_PAGAMENTO (PK_ID, ID, PKEMP, DTLAN, VALOR) VALUES (1, 1, 100, '2012-03-15', 300)");
    x("INSERT INTO DESALD (ID, FICHA, DTLAN, VALOR) VALUES (1, 10, '2012-03-02', 100)");
    x("INSERT INTO DESALD (ID, FICHA, DTLAN, VALOR) VALUES (2, 10, '2012-03-20 10:00', -40)");
    x("INSERT INTO RECTAB VALUES ('1112.04.10.00', 'IPTU')");
    x("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, TOTOR, FONGRUPO) "
      "VALUES (20, 1, 'N', '1112.04.10.00', 5000, '100')");
    x("INSERT INTO RECEIT (ID, NLANC, FICHA, DTLAN, VAREC) VALUES (1, 1, 20, '2012-03-20', 250.5)");
    x("INSERT INTO PREREC (CODRE, VJANEIRO, VMARCO) VALUES ('1112.04.10.00', 300, 400)");
    x("INSERT INTO CONPLA_DRUX VALUES (1, '111101', 'Caixa Geral', 'D', '2012-03-01')");
    x("INSERT INTO CONPLA VALUES ('111000', 'DISPONIVEL', 'D', NULL)");
    x("INSERT INTO CONDIA (ID, IMP, EMPRESA, BALCO, TITCO, DATAE, DEBIT, CREDI) "
      "VALUES (1, 1, 1, '111101', 'CAIXA GERAL', '2012-03-05', 100.5, 0)");
    x("INSERT INTO CONDIA (ID, IMP, EMPRESA, BALCO, TITCO, DATAE, DEBIT, CREDI) "
      "VALUES (2, 2, 1, '111101', 'CAIXA GERAL', '2012-03-06', 0, 20)");
    x("INSERT INTO TABORGAO VALUES ('01', '02', 'SECRETARIA DE ADMINISTRACAO')");
    x("INSERT INTO TABORGAO VALUES ('91', '02', 'OUTRO PODER')");
    x("INSERT INTO TABUNIDADE (CODLO, NOME, PODER, ORGAO, UNIDADE) VALUES ('0102010', 'GABINETE', '01', '02', '01')");
    x("INSERT INTO TABUNIDADE (CODLO, NOME, PODER, ORGAO, UNIDADE) VALUES ('9102010', 'OUTRO', '91', '02', '02')");
    x("INSERT INTO TABPROGRAMA VALUES ('0001', 'GESTAO', 'OBJETIVO X', '2012-01-01')");
    x("INSERT INTO FONGRUPO VALUES ('100', 'RECURSOS PROPRIOS')");
}

void TstCop::valorCOP_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("1234.5") << "1234.5"
                            << "+00000000000123450";
    QTest::newRow("1234") << "1234"
                          << "+00000000000123400";
    QTest::newRow("-10.05") << "-10.05"
                            << "-00000000000001005";
    QTest::newRow("0") << "0"
                       << "+00000000000000000";
    QTest::newRow("0.5") << "0.5"
                         << "+00000000000000050";
    QTest::newRow("-0.01") << "-0.01"
                           << "-00000000000000001";
    QTest::newRow("tie up") << "0.005"
                            << "+00000000000000001";
    QTest::newRow("tie, negative") << "-2.675"
                                   << "-00000000000000268";
    QTest::newRow("below a tie") << "0.0049"
                                 << "+00000000000000000";
    QTest::newRow("negative zero") << "-0.004"
                                   << "+00000000000000000";
    QTest::newRow("largest amount") << "922337203685477.58"
                                    << "+92233720368547758";
}

void TstCop::valorCOP()
{
    QFETCH(QString, amount);
    QFETCH(QString, text);
    bool ok = false;
    QCOMPARE(ValorCOP(Money::fromText(amount), &ok), text);
    QVERIFY(ok);
    QCOMPARE(text.size(), 18);
}

void TstCop::amountTooLarge()
{
    // From the database the amount comes as a double.
    const RecordValues fits{{QStringLiteral("V"), 999999999999.99}};
    QCOMPARE(valorCOPCampo(fits, QStringLiteral("V"), 1), QStringLiteral("+00099999999999999"));
    const RecordValues huge{{QStringLiteral("V"), 1e15}};
    try {
        valorCOPCampo(huge, QStringLiteral("V"), 7);
        QFAIL("an amount of a quadrillion was written");
    } catch (const AppError &e) {
        // (the run names the group)
        QCOMPARE(e.message(),
                 QStringLiteral("o valor de V (1000000000000000) da linha 7 não cabe nas 18 posições do arquivo COP."));
    }
}

void TstCop::nivelConta_data()
{
    QTest::addColumn<QString>("balco");
    QTest::addColumn<qint64>("empresa");
    QTest::addColumn<QString>("nivel");
    QTest::newRow("100000") << "100000" << qint64(1) << "1";
    QTest::newRow("110000") << "110000" << qint64(1) << "2";
    QTest::newRow("111000") << "111000" << qint64(1) << "3";
    QTest::newRow("111100") << "111100" << qint64(1) << "4";
    QTest::newRow("111101, consolidated") << "111101" << qint64(0) << "5";
    QTest::newRow("111101, an entity") << "111101" << qint64(3) << "6";
    QTest::newRow("ten digits, as the product writes them") << "1111010000" << qint64(0) << "5";
    QTest::newRow("level 1 wins for entity 0") << "100000" << qint64(0) << "1";
}

void TstCop::nivelConta()
{
    QFETCH(QString, balco);
    QFETCH(qint64, empresa);
    QFETCH(QString, nivel);
    QCOMPARE(nivelContaCOP(balco, empresa), nivel);
}

void TstCop::groupsInOrder()
{
    const QList<CopGroupDef> &g = copGroups();
    QCOMPARE(g.size(), 14);
    QString tipos;
    for (const CopGroupDef &d : g) {
        tipos += d.tipo;
        QCOMPARE(d.layout->recordLength(), d.recordLength);
        QCOMPARE(d.layout->fields.first().constantText, d.tipo);
        if (d.tipo != QLatin1String(" "))
            QCOMPARE(d.statusName, d.tipo + QStringLiteral(" - ") + d.caption);
    }
    QCOMPARE(tipos, QStringLiteral(" RDUBCT1234EMO"));
    QCOMPARE(g.first().statusName, QStringLiteral("Identificação da Entidade"));
}

void TstCop::periodFromControls_data()
{
    QTest::addColumn<int>("mes");
    QTest::addColumn<QDate>("dataIni");
    QTest::addColumn<QDate>("dataFim");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    const QDate none;
    QTest::newRow("a month") << 2 << none << none << true << QDate(2012, 2, 1) << QDate(2012, 2, 29);
    QTest::newRow("January") << 1 << none << none << true << QDate(2012, 1, 1) << QDate(2012, 1, 31);
    QTest::newRow("both dates win over the month")
        << 5 << QDate(2012, 2, 15) << QDate(2012, 3, 10) << true << QDate(2012, 2, 15) << QDate(2012, 3, 10);
    QTest::newRow("one date: the month") << 4 << QDate(2012, 2, 15) << none << true << QDate(2012, 4, 1)
                                         << QDate(2012, 4, 30);
    QTest::newRow("dates cleared, no month") << 0 << none << none << false << none << none;
    QTest::newRow("one date, no month") << 0 << none << QDate(2012, 3, 10) << false << none << none;
}

void TstCop::periodFromControls()
{
    QFETCH(int, mes);
    QFETCH(QDate, dataIni);
    QFETCH(QDate, dataFim);
    QFETCH(bool, ok);
    CopParams p;
    p.mexer = QStringLiteral("2012");
    p.mes = mes;
    p.dataIni = dataIni;
    p.dataFim = dataFim;
    QDate inicio, fim;
    QCOMPARE(CopRun::periodo(p, &inicio, &fim), ok);
    if (ok) {
        QTEST(inicio, "inicio");
        QTEST(fim, "fim");
    }
}

void TstCop::goldenRecords()
{
    seed();
    Result r = run(march());
    QCOMPARE(r.outcome, CopRun::Outcome::Completed);
    const QList<QByteArray> expected{
        " 20120303" + pad("PREFEITURA MUNICIPAL", 80) + pad("12345678000190", 18) + "1" + "00000",
        "R" + pad("20", 5) + pad("11120410", 10) + pad("IPTU", 80) + "03" + v("500000") + v("25050") + "1" + sp(15) +
            "00000" + pad("100", 5),
        "D" + pad("10", 5) + pad("02", 5) + pad("0201", 5) + pad("04", 5) + pad("122", 5) + pad("0001", 5) + "2" +
            pad("2001", 6) + pad("0001", 6) + pad("33903000", 10) + pad("100", 5) + "1" +
            pad("MATERIAL DE CONSUMO", 80) + "03" + v("100000") + v("10000") + v("4000", '-') + v("50025") +
            v("25", '-') + Z + v("52025") + Z + v("30000") + Z + v("2000") + Z + "1" + pad("33903000", 15) + Z +
            "00000" + Z + "N" + sp(15),
        "U" + pad("04", 5) + pad("122", 5) + pad("0001", 5) + "03" + v("50000") + Z + v("52025") + Z + v("30000") + Z +
            pad("33903000", 15),
        "B" + pad("111101", 10) + pad("CAIXA GERAL", 80) + "DA1" + sp(15) + "O",
        "B" + pad("111101", 10) + pad("CAIXA GERAL", 80) + "DS1" + sp(15) + "O",
        "C111101" + pad("6", 10) + pad("CAIXA GERAL", 80) + "03" + Z + v("10050") + v("2000") + "1" + sp(15) + Z +
            sp(15) + Z + Z + Z + Z + Z + sp(3) + "Re" + sp(22) + Z + Z + sp(5) + Z + Z + "Ou" + sp(28),
        "T111101" + pad("6", 10) + pad("CAIXA GERAL", 80) + "03" + Z + v("10050") + v("2000") + "1" + sp(15) + Z +
            sp(16),
        "1" + pad("02", 5) + pad("SECRETARIA DE ADMINISTRACAO", 80) + pad("0201", 5) + pad("GABINETE", 80),
        "22" + pad("2001", 6) + pad("MANUTENCAO", 80) + sp(86) + pad("INDICADOR X", 320),
        "3" + pad("0001", 5) + pad("GESTAO", 80) + pad("OBJETIVO X", 320),
        "4" + pad("100", 5) + pad("RECURSOS PROPRIOS", 80) + sp(15),
        // January's forecast without January revenue gives 0, not 300.
        "E2012" + v("500000") + Z + Z + v("14950") + Z + Z + Z + Z + Z + Z + Z + Z + Z,
        "M" + pad("111101", 10) + pad("6", 15) + pad("CAIXA GERAL", 80) + "201203" + sp(36) + "Ou" + sp(28) + Z +
            v("10050") + v("2000") + Z + Z,
        "O03" + v("30000"),
    };
    QCOMPARE(r.lines.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(r.lines.at(i).size(), expected.at(i).size());
        QCOMPARE(r.lines.at(i), expected.at(i));
    }
    QVERIFY(r.bytes.endsWith("\r\n"));

    // One status line per group, every one written, and the end message.
    QCOMPARE(r.status.size(), 14);
    for (const CopStatusLine &l : r.status) {
        QCOMPARE(l.estado, int(CopStatusLine::Sucesso));
        QCOMPARE(l.erros, QStringLiteral("0"));
    }
    QCOMPARE(r.status.at(4).linhas, QStringLiteral("2"));
    QCOMPARE(r.observed.captions.first(), QStringLiteral("Tabela de Identificação da Entidade"));
    QCOMPARE(r.observed.messages.last().text, QStringLiteral("Arquivo Gerado Com Sucesso!\r") + march().caminho);
}

// The journal's sums of the groups "C", "T" and "M", read in one pass over
// the lines, against the grouped statement on the demo product: the same rows
// in the same order, the same amounts as the file writes them (the doubles
// may differ in their last bits: the engine adds a group's lines in the order
// its sort leaves them).
void TstCop::journalSumsAsGrouped_data()
{
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    QTest::newRow("the year") << QDate(2012, 1, 1) << QDate(2012, 12, 31);
    QTest::newRow("January") << QDate(2012, 1, 1) << QDate(2012, 1, 31);
    QTest::newRow("March") << QDate(2012, 3, 1) << QDate(2012, 3, 31);
    QTest::newRow("no line") << QDate(2013, 1, 1) << QDate(2013, 1, 31);
}

void TstCop::journalSumsAsGrouped()
{
    QFETCH(QDate, inicio);
    QFETCH(QDate, fim);
    if (!m_demo)
        m_demo = std::make_unique<test::CourtFileFixture>(test::CourtFileFixture::Data::Demo);
    db::Connection &c = m_demo->db();
    m_demo->end();
    // A title that differs only by trailing spaces, a null title and a
    // title with an accent, in one account of entity 1.
    test::CaseRows rows(c);
    c.execute(QStringLiteral("INSERT INTO CONDIA (ID, IE, IMP, EMPRESA, BALCO, TITCO, DATAE, DEBIT, CREDI) "
                             "SELECT MAX(ID) + 1, 1, 1, 1, '111101', 'CAIXA', ?, 1.25, NULL FROM CONDIA"),
              {inicio});
    c.execute(QStringLiteral("INSERT INTO CONDIA (ID, IE, IMP, EMPRESA, BALCO, TITCO, DATAE, DEBIT, CREDI) "
                             "SELECT MAX(ID) + 1, 1, 1, 1, '111101', 'CAIXA  ', ?, 2.5, 0.1 FROM CONDIA"),
              {inicio});
    c.execute(QStringLiteral("INSERT INTO CONDIA (ID, IE, IMP, EMPRESA, BALCO, TITCO, DATAE, DEBIT, CREDI) "
                             "SELECT MAX(ID) + 1, 1, 1, 1, '111101', NULL, ?, NULL, NULL FROM CONDIA"),
              {fim});
    c.execute(QStringLiteral("INSERT INTO CONDIA (ID, IE, IMP, EMPRESA, BALCO, TITCO, DATAE, DEBIT, CREDI) "
                             "SELECT MAX(ID) + 1, 1, 1, 1, '111101', 'CAIXA ÚNICO', ?, 0.2, 0.3 FROM CONDIA"),
              {fim});
    const auto texts = [](const QList<RecordValues> &list) {
        QStringList out;
        for (const RecordValues &v : list) {
            QStringList cols;
            for (const char *n : {"BALCO", "TITCO", "EMPRESA"}) {
                const QVariant x = v.value(QString::fromLatin1(n));
                cols << (x.isNull() ? QStringLiteral("<null>") : recordValueText(x));
            }
            for (const char *n : {"DEBIT", "CREDI"})
                cols << valorCOPCampo(v, QString::fromLatin1(n), 1);
            out << cols.join(QLatin1Char('|'));
        }
        return out;
    };
    for (qint64 empresa : {1, 2, 3}) {
        QList<RecordValues> grouped;
        FileQuery q(c, copMovimentoContabilSql(empresa, inicio, fim));
        while (q.next())
            grouped << q.values();
        const QStringList ours = texts(copMovimentoContabilLinhas(c, empresa, inicio, fim));
        QCOMPARE(ours, texts(grouped));
        if (empresa == 1 && inicio.year() == 2012)
            QVERIFY(ours.size() > 3);
    }
}

void TstCop::allocationsOutsideJanuary_data()
{
    QTest::addColumn<int>("mes");
    QTest::addColumn<bool>("written");
    QTest::newRow("January: every allocation") << 1 << true;
    QTest::newRow("February: only those that moved") << 2 << false;
}

void TstCop::allocationsOutsideJanuary()
{
    QFETCH(int, mes);
    QFETCH(bool, written);
    seed();
    CopParams p = march();
    p.mes = mes;
    Result r = run(p);
    QCOMPARE(r.outcome, CopRun::Outcome::Completed);
    int d = 0;
    for (const QByteArray &l : r.lines)
        d += l.startsWith('D') ? 1 : 0;
    QCOMPARE(d, written ? 1 : 0);
    // Left out or not, the allocation counts on the status line.
    QCOMPARE(r.status.at(2).linhas, QStringLiteral("1"));
    // January's chart also carries the general chart's accounts ending in 00.
    bool geral = false;
    for (const QByteArray &l : r.lines)
        geral = geral || l.startsWith("B111000");
    QCOMPARE(geral, mes == 1);
    // A group without rows: state 3, no count.
    QCOMPARE(r.status.at(6).estado, int(CopStatusLine::NenhumaInformacao));
    QVERIFY(r.status.at(6).linhas.isEmpty());
}

void TstCop::checksWriteNothing_data()
{
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<int>("mes");
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    QTest::newRow("no entity") << "  " << 3 << "x"
                               << "Escolha uma Entidade Antes de Continuar!" << int(CopObserver::Control::Empresa);
    QTest::newRow("entity with SQL") << "1 OR 1=1" << 3 << "x"
                                     << "não é um número" << int(CopObserver::Control::Empresa);
    QTest::newRow("entity with an apostrophe") << "1'" << 3 << "x"
                                               << "não é um número" << int(CopObserver::Control::Empresa);
    QTest::newRow("no month, no period") << "1" << 0 << "x"
                                         << "Escolha o Mês de Referência ou Informe um Período !"
                                         << int(CopObserver::Control::Mes);
    QTest::newRow("no output file") << "1" << 3 << ""
                                    << "Informe o Arquivo" << int(CopObserver::Control::Caminho);
}

void TstCop::checksWriteNothing()
{
    QFETCH(QString, empresa);
    QFETCH(int, mes);
    QFETCH(QString, caminho);
    QFETCH(QString, message);
    QFETCH(int, focus);
    CopParams p = march();
    p.empresa = empresa;
    p.mes = mes;
    if (caminho.isEmpty())
        p.caminho.clear();
    Result r = run(p);
    QCOMPARE(r.outcome, CopRun::Outcome::CheckFailed);
    QCOMPARE(r.observed.messages.size(), 1);
    QVERIFY2(r.observed.messages.first().text.contains(message), qPrintable(r.observed.messages.first().text));
    QCOMPARE(r.observed.focus, QList<CopObserver::Control>{CopObserver::Control(focus)});
    QVERIFY(!QFile::exists(march().caminho));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("COP4320.ini"))));
    QVERIFY(r.status.isEmpty());
}

void TstCop::settingsRoundTrip()
{
    const QString path = m_dir.filePath(QStringLiteral("COP4320.ini"));
    QCOMPARE(CopSettings::read(IniFile(path)).empresa, QString()); // missing file: empty

    seed();
    CopParams p = march();
    p.mes = 0;
    p.referencia = CopRun::semMes();
    p.dataIni = QDate(2012, 2, 15);
    p.dataFim = QDate(2012, 3, 10);
    p.nome = QStringLiteral("PREFEITURA DE SANT'ANA");
    Result r = run(p);
    QCOMPARE(r.outcome, CopRun::Outcome::Completed);
    // The identification record: month of the start, month of the end.
    QCOMPARE(r.lines.first().mid(1, 8), QByteArray("20120203"));

    const CopSettings s = CopSettings::read(IniFile(path));
    QCOMPARE(s.empresa, QStringLiteral("1"));
    QCOMPARE(s.nome, p.nome);
    QCOMPARE(s.referencia, QStringLiteral(" <Escolha o Mês>").trimmed());
    QCOMPARE(s.caminho, p.caminho);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith("[COP]\r\n"));
}

void TstCop::failingGroupKeepsPreviousFile()
{
    seed();
    const CopParams p = march();
    {
        QFile old(p.caminho);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("PREVIOUS FILE\r\n");
    }
    QList<CopGroupDef> groups = copGroups().mid(0, 3);
    CopGroupDef broken = copGroups().at(3);
    broken.write = [](CopContext &ctx) { ctx.frame->write(*copGroups().at(3).layout, {}); };
    groups << broken << copGroups().at(4);
    Result r = run(p, groups);
    QCOMPARE(r.outcome, CopRun::Outcome::Failed);
    QCOMPARE(r.bytes, QByteArray("PREVIOUS FILE\r\n"));
    const QStringList files{QStringLiteral("COP4320.ini"), QStringLiteral("Lei4320.txt")};
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), files);
    QCOMPARE(r.status.size(), 4);
    QCOMPARE(r.observed.linesAtMessage.size(), 4);
    QCOMPARE(r.observed.linesAtMessage.at(2).estado, int(CopStatusLine::NaoGravado)); // a group written aside
    noGroupListedAsWritten(r.observed.linesAtMessage, 3, p.caminho);
    // the group named once, not again by its layout
    QCOMPARE(r.observed.messages.last().text,
             QStringLiteral("Erro no grupo \"U - Despesas - Total por Recurso Ordinário/Vinculado\": Erro ao gravar o "
                            "arquivo %1: linha 1, campo 2 (FUNCAO): falta o valor FUNCAO\r\nO arquivo %1 não foi "
                            "alterado.")
                 .arg(p.caminho));
}

void TstCop::hugeAmountStopsNamingGroupAndRow()
{
    seed();
    m_fx->exec(QStringLiteral("UPDATE CONDIA SET DEBIT = 2e15 WHERE ID = 1"));
    Result r = run(march());
    QCOMPARE(r.outcome, CopRun::Outcome::Failed);
    QVERIFY(!QFile::exists(march().caminho));
    QCOMPARE(r.observed.messages.last().text,
             QStringLiteral("Erro no grupo \"C - Registro Contábeis\": o valor de DEBIT (2000000000000000) da linha 1 "
                            "não cabe nas 18 posições do arquivo COP.\r\nO arquivo %1 não foi alterado.")
                 .arg(march().caminho));
    QCOMPARE(r.observed.linesAtMessage.last().arquivo, QStringLiteral("C - Registro Contábeis"));
    noGroupListedAsWritten(r.observed.linesAtMessage, int(r.status.size()) - 1, march().caminho);
}

// A cancel from another thread while a statement runs, or while rows are
// written, ends the run within a second; the previous file stays byte for
// byte, nothing is left beside it, no status line says that a group is in
// it, and the connection serves the next statement.
void TstCop::cancelStopsAtOnce_data()
{
    QTest::addColumn<int>("where");
    QTest::newRow("during a long statement") << 0;
    QTest::newRow("while rows are written") << 1;
}

void TstCop::cancelStopsAtOnce()
{
    QFETCH(int, where);
    seed();
    const CopParams p = march();
    writePrevious(p.caminho);
    QStringList before = entries();
    // written before the groups, with the lock file of its writes (which stays)
    before << QStringLiteral("COP4320.ini") << QStringLiteral(".COP4320.ini.lock");
    before.sort();

    CopRun cop([this]() -> db::Connection & { return m_fx->db(); });
    Observed observed;
    cop.setObserver(&observed);
    observed.run = &cop;
    cop.setSettingsFile(m_dir.filePath(QStringLiteral("COP4320.ini")));
    cop.setGroups({copGroups().at(0), group(where == 0 ? longStatement : slowRows), copGroups().at(2)});
    std::atomic<bool> started = false;
    QElapsedTimer sinceCancel;
    CopRun::Outcome outcome = CopRun::Outcome::Completed;
    qint64 took = -1;
    std::thread worker([&] {
        started = true;
        outcome = cop.run(p);
        took = sinceCancel.elapsed();
    });
    while (!started)
        QThread::msleep(5);
    QThread::msleep(500);
    QVERIFY(cop.isRunning());
    sinceCancel.start();
    cop.cancel();
    worker.join();

    QCOMPARE(outcome, CopRun::Outcome::Cancelled);
    QVERIFY2(took < 1000, qPrintable(QString::number(took)));
    QFile f(p.caminho);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("PREVIOUS FILE\r\n"));
    QCOMPARE(entries(), before);
    QCOMPARE(observed.messages.size(), 1);
    QCOMPARE(observed.messages.last().text,
             QStringLiteral("Operação Cancelada!!\r\rO arquivo %1 não foi alterado.").arg(p.caminho));
    // the group written aside and the one under way, as the box came
    QCOMPARE(observed.linesAtMessage.size(), 2);
    QCOMPARE(observed.linesAtMessage.first().estado, int(CopStatusLine::NaoGravado));
    noGroupListedAsWritten(observed.linesAtMessage, 1, p.caminho);
    QCOMPARE(m_fx->db().scalar(QStringLiteral("SELECT 1 FROM RDB$DATABASE")).toInt(), 1);

    // A cancel with no run active changes nothing for the next run.
    cop.cancel();
    cop.setGroups({});
    QCOMPARE(cop.run(p), CopRun::Outcome::Completed);
}

// A run that cannot write the file or read its data ends Failed, keeps what
// was at the target, says why in Portuguese and lists no group as written.
void TstCop::failureSaysWhy_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("badQuery");
    QTest::addColumn<QString>("reason");
    QTest::newRow("statement error") << "Lei4320.txt" << true << "não foi alterado.";
    QTest::newRow("folder missing") << "nao-existe/Lei4320.txt" << false << "a pasta não existe";
    QTest::newRow("path through a file") << "previous.txt/Lei4320.txt" << false << "parte do caminho não é uma pasta";
    QTest::newRow("a folder of that name") << "pasta" << false << "existe uma pasta com esse nome";
}

void TstCop::failureSaysWhy()
{
    QFETCH(QString, target);
    QFETCH(bool, badQuery);
    QFETCH(QString, reason);
    seed();
    writePrevious(m_dir.filePath(QStringLiteral("previous.txt")));
    writePrevious(m_dir.filePath(QStringLiteral("Lei4320.txt")));
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("pasta")));
    QStringList before = entries();
    // written before the groups, with the lock file of its writes (which stays)
    before << QStringLiteral("COP4320.ini") << QStringLiteral(".COP4320.ini.lock");
    before.sort();

    CopParams p = march();
    p.caminho = m_dir.filePath(target);
    QList<CopGroupDef> groups = copGroups().mid(0, 2);
    if (badQuery)
        groups << group(badStatement);
    Result r = run(p, groups);
    QCOMPARE(r.outcome, CopRun::Outcome::Failed);
    QCOMPARE(r.observed.messages.size(), 1);
    const RunMessage m = r.observed.messages.last();
    QVERIFY2(m.text.contains(reason) && m.text.contains(p.caminho), qPrintable(m.text));
    QCOMPARE(m.kind, badQuery ? RunMessage::Kind::DatabaseError : RunMessage::Kind::Error);
    QCOMPARE(r.observed.linesAtMessage.size(), badQuery ? 3 : 0);
    noGroupListedAsWritten(r.observed.linesAtMessage, badQuery ? 2 : -1, p.caminho);
    QCOMPARE(entries(), before);
    for (const QString &name : {QStringLiteral("previous.txt"), QStringLiteral("Lei4320.txt")}) {
        QFile f(m_dir.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("PREVIOUS FILE\r\n"));
    }
}

// What happens to the output folder while the groups are written: the
// message names the file, and the group where it happened, with the reason;
// no status line says that a group is in the file.
void TstCop::failureDuringTheRunSaysWhy_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("message"); // %1: the file, %2: its folder
    QTest::addColumn<int>("underWay"); // the group's line when it happened; -1: every group was written
    // (the group named once, not again by its records)
    QTest::newRow("disk full while a group is written")
        << "full"
        << "Erro no grupo \"U - Despesas - Total por Recurso Ordinário/Vinculado\": Erro ao gravar o arquivo %1: "
           "disco cheio\r\nO arquivo %1 não foi alterado."
        << 2;
    QTest::newRow("disk full as the file is completed") << "fullAtTheEnd"
                                                        << "Não foi possível gravar o arquivo %1: disco cheio" << -1;
    QTest::newRow("folder moved away")
        << "move"
        << "Não foi possível gravar o arquivo %1: a pasta %2 foi movida ou renomeada enquanto o arquivo era "
           "gravado"
        << -1;
    QTest::newRow("folder removed")
        << "remove"
        << "Não foi possível gravar o arquivo %1: a pasta %2 foi apagada enquanto o arquivo era gravado" << -1;
}

void TstCop::failureDuringTheRunSaysWhy()
{
    QFETCH(QString, event);
    QFETCH(QString, message);
    QFETCH(int, underWay);
    seed();
    g_outputFolder = m_dir.filePath(QStringLiteral("saida"));
    QVERIFY(QDir().mkpath(g_outputFolder));
    std::unique_ptr<test::FullDisk> full;
    QList<CopGroupDef> groups = copGroups().mid(0, 2);
    CopGroupDef u = copGroups().at(3);
    if (event.startsWith(QLatin1String("full"))) {
        full = std::make_unique<test::FullDisk>(g_outputFolder);
        if (!full->ready())
            QSKIP(qPrintable(full->reason()));
        if (event == QLatin1String("full"))
            u.write = test::writeManyCopRecords;
    } else {
        writePrevious(QDir(g_outputFolder).filePath(QStringLiteral("Lei4320.txt")));
        u.write = event == QLatin1String("move") ? moveOutputFolder : removeOutputFolder;
    }
    groups << u << copGroups().at(4);

    CopParams p = march();
    p.caminho = QDir(g_outputFolder).filePath(QStringLiteral("Lei4320.txt"));
    Result r = run(p, groups);
    QCOMPARE(r.outcome, CopRun::Outcome::Failed);
    QCOMPARE(r.observed.messages.size(), 1);
    QCOMPARE(r.observed.messages.last().text, message.arg(p.caminho, g_outputFolder));
    QCOMPARE(r.observed.linesAtMessage.size(), underWay < 0 ? 4 : 3);
    QCOMPARE(r.observed.linesAtMessage.first().estado, int(CopStatusLine::NaoGravado));
    noGroupListedAsWritten(r.observed.linesAtMessage, underWay, p.caminho);
    // the file that was there stays, and nothing beside it
    const QString left = event == QLatin1String("move") ? g_outputFolder + QStringLiteral("-movida") : g_outputFolder;
    const QStringList expected = full    ? QStringList{test::FullDisk::fillerName()}
        : event == QLatin1String("move") ? QStringList{QStringLiteral("Lei4320.txt")}
                                         : QStringList{};
    QCOMPARE(QDir(left).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), expected);
    full.reset();
    QDir(g_outputFolder + QStringLiteral("-movida")).removeRecursively();
}

// Settings that cannot be kept do not stop the run; its end message says
// why, and the window is told why they cannot be read.
void TstCop::settingsNotKeptSaysWhy_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("writeError");
    QTest::addColumn<QString>("readReason");
    QTest::newRow("a folder of that name") << "pasta"
                                           << "Não foi possível ler o arquivo %1: existe uma pasta com esse nome."
                                           << "existe uma pasta com esse nome";
    QTest::newRow("folder missing") << "nao-existe/COP4320.ini"
                                    << "Não foi possível gravar o arquivo %1: a pasta não existe."
                                    << "";
}

void TstCop::settingsNotKeptSaysWhy()
{
    QFETCH(QString, settings);
    QFETCH(QString, writeError);
    QFETCH(QString, readReason);
    seed();
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("pasta")));
    const QString path = m_dir.filePath(settings);

    Result r = run(march(), copGroups().mid(0, 2), settings);
    QCOMPARE(r.outcome, CopRun::Outcome::Completed);
    QCOMPARE(r.observed.messages.size(), 1);
    const RunMessage m = r.observed.messages.last();
    QVERIFY2(m.text.startsWith(QStringLiteral("Arquivo Gerado Com Sucesso!\r") + march().caminho), qPrintable(m.text));
    QVERIFY2(m.text.contains(writeError.arg(path)), qPrintable(m.text));
    QCOMPARE(m.icon, RunMessage::Icon::Warning);

    const QString read = CopSettings::readError(path);
    if (readReason.isEmpty())
        QCOMPARE(read, QString());
    else
        QCOMPARE(read, QStringLiteral("Não foi possível ler o arquivo %1: %2.").arg(path, readReason));
}

QTEST_GUILESS_MAIN(TstCop)
#include "tst_cop.moc"
