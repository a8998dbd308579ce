// Court data files 38 to 43 (political agents, expense authorisers,
// managers, technical responsibles, transfers received and granted): each
// file over a small set of rows in an otherwise empty database, compared byte
// for byte, with its checks and error rows.

#include "courtfileregistry.h"
#include "cp1252.h"
#include "registerfiles.h"
#include "transferfiles.h"

#include "courtfilefixture.h"

#include <QtTest>

using namespace divuv;
using test::CourtFileFixture;

namespace {

QString pad(const QString &text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}

QByteArray rec(const QStringList &fields)
{
    return toCp1252(fields.join(QString())) + "\r\n";
}

const QString F = QStringLiteral("000000");
const QString kAgentSol = QStringLiteral("INFORME NESSE MODULO CADASTRO AUXILIARES MENU AGENTES POLITICOS");
const QString kTechSol =
    QStringLiteral("INFORME NESSE MODULO CADASTRO AUXILIARES MENU CADASTRO DO TÉCNICO RESPONSÁVEL");

struct Agent {
    int codigo = 1;
    QVariant cpf = QStringLiteral("123.456.789-09");
    QVariant rg = QStringLiteral("12345678");
    QVariant orgao = QStringLiteral("SSP/SP");
    QVariant email = QStringLiteral("prefeito@cidade.sp.gov.br");
    QVariant tipo = QStringLiteral("1");
    QDate data{2009, 3, 10};
};

void insert(CourtFileFixture &fx, const Agent &a)
{
    fx.exec(
        QStringLiteral("INSERT INTO TCEVK_AGENTEPOLITICO (CODIGO, CPF, RG, ORGAO, NOME, MUNICIPIO, UF, EMAIL, TIPO, "
                       "DATA) VALUES (?, ?, ?, ?, 'João Falcão', 'São José', 'SP', ?, ?, ?)"),
        {a.codigo, a.cpf, a.rg, a.orgao, a.email, a.tipo, a.data});
}

struct Responsible {
    int codigo = 1;
    QVariant cpf = QStringLiteral("12345678909");
    QVariant tipo = QStringLiteral("1");
    QVariant email = QStringLiteral("contabil@cidade.sp.gov.br");
    QVariant ativo = QStringLiteral("S");
};

void insert(CourtFileFixture &fx, const Responsible &r)
{
    fx.exec(
        QStringLiteral("INSERT INTO TCEVK_RESPOSANVEL (CODIGO, CPF, CRC, NOME, TIPO, RAZAO, CNPJ, DDDFONE, FONE, "
                       "CELULAR, EMAIL, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, MUNICIPIO, ESTADO, CEP, ATIVO) VALUES "
                       "(?, ?, '1SP123456', 'José da Conceição', ?, 'Conceição Contábil Ltda', '11222333000181', '16', "
                       "'36251234', '91234567', ?, 'Praça da Matriz', '100', 'Sala 2', 'Centro', 'São José', 'SP', "
                       "'14800000', ?)"),
        {r.codigo, r.cpf, r.tipo, r.email, r.ativo});
}

// Entity 1 with a unit its allocations use, a unit used only as the former
// unit of a commitment, and a unit nothing uses.
void units(CourtFileFixture &fx)
{
    fx.exec(
        QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO) VALUES (1, 'PREFEITURA', 201001, 1)"));
    for (const char *codlo : {"0201001", "0301001", "0209999"})
        fx.exec(QStringLiteral("INSERT INTO TABUNIDADE (CODLO, NOME) VALUES (?, 'UNIDADE')"),
                {QString::fromLatin1(codlo)});
    fx.exec(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CODLO) VALUES (1, 1, 'N', '0201001')"));
    fx.exec(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME) VALUES (1, 'FORNECEDOR')"));
    fx.exec(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, CODLO_ANT) "
                           "VALUES (1, 1, 1, 1, '2012-02-01', 100, '0301001')"));
}

} // namespace

class TstCourtFilesRegisters : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void agentePolitico_data();
    void agentePolitico();
    void emptyRegister_data();
    void emptyRegister();
    void terms_data();
    void terms();
    void tecnicoResponsavel();
    void transferencias_data();
    void transferencias();

private:
    std::unique_ptr<CourtFileFixture> m_fx;
};

void TstCourtFilesRegisters::initTestCase()
{
    m_fx = std::make_unique<CourtFileFixture>();
}

void TstCourtFilesRegisters::cleanupTestCase()
{
    m_fx.reset();
}

void TstCourtFilesRegisters::init()
{
    m_fx->reset();
}

void TstCourtFilesRegisters::cleanup()
{
    m_fx->end();
}

// ---------------------------------------------------------------------------
// File 38

