// Court data files 22 to 25 (remainders to pay registered at the opening of
// the year, their cancellations, payments and retentions): each file over a
// small set of rows in an otherwise empty database, compared byte for byte,
// with its checks; and the generator's faults of these files and of files 26
// to 28 on the demo product.

#include "courtcodetables.h"
#include "courtfileregistry.h"
#include "cp1252.h"
#include "dbgen.h"
#include "remainderfiles.h"

#include "courtfilefixture.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace divuv;
using test::CourtFileFixture;

namespace {

// Pads the text with spaces on the right to exactly width characters; because truncation is on,
// longer text is cut, so pad(kHistoryCleaned, 510) gives 510 characters and pad("AB", 4) gives "AB
// ".
QString pad(const QString &text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}

// Builds one expected output record the way the files are compared: the fields are joined with no
// separator, encoded with toCp1252 and ended with CR LF, so a fixed-width record is just the sum
// of its field widths.
QByteArray rec(const QStringList &fields)
{
    return toCp1252(fields.join(QString())) + "\r\n";
}

// Six zeros, the first and last field of every expected record in files 22 to 25.
const QString F = QStringLiteral("000000");
// Mixed-case, accented history of more than 50 characters; file 22 is expected to write it as
// kHistoryCleaned, upper case without accents, padded to 510 characters.
const QString kHistory = QStringLiteral("Aquisição de material de consumo para a Secretaria de Saúde do município");
const QString kHistoryCleaned =
    QStringLiteral("AQUISICAO DE MATERIAL DE CONSUMO PARA A SECRETARIA DE SAUDE DO MUNICIPIO");
// Identifier that file 22's error rows carry for commitment 55 of entity 1, the default Remainder.
const QString kId = QStringLiteral("EMPENHO: 55  - ENTIDADE: 1");

// A commitment of an earlier year on a remainder line (allocation 4).
struct Remainder {
    // Row key; a reinforcement or cancellation points at it through pkempa, and the payment and
    // retention rows refer to it.
    int pkemp = 1;
    // Commitment number, written zero-padded to seven digits, for example 55 as "0000055".
    int nempg = 55;
    // Allocation 4 is entity 1's remainder line with funding link 001 (court code "01"); 1 is the
    // budget line without BALCO, 5 the link without court code and 6 the other entity, each used
    // to exclude a row or raise an error.
    int ficha = 4;
    // Supplier 1 has the document "12.345.678/0001-90", written as "12345678000190"; supplier 2
    // has none.
    int codif = 1;
    // A 2011 date against the run year of 2012 makes this an earlier year's commitment; field 1 of
    // the record is its year and field 17 the date as "10062011".
    QDate datae{2011, 6, 10};
    double vadem = 1000;
    QString tpem = QStringLiteral("EX");
    QString licit = QStringLiteral("CONCORRENCIA PUBLICA");
    QVariant proclic = QStringLiteral("15/2010");
    // The unit is written in field 2 padded to ten digits ("0000201001"); with no unit the field
    // becomes "0000000000", as the file 24 test shows.
    QVariant codloAnt = QStringLiteral("0201001");
    // Split by the file into function "10", subfunction "301", programme "0010" and action
    // "002001" (fields 3 to 6).
    QVariant cfproAnt = QStringLiteral("10.301.0010.2001");
    // Gives fields 9 to 12 ("3", "3", "90", "30"); the part after the element is looked up in the
    // sub-element table for field 13.
    QVariant catecAnt = QStringLiteral("3.3.90.30.01");
    QString vincodigo = QStringLiteral("001");
    QVariant produ = kHistory;
    QVariant reforco = QStringLiteral("N");
    // Null for an ordinary commitment; set to the key of the commitment a reinforcement or
    // cancellation belongs to.
    QVariant pkempa;
    QVariant dtliq = QDate(2011, 7, 1);
    QVariant dtpag = QDate(2011, 8, 1);
    // Paid 400 of 1000, so file 22 still lists it with 600 to pay; a vapag equal to vadem removes
    // it from the file.
    QVariant vapag = 400.0;
};

// Inserts a Remainder as one DESPES row; the bound list must follow the placeholder order, because
// VINGRUPO ('001') and SUBEM (0) are written as literals and take no parameter.
void insert(CourtFileFixture &fx, const Remainder &r)
{
    fx.exec(
        QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, TPEM, LICIT, PROCLIC, CODLO_ANT, "
                       "CFPRO_ANT, CATEC_ANT, VINGRUPO, VINCODIGO, PRODU, REFORCO, PKEMPA, DTLIQ, DTPAG, VAPAG, SUBEM) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '001', ?, ?, ?, ?, ?, ?, ?, 0)"),
        {r.pkemp, r.nempg, r.ficha, r.codif, r.datae, r.vadem, r.tpem, r.licit, r.proclic, r.codloAnt, r.cfproAnt,
         r.catecAnt, r.vincodigo, r.produ, r.reforco, r.pkempa, r.dtliq, r.dtpag, r.vapag});
}

