// Court data files 1 to 7 (budget and planning): each file over a small set
// of rows in an otherwise empty database, compared byte for byte, with its
// checks, skips and the reference-date rule.

#include "accountrules.h"
#include "budgetfiles.h"
#include "courtfileregistry.h"
#include "cp1252.h"
#include "encoders.h"

#include "courtfilefixture.h"

#include <QtTest>

using namespace divuv;
using test::CourtFileFixture;

namespace {

// Exercises the writers of court files 1 to 7 through one CourtFileFixture. Each test fills tables
// with SQL, runs a writer for a file number and a month, and compares the output bytes, status and
// error rows with expected values. initTestCase creates the fixture once. init resets it before
// each slot and cleanup calls end after it, so no rows carry from one test to the next. Expected
// records are built from fixed-width fields with pad and rec. Here pad left-justifies text with
// spaces and cuts it at the given width. Helpers insert the entities and the budget structure, or
// build chart and bank rows shared by several tests.
QString pad(const QString &text, int width)
{
    // The truncate flag set to true cuts longer text to the width instead of returning it whole.
    // For example, pad("", 50) gives 50 spaces, and a 78-character name padded to 70 keeps its
    // first 70.
    return text.leftJustified(width, QLatin1Char(' '), true);
}

// One record: the fields joined, Windows-1252, CR LF unless told otherwise.
QByteArray rec(const QStringList &fields, bool lineEnd = true)
{
    // Fields are joined with no separator because every field is already fixed width. The
    // Windows-1252 encoding makes byte counts such as 67 or 470 match the character counts of the
    // expected fields.
    QByteArray b = toCp1252(fields.join(QString()));
    // File 1 passes false: its single record ends without CR LF.
    if (lineEnd)
        b += "\r\n";
    return b;
}

// Six zeros open and close most expected records in this file; file 5 also places one inside the
// record.
const QString F = QStringLiteral("000000");

} // namespace

// QtTest runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// of the same name, which then reads them with QFETCH.
class TstCourtFilesBudget : public QObject {
    Q_OBJECT

private slots:
    // initTestCase and cleanupTestCase run once around all tests; init and cleanup run around each
    // one.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void orcamento();
    void orcamentoLawYears();
    void orcamentoWithoutRow();
    void orcamentoInvalidDatesAndLaws();
    void orcamentoSeveralLawRows();
    void orcamentoCheck_data();
    void orcamentoCheck();
    void unidadeOrcamentaria();
    void unidadeOrcamentariaMissingFormerUnit();
    void programas();
    void acao();
    void dotacao();
    void dotacaoElementCheck();
    void dotacaoFunctionCheck_data();
    void dotacaoFunctionCheck();
    void dotacaoFunctionCheckWithoutBudgetLines();
    void contaPaiNivel_data();
    void contaPaiNivel();
    void elencoContas();
    void elencoContasJanuary();
    void elencoContasChecks();
    void elencoContasCheck_data();
    void elencoContasCheck();
    void contaCaixaSagres_data();
    void contaCaixaSagres();
    void cadastroContas();
    void cadastroContasChecks();
    void cadastroContasCheck_data();
    void cadastroContasCheck();
    void referenceDate_data();
    void referenceDate();

private:
    // Inserts entity 1 (court code 201001) and entity 2 (court code 201002). Expected records
    // carry 201001 and leave out entity 2's rows.
    void entities();
    // Owned by the test object: created in initTestCase and destroyed in cleanupTestCase. Every
    // slot uses it between those two calls.
    std::unique_ptr<CourtFileFixture> m_fx;
};

void TstCourtFilesBudget::initTestCase()
{
    // One fixture serves every slot; per-test isolation comes only from reset in init.
    m_fx = std::make_unique<CourtFileFixture>();
}

void TstCourtFilesBudget::cleanupTestCase()
{
    m_fx.reset();
}

void TstCourtFilesBudget::init()
{
    // Without this reset, rows inserted by one test would change the records and counts expected
    // by the next.
    m_fx->reset();
}

void TstCourtFilesBudget::cleanup()
{
    m_fx->end();
}

// Called by the tests that need entity rows. File 1 tests do not call it, and their records carry
// no court code.
void TstCourtFilesBudget::entities()
{
    m_fx->exec(
        QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO) VALUES (1, 'PREFEITURA', 201001, 1)"));
    m_fx->exec(
        QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO) VALUES (2, 'CAMARA', 201002, 2)"));
}

// ---------------------------------------------------------------------------
// File 1

void TstCourtFilesBudget::orcamento()
{
    // The plan row (PPA) supplies both the plan's law and, per the expected record, the budget
    // law's date 20122009.
    m_fx->exec(QStringLiteral("INSERT INTO PPA_CADASTRO VALUES (1, '1234', '2009-12-20', 'NV', 'PPA')"));
    m_fx->exec(QStringLiteral("INSERT INTO PPA_CADASTRO VALUES (2, '567', '2011-06-30', 'NV', 'LDO')"));
    // An 'AL' row of the guidelines type: the expected record keeps 567 from the 'NV' row, so only
    // 'NV' rows are read.
    m_fx->exec(QStringLiteral("INSERT INTO PPA_CADASTRO VALUES (3, '999', '2011-01-01', 'AL', 'LDO')"));
    // Budget parameters: the law 890 appears as 00890, but the date 2011-12-15 does not appear in
    // the record.
    m_fx->exec(QStringLiteral("INSERT INTO PARAMORC VALUES ('890', '2011-12-15 00:00:00')"));
    // Arguments are the writer, the file number and the month (3 is March).
    const auto out = m_fx->run(writeOrcamento, 1, 3);
    // One record without line end; the budget law's date is the plan's.
    QCOMPARE(out.bytes,
             rec({F, "2012", "20122009", "00890", "2012", "30062011", "00567", "2012", "20122009", "01234", "2012", F},
                 false));
    // 6+4+8+5+4+8+5+4+8+5+4+6 = 67: the two framing fields plus three groups of year, date and
    // five-digit law.
    QCOMPARE(out.bytes.size(), 67);
    QCOMPARE(out.status, QStringLiteral("1"));
    QVERIFY(out.errors.isEmpty());
}

// Laws written with their year ("N/YY" or "N/YYYY") keep it.
void TstCourtFilesBudget::orcamentoLawYears()
{
    // A law of the form 'N/YYYY': the expected field is the number in five digits followed by the
    // year, 012342009.
    m_fx->exec(QStringLiteral("INSERT INTO PPA_CADASTRO VALUES (1, '1234/2009', '2009-12-20', 'NV', 'PPA')"));
    // A two-digit year: 8666/93 becomes 086661993 and 1310/11 becomes 013102011. The
    // nine-character law field replaces the five-digit law and the following year field, so the
    // record stays 67 bytes.
    m_fx->exec(QStringLiteral("INSERT INTO PPA_CADASTRO VALUES (2, '8666/93', '2011-06-30', 'NV', 'LDO')"));
    m_fx->exec(QStringLiteral("INSERT INTO PARAMORC VALUES ('1310/11', '2011-12-15 00:00:00')"));
    const auto out = m_fx->run(writeOrcamento, 1, 3);
    QCOMPARE(out.bytes,
             rec({F, "2012", "20122009", "013102011", "30062011", "086661993", "20122009", "012342009", F}, false));
    // Status "1" pairs with an empty error list in these tests.
    QCOMPARE(out.status, QStringLiteral("1"));
}