void TstCourtFilesRegisters::agentePolitico_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("erro"); // empty: none
    QTest::newRow("complete") << "" << QVariant() << "";
    QTest::newRow("no type") << "tipo" << QVariant() << "TIPO INVÁLIDO OU NÃO INFORMADO";
    QTest::newRow("type 6") << "tipo" << QVariant("6") << "TIPO INVÁLIDO OU NÃO INFORMADO";
    QTest::newRow("no e-mail") << "email" << QVariant(" ") << "EMAIL NO CADASTRO INVALIDA";
    QTest::newRow("wrong CPF") << "cpf" << QVariant("123.456.789-00") << "CPF AGENTE POLITICO INVALIDO";
    QTest::newRow("no CPF") << "cpf" << QVariant() << "CPF AGENTE POLITICO INVALIDO";
    QTest::newRow("no RG") << "rg" << QVariant() << "RG NO CADASTRO INVALIDA";
    QTest::newRow("no issuer") << "orgao" << QVariant("") << "ORGAO EXPEDITOR NO CADASTRO INVALIDA";
}

void TstCourtFilesRegisters::agentePolitico()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QString, erro);
    // Registered on 10 March 2009: in the March file of every year. An agent
    // of April is not in March's file.
    Agent a;
    if (field == QLatin1String("tipo"))
        a.tipo = value;
    else if (field == QLatin1String("email"))
        a.email = value;
    else if (field == QLatin1String("cpf"))
        a.cpf = value;
    else if (field == QLatin1String("rg"))
        a.rg = value;
    else if (field == QLatin1String("orgao"))
        a.orgao = value;
    insert(*m_fx, a);
    Agent april;
    april.codigo = 2, april.cpf = QStringLiteral("987.654.321-00"), april.data = QDate(2012, 4, 1);
    insert(*m_fx, april);

    const auto out = m_fx->run(writeAgentePolitico, 38, 3);
    // Failed checks never keep the agent out.
    QCOMPARE(out.lines().size(), 1);
    QCOMPARE(out.lines().first().size(), 217);
    if (field.isEmpty())
        QCOMPARE(out.bytes,
                 rec({F, "12345678909", "00012345678", pad("SSP SP", 10), pad("JOAO FALCAO", 60), pad("SAO JOSE", 60),
                      "SP", pad("PREFEITO@CIDADE.SP.GOV.BR", 50), "1", F}));
    const QString id = a.cpf.toString();
    QCOMPARE(out.errors,
             erro.isEmpty() ? QStringList() : QStringList{"38|AGENTE POLITICO|" + id + "|" + erro + "|" + kAgentSol});
    QCOMPARE(out.status, erro.isEmpty() ? QStringLiteral("1") : QStringLiteral("0"));
}

void TstCourtFilesRegisters::emptyRegister_data()
{
    // An empty month is reported in January only; an inactive responsible
    // counts as none.
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("erro");
    QTest::newRow("agents, January")
        << 38 << 1 << "3"
        << "38|AGENTE POLITICO||NENHUM AGENTE POLITICO CADASTRADO OU DATA NÃO INFORMADA!|" + kAgentSol;
    QTest::newRow("agents, February") << 38 << 2 << "1"
                                      << "";
    QTest::newRow("responsibles, January")
        << 41 << 1 << "3"
        << "41|TÉCNICO RESPONSÁVEL||NENHUM TÉCNICO RESPONSÁVEL CADASTRADO!|" + kTechSol;
    QTest::newRow("responsibles, February") << 41 << 2 << "1"
                                            << "";
}

void TstCourtFilesRegisters::emptyRegister()
{
    QFETCH(int, number);
    QFETCH(int, month);
    QFETCH(QString, status);
    QFETCH(QString, erro);
    Agent march;
    insert(*m_fx, march);
    Responsible inactive;
    inactive.ativo = QStringLiteral("N");
    insert(*m_fx, inactive);
    const auto out = m_fx->run(number == 38 ? writeAgentePolitico : writeTecnicoResponsavel, number, month);
    QVERIFY(out.bytes.isEmpty());
    QCOMPARE(out.status, status);
    QCOMPARE(out.errors, erro.isEmpty() ? QStringList() : QStringList{erro});
}

// ---------------------------------------------------------------------------
// Files 39 and 40