// Entities, an action, funding links (one without court code), a budget line
// and remainder lines (one without court funding source, one of the other
// entity), suppliers with and without document, the expense authoriser of
// unit 0201001.
void structure(CourtFileFixture &fx)
{
    fx.exec(
        QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO) VALUES (1, 'PREFEITURA', 201001, 1)"));
    fx.exec(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO) VALUES (2, 'CAMARA', 201002, 2)"));
    fx.exec(QStringLiteral("INSERT INTO TABPROJATIV (PROJATIV, NOME, TIPO) VALUES ('2001', 'MANUTENCAO', 2)"));
    // Link 001 maps to court code "01"; link 002, on the next line, has an empty court code and
    // triggers the funding-source errors of files 22 and 24.
    fx.exec(QStringLiteral("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGO_TCE) VALUES ('001', '001', '01')"));
    fx.exec(QStringLiteral("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGO_TCE) VALUES ('001', '002', '')"));
    const QString line = QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, CODLO, VINGRUPO, VINCODIGO) "
                                        "VALUES (?, ?, 'N', ?, '0201001', '001', ?)");
    // Allocation 1 has no BALCO; the tests expect rows on it to be left out of files 22 to 25.
    fx.exec(line, {1, 1, QVariant(), QStringLiteral("001")});
    fx.exec(line, {4, 1, QStringLiteral("321101"), QStringLiteral("001")});
    fx.exec(line, {5, 1, QStringLiteral("321102"), QStringLiteral("002")});
    // Allocation 6 belongs to entity 2, so file 22 leaves out its remainders when run for entity
    // 1.
    fx.exec(line, {6, 2, QStringLiteral("321101"), QStringLiteral("001")});
    fx.exec(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (1, 'PAPELARIA', '12.345.678/0001-90')"));
    fx.exec(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (2, 'SEM DOCUMENTO', NULL)"));
    fx.exec(QStringLiteral(
        "INSERT INTO TCEVK_AGENTEPOLITICO (CODIGO, CPF, NOME) VALUES (1, '123.456.789-01', 'ORDENADOR')"));
    // Only unit 0201001 has an authoriser, so a remainder moved to 0201002 yields the authoriser
    // error with the unit as identifier.
    fx.exec(QStringLiteral(
        "INSERT INTO TCEVK_ORDENADOR (CODIGO, CODIGO_AG, UNIDADE, DTINI) VALUES (1, 1, '0201001', '2009-01-01')"));
}

// The 30 fields file 22 is expected to write for a default Remainder; their widths add up to 686,
// with the sub-element code at offset 48 and the creditor document at offset 595, the offsets the
// checks test reads.
QStringList remainderRecord()
{
    return {F,
            "2011",
            "0000201001",
            "10",
            "301",
            "0010",
            "002001",
            "2",
            F,
            "3",
            "3",
            "90",
            "30",
            "001",
            "01",
            "0000055",
            "1", // an earlier year's EX
            "10062011",
            "0000000001000,00",
            pad(kHistoryCleaned, 510),
            "12345678000190",
            "01",
            "0000000000600,00", // liquidated 1000, paid 400
            "0000000000000,00",
            "12345678901",
            "000152010", // the year of the bidding number kept
            "30",
            "0000000",
            "00000000",
            F};
}

// Error rows are pipe-separated: file number, file name, identifier, problem, solution.
const QString kEmpenhosSol = QStringLiteral("INFORME NO MODULO CONTAS MENU DESPESA > \"EMPENHOS\"");
const QString kUnitErr = QStringLiteral("22|RESTOSINSCRITOS|") + kId +
    QStringLiteral("|EMPENHO/ENTIDADE - UNIDADE ORÇAMENTÁRIA INVÁLIDA|INFORME NO MODULO CONTAS MENU "
                   "DESPESA > \"EMPENHOS\", ALTERE E CORRIJA A UNIDADE ORÇAMENTÁRIA");
// Begins with "|" so the caller's prefix ends the identifier field: empty when the unit is null,
// the unit code when it has no authoriser.
const QString kAuthoriserErr = QStringLiteral(
    "|UNIDADE ORÇ. SEM ORDENADOR DE DESPESA|INFORME NESSE MÓDULO NO MENU \"CADASTROS AUXILIARES\"> \"CADASTRO DE "
    "ORDENADORES DE DESPESA");
const QString kHistorySol =
    QStringLiteral("INFORME NO MODULO CONTAS MENU DESPESA > \"EMPENHOS\", ALTERE E CORRIJA O HISTORICO DE DESPESA");

} // namespace

// Each test fills an otherwise empty database through m_fx and runs one generator for one month;
// demoFaults instead uses the demo product in m_demo.
class TstCourtFilesRemainders : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void restosInscritos();
    void restosInscritosOutsideJanuary();
    void restosInscritosChecks_data();
    void restosInscritosChecks();
    void estornoRestos();
    void pagamentosRestos();
    void retencaoRestos();
    void demoFaults_data();
    void demoFaults();

private:
    // Files 22 to 28 of January on the demo product: their error rows.
    void januaryErrors(CourtFileFixture &demo, QStringList *errors);

    // Shared by all tests, reset before each one and ended after each.
    std::unique_ptr<CourtFileFixture> m_fx;
    // Created by the first demoFaults row and kept for the rest, so the demo product is loaded
    // only once.
    std::unique_ptr<CourtFileFixture> m_demo;
    // Error rows of January's files 22 to 28 on the demo product without any fault, gathered once
    // and used as the baseline for every fault row.
    QStringList m_cleanErrors;
};

void TstCourtFilesRemainders::initTestCase()
{
    m_fx = std::make_unique<CourtFileFixture>();
}