void TstCourtFilesBudget::orcamentoWithoutRow()
{
    // Only a guidelines row exists; no plan row and no budget parameters.
    m_fx->exec(QStringLiteral("INSERT INTO PPA_CADASTRO VALUES (2, '567', '2011-06-30', 'NV', 'LDO')"));
    // Run for January (month 1).
    const auto out = m_fx->run(writeOrcamento, 1, 1);
    QVERIFY(out.bytes.isEmpty());
    // Without a plan row nothing is written: no bytes, status "3", and one error row with ID 0.
    QCOMPARE(out.status, QStringLiteral("3"));
    QCOMPARE(out.errors,
             QStringList{QStringLiteral(
                 "1|PPA/LDO|0|CADASTRO NÃO ENCONTRADO|INFORME NO MODULO PPA/LDO MENU PROGRAMAS DA LDO, LEI DA LDO")});
}

void TstCourtFilesBudget::orcamentoInvalidDatesAndLaws()
{
    // No approval dates, no LDO row, no budget parameters.
    m_fx->exec(QStringLiteral("INSERT INTO PPA_CADASTRO VALUES (1, '', NULL, 'NV', 'PPA')"));
    // Run in January with a plan row whose law is empty and date NULL.
    const auto out = m_fx->run(writeOrcamento, 1, 1);
    // The record is written all the same, empty dates as 30121899.
    QCOMPARE(out.bytes,
             rec({F, "2012", "30121899", "00000", "2012", "30121899", "00000", "2012", "30121899", "00000", "2012", F},
                 false));
    // Status "0" is given when a record was written but error rows exist.
    QCOMPARE(out.status, QStringLiteral("0"));
    // One row per TIPO and (empty) ID: the first problem of each kind.
    QCOMPARE(out.errors,
             (QStringList{
                 QStringLiteral("1|PPA/LDO||DATA DA APROVAÇÃO DO PPA INVALIDA|INFORME NO MODULO PPA/LDO MENU PROGRAMAS "
                                "DO PPA, LEI DO PPA"),
                 QStringLiteral("1|ORÇAMENTO||NUMERO DA LEI ORÇAMENTARIA INVALIDO|INFORME NO MODULO ORÇAMENTO, MENU "
                                "PARÂMETROS, ITEM ORÇAMENTÁRIO, CAMPO Nº DA LEI"),
             }));
}

void TstCourtFilesBudget::orcamentoSeveralLawRows()
{
    // Two current rows of each law (and two budget parameters) would make
    // a singleton sub-select fail: the first row of each is used.
    m_fx->exec(QStringLiteral("INSERT INTO PPA_CADASTRO VALUES (1, '1234', '2009-12-20', 'NV', 'PPA')"));
    m_fx->exec(QStringLiteral("INSERT INTO PPA_CADASTRO VALUES (2, '1235', '2009-12-21', 'NV', 'PPA')"));
    m_fx->exec(QStringLiteral("INSERT INTO PPA_CADASTRO VALUES (3, '567', '2011-06-30', 'NV', 'LDO')"));
    m_fx->exec(QStringLiteral("INSERT INTO PPA_CADASTRO VALUES (4, '568', '2011-06-30', 'NV', 'LDO')"));
    // Two parameter rows with NULL dates; the run still succeeds because the budget date comes
    // from the plan row.
    m_fx->exec(QStringLiteral("INSERT INTO PARAMORC VALUES ('890', NULL)"));
    m_fx->exec(QStringLiteral("INSERT INTO PARAMORC VALUES ('891', NULL)"));
    const auto out = m_fx->run(writeOrcamento, 1, 1);
    QCOMPARE(out.status, QStringLiteral("1"));
    // 67 bytes is exactly one record, so the duplicate rows did not produce a second record.
    QCOMPARE(out.bytes.size(), 67);
    // No CR LF anywhere confirms a single record, since records after the first would need a line
    // end.
    QVERIFY(!out.bytes.contains("\r\n"));
}

// Each check of the laws alone: its own error row, the record written all
// the same.
void TstCourtFilesBudget::orcamentoCheck_data()
{
    // Each value is the tuple appended to the INSERT statement in orcamentoCheck.
    QTest::addColumn<QString>("ppa"); // INSERT values of the plan's row
    QTest::addColumn<QString>("ldo"); // of the guidelines' row; empty: none
    // The error text and solution after the fixed prefix "1|PPA/LDO||"; an empty value means no
    // error is expected.
    QTest::addColumn<QString>("erro");
    // Solution texts are shared by rows: plan problems point to the plan's law and guidelines
    // problems to the guidelines' law.
    const QString ppaSol = QStringLiteral("|INFORME NO MODULO PPA/LDO MENU PROGRAMAS DO PPA, LEI DO PPA");
    const QString ldoSol = QStringLiteral("|INFORME NO MODULO PPA/LDO MENU PROGRAMAS DA LDO, LEI DA LDO");
    const QString ppa = QStringLiteral("(1, '1234', '2009-12-20', 'NV', 'PPA')");
    const QString ldo = QStringLiteral("(2, '567', '2011-06-30', 'NV', 'LDO')");
    QTest::newRow("all valid") << ppa << ldo << QString();
    QTest::newRow("guidelines without date")
        << ppa << "(2, '567', NULL, 'NV', 'LDO')" << QStringLiteral("DATA DA APROVAÇÃO DA LDO INVALIDA") + ldoSol;
    // An 'AL' row counts as no current guidelines row, so its date is reported as invalid like a
    // NULL date.
    QTest::newRow("no current guidelines") << ppa << "(2, '567', '2011-06-30', 'AL', 'LDO')"
                                           << QStringLiteral("DATA DA APROVAÇÃO DA LDO INVALIDA") + ldoSol;
    // An empty string and a NULL law give the same error for the plan.
    QTest::newRow("plan law empty") << "(1, '', '2009-12-20', 'NV', 'PPA')" << ldo
                                    << QStringLiteral("NUMERO DA LEI ORCAMENTARIA INVALIDO") + ppaSol;
    QTest::newRow("plan law null") << "(1, NULL, '2009-12-20', 'NV', 'PPA')" << ldo
                                   << QStringLiteral("NUMERO DA LEI ORCAMENTARIA INVALIDO") + ppaSol;
    // A law of one space counts as blank: the check looks past whitespace, not just at emptiness.
    QTest::newRow("guidelines law blank")
        << ppa << "(2, ' ', '2011-06-30', 'NV', 'LDO')" << QStringLiteral("NUMERO DA LEI LDO INVALIDO") + ldoSol;
}