void TstCourtFilesRegisters::terms_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("month");
    QTest::addColumn<QByteArray>("bytes");
    // Per term: CPF, unit, start, type.
    const auto record = [](int number, const QString &cpf, const QString &unit, const QString &start,
                           const QString &tipo) {
        return number == 39 ? rec({F, cpf, unit, start, tipo, F}) : rec({F, cpf, start, tipo, unit, F});
    };
    for (int number : {39, 40}) {
        const QString name = number == 39 ? QStringLiteral("authorisers") : QStringLiteral("managers");
        // March: 1 starts, 2 ends (with its start date), 3 starts and ends
        // (once, as a start), 5 starts in the unit of a former commitment;
        // 4 (April) and 6 (a unit nothing uses) are not sent.
        QByteArray march;
        if (number == 39)
            march = record(39, "11111111111", "0000201001", "05032012", "1") +
                record(39, "22222222222", "0000201001", "01012010", "2") +
                record(39, "33333333333", "0000201001", "01032012", "1") +
                record(39, "55555555555", "0000301001", "10032012", "1");
        else
            march = record(40, "11111111111", "0000201001", "05032012", "1") +
                record(40, "22222222222", "0000201001", "01012010", "2") +
                record(40, "33333333333", "0000201001", "01032012", "1") +
                record(40, "55555555555", "0000301001", "10032012", "1");
        QTest::newRow(qPrintable(name + ", March")) << number << 3 << march;
        // Any year's April: 4 starts.
        QTest::newRow(qPrintable(name + ", April"))
            << number << 4 << record(number, "44444444444", "0000201001", "02042011", "1");
        QTest::newRow(qPrintable(name + ", May")) << number << 5 << QByteArray();
    }
}

void TstCourtFilesRegisters::terms()
{
    QFETCH(int, number);
    QFETCH(int, month);
    QFETCH(QByteArray, bytes);
    units(*m_fx);
    const QString table = number == 39 ? QStringLiteral("TCEVK_ORDENADOR") : QStringLiteral("TCEVK_GESTOR");
    const QList<std::tuple<QString, QDate, QDate>> terms = {
        {QStringLiteral("0201001"), QDate(2012, 3, 5), QDate()},
        {QStringLiteral("0201001"), QDate(2010, 1, 1), QDate(2012, 3, 31)},
        {QStringLiteral("0201001"), QDate(2012, 3, 1), QDate(2012, 3, 20)},
        {QStringLiteral("0201001"), QDate(2011, 4, 2), QDate()},
        {QStringLiteral("0301001"), QDate(2012, 3, 10), QDate()},
        {QStringLiteral("0209999"), QDate(2012, 3, 10), QDate()},
    };
    int codigo = 0;
    for (const auto &[unit, start, end] : terms) {
        ++codigo;
        Agent a;
        a.codigo = codigo, a.cpf = QString(11, QLatin1Char('0' + codigo));
        insert(*m_fx, a);
        m_fx->exec(QStringLiteral("INSERT INTO %1 (CODIGO, CODIGO_AG, UNIDADE, DTINI, DTFIM) VALUES (?, ?, ?, ?, ?)")
                       .arg(table),
                   {codigo, codigo, unit, start, end.isValid() ? QVariant(end) : QVariant()});
    }
    const auto out = m_fx->run(number == 39 ? writeOrdenador : writeGestor, number, month);
    QCOMPARE(out.bytes, bytes);
    QCOMPARE(out.status, bytes.isEmpty() ? QStringLiteral("3") : QStringLiteral("1"));
    for (const QByteArray &line : out.lines())
        QCOMPARE(line.size(), 42);
}

// ---------------------------------------------------------------------------
// File 41

void TstCourtFilesRegisters::tecnicoResponsavel()
{
    Responsible active;
    insert(*m_fx, active);
    Responsible neverEdited; // no ATIVO: sent; its wrong CPF reported
    neverEdited.codigo = 2, neverEdited.cpf = QStringLiteral("12345678900"), neverEdited.ativo = QVariant();
    insert(*m_fx, neverEdited);
    Responsible deactivated;
    deactivated.codigo = 3, deactivated.cpf = QStringLiteral("98765432100"), deactivated.ativo = QStringLiteral("N");
    insert(*m_fx, deactivated);
    Responsible type6;
    type6.codigo = 4, type6.cpf = QStringLiteral("11144477735"), type6.tipo = QStringLiteral("6");
    insert(*m_fx, type6);
    Responsible noMail;
    noMail.codigo = 5, noMail.cpf = QStringLiteral("98765432100"), noMail.email = QVariant();
    insert(*m_fx, noMail);

    const auto out = m_fx->run(writeTecnicoResponsavel, 41, 3);
    // The CRC "1SP123456" is written as its digits: the court reads a number.
    const auto record = [](const QString &cpf, const QString &email, const QString &tipo) {
        return rec({F,
                    cpf,
                    pad("JOSE DA CONCEICAO", 60),
                    pad("CONCEICAO CONTABIL LTDA", 70),
                    pad("QUARMOND SOC. VIDIR REDE. - SOFTWARE", 70),
                    pad(email, 50),
                    pad("PRACA DA MATRIZ", 50),
                    "100 ",
                    pad("SALA 2", 50),
                    pad("CENTRO", 30),
                    pad("SAO JOSE", 60),
                    "SP",
                    "14800000",
                    "16",
                    "36251234",
                    "91234567",
                    "11222333000181",
                    "0001123456",
                    tipo,
                    F});
    };
    const QString mail = QStringLiteral("CONTABIL@CIDADE.SP.GOV.BR");
    QCOMPARE(out.bytes,
             record("12345678909", mail, "1") + record("12345678900", mail, "1") + record("11144477735", mail, "6") +
                 record("98765432100", "", "1"));
    QCOMPARE(out.lines().first().size(), 520);
    QCOMPARE(out.errors,
             (QStringList{"41|TÉCNICO RESPONSÁVEL|12345678900|CPF DO TÉCNICO INVALIDO|" + kTechSol,
                          "41|TÉCNICO RESPONSÁVEL|11144477735|TIPO INVÁLIDO OU NÃO INFORMADO|" + kTechSol,
                          "41|TÉCNICO RESPONSÁVEL|98765432100|EMAIL NO CADASTRO INVALIDA|" + kTechSol}));
    QCOMPARE(out.status, QStringLiteral("0"));
}