void TstCourtFilesRemainders::cleanupTestCase()
{
    // The demo fixture is released before the main one.
    m_demo.reset();
    m_fx.reset();
}

void TstCourtFilesRemainders::init()
{
    // Each test starts from an empty database, so rows inserted by one test never reach the next.
    m_fx->reset();
}

void TstCourtFilesRemainders::cleanup()
{
    m_fx->end();
}

// ---------------------------------------------------------------------------
// File 22

void TstCourtFilesRemainders::restosInscritos()
{
    structure(*m_fx);
    // Sub-element table with only element 30 mapped to "001"; the default Remainder's element
    // resolves to it.
    m_fx->writeSubElements({{"30", "001"}});
    // Nothing registered yet: empty, status "3".
    auto out = m_fx->run(writeRestosInscritos, 22, 1);
    QVERIFY(out.bytes.isEmpty());
    QCOMPARE(out.status, QStringLiteral("3"));

    insert(*m_fx, Remainder{});
    // A reinforcement of it, open as well.
    Remainder reinforcement;
    // Comma expressions set several members on one line; the reinforcement points at commitment 55
    // through pkempa 1.
    reinforcement.pkemp = 2, reinforcement.nempg = 56, reinforcement.reforco = QStringLiteral("S");
    reinforcement.pkempa = 1, reinforcement.tpem = QStringLiteral("ES"), reinforcement.vadem = 200;
    reinforcement.dtliq = QVariant(), reinforcement.dtpag = QVariant(), reinforcement.vapag = QVariant();
    insert(*m_fx, reinforcement);
    // Not of this file: paid in full, of this year, of the budget, of the other entity.
    Remainder paid;
    // vapag 1000 equals vadem 1000, so nothing is left to pay.
    paid.pkemp = 3, paid.nempg = 57, paid.vapag = 1000.0;
    insert(*m_fx, paid);
    Remainder thisYear;
    thisYear.pkemp = 4, thisYear.nempg = 58, thisYear.datae = QDate(2012, 1, 1);
    insert(*m_fx, thisYear);
    Remainder budget;
    budget.pkemp = 5, budget.nempg = 59, budget.ficha = 1;
    insert(*m_fx, budget);
    Remainder other;
    other.pkemp = 6, other.nempg = 60, other.ficha = 6;
    insert(*m_fx, other);

    // Only the default remainder and its reinforcement remain; the four others are dropped, so
    // exactly two records are expected, in insertion order.
    out = m_fx->run(writeRestosInscritos, 22, 1);
    QStringList second = remainderRecord();
    // The reinforcement differs in number, type, value, amounts and the referred commitment;
    // worked values: 200 committed and none liquidated gives 0 in field 22 and 200 in field 23.
    second[15] = "0000056";
    second[16] = "2";
    second[18] = "0000000000200,00";
    second[22] = "0000000000000,00";
    second[23] = "0000000000200,00"; // not liquidated
    second[27] = "0000055"; // the reinforced commitment
    QCOMPARE(out.bytes, rec(remainderRecord()) + rec(second));
    // Six, four, ten and so on through the 30 widths give 686 characters, without the CR LF.
    QCOMPARE(out.lines().first().size(), 686);
    QCOMPARE(out.status, QStringLiteral("1"));
    QVERIFY(out.errors.isEmpty());
}

// The same remainder run for month 3 gives an empty file whose status is "1", not the "3" of an
// empty January.
void TstCourtFilesRemainders::restosInscritosOutsideJanuary()
{
    structure(*m_fx);
    insert(*m_fx, Remainder{});
    // File 22 is written only in January.
    const auto out = m_fx->run(writeRestosInscritos, 22, 3);
    QVERIFY(out.bytes.isEmpty());
    QCOMPARE(out.status, QStringLiteral("1"));
}