void TstCourtFilesBudget::orcamentoCheck()
{
    QFETCH(QString, ppa);
    QFETCH(QString, ldo);
    QFETCH(QString, erro);
    m_fx->exec(QStringLiteral("INSERT INTO PPA_CADASTRO VALUES ") + ppa);
    m_fx->exec(QStringLiteral("INSERT INTO PPA_CADASTRO VALUES ") + ldo);
    // The budget parameters row has a NULL date, yet "all valid" expects status 1, so that date is
    // not checked.
    m_fx->exec(QStringLiteral("INSERT INTO PARAMORC VALUES ('890', NULL)"));
    const auto out = m_fx->run(writeOrcamento, 1, 3);
    // The record is written in every row, whatever the check finds.
    QCOMPARE(out.bytes.size(), 67);
    if (erro.isEmpty()) {
        QCOMPARE(out.status, QStringLiteral("1"));
        QVERIFY(out.errors.isEmpty());
    } else {
        QCOMPARE(out.status, QStringLiteral("0"));
        // The ID between the pipes is empty for these checks.
        QCOMPARE(out.errors, QStringList{QStringLiteral("1|PPA/LDO||") + erro});
    }
}

// ---------------------------------------------------------------------------
// File 2

void TstCourtFilesBudget::unidadeOrcamentaria()
{
    // Entity rows are needed here: the court code 201001 is the last field of each unit record.
    entities();
    m_fx->exec(QStringLiteral(
        "INSERT INTO TABUNIDADE (CODLO, NOME, DT_INSERIR) VALUES ('0201001', 'Secretaria de Saúde', '2012-03-05')"));
    m_fx->exec(
        QStringLiteral("INSERT INTO TABUNIDADE (CODLO, NOME, DT_INSERIR) VALUES ('0201002', NULL, '2012-03-31')"));
    m_fx->exec(
        QStringLiteral("INSERT INTO TABUNIDADE (CODLO, NOME, DT_INSERIR) VALUES ('0301001', 'CAMARA', '2012-03-05')"));
    m_fx->exec(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CODLO) VALUES (1, 1, 'N', '0201001')"));
    // Two allocations of unit 0201001 still give a single unit record.
    m_fx->exec(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CODLO) VALUES (2, 1, 'N', '0201001')"));
    m_fx->exec(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CODLO) VALUES (3, 1, 'N', '0201002')"));
    // Another entity's unit, and an extra-budgetary allocation.
    m_fx->exec(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CODLO) VALUES (4, 2, 'N', '0301001')"));
    // Extra 'S' allocation of entity 1: its unit 0301001 is not written, so only 'N' allocations
    // of the run's entity count.
    m_fx->exec(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CODLO) VALUES (5, 1, 'S', '0301001')"));
    // Run in March; both units used by entity 1 are dated in March.
    const auto out = m_fx->run(writeUnidadeOrcamentaria, 2, 3);
    QCOMPARE(out.bytes,
             rec({F, "0000201001", pad("SECRETARIA DE SAUDE", 50), "201001", F}) +
                 rec({F, "0000201002", pad("", 50), "201001", F}));
    QCOMPARE(out.status, QStringLiteral("0"));
    QCOMPARE(out.errors,
             QStringList{QStringLiteral(
                 "2|UNIDADE ORCAMENTARIA|(0201002)|DENOMINACAO DA UNIDADE ORCAMENTARIA INVALIDO|INFORME OU "
                 "CADASTRE-A NO MODULO CONTAS MENU CADASTRO AUXILIARES, TABELA DA DESPESA")});
}

void TstCourtFilesBudget::unidadeOrcamentariaMissingFormerUnit()
{
    entities();
    // No DT_INSERIR; the run is in January, when every row is sent regardless of date.
    m_fx->exec(QStringLiteral("INSERT INTO TABUNIDADE (CODLO, NOME) VALUES ('0201001', 'GABINETE')"));
    m_fx->exec(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CODLO) VALUES (1, 1, 'N', '0201001')"));
    // A payable of an earlier year whose former unit no longer exists.
    m_fx->exec(QStringLiteral(
        "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, CODLO) VALUES (9, 1, 'S', '321101', '0201001')"));
    m_fx->exec(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME) VALUES (1, 'FORNECEDOR')"));
    // CODLO_ANT 0999001 has no TABUNIDADE row.
    m_fx->exec(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, CODLO_ANT) "
                              "VALUES (90, 5, 9, 1, '2011-06-01', 100, '0999001')"));
    // Run in January.
    const auto out = m_fx->run(writeUnidadeOrcamentaria, 2, 1);
    QCOMPARE(out.bytes,
             rec({F, "0000201001", pad("GABINETE", 50), "201001", F}) +
                 rec({F, "0000999001", pad("", 50), "201001", F}));
    QCOMPARE(out.status, QStringLiteral("0"));
    QCOMPARE(out.errors,
             QStringList{
                 QStringLiteral("2|UNIDADE ORCAMENTARIA||CÓDIGO DA UNIDADE ORÇAMENTÁRIA INEXISTENTE NO EXERCÍCIO ATUAL|"
                                "ALTERE OS EMPENHOS DE RESTOS A PAGAR INFORMANDO UMA UNIDADE EXISTENTE")});
}

// ---------------------------------------------------------------------------
// Files 3 and 4

void TstCourtFilesBudget::programas()
{
    const QString longName =
        QStringLiteral("Programa de Manutenção das Atividades Administrativas da Secretaria Municipal");
    // A 78-character name with accents, bound as a parameter.
    m_fx->exec(QStringLiteral("INSERT INTO TABPROGRAMA (PROGRAMA, NOME, DT_INSERIR) VALUES ('1', ?, '2012-03-01')"),
               {longName});
    m_fx->exec(QStringLiteral("INSERT INTO PPATABPROGRAMAS VALUES ('1', ?)"),
               {QStringLiteral("Manter os serviços;\r\ncom qualidade")});
    m_fx->exec(
        QStringLiteral("INSERT INTO TABPROGRAMA (PROGRAMA, NOME, DT_INSERIR) VALUES ('0020', ' ', '2012-03-02')"));
    const auto out = m_fx->run(writeProgramas, 3, 3);
    const QString cleaned =
        QStringLiteral("PROGRAMA DE MANUTENCAO DAS ATIVIDADES ADMINISTRATIVAS DA SECRETARIA MUNICIPAL");
    QCOMPARE(out.bytes,
             rec({F, "0020", pad("", 70), pad("NADA INFORMADO", 150), F}) +
                 rec({F, "0001", pad(cleaned.left(69), 70), pad("MANTER OS SERVICOS; COM QUALIDADE", 150), F}));
    QCOMPARE(out.status, QStringLiteral("0"));
    QCOMPARE(out.errors,
             QStringList{QStringLiteral("3|PROGRAMAS||DENOMINACAO DO PROGRAMA INVALIDO|INFORME NO MODULO "
                                        "PPA/LDO MENU CADASTRO, TABELA DE PROGRAMAS")});
}