// ---------------------------------------------------------------------------
// Files 42 and 43

void TstCourtFilesRegisters::transferencias_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("unidade");
    QTest::addColumn<QByteArray>("bytes");
    // To and from a chamber (type 2) the type is "1" whatever the sign; else
    // "4" for a negative transfer and "5" for a positive one, each its own
    // record. Amounts are written without sign.
    QTest::newRow("received") << 42 << "201001"
                              << rec({F, "201001", "201002", "1", "0000000000280,00", F}) +
            rec({F, "201001", "201003", "4", "0000000000030,00", F}) +
            rec({F, "201001", "201003", "5", "0000000000200,00", F});
    QTest::newRow("granted") << 43 << "201001"
                             << rec({F, "201001", "201002", "1", "0000000000900,00", F}) +
            rec({F, "201001", "201003", "4", "0000000000050,00", F}) +
            rec({F, "201001", "201003", "5", "0000000000500,00", F});
    // The chamber receives from the city hall (type 1): typed by sign.
    QTest::newRow("received by the chamber") << 42 << "201002"
                                             << rec({F, "201002", "201001", "4", "0000000000100,00", F}) +
            rec({F, "201002", "201001", "5", "0000000001000,00", F});
    QTest::newRow("no unit") << 43 << "" << QByteArray();
}

void TstCourtFilesRegisters::transferencias()
{
    QFETCH(int, number);
    QFETCH(QString, unidade);
    QFETCH(QByteArray, bytes);
    const QString entity =
        QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO) VALUES (?, 'E', ?, ?)");
    m_fx->exec(entity, {1, 201001, 1});
    m_fx->exec(entity, {2, 201002, 2});
    m_fx->exec(entity, {3, 201003, 3});
    const QString transfer = QStringLiteral(
        "INSERT INTO TRANSFENTIDADE (ID, ENTIDADEORIGEM, ENTIDADEDESTINO, DTLAN, VALOR) VALUES (?, ?, ?, ?, ?)");
    const QList<std::tuple<int, int, QDate, double>> rows = {
        {1, 2, QDate(2012, 3, 5), 1000.0}, {1, 2, QDate(2012, 3, 6), -100.0}, {1, 3, QDate(2012, 3, 7), 500.0},
        {1, 3, QDate(2012, 3, 8), -50.0},  {2, 1, QDate(2012, 3, 9), 300.0},  {2, 1, QDate(2012, 3, 10), -20.0},
        {3, 1, QDate(2012, 3, 11), 200.0}, {3, 1, QDate(2012, 3, 31), -30.0}, {1, 2, QDate(2012, 4, 1), 999.0},
    };
    int id = 0;
    for (const auto &[from, to, date, value] : rows)
        m_fx->exec(transfer, {++id, from, to, date, value});

    const auto out = m_fx->run(
        [&](CourtFile &file) {
            if (number == 42)
                writeTransferenciaRecebida(file, unidade);
            else
                writeTransferenciaConcedida(file, unidade);
        },
        number, 3);
    QCOMPARE(out.bytes, bytes);
    QCOMPARE(out.status, bytes.isEmpty() ? QStringLiteral("3") : QStringLiteral("1"));
    for (const QByteArray &line : out.lines())
        QCOMPARE(line.size(), 41);
}

QTEST_GUILESS_MAIN(TstCourtFilesRegisters)
#include "tst_courtfiles_registers.moc"