void TstCourtFilesRemainders::restosInscritosChecks_data()
{
    // Name of the change restosInscritosChecks makes to the default Remainder.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("document"); // field 21
    QTest::addColumn<QString>("sub"); // field 14
    // Exact error rows expected, in order; an empty list also expects status "1" instead of "0".
    QTest::addColumn<QStringList>("errors");

    const QString doc = QStringLiteral("12345678000190");
    // A null unit gives the unit error and also the authoriser error with an empty identifier.
    QTest::newRow("no unit") << "codlo null" << doc << "001"
                             << QStringList{kUnitErr, QStringLiteral("22|RESTOSINSCRITOS|") + kAuthoriserErr};
    // A "99" unit: one unit error, no creditor, authoriser or programme check.
    QTest::newRow("unit 99") << "codlo 99"
                             << "00000000000002"
                             << "001" << QStringList{kUnitErr};
    QTest::newRow("funding source")
        << "ficha 5" << doc << "001"
        << QStringList{
               QStringLiteral("22|RESTOSINSCRITOS|") + kId +
               QStringLiteral("|RELACIONAMENTO DOS VINCULOS DE APLICAÇÃO NÃO PREENCHIDOS|INFORME NESSE MÓDULO NO "
                              "MENU \"RELACIONAMENTO DAS TABELAS\"> \"RELACIONAMENTO DOS VINCULOS DE APLICAÇÃO\"")};
    QTest::newRow("no authoriser") << "codlo 0201002" << doc << "001"
                                   << QStringList{QStringLiteral("22|RESTOSINSCRITOS|0201002") + kAuthoriserErr};
    // The creditor check's identifier is the supplier code 2, and the document field is written as
    // that code padded to fourteen digits.
    QTest::newRow("creditor") << "codif 2"
                              << "00000000000002"
                              << "001"
                              << QStringList{QStringLiteral("22|RESTOSINSCRITOS|2|CPF/CNPJ CREDOR INVALIDO|INFORME NO "
                                                            "MODULO CONTAS MENU CADASTROS AUXILIARES, 3-FORNECEDORES")};
    // In a 2010 run of a 2009 commitment the supplier without document gives no error and the
    // field is all nines.
    QTest::newRow("creditor before 2011") << "codif 2, 2010"
                                          << "99999999999999"
                                          << "001" << QStringList{};
    // Element 11 with sub-element 999 and a supplier without document: all-zero document and no
    // error.
    QTest::newRow("personnel") << "codif 2, 3.1.90.11"
                               << "00000000000000"
                               << "999" << QStringList{};
    QTest::newRow("programme") << "cfpro null" << doc << "001"
                               << QStringList{QStringLiteral("22|RESTOSINSCRITOS|") + kId +
                                              QStringLiteral("|EMPENHO - FUNCAO, SUB, PROG,PROJATIV IVALIDO|") +
                                              kEmpenhosSol};
    QTest::newRow("action") << "cfpro 2999" << doc << "001"
                            << QStringList{QStringLiteral("22|RESTOSINSCRITOS|") + kId +
                                           QStringLiteral("|EMPENHO - PROJETO ATIVIDADE INVALIDO(2999)|") +
                                           kEmpenhosSol};
    QTest::newRow("element")
        << "element 47" << doc << "999"
        << QStringList{QStringLiteral("22|RESTOSINSCRITOS|") + kId +
                           QStringLiteral("|ELEMENTO DE DESPESA INVÁLIDO|INFORME NO MODULO CONTAS MENU "
                                          "DESPESA > \"EMPENHOS\", ALTERE E CORRIJA O ELEMENTO DE DESPESA"),
                       QStringLiteral("22|RESTOSINSCRITOS|55|SUBELEMENTO INFORMADO NO EMPENHO - "
                                      "[3.3.90.47 (001) ] NÃO É VÁLIDO|INFORME NO MODULO CONTAS MENU "
                                      "\"DESPESA\", 1-EMPENHOS")};
    QTest::newRow("short history") << "produ short" << doc << "001"
                                   << QStringList{QStringLiteral("22|RESTOSINSCRITOS|") + kId +
                                                  QStringLiteral("|HISTÓRIO MENOR QUE 50 CARACTERES|") + kHistorySol};
    QTest::newRow("no history") << "produ null" << doc << "001"
                                << QStringList{QStringLiteral("22|RESTOSINSCRITOS|") + kId +
                                               QStringLiteral("|HISTÓRICO É DE PREENCHIMENTO OBRIGATÓRIO|") +
                                               kHistorySol};
    // The code written is the one looked up: "999" when the table has it.
    QTest::newRow("sub-element, 999 found") << "desdobro 02, 999" << doc << "999" << QStringList{};
    // A sub-element missing from the table is still written as "999", but raises the sub-element
    // error naming the element and the part "002".
    QTest::newRow("sub-element not found")
        << "desdobro 02" << doc << "999"
        << QStringList{QStringLiteral("22|RESTOSINSCRITOS|55|SUBELEMENTO INFORMADO NO EMPENHO - [3.3.90.30 (002) ] NÃO "
                                      "É VÁLIDO|INFORME NO MODULO CONTAS MENU \"DESPESA\", 1-EMPENHOS")};
    // "3.3.90.30.1" has a one-digit part, still matched to the "001" of element 30.
    QTest::newRow("one-digit sub-element") << "desdobro 1" << doc << "001" << QStringList{};
}