void TstCourtFilesBudget::acao()
{
    // TIPO values 1 to 5 cover every case the expected records show.
    m_fx->exec(
        QStringLiteral("INSERT INTO TABPROJATIV (PROJATIV, NOME, TIPO) VALUES ('1001', 'Construção de Escola', 1)"));
    m_fx->exec(QStringLiteral("INSERT INTO TABPROJATIV (PROJATIV, NOME, TIPO) VALUES ('2001', 'MANUTENCAO', 2)"));
    m_fx->exec(QStringLiteral("INSERT INTO TABPROJATIV (PROJATIV, NOME, TIPO) VALUES ('0001', 'OPERACOES', 3)"));
    m_fx->exec(QStringLiteral("INSERT INTO TABPROJATIV (PROJATIV, NOME, TIPO) VALUES ('0002', 'RESERVA', 4)"));
    // A NULL name gives a blank field, and TIPO 5 gives a space in the type field.
    m_fx->exec(QStringLiteral("INSERT INTO TABPROJATIV (PROJATIV, NOME, TIPO) VALUES ('3001', NULL, 5)"));
    // Two budget details of one action give one record.
    m_fx->exec(QStringLiteral("INSERT INTO DESORC VALUES (1, '0201001', '1001')"));
    m_fx->exec(QStringLiteral("INSERT INTO DESORC VALUES (2, '0201002', '1001')"));
    // Run in January; actions with no DESORC row are written too.
    const auto out = m_fx->run(writeAcao, 4, 1);
    QCOMPARE(out.bytes,
             rec({F, "000001", pad("OPERACOES", 70), "9", F}) + rec({F, "000002", pad("RESERVA", 70), "9", F}) +
                 rec({F, "001001", pad("CONSTRUCAO DE ESCOLA", 70), "1", F}) +
                 rec({F, "002001", pad("MANUTENCAO", 70), "2", F}) + rec({F, "003001", pad("", 70), " ", F}));
    QCOMPARE(out.errors,
             QStringList{QStringLiteral("4|ACAO|3001|DENOMINACAO DA ACAO INVALIDA|INFORME NO MODULO CONTAS "
                                        "MENU CADASTRO AUXILIARES, TABELA DA DESPESA, PROJETO")});
}

// ---------------------------------------------------------------------------
// File 5

namespace {

// Inserts the unit, the two actions and the source codes used by budgetLine. Source code 001 maps
// to court source 01, while 002 maps to an empty court source.
void budgetStructure(CourtFileFixture &fx)
{
    fx.exec(QStringLiteral("INSERT INTO TABUNIDADE (CODLO, NOME) VALUES ('0201001', 'GABINETE')"));
    fx.exec(QStringLiteral("INSERT INTO TABPROJATIV (PROJATIV, NOME, TIPO) VALUES ('2001', 'MANUTENCAO', 2)"));
    fx.exec(QStringLiteral("INSERT INTO TABPROJATIV (PROJATIV, NOME, TIPO) VALUES ('1001', 'CONSTRUCAO', 1)"));
    fx.exec(QStringLiteral("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGO_TCE) VALUES ('001', '001', '01')"));
    fx.exec(QStringLiteral("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGO_TCE) VALUES ('001', '002', '')"));
}

// Inserts one DESDIS row with a fixed unit, subfunction 122, program 0001, category 3, group 3,
// modality 90 and source group 001. The defaults give a row dated in March, with source 001 and
// not extra-budgetary.
void budgetLine(CourtFileFixture &fx, int ficha, int empresa, const QString &funcao, const QString &projativ,
                const QString &elemento, const QVariant &dotac, const QString &vincodigo = QStringLiteral("001"),
                const QString &dtInserir = QStringLiteral("2012-03-10"), const QString &extra = QStringLiteral("N"))
{
    // The eight positional parameters bind in list order; the date string is parsed as ISO into a
    // QDate.
    fx.exec(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, "
                           "CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, VINGRUPO, VINCODIGO, DOTAC, DT_INSERIR) "
                           "VALUES (?, ?, ?, '0201001', ?, '122', '0001', ?, '3', '3', '90', ?, '001', ?, ?, ?)"),
            {ficha, empresa, extra, funcao, projativ, elemento, vincodigo, dotac,
             QDate::fromString(dtInserir, Qt::ISODate)});
}

} // namespace

void TstCourtFilesBudget::dotacao()
{
    entities();
    budgetStructure(*m_fx);
    // Two lines of one classification are summed; a null appropriation is 0.
    budgetLine(*m_fx, 1, 1, QStringLiteral("04"), QStringLiteral("2001"), QStringLiteral("39"), 1000.5);
    budgetLine(*m_fx, 2, 1, QStringLiteral("04"), QStringLiteral("2001"), QStringLiteral("39"), 234.25);
    // DOTAC is a null QVariant, so the database gets NULL.
    budgetLine(*m_fx, 3, 1, QStringLiteral("04"), QStringLiteral("1001"), QStringLiteral("30"), QVariant());
    // Extra-budgetary, another entity: not budget lines of this run.
    budgetLine(*m_fx, 4, 1, QStringLiteral("04"), QStringLiteral("2001"), QStringLiteral("39"), 7.0,
               QStringLiteral("001"), QStringLiteral("2012-03-10"), QStringLiteral("S"));
    budgetLine(*m_fx, 5, 2, QStringLiteral("04"), QStringLiteral("2001"), QStringLiteral("39"), 9.0);
    // Run in March.
    const auto out = m_fx->run(writeDotacao, 5, 3);
    const QString zeros38(38, QLatin1Char('0'));
    QCOMPARE(out.bytes,
             rec({F, "2012", "0000201001", "04", "122", "0001", "001001", "1", "01", F, "3", "3", "90", "30",
                  "0000000000000,00", zeros38}) +
                 rec({F, "2012", "0000201001", "04", "122", "0001", "002001", "2", "01", F, "3", "3", "90", "39",
                      "0000000001234,75", zeros38}));
    // 6+4+10+2+3+4+6+1+2+6+1+1+2+2+16+38 = 104. The line has no trailing framing field; the 38
    // zeros close it.
    QCOMPARE(out.lines().first().size(), 104);
    QCOMPARE(out.status, QStringLiteral("1"));
    QVERIFY(out.errors.isEmpty());
}

void TstCourtFilesBudget::dotacaoElementCheck()
{
    entities();
    budgetStructure(*m_fx);
    // Element 47 fails the element check.
    budgetLine(*m_fx, 1, 1, QStringLiteral("04"), QStringLiteral("2001"), QStringLiteral("47"), 10.0);
    const auto out = m_fx->run(writeDotacao, 5, 3);
    QCOMPARE(out.lines().size(), 1);
    QCOMPARE(out.status, QStringLiteral("0"));
    QCOMPARE(out.errors,
             QStringList{QStringLiteral("22|DOTAÇÃO|CATEC: 3.3.90.47  - UNIDADE: 0201001|ELEMENTO DE DESPESA "
                                        "INVÁLIDO|INFORME NO MODULO CONTAS, DESPESA, MANUTENÇÃO DAS FICHAS")});

    // Without the element table the check has nothing to look in.
    m_fx->elementsMissing = true;
    const auto without = m_fx->run(writeDotacao, 5, 3);
    QCOMPARE(without.bytes, out.bytes);
    QCOMPARE(without.status, QStringLiteral("1"));
    QVERIFY(without.errors.isEmpty());
}

void TstCourtFilesBudget::dotacaoFunctionCheck_data()
{
    QTest::addColumn<QString>("funcao");
    QTest::addColumn<bool>("invalid");
    // Per these rows, 01, 28 and 99 pass, while 29, 30 and 98 fail; an empty function passes.
    QTest::newRow("28") << "28" << false;
    QTest::newRow("99") << "99" << false;
    QTest::newRow("01") << "01" << false;
    QTest::newRow("29") << "29" << true;
    QTest::newRow("30") << "30" << true;
    QTest::newRow("98") << "98" << true;
    // Non-digit text fails like an out-of-range number.
    QTest::newRow("letters") << "AB" << true;
    QTest::newRow("empty") << "" << false;
}

void TstCourtFilesBudget::dotacaoFunctionCheck()
{
    QFETCH(QString, funcao);
    QFETCH(bool, invalid);
    entities();
    budgetStructure(*m_fx);
    budgetLine(*m_fx, 7, 1, funcao, QStringLiteral("2001"), QStringLiteral("39"), 10.0);
    const auto out = m_fx->run(writeDotacao, 5, 3);
    QCOMPARE(out.lines().size(), 1); // the budget line is written in any case
    if (invalid) {
        QCOMPARE(out.status, QStringLiteral("0"));
        QCOMPARE(out.errors,
                 QStringList{QStringLiteral("6|DOTAÇÃO|\"ENTIDADE \"1, \"FICHA. \"7, \"FUNCAO. \"") + funcao +
                             QStringLiteral("|CODIGO DA FUNÇÃO INVÁLIDO-CONFORME TABELA INTERNA 05 DO DIV-UV|"
                                            "INFORME NO MODULO CONTAS, DESPESA, MANUTENÇÃO DAS FICHAS")});
    } else {
        QCOMPARE(out.status, QStringLiteral("1"));
        QVERIFY(out.errors.isEmpty());
    }
}

void TstCourtFilesBudget::dotacaoFunctionCheckWithoutBudgetLines()
{
    entities();
    budgetStructure(*m_fx);
    // The action of this line does not exist: the budget lines find nothing,
    // the function check still sees it.
    budgetLine(*m_fx, 8, 1, QStringLiteral("30"), QStringLiteral("9999"), QStringLiteral("39"), 10.0);
    const auto out = m_fx->run(writeDotacao, 5, 3);
    // No record and no rows, but the function check still reports one error row.
    QVERIFY(out.bytes.isEmpty());
    QVERIFY(!out.rows);
    // With an error row the status is 0, not 3, even though the output is empty.
    QCOMPARE(out.status, QStringLiteral("0"));
    QCOMPARE(out.errors.size(), 1);
}

// ---------------------------------------------------------------------------
// File 6

void TstCourtFilesBudget::contaPaiNivel_data()
{
    QTest::addColumn<QString>("balco");
    QTest::addColumn<int>("empresa");
    // codigo is balco followed by the entity in two digits; entity 0 gives the consolidated code
    // ending in 00.
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("pai");
    QTest::addColumn<QString>("nivel");
    // Example: 111101 for entity 3 is 11110103. Its parent is the consolidated 11110100 and its
    // level is 6; the consolidated row itself has level 5.
    QTest::newRow("111101 entity 3") << "111101" << 3 << "11110103"
                                     << "11110100"
                                     << "6";
    QTest::newRow("111101 consolidated") << "111101" << 0 << "11110100"
                                         << "11110000"
                                         << "5";
    // For codes ending in 00 the entity changes neither parent nor level: 111000 gives parent
    // 11000000 and level 3 for entity 1 and for entity 0 alike.
    QTest::newRow("111100 entity 1") << "111100" << 1 << "11110001"
                                     << "11100000"
                                     << "4";
    QTest::newRow("111000 entity 1") << "111000" << 1 << "11100001"
                                     << "11000000"
                                     << "3";
    QTest::newRow("111000 consolidated") << "111000" << 0 << "11100000"
                                         << "11000000"
                                         << "3";
    QTest::newRow("110000") << "110000" << 2 << "11000002"
                            << "10000000"
                            << "2";
    // The top level has level 1 and an all-zero parent.
    QTest::newRow("100000") << "100000" << 0 << "10000000"
                            << "00000000"
                            << "1";
    // A two-digit entity is written without padding: 12 gives 21110112.
    QTest::newRow("entity 12") << "211101" << 12 << "21110112"
                               << "21110100"
                               << "6";
}

void TstCourtFilesBudget::contaPaiNivel()
{
    QFETCH(QString, balco);
    QFETCH(int, empresa);
    QFETCH(QString, codigo);
    QFETCH(QString, pai);
    QFETCH(QString, nivel);
    // Checks the code formed with empresaDoisDigitos before testing parent and level.
    QCOMPARE(balco + empresaDoisDigitos(empresa), codigo);
    const ContaPaiNivel r = divuv::contaPaiNivel(balco, empresa);
    QCOMPARE(r.pai, pai);
    QCOMPARE(r.nivel, nivel);
}

namespace {

// Builds one 470-byte chart record. The code and the parent appear both as eight characters and
// right-filled with zeros to 20; the nature sits at offset 238 and the recorded and accounting
// flags at 439 and 440.
QByteArray account(const QString &codigo, const QString &titulo, const QString &pai, const QString &natureza,
                   const QString &escriturada, const QString &contabil, const QString &classe, const QString &nivel)
{
    // 6+4+20+80+8+120+1+200+1+1+1+20+2+6 = 470.
    return rec({F, "2012", CampoZerosDireita(codigo, 20), pad(titulo, 80), codigo, pad(pai, 120), natureza,
                pad("", 200), escriturada, contabil, classe, CampoZerosDireita(pai, 20), nivel, F});
}

} // namespace

void TstCourtFilesBudget::elencoContas()
{
    entities();
    // Dated in March, with a lower-case title that the record shows in upper case.
    m_fx->exec(QStringLiteral("INSERT INTO CONPLA_DRUX VALUES (1, '111101', 'Caixa Geral', 'D', '2012-03-01')"));
    m_fx->exec(QStringLiteral("INSERT INTO CONPLA_DRUX VALUES (1, '111000', 'DISPONIVEL', 'D', '2012-03-31')"));
    // Dated in February: not sent in a March run.
    m_fx->exec(QStringLiteral("INSERT INTO CONPLA_DRUX VALUES (1, '211101', 'FORNECEDORES', 'C', '2012-02-28')"));
    // Entity 2's account: not in entity 1's file.
    m_fx->exec(QStringLiteral("INSERT INTO CONPLA_DRUX VALUES (2, '111101', 'CAIXA DA CAMARA', 'D', '2012-03-01')"));
    // A function row for 111101. The expected class is 2 for 111101 and 7 for 111000.
    m_fx->exec(QStringLiteral("INSERT INTO CONPLA_FUNCAO VALUES ('111101', 'F', 'FUNCIONAMENTO')"));
    // A general-chart account; outside January it is not sent.
    m_fx->exec(QStringLiteral("INSERT INTO CONPLA VALUES ('110000', 'ATIVO CIRCULANTE', 'D', NULL)"));
    // Journal lines of an account add nothing to the file.
    m_fx->exec(QStringLiteral(
        "INSERT INTO CONDIA (ID, EMPRESA, BALCO, DATAE, DEBIT) VALUES (1, 1, '111101', '2012-03-02', 5)"));
    m_fx->exec(QStringLiteral(
        "INSERT INTO CONDIA (ID, EMPRESA, BALCO, DATAE, DEBIT) VALUES (2, 1, '111101', '2012-03-03', 6)"));
    // Run in March.
    const auto out = m_fx->run(writeElencoContas, 6, 3);
    // March: the month's accounts, each as the entity's and as consolidated;
    // no general-chart accounts, no cash accounts.
    QCOMPARE(out.bytes,
             account("11100000", "DISPONIVEL", "11000000", "0", "N", "1", "7", "03") +
                 account("11100001", "DISPONIVEL", "11000000", "0", "N", "1", "7", "03") +
                 account("11110100", "CAIXA GERAL", "11110000", "0", "N", "1", "2", "05") +
                 account("11110101", "CAIXA GERAL", "11110100", "0", "S", "1", "2", "06"));
    QCOMPARE(out.lines().first().size(), 470);
    QCOMPARE(out.status, QStringLiteral("1"));
    QVERIFY(out.errors.isEmpty());
}