void TstCourtFilesRemainders::restosInscritosChecks()
{
    QFETCH(QString, change);
    QFETCH(QString, document);
    QFETCH(QString, sub);
    QFETCH(QStringList, errors);
    structure(*m_fx);
    // Element 11 maps to "999" for the personnel row; rows ending in ", 999" also map element 30
    // to "999".
    QList<QPair<QString, QString>> subs{{"30", "001"}, {"11", "999"}};
    if (change.endsWith(QLatin1String(", 999")))
        subs.append(qMakePair(QStringLiteral("30"), QStringLiteral("999")));
    m_fx->writeSubElements(subs);
    Remainder r;
    // Applies the row's change; the two "codif 2" rows share this branch and get their year and
    // element from the checks below.
    if (change == QLatin1String("codlo null"))
        r.codloAnt = QVariant();
    else if (change == QLatin1String("codlo 99"))
        r.codloAnt = QStringLiteral("9901001"), r.codif = 2, r.cfproAnt = QVariant();
    else if (change == QLatin1String("codlo 0201002"))
        r.codloAnt = QStringLiteral("0201002");
    else if (change == QLatin1String("ficha 5"))
        r.ficha = 5;
    else if (change.startsWith(QLatin1String("codif 2")))
        r.codif = 2;
    if (change.endsWith(QLatin1String("2010"))) {
        // Run year 2010 with all dates in 2009, so the commitment is still of an earlier year.
        m_fx->ano = QStringLiteral("2010");
        r.datae = QDate(2009, 6, 10), r.dtliq = QDate(2009, 7, 1), r.dtpag = QDate(2009, 8, 1);
    }
    if (change.endsWith(QLatin1String("3.1.90.11")))
        r.catecAnt = QStringLiteral("3.1.90.11.00"), m_fx->elementCodes << QStringLiteral("11");
    if (change == QLatin1String("cfpro null"))
        r.cfproAnt = QVariant();
    else if (change == QLatin1String("cfpro 2999"))
        r.cfproAnt = QStringLiteral("10.301.0010.2999");
    else if (change == QLatin1String("element 47"))
        r.catecAnt = QStringLiteral("3.3.90.47.01");
    else if (change == QLatin1String("produ short"))
        r.produ = QStringLiteral("Serviço de limpeza");
    else if (change == QLatin1String("produ null"))
        r.produ = QVariant();
    else if (change.startsWith(QLatin1String("desdobro 02")))
        r.catecAnt = QStringLiteral("3.3.90.30.02");
    else if (change == QLatin1String("desdobro 1"))
        r.catecAnt = QStringLiteral("3.3.90.30.1");
    insert(*m_fx, r);

    const auto out = m_fx->run(writeRestosInscritos, 22, 1);
    // The year and element list are restored before any QCOMPARE, because a failed compare returns
    // from the test and would leave them changed for the next rows.
    m_fx->ano = QStringLiteral("2012");
    if (change.endsWith(QLatin1String("3.1.90.11")))
        m_fx->elementCodes.removeLast();
    // Every row inserts one remainder, so the file always has exactly one line.
    const QByteArray line = out.lines().first();
    QCOMPARE(line.size(), 686);
    // Offset 48 is field 13, the sub-element; offset 595 is field 20, the creditor document.
    QCOMPARE(line.mid(48, 3), sub.toLatin1());
    QCOMPARE(line.mid(595, 14), document.toLatin1());
    QCOMPARE(out.errors, errors);
    QCOMPARE(out.status, errors.isEmpty() ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---------------------------------------------------------------------------
// File 23

void TstCourtFilesRemainders::estornoRestos()
{
    // Commitment 55 is inserted first so cancellation 70 can point at it.
    structure(*m_fx);
    insert(*m_fx, Remainder{});
    Remainder cancellation;
    cancellation.pkemp = 10, cancellation.nempg = 70, cancellation.datae = QDate(2012, 3, 12);
    // A negative vadem with pkempa marks a cancellation of an earlier commitment; the file writes
    // 100.50 as the positive "0000000000100,50".
    cancellation.vadem = -100.5, cancellation.pkempa = 1,
    cancellation.produ = QStringLiteral("Cancelamento\r\nde resto");
    insert(*m_fx, cancellation);
    // Without history, and of a commitment that is not there.
    Remainder bare = cancellation;
    // pkempa 999 has no commitment: the expected record has a blank year "    " and number
    // "0000000"; a null history becomes "NAO INFORMADO".
    bare.pkemp = 11, bare.nempg = 71, bare.vadem = -20, bare.pkempa = 999, bare.produ = QVariant();
    insert(*m_fx, bare);
    // Not of this file: another month, a budget line, a commitment.
    Remainder april = cancellation;
    april.pkemp = 12, april.nempg = 72, april.datae = QDate(2012, 4, 2);
    insert(*m_fx, april);
    Remainder budget = cancellation;
    budget.pkemp = 13, budget.nempg = 73, budget.ficha = 1;
    insert(*m_fx, budget);

    const auto out = m_fx->run(writeEstornoRestos, 23, 3);
    // CR LF inside the history is removed, not turned into a space, giving "CANCELAMENTODE RESTO"
    // padded to 120.
    QCOMPARE(out.bytes,
             rec({F, "2011", "0000201001", "0000055", "0000070", "12032012", "0000000000100,50",
                  pad("CANCELAMENTODE RESTO", 120), "0", F}) +
                 rec({F, "    ", "0000201001", "0000000", "0000071", "12032012", "0000000000020,00",
                      pad("NAO INFORMADO", 120), "0", F}));
    // 6 + 4 + 10 + 7 + 7 + 8 + 16 + 120 + 1 + 6 = 185.
    QCOMPARE(out.lines().first().size(), 185);
    QCOMPARE(out.status, QStringLiteral("1"));
    // No cancellation in May, so file 23 reports status "3".
    QCOMPARE(m_fx->run(writeEstornoRestos, 23, 5).status, QStringLiteral("3"));
}

// ---------------------------------------------------------------------------
// File 24

void TstCourtFilesRemainders::pagamentosRestos()
{
    structure(*m_fx);
    const QString account = QStringLiteral(
        "INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, BALCO, EMPRESA, CLASSVK) VALUES (?, '001', '1', 'CONTA', ?, 1, ?)");
    m_fx->exec(account, {QStringLiteral("12345"), QStringLiteral("311401"), QVariant()});
    m_fx->exec(account, {QStringLiteral("67890"), QStringLiteral("311402"), QStringLiteral("5")});
    m_fx->exec(account, {QStringLiteral("1"), QStringLiteral("311101"), QStringLiteral("1")});
    insert(*m_fx, Remainder{});
    Remainder noSource;
    // Link 002 has no court code: its payment is written with "00" and an error row.
    noSource.pkemp = 2, noSource.nempg = 56, noSource.vincodigo = QStringLiteral("002");
    insert(*m_fx, noSource);
    Remainder noUnit;
    // No unit: the unit field becomes ten zeros and an error row is added.
    noUnit.pkemp = 3, noUnit.nempg = 57, noUnit.codloAnt = QVariant();
    insert(*m_fx, noUnit);
    Remainder budget;
    budget.pkemp = 4, budget.nempg = 58, budget.ficha = 1;
    insert(*m_fx, budget);

    const QString pay =
        QStringLiteral("INSERT INTO RATEIO_PAGAMENTO (PK_ID, ID, PKEMP, NEMPG, NUMSUB, DTLAN, VALOR, CONTA, "
                       "CHEQN, EMPRESA) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, 1)");
    // Payment 7 of 55 from two bank accounts and the cash, with its discount
    // marker; payment 8 of 55 later in the month.
    m_fx->exec(pay, {1, 7, 1, 55, QDate(2012, 3, 10), 300.0, QStringLiteral("12345"), QStringLiteral("000123")});
    m_fx->exec(pay, {2, 7, 1, 55, QDate(2012, 3, 10), 200.0, QStringLiteral("67890"), QVariant()});
    m_fx->exec(pay, {3, 7, 1, 55, QDate(2012, 3, 10), 50.0, QStringLiteral("1"), QVariant()});
    // A zero-value row carrying the "DESCONTO" marker writes no record.
    m_fx->exec(pay, {4, 7, 1, 55, QDate(2012, 3, 10), 0.0, QStringLiteral("1"), QStringLiteral("DESCONTO")});
    m_fx->exec(pay, {5, 8, 1, 55, QDate(2012, 3, 20), 100.0, QStringLiteral("12345"), QStringLiteral("000124")});
    // Dated in April, so the March run leaves it out, as it does payment 12 on the budget
    // commitment.
    m_fx->exec(pay, {6, 9, 1, 55, QDate(2012, 4, 20), 100.0, QStringLiteral("12345"), QStringLiteral("000125")});
    m_fx->exec(pay, {7, 10, 2, 56, QDate(2012, 3, 12), 75.0, QStringLiteral("12345"), QStringLiteral("000126")});
    m_fx->exec(pay, {8, 11, 3, 57, QDate(2012, 3, 13), 25.0, QStringLiteral("12345"), QStringLiteral("000127")});
    m_fx->exec(pay, {9, 12, 4, 58, QDate(2012, 3, 13), 25.0, QStringLiteral("12345"), QStringLiteral("000128")});

    const auto out = m_fx->run(writePagamentosRestos, 24, 3);
    // The 32 zero characters the records carry between the cheque and the funding code.
    const QString zeros = QStringLiteral("00000000000") + "000" + "000000" + "000000000000";
    // Payment 7 is split by account: the cash part first with sequence 0, then 300 with cheque
    // "000123" and sequence 1, then 200 with a null cheque written "000000" and sequence 2;
    // payment 8 starts again at 0.
    QCOMPARE(out.bytes,
             rec({F, "2011", "0000201001", "0000055", "0000007", "10032012", "0000000000050,00", "000000000000",
                  "000000", zeros, "01", "1", "0000000", F}) +
                 rec({F, "2011", "0000201001", "0000055", "0000007", "10032012", "0000000000300,00", "000000012345",
                      "000123", zeros, "01", "2", "0000001", F}) +
                 rec({F, "2011", "0000201001", "0000055", "0000007", "10032012", "0000000000200,00", "000000067890",
                      "000000", zeros, "01", "5", "0000002", F}) +
                 rec({F, "2011", "0000201001", "0000055", "0000008", "20032012", "0000000000100,00", "000000012345",
                      "000124", zeros, "01", "2", "0000000", F}) +
                 rec({F, "2011", "0000201001", "0000056", "0000010", "12032012", "0000000000075,00", "000000012345",
                      "000126", zeros, "00", "2", "0000000", F}) +
                 rec({F, "2011", "0000000000", "0000057", "0000011", "13032012", "0000000000025,00", "000000012345",
                      "000127", zeros, "01", "2", "0000000", F}));
    // 6 + 4 + 10 + 7 + 7 + 8 + 16 + 12 + 6 + 32 + 2 + 1 + 7 + 6 = 124.
    QCOMPARE(out.lines().first().size(), 124);
    // The two error rows make the status "0" although every record is written.
    QCOMPARE(out.status, QStringLiteral("0"));
    QCOMPARE(
        out.errors,
        (QStringList{QStringLiteral("24|PAGAMENTOSRESTOS|EMPENHO: 56|RELACIONAMENTO DOS VINCULOS DE APLICAÇÃO NÃO "
                                    "PREENCHIDOS|INFORME NESSE MÓDULO NO MENU \"RELACIONAMENTO DAS TABELAS\"> "
                                    "\"RELACIONAMENTO DOS VINCULOS DE APLICAÇÃO\""),
                     QStringLiteral("24|PAGAMENTOSRESTOS|EMPENHO: 57|UNINADE NÃO INFORMADA NO CADASTRO DO "
                                    "EMPENHO|INFORME NO MÓDULO CONTAS \"DESPESA\"> \"EMPENHO\"> CAMPO \"LOCAL\"")}));
}

// ---------------------------------------------------------------------------
// File 25

void TstCourtFilesRemainders::retencaoRestos()
{
    structure(*m_fx);
    insert(*m_fx, Remainder{});
    Remainder second;
    second.pkemp = 2, second.nempg = 56;
    insert(*m_fx, second);
    Remainder budget;
    budget.pkemp = 3, budget.nempg = 57, budget.ficha = 1;
    insert(*m_fx, budget);
    // Three extra-budget revenue allocations; which one a retention uses decides its kind code in
    // the record.
    const QString ficha = QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE) VALUES (?, 1, 'S', ?)");
    m_fx->exec(ficha, {100, QStringLiteral("1113.05.01.00")});
    m_fx->exec(ficha, {101, QStringLiteral("1112.04.31.00")});
    m_fx->exec(ficha, {102, QStringLiteral("1721.01.02.00")});
    const QString retention =
        QStringLiteral("INSERT INTO RECEIT (ID, NLANC, FICHA, DTLAN, VAREC, PKEMP) VALUES (?, ?, ?, ?, ?, ?)");
    // On 55: INSS in two parts, ISS and another kind; INSS and ISS are
    // never added together.
    m_fx->exec(retention, {1, 1, 100, QDate(2012, 3, 10), 15.0, 1});
    m_fx->exec(retention, {2, 2, 100, QDate(2012, 3, 11), 5.0, 1});
    m_fx->exec(retention, {3, 3, 101, QDate(2012, 3, 10), 27.5, 1});
    m_fx->exec(retention, {4, 4, 102, QDate(2012, 3, 10), 1.25, 1});
    // April retention, left out of the March run.
    m_fx->exec(retention, {5, 5, 101, QDate(2012, 4, 1), 9.0, 1});
    // On 56, without a discount marker; on a budget commitment.
    m_fx->exec(retention, {6, 6, 101, QDate(2012, 3, 15), 3.0, 2});
    // Retention on the budget commitment 57, which writes no record.
    m_fx->exec(retention, {7, 7, 101, QDate(2012, 3, 15), 4.0, 3});
    const QString pay =
        QStringLiteral("INSERT INTO RATEIO_PAGAMENTO (PK_ID, ID, PKEMP, NEMPG, NUMSUB, DTLAN, VALOR, CONTA, "
                       "CHEQN, EMPRESA) VALUES (?, ?, ?, ?, 0, ?, ?, '1', ?, 1)");
    // February marker: payment 6 is not used for a March retention.
    m_fx->exec(pay, {1, 6, 1, 55, QDate(2012, 2, 10), 0.0, QStringLiteral("DESCONTO")}); // other month
    // The March "DESCONTO" row of payment 7 gives the payment number "0000007" of 55's retentions.
    m_fx->exec(pay, {2, 7, 1, 55, QDate(2012, 3, 10), 0.0, QStringLiteral("DESCONTO")});
    // Payment 8 of 56 has a cheque, not the marker, so 56's retention is written with payment
    // number "0000000".
    m_fx->exec(pay, {3, 8, 2, 56, QDate(2012, 3, 15), 10.0, QStringLiteral("000001")});

    const auto out = m_fx->run(writeRetencaoRestos, 25, 3);
    QCOMPARE(out.bytes,
             rec({F, "2011", "0000201001", "0000055", "0000007", "0000000000020,00", "01", "0000000", F}) +
                 rec({F, "2011", "0000201001", "0000055", "0000007", "0000000000027,50", "02", "0000000", F}) +
                 rec({F, "2011", "0000201001", "0000055", "0000007", "0000000000001,25", "05", "0000000", F}) +
                 rec({F, "2011", "0000201001", "0000056", "0000000", "0000000000003,00", "02", "0000000", F}));
    // 6 + 4 + 10 + 7 + 7 + 16 + 2 + 7 + 6 = 65.
    QCOMPARE(out.lines().first().size(), 65);
    QCOMPARE(out.status, QStringLiteral("1"));
}

// ---------------------------------------------------------------------------
// The generator's faults: each gives its error row in January's run of files
// 22 to 28 on the demo product, which has none of them without the fault.

void TstCourtFilesRemainders::januaryErrors(CourtFileFixture &demo, QStringList *errors)
{
    // Runs every file from 22 to 28 for January and gathers their error rows in file order.
    for (int number = 22; number <= 28; ++number) {
        // courtFile(number) gives the registered generator of that file.
        const auto out = demo.run(courtFile(number)->write, number, 1);
        *errors += out.errors;
        // The files with checks have rows to check.
        if (number == 22 || number == 24)
            QVERIFY2(!out.lines().isEmpty(), qPrintable(QString::number(number)));
    }
}

void TstCourtFilesRemainders::demoFaults_data()
{
    // Fault dbgen applies to the demo database.
    QTest::addColumn<dbgen::Fault>("fault");
    QTest::addColumn<int>("number");
    // Text a matching row must contain; only error rows of file number count.
    QTest::addColumn<QString>("error"); // "|ERRO|" of the row, or its beginning
    const auto row = [](const char *name, dbgen::Fault fault, int number, const char *error) {
        QTest::newRow(name) << fault << number << QString::fromUtf8(error);
    };
    using dbgen::Fault;
    row("22: no unit", Fault::RemainderWithoutUnit, 22, "|EMPENHO/ENTIDADE - UNIDADE ORÇAMENTÁRIA INVÁLIDA|");
    row("24: no unit", Fault::RemainderWithoutUnit, 24, "|UNINADE NÃO INFORMADA NO CADASTRO DO EMPENHO|");
    row("22: unit 99", Fault::RemainderUnitBeginning99, 22, "|EMPENHO/ENTIDADE - UNIDADE ORÇAMENTÁRIA INVÁLIDA|");
    row("22: funding source", Fault::EmptyCourtFundingCode, 22,
        "|RELACIONAMENTO DOS VINCULOS DE APLICAÇÃO NÃO PREENCHIDOS|");
    row("24: funding source", Fault::EmptyCourtFundingCode, 24,
        "|RELACIONAMENTO DOS VINCULOS DE APLICAÇÃO NÃO PREENCHIDOS|");
    row("22: creditor", Fault::SupplierWithoutDocument, 22, "|CPF/CNPJ CREDOR INVALIDO|");
    row("22: authoriser", Fault::FormerUnitMissing, 22, "|UNIDADE ORÇ. SEM ORDENADOR DE DESPESA|");
    row("22: programme", Fault::RemainderWithoutProgramme, 22, "|EMPENHO - FUNCAO, SUB, PROG,PROJATIV IVALIDO|");
    // The unknown action's code is part of the expected text, so the fault must set that code.
    row("22: unknown action", Fault::RemainderUnknownAction, 22, "|EMPENHO - PROJETO ATIVIDADE INVALIDO(9999)|");
    row("22: element", Fault::RemainderUnknownElement, 22, "|ELEMENTO DE DESPESA INVÁLIDO|");
    // The fragment stops before the sub-element part, so any code after the element matches.
    row("22: sub-element", Fault::RemainderUnknownElement, 22, "|SUBELEMENTO INFORMADO NO EMPENHO - [3.3.90.98 (");
    row("22: no history", Fault::RemainderWithoutHistory, 22, "|HISTÓRICO É DE PREENCHIMENTO OBRIGATÓRIO|");
    row("22: short history", Fault::RemainderShortHistory, 22, "|HISTÓRIO MENOR QUE 50 CARACTERES|");
}

void TstCourtFilesRemainders::demoFaults()
{
    QFETCH(dbgen::Fault, fault);
    QFETCH(int, number);
    QFETCH(QString, error);
    // The empty fixture is not used here; cleanup still ends it after the row.
    m_fx->end();
    const bool first = !m_demo;
    // Only the first row builds the demo fixture; later rows reuse it.
    if (first)
        m_demo = std::make_unique<CourtFileFixture>(CourtFileFixture::Data::Demo);
    CourtFileFixture &demo = *m_demo;
    demo.reset();
    // Filters the runs to entities 1, 2 and 3.
    demo.entities = EntityFilter({1, 2, 3}, true);
    // The product's court tables: its elements, and its sub-elements ("999"
    // for every element).
    QTemporaryDir tables;
    QVERIFY(tables.isValid());
    dbgen::writeCourtCodeTables(tables.path());
    const QString folder = tables.filePath(QStringLiteral("TABDEF"));
    CourtCodeTable elements, subElements;
    // Both tables must load, or the element and sub-element codes below would be empty.
    QCOMPARE(elements.load(folder, QString::fromUtf16(kElementoDespFile)), CourtCodeTable::Loaded);
    QCOMPARE(subElements.load(folder, QString::fromUtf16(kSubElemDespFile)), CourtCodeTable::Loaded);
    demo.elementCodes.clear();
    // Column 0 gives the element codes; the sub-element table gives element in column 0 and code
    // in column 1, all trimmed.
    for (int r = 0; r < elements.table().rowCount(); ++r)
        demo.elementCodes << elements.table().value(r, 0).toString().trimmed();
    QList<QPair<QString, QString>> subs;
    for (int r = 0; r < subElements.table().rowCount(); ++r)
        subs.append({subElements.table().value(r, 0).toString().trimmed(),
                     subElements.table().value(r, 1).toString().trimmed()});
    demo.writeSubElements(subs);
    // The baseline is taken once, on the first row; if its run failed, this row stops so the other
    // rows are not compared with incomplete errors.
    if (first) {
        januaryErrors(demo, &m_cleanErrors);
        demo.end();
        if (QTest::currentTestFailed())
            return;
    }

    // With number 22 the prefix is "22|", so error rows of other files are not counted.
    const QString prefix = QString::number(number) + QLatin1Char('|');
    const auto rows = [&](const QStringList &errors) {
        QStringList found;
        for (const QString &e : errors)
            if (e.startsWith(prefix) && e.contains(error))
                found << e;
        return found;
    };
    // The error must be absent without the fault; on failure the message lists the rows that
    // already match.
    QVERIFY2(rows(m_cleanErrors).isEmpty(), qPrintable(rows(m_cleanErrors).join(QLatin1Char('\n'))));

    demo.begin();
    // The fault is applied between begin() and end(), after the baseline and the table setup of
    // this row.
    dbgen::applyFault(demo.db(), fault);
    QStringList errors;
    januaryErrors(demo, &errors);
    demo.end();
    // On failure the message shows every error row of the faulty run.
    QVERIFY2(!rows(errors).isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstCourtFilesRemainders)
#include "tst_courtfiles_remainders.moc"