void TstCourtFilesBudget::elencoContasJanuary()
{
    entities();
    // Entity 3 has court code 201000, which ends in 00.
    m_fx->exec(
        QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO) VALUES (3, 'FUNDO', 201000, 4)"));
    // Entity 4 has court code 91, a short code written as 000091 in the cash title.
    m_fx->exec(
        QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO) VALUES (4, 'AUTARQUIA', 91, 5)"));
    m_fx->exec(QStringLiteral("INSERT INTO CONPLA_DRUX VALUES (1, '111101', 'CAIXA GERAL', 'D', '2011-05-01')"));
    // A NULL date is still sent in January.
    m_fx->exec(QStringLiteral("INSERT INTO CONPLA_DRUX VALUES (1, '111100', 'CAIXA', 'D', NULL)"));
    // The general chart's synthetic accounts (ending "00"); its 111100 is the
    // consolidated account already written and is left out.
    m_fx->exec(QStringLiteral("INSERT INTO CONPLA VALUES ('110000', 'ATIVO CIRCULANTE', 'D', NULL)"));
    m_fx->exec(QStringLiteral("INSERT INTO CONPLA VALUES ('111100', 'CAIXA E EQUIVALENTES', 'D', NULL)"));
    // 111101 does not end in 00, so this general-chart row is not written.
    m_fx->exec(QStringLiteral("INSERT INTO CONPLA VALUES ('111101', 'CAIXA GERAL', 'D', NULL)"));
    const auto out = m_fx->run(writeElencoContas, 6, 1);
    const auto cash = [](const QString &balco, const QString &code) {
        // Cash record: the 20-character account, its title with the court code in six digits, the
        // parent 31110100 and level 06.
        return rec({F, "2012", balco, pad(QStringLiteral("CAIXA SAGRES ") + code, 80), balco.left(8),
                    pad("31110100", 120), "0", pad("CAIXA SAGRES", 200), "S", "3", "1", "31110100000000000000", "06",
                    F});
    };
    QCOMPARE(out.bytes,
             account("11000000", "ATIVO CIRCULANTE", "10000000", "0", "N", "1", "7", "02") +
                 account("11110000", "CAIXA", "11100000", "0", "N", "1", "2", "04") +
                 account("11110001", "CAIXA", "11100000", "0", "N", "1", "2", "04") +
                 account("11110100", "CAIXA GERAL", "11110000", "0", "N", "1", "2", "05") +
                 account("11110101", "CAIXA GERAL", "11110100", "0", "S", "1", "2", "06") +
                 // One cash account per court code, two digits always.
                 cash("31110109000000000000", "000091") + cash("31110199000000000000", "201001") +
                 cash("31110198000000000000", "201002"));
    // A court code ending in "00" has no cash account: an error row, the run goes on.
    QCOMPARE(out.status, QStringLiteral("0"));
    QCOMPARE(out.errors,
             QStringList{QStringLiteral(
                 "6|ELENCO CONTA CONTABIL|201000|CÓDIGO DA UNIDADE GESTORA TERMINADO EM 00: CONTA CAIXA "
                 "SAGRES NÃO GERADA|INFORME NO MENU RELACIONAMENTO DAS TABELAS, RELACIONAMENTO DAS ENTIDADES "
                 "CONTÁBEIS (DRUX - SAGRES)")});
    // Cash records have the same 470-byte width as chart records.
    for (const QByteArray &l : out.lines())
        QCOMPARE(l.size(), 470);

    // No account found: no cash accounts either.
    m_fx->exec(QStringLiteral("DELETE FROM CONPLA_DRUX"));
    m_fx->exec(QStringLiteral("DELETE FROM CONPLA"));
    // Only the cash accounts could remain, and the test shows that none are written without chart
    // rows.
    const auto empty = m_fx->run(writeElencoContas, 6, 1);
    QVERIFY(empty.bytes.isEmpty());
    // Empty output with no error rows gives status 3.
    QCOMPARE(empty.status, QStringLiteral("3"));
}

void TstCourtFilesBudget::elencoContasChecks()
{
    entities();
    // A three-character title and a NULL D_C.
    m_fx->exec(QStringLiteral("INSERT INTO CONPLA_DRUX VALUES (1, '511101', 'CTA', NULL, '2012-03-01')"));
    const auto out = m_fx->run(writeElencoContas, 6, 3);
    // Nature "2" without D_C, class 1 in place of 5; short title.
    QCOMPARE(out.lines().size(), 2);
    QCOMPARE(out.lines().at(1).mid(238, 1), QByteArray("2"));
    // Offsets 439 and 440 are the recorded and accounting flags.
    QCOMPARE(out.lines().at(1).mid(439, 2), QByteArray("S1"));
    QCOMPARE(out.status, QStringLiteral("0"));
    // Three failed checks of one account: one row.
    QCOMPARE(out.errors,
             QStringList{QStringLiteral("6|ELENCO CONTA CONTABIL|511101|TITULO DA CONTA CONTABIL "
                                        "INVALIDO|INFORME NO MODULO DIARIO/RAZAO MENU PLANO DE CONTAS")});
}

// Each check of an account alone (the entity's and the consolidated row share
// the ID: one error row).
void TstCourtFilesBudget::elencoContasCheck_data()
{
    QTest::addColumn<QString>("balco");
    QTest::addColumn<QVariant>("titco");
    QTest::addColumn<QVariant>("dc");
    QTest::addColumn<QString>("erro");
    // A 4-prefixed account with C nature passes every check.
    QTest::newRow("valid") << "411101" << QVariant("CAIXA") << QVariant("C") << QString();
    // The title is measured after cleaning: eight characters, three left.
    QTest::newRow("title short once cleaned")
        << "111101" << QVariant("  AB-C  ") << QVariant("D") << QStringLiteral("TITULO DA CONTA CONTABIL INVALIDO");
    QTest::newRow("no title") << "111101" << QVariant() << QVariant("D")
                              << QStringLiteral("TITULO DA CONTA CONTABIL INVALIDO");
    // A NULL nature fails on its own.
    QTest::newRow("no nature") << "111101" << QVariant("CAIXA GERAL") << QVariant()
                               << QStringLiteral("NATUREZA DO SALDO INVALIDO");
    // An account starting with 5 fails the nature check even with D given.
    QTest::newRow("first digit 5") << "511101" << QVariant("CONTROLES") << QVariant("D")
                                   << QStringLiteral("NATUREZA DO SALDO INVALIDO");
}

void TstCourtFilesBudget::elencoContasCheck()
{
    QFETCH(QString, balco);
    QFETCH(QVariant, titco);
    QFETCH(QVariant, dc);
    QFETCH(QString, erro);
    entities();
    // The title and nature are bound as QVariants, so a null QVariant stores NULL.
    m_fx->exec(QStringLiteral("INSERT INTO CONPLA_DRUX VALUES (1, ?, ?, ?, '2012-03-01')"), {balco, titco, dc});
    const auto out = m_fx->run(writeElencoContas, 6, 3);
    // The two lines are the consolidated row and the entity row.
    QCOMPARE(out.lines().size(), 2); // written all the same
    if (erro.isEmpty()) {
        QCOMPARE(out.status, QStringLiteral("1"));
        QVERIFY(out.errors.isEmpty());
    } else {
        QCOMPARE(out.status, QStringLiteral("0"));
        QCOMPARE(out.errors,
                 QStringList{QStringLiteral("6|ELENCO CONTA CONTABIL|") + balco + QLatin1Char('|') + erro +
                             QStringLiteral("|INFORME NO MODULO DIARIO/RAZAO MENU PLANO DE CONTAS")});
    }
}

void TstCourtFilesBudget::contaCaixaSagres_data()
{
    QTest::addColumn<qint64>("code");
    QTest::addColumn<QString>("account");
    // 201001 ends in 01, giving 99 in the account; the rows below follow 100 minus the last two
    // digits.
    QTest::newRow("ending 01") << qint64(201001) << "31110199000000000000";
    QTest::newRow("ending 56") << qint64(123456) << "31110144000000000000";
    QTest::newRow("ending 91") << qint64(201091) << "31110109000000000000";
    QTest::newRow("ending 99") << qint64(201099) << "31110101000000000000";
    // A code shorter than two digits: 7 gives 93.
    QTest::newRow("short code") << qint64(7) << "31110193000000000000";
    // A code ending in 00 gives an empty string, which is why no cash account is written for such
    // an entity.
    QTest::newRow("ending 00") << qint64(201000) << "";
}

void TstCourtFilesBudget::contaCaixaSagres()
{
    QFETCH(qint64, code);
    QFETCH(QString, account);
    QCOMPARE(divuv::contaCaixaSagres(code), account);
}

// ---------------------------------------------------------------------------
// File 7

namespace {

// Inserts one bank account row for the given entity. The default date lies in March, and QVariant
// arguments allow NULL bank, agency, title and class.
void bankAccount(CourtFileFixture &fx, const QString &conta, const QVariant &banco, const QVariant &agencia,
                 const QVariant &recur, const QString &balco, int empresa, const QVariant &classvk,
                 const QString &dtInserir = QStringLiteral("2012-03-15"))
{
    fx.exec(QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, BALCO, EMPRESA, CLASSVK, DT_INSERIR) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {conta, banco, agencia, recur, balco, empresa, classvk, QDate::fromString(dtInserir, Qt::ISODate)});
}

} // namespace

void TstCourtFilesBudget::cadastroContas()
{
    entities();
    bankAccount(*m_fx, QStringLiteral("12345-6"), QStringLiteral("001"), QStringLiteral("1234-5"),
                QStringLiteral("FPM Saúde"), QStringLiteral("311301"), 1, QStringLiteral("5"));
    bankAccount(*m_fx, QStringLiteral("99999"), QStringLiteral("104"), QStringLiteral("0001"), QStringLiteral("CAIXA"),
                QStringLiteral("311101"), 1, QStringLiteral("1")); // cash: never sent
    bankAccount(*m_fx, QStringLiteral("55555-0"), QStringLiteral("001"), QStringLiteral("1234"),
                QStringLiteral("CAMARA"), QStringLiteral("311401"), 2, QVariant()); // another entity
    const auto out = m_fx->run(writeCadastroContas, 7, 3);
    QCOMPARE(out.bytes,
             rec({F, "000000123456", "001", "012345", pad("FPM SAUDE", 60), "31130101000000000000", "5", "201001", F}));
    // 6+12+3+6+60+20+1+6+6 = 120.
    QCOMPARE(out.lines().first().size(), 120);
    QCOMPARE(out.status, QStringLiteral("1"));
}

void TstCourtFilesBudget::cadastroContasChecks()
{
    entities();
    // Bank 000, no agency, a four-digit account, no class: several problems at once.
    bankAccount(*m_fx, QStringLiteral("1234"), QStringLiteral("000"), QVariant(), QStringLiteral("FPM"),
                QStringLiteral("311401"), 1, QVariant());
    bankAccount(*m_fx, QStringLiteral("77777"), QStringLiteral("001"), QStringLiteral("1"), QStringLiteral("ROYALTIES"),
                QStringLiteral("311401"), 1, QVariant());
    const auto out = m_fx->run(writeCadastroContas, 7, 3);
    // Written all the same; no stored class: derived from the account (3114 -> 2).
    QCOMPARE(
        out.bytes,
        rec({F, "000000001234", "000", "000000", pad("FPM", 60), "31140101000000000000", "2", "201001", F}) +
            rec({F, "000000077777", "001", "000001", pad("ROYALTIES", 60), "31140101000000000000", "2", "201001", F}));
    QCOMPARE(out.status, QStringLiteral("0"));
    const QString sol = QStringLiteral("|INFORME NO MODULO CONTAS MENU CONTAS CORRENTES, MANUTENCAO");
    // One row per account: the first problem found.
    QCOMPARE(out.errors,
             (QStringList{QStringLiteral("7|CADASTRO DE CONTA BANCARIA|1234|NUMERO DO BANCO INVALIDO") + sol,
                          QStringLiteral("7|CADASTRO DE CONTA BANCARIA|77777|CLASSIF. QJ NÃO INFORMADA") + sol}));
}

// Each check of a bank account alone.
void TstCourtFilesBudget::cadastroContasCheck_data()
{
    QTest::addColumn<QString>("conta");
    QTest::addColumn<QVariant>("banco");
    QTest::addColumn<QVariant>("agencia");
    QTest::addColumn<QVariant>("recur");
    QTest::addColumn<QVariant>("classvk");
    QTest::addColumn<QString>("erro");
    // A null QVariant, used for columns that should be stored as NULL.
    const QVariant n;
    QTest::newRow("valid") << "77777" << QVariant("001") << QVariant("1") << QVariant("ROYALTIES") << QVariant("2")
                           << QString();
    // Bank 0 fails.
    QTest::newRow("bank 0") << "77777" << QVariant("0") << QVariant("1") << QVariant("ROYALTIES") << QVariant("2")
                            << QStringLiteral("NUMERO DO BANCO INVALIDO");
    // No digits at all is no bank number 0.
    QTest::newRow("bank letters") << "77777" << QVariant("XX") << QVariant("1") << QVariant("ROYALTIES")
                                  << QVariant("2") << QString();
    QTest::newRow("no bank") << "77777" << n << QVariant("1") << QVariant("ROYALTIES") << QVariant("2") << QString();
    // The account must have at least five characters; 7777 fails.
    QTest::newRow("account of 4") << "7777" << QVariant("001") << QVariant("1") << QVariant("ROYALTIES")
                                  << QVariant("2")
                                  << QStringLiteral("NÚMERO DA CONTA INVALIDO(MENOR QUE 5 CARACTERES)");
    QTest::newRow("no agency") << "77777" << QVariant("001") << n << QVariant("ROYALTIES") << QVariant("2")
                               << QStringLiteral("NUMERO DA AGENCIA INVALIDO");
    // A single-space agency counts as missing.
    QTest::newRow("blank agency") << "77777" << QVariant("001") << QVariant(" ") << QVariant("ROYALTIES")
                                  << QVariant("2") << QStringLiteral("NUMERO DA AGENCIA INVALIDO");
    QTest::newRow("no title") << "77777" << QVariant("001") << QVariant("1") << n << QVariant("2")
                              << QStringLiteral("TITULO DA CONTA INVALIDO");
    // A four-character title fails, while ROYALTIES passes.
    QTest::newRow("title of 4") << "77777" << QVariant("001") << QVariant("1") << QVariant("FUND") << QVariant("2")
                                << QStringLiteral("TITULO DA CONTA INVALIDO");
    QTest::newRow("no class") << "77777" << QVariant("001") << QVariant("1") << QVariant("ROYALTIES") << n
                              << QStringLiteral("CLASSIF. QJ NÃO INFORMADA");
}

void TstCourtFilesBudget::cadastroContasCheck()
{
    QFETCH(QString, conta);
    QFETCH(QVariant, banco);
    QFETCH(QVariant, agencia);
    QFETCH(QVariant, recur);
    QFETCH(QVariant, classvk);
    QFETCH(QString, erro);
    entities();
    // Every row uses account 311401 of entity 1 and the default March date.
    bankAccount(*m_fx, conta, banco, agencia, recur, QStringLiteral("311401"), 1, classvk);
    const auto out = m_fx->run(writeCadastroContas, 7, 3);
    // One 120-byte record whatever the check finds.
    QCOMPARE(out.lines().size(), 1); // written all the same
    QCOMPARE(out.lines().first().size(), 120);
    if (erro.isEmpty()) {
        QCOMPARE(out.status, QStringLiteral("1"));
        QVERIFY(out.errors.isEmpty());
    } else {
        QCOMPARE(out.status, QStringLiteral("0"));
        QCOMPARE(out.errors,
                 QStringList{QStringLiteral("7|CADASTRO DE CONTA BANCARIA|") + conta + QLatin1Char('|') + erro +
                             QStringLiteral("|INFORME NO MODULO CONTAS MENU CONTAS CORRENTES, MANUTENCAO")});
    }
}

// ---------------------------------------------------------------------------
// Reference dates: outside January only the rows whose reference date lies in
// the month are sent; in January every row.

void TstCourtFilesBudget::referenceDate_data()
{
    QTest::addColumn<int>("number");
    // The other statements provide the tables those rows need.
    QTest::addColumn<QStringList>("rows"); // the first dated in March, the second in February
    // Expected line counts for a March run and for a January run.
    QTest::addColumn<int>("march");
    QTest::addColumn<int>("january");
    QTest::newRow("2 units")
        << 2
        << QStringList{"INSERT INTO TABUNIDADE (CODLO, NOME, DT_INSERIR) VALUES ('0201001', 'A', '2012-03-31')",
                       "INSERT INTO TABUNIDADE (CODLO, NOME, DT_INSERIR) VALUES ('0201002', 'B', '2012-02-29')",
                       "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CODLO) VALUES (1, 1, 'N', '0201001')",
                       "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CODLO) VALUES (2, 1, 'N', '0201002')"}
        << 1 << 2;
    QTest::newRow("3 programmes")
        << 3
        << QStringList{"INSERT INTO TABPROGRAMA (PROGRAMA, NOME, DT_INSERIR) VALUES ('1', 'A', '2012-03-01')",
                       "INSERT INTO TABPROGRAMA (PROGRAMA, NOME, DT_INSERIR) VALUES ('2', 'B', '2012-02-01')"}
        << 1 << 2;
    QTest::newRow("4 actions")
        << 4
        << QStringList{"INSERT INTO TABPROJATIV (PROJATIV, NOME, TIPO, DT_INSERIR) VALUES ('1', 'A', 1, '2012-03-01')",
                       "INSERT INTO TABPROJATIV (PROJATIV, NOME, TIPO, DT_INSERIR) VALUES ('2', 'B', 1, '2012-04-01')"}
        << 1 << 2;
    QTest::newRow("5 budget lines")
        << 5
        << QStringList{"INSERT INTO TABUNIDADE (CODLO, NOME) VALUES ('0201001', 'A')",
                       "INSERT INTO TABPROJATIV (PROJATIV, NOME, TIPO) VALUES ('2001', 'A', 2)",
                       "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGO_TCE) VALUES ('001', '001', '01')",
                       "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CODLO, FUNCAO, PROJATIV, VINGRUPO, VINCODIGO, DOTAC, "
                       "ELEMENTO, DT_INSERIR) VALUES (1, 1, 'N', '0201001', '04', '2001', '001', '001', 1, '30', '2012-03-01')",
                       "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CODLO, FUNCAO, PROJATIV, VINGRUPO, VINCODIGO, DOTAC, "
                       "ELEMENTO, DT_INSERIR) VALUES (2, 1, 'N', '0201001', '04', '2001', '001', '001', 1, '39', NULL)"}
        << 1 << 2;
    QTest::newRow("6 chart")
        << 6
        << QStringList{"INSERT INTO CONPLA_DRUX VALUES (1, '211101', 'FORNECEDORES', 'C', '2012-03-01')",
                       "INSERT INTO CONPLA_DRUX VALUES (1, '211102', 'CONSIGNACOES', 'C', '2011-12-31')"}
        << 2 << 4;
    QTest::newRow("7 bank accounts")
        << 7
        << QStringList{"INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, BALCO, EMPRESA, CLASSVK, DT_INSERIR) VALUES "
                       "('11111', '001', '1', 'CONTA A', '311401', 1, '2', '2012-03-01')",
                       "INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, BALCO, EMPRESA, CLASSVK, DT_INSERIR) VALUES "
                       "('22222', '001', '1', 'CONTA B', '311401', 1, '2', '2012-02-01')"}
        << 1 << 2;
}

void TstCourtFilesBudget::referenceDate()
{
    QFETCH(int, number);
    QFETCH(QStringList, rows);
    QFETCH(int, march);
    QFETCH(int, january);
    entities();
    for (const QString &sql : rows)
        m_fx->exec(sql);
    // Index 0 holds an empty writer, so the file number indexes the array directly.
    const CourtFileWriter writers[] = {{},        writeOrcamento, writeUnidadeOrcamentaria, writeProgramas,
                                       writeAcao, writeDotacao,   writeElencoContas,        writeCadastroContas};
    const auto inMarch = m_fx->run(writers[number], number, 3);
    QCOMPARE(inMarch.lines().size(), march);
    const auto inJanuary = m_fx->run(writers[number], number, 1);
    // January adds one cash line for each of the two court codes 201001 and 201002, so two lines
    // are subtracted for file 6.
    QCOMPARE(inJanuary.lines().size() - (number == 6 ? 2 : 0), january); // January adds the cash accounts
}

// Generates main with a QCoreApplication, as no GUI is needed.
QTEST_GUILESS_MAIN(TstCourtFilesBudget)
#include "tst_courtfiles_budget.moc"
