// Court data files 14 to 18 (commitments, reversals, liquidations, payments,
// retentions): each file over a small set of rows in an otherwise empty
// database, compared byte for byte, with its checks; and every record of
// files 1 to 7 and 14 to 18 written on the demo product has its length.

#include "budgetfiles.h"
#include "commitmentfiles.h"
#include "courtfileregistry.h"
#include "cp1252.h"
#include "dbgen.h"
#include "encoders.h"
#include "supplierfiles.h"

#include "courtfilefixture.h"

#include <QtTest>

#include <algorithm>

using namespace divuv;
using test::CourtFileFixture;

namespace {

// Left-justifies `text` to exactly `width` characters: shorter text is filled with spaces, and
// longer text is cut, because the third argument is true. For example, pad("ABC", 5) gives "ABC
// ", and a 600-character history padded to 510 loses its last 90 characters.
QString pad(const QString &text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}

// Builds one expected record. The fields are joined with no separator, encoded to CP1252 and ended
// with CRLF, so each field's width comes only from the length of the string passed in.
QByteArray rec(const QStringList &fields)
{
    return toCp1252(fields.join(QString())) + "\r\n";
}

// Six zeros that open and close every expected record of files 14 to 18 and 34 in this test.
const QString F = QStringLiteral("000000");
// Mixed-case, accented history. kHistoryCleaned is the form the writers are expected to produce
// from it: upper case, with the accents dropped.
const QString kHistory = QStringLiteral("Aquisição de material de consumo para a Secretaria de Saúde do município");
const QString kHistoryCleaned =
    QStringLiteral("AQUISICAO DE MATERIAL DE CONSUMO PARA A SECRETARIA DE SAUDE DO MUNICIPIO");
// Solution text that ends the error rows about commitments in files 14, 15 and 16.
const QString kEmpenhosSol = QStringLiteral("INFORME NO MODULO CONTAS MENU \"DESPESA\", 1-EMPENHOS");

struct Commitment {
    int pkemp = 1;
    int nempg = 123;
    int ficha = 1;
    QVariant codif = 1; // null: no supplier
    QDate datae{2012, 3, 15};
    double vadem = 1500.5;
    QString tpem = QStringLiteral("OR");
    QString licit = QStringLiteral("CONCORRENCIA PUBLICA");
    QVariant proclic = QStringLiteral("123/13");
    QString grupo = QStringLiteral("3");
    QString elemento = QStringLiteral("30");
    QVariant desdobro = QStringLiteral("01");
    QString vincodigo = QStringLiteral("001");
    QVariant produ = kHistory;
    QVariant reforco = QStringLiteral("N");
    // Null by default. The tests set it to the PKEMP of the commitment that a negative row
    // reverses or that a reinforcement refers to.
    QVariant pkempa;
    // Number of parcels. liquidacao sets it to 2 so the commitment is liquidated through its
    // DESSUB rows instead of through DTLIQ.
    int subem = 0;
    // Liquidation date of a commitment liquidated whole. It is null by default, so file 16 writes
    // nothing for a default commitment.
    QVariant dtliq;
};

// Binds the 18 members in the order of the 18 placeholders. CATEGORIA, MODALIDADE and VINGRUPO are
// fixed in the SQL text, so adding a column means changing the column list, the placeholders and
// the value list together.
void insert(CourtFileFixture &fx, const Commitment &c)
{
    fx.exec(
        QStringLiteral(
            "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, TPEM, LICIT, PROCLIC, "
            "CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, VINGRUPO, VINCODIGO, PRODU, REFORCO, "
            "PKEMPA, SUBEM, DTLIQ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '3', ?, '90', ?, ?, '001', ?, ?, ?, ?, ?, ?)"),
        {c.pkemp, c.nempg, c.ficha, c.codif, c.datae, c.vadem, c.tpem, c.licit, c.proclic, c.grupo, c.elemento,
         c.desdobro, c.vincodigo, c.produ, c.reforco, c.pkempa, c.subem, c.dtliq});
}

// Entities, a unit with its expense authoriser, a second unit without one,
// an action, funding links (one without court code), budget lines of both
// entities and a remainder line, suppliers with and without document.
void structure(CourtFileFixture &fx)
{
    // Entity 1's CODAUDESP 201001 is the "0000201001" in every expected record. Entity 2 exists
    // only so that rows on its lines fall outside entity 1's runs.
    fx.exec(
        QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO) VALUES (1, 'PREFEITURA', 201001, 1)"));
    fx.exec(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO) VALUES (2, 'CAMARA', 201002, 2)"));
    fx.exec(QStringLiteral("INSERT INTO TABUNIDADE (CODLO, NOME) VALUES ('0201001', 'SAUDE')"));
    fx.exec(QStringLiteral("INSERT INTO TABUNIDADE (CODLO, NOME) VALUES ('0201002', 'OBRAS')"));
    fx.exec(QStringLiteral("INSERT INTO TABPROJATIV (PROJATIV, NOME, TIPO) VALUES ('2001', 'MANUTENCAO', 2)"));
    // Funding link 001 has court code '01', which is written as "01". Link 002 has an empty court
    // code, which leads to "99" or spaces and an error row in the tests below.
    fx.exec(QStringLiteral("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGO_TCE) VALUES ('001', '001', '01')"));
    fx.exec(QStringLiteral("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGO_TCE) VALUES ('001', '002', '')"));
    // Every budget line gets function 10, subfunction 301, program 0010 and action 2001. These
    // appear as "10", "301", "0010" and "002001" in commitmentRecord.
    const QString line = QStringLiteral(
        "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV) "
        "VALUES (?, ?, 'N', ?, ?, '10', '301', '0010', '2001')");
    fx.exec(line, {1, 1, QVariant(), QStringLiteral("0201001")});
    fx.exec(line, {2, 2, QVariant(), QStringLiteral("0201001")});
    fx.exec(line, {3, 1, QVariant(), QStringLiteral("0201002")});
    fx.exec(line, {4, 1, QStringLiteral("321101"), QStringLiteral("0201001")});
    // Supplier 1's document loses its punctuation when written: "12345678000190". Supplier 2 has a
    // NULL document, and supplier 3 has only punctuation and spaces.
    fx.exec(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (1, 'PAPELARIA', '12.345.678/0001-90')"));
    fx.exec(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (2, 'SEM DOCUMENTO', NULL)"));
    fx.exec(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (3, 'PONTOS', ' / - ')"));
    // Politician 1 is the authoriser of unit 0201001 from 2009. Its CPF, without punctuation, is
    // the "12345678901" of commitmentRecord.
    fx.exec(QStringLiteral(
        "INSERT INTO TCEVK_AGENTEPOLITICO (CODIGO, CPF, NOME) VALUES (1, '123.456.789-01', 'ORDENADOR')"));
    fx.exec(QStringLiteral(
        "INSERT INTO TCEVK_ORDENADOR (CODIGO, CODIGO_AG, UNIDADE, DTINI) VALUES (1, 1, '0201001', '2009-01-01')"));
}

// Expected file 14 record of the default Commitment: 27 fields, 646 bytes. Offsets by index: 13
// sub-element at 48 (3), 14 modality at 51 (2), 15 commitment number at 53 (7), 16 type at 60 (1),
// 17 date at 61 (8), 18 amount at 69 (16), 19 history at 85 (510), 20 creditor document at 595
// (14), 21 bidding number at 609 (9), 22 court funding source at 618 (2), 23 authoriser CPF at 620
// (11), 25 reinforced commitment at 633 (7). The tests below read these offsets with mid().
QStringList commitmentRecord(const QString &subelemento = QStringLiteral("001"))
{
    return {F,
            "2012",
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
            subelemento,
            "01",
            "0000123",
            "1",
            "15032012",
            "0000000001500,50",
            pad(kHistoryCleaned, 510),
            "12345678000190",
            "001232013",
            "01",
            "12345678901",
            "30",
            "0000000",
            F};
}

} // namespace

// Each slot fills one shared fixture with just the rows it needs and compares a writer's bytes,
// status and error rows.
class TstCourtFilesCommitments : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void numeroLicitacao_data();
    void numeroLicitacao();
    void tipoEmpenho_data();
    void tipoEmpenho();

    void empenhos();
    void empenhosChecks();
    void empenhosWithoutRows();
    void commitmentWithoutSupplier();
    void amountTooLargeForItsField_data();
    void amountTooLargeForItsField();
    void creditorDocument_data();
    void creditorDocument();
    void subElement_data();
    void subElement();
    void empenhoEstorno();
    void liquidacao();
    void pagamentos();
    void retencao();
    void everyRecordOnTheDemoProduct();

private:
    // Created once per run in initTestCase and emptied by reset before each test, so rows from one
    // test do not reach the next.
    std::unique_ptr<CourtFileFixture> m_fx;
};

void TstCourtFilesCommitments::initTestCase()
{
    m_fx = std::make_unique<CourtFileFixture>();
}

void TstCourtFilesCommitments::cleanupTestCase()
{
    m_fx.reset();
}

void TstCourtFilesCommitments::init()
{
    // QtTest calls this before each test function, so every test starts on an empty database.
    m_fx->reset();
}

void TstCourtFilesCommitments::cleanup()
{
    // Called after each test. everyRecordOnTheDemoProduct also calls end itself before it opens
    // its own fixture.
    m_fx->end();
}

// ---------------------------------------------------------------------------
// Rules

void TstCourtFilesCommitments::numeroLicitacao_data()
{
    // proclic is the raw process number, licit the bidding text, modalidade the expected code and
    // numero the expected nine-character number.
    QTest::addColumn<QString>("proclic");
    QTest::addColumn<QString>("licit");
    QTest::addColumn<QString>("modalidade");
    QTest::addColumn<QString>("numero");
    // Number and year are joined: 123 is padded to five digits and year 13 is written as 2013,
    // giving 00123 + 2013.
    QTest::newRow("123/13") << "123/13"
                            << "CONCORRENCIA"
                            << "1"
                            << "001232013";
    // A six-digit number keeps only its last five digits: 123456 becomes 23456, and 99 becomes
    // 1999.
    QTest::newRow("123456/99") << "123456/99"
                               << "TOMADA DE PRECOS"
                               << "2"
                               << "234561999";
    // A year written with four digits keeps it.
    QTest::newRow("15/2013") << "15/2013"
                             << "CONVITE"
                             << "3"
                             << "000152013";
    // "PREGAO" alone maps to modality 0, the same as "PREGAO ELETRONICO" below.
    QTest::newRow("15/1999") << "15/1999"
                             << "PREGAO"
                             << "0"
                             << "000151999";
    // The space before "05" does not stop the year being read as 2005.
    QTest::newRow("year ' 05'") << "7/ 05"
                                << "CONCURSO"
                                << "4"
                                << "000072005";
    // When the year is not digits, the number alone is written, padded to nine: 15 becomes
    // 000000015.
    QTest::newRow("year of letters") << "15/AB"
                                     << "LEILAO"
                                     << "5"
                                     << "000000015";
    // Without a slash, the whole text is the number, padded to nine digits.
    QTest::newRow("no slash") << "4567"
                              << "PREGAO ELETRONICO"
                              << "0"
                              << "000004567";
    // An empty process number is written as nine zeros, not as blanks.
    QTest::newRow("empty") << ""
                           << "PREGAO"
                           << "0"
                           << "000000000";
    // Modality 6 blanks the number even though the process number could be parsed.
    QTest::newRow("dispensa") << "15/2013"
                              << "DISPENSA DE LICITACAO"
                              << "6"
                              << "";
    // Modality 8 keeps the number.
    QTest::newRow("inexigibilidade") << "123/13"
                                     << "INEXIGIBILIDADE"
                                     << "8"
                                     << "001232013";
    // Text that is not recognised gives modality 9 and a blank number.
    QTest::newRow("unknown") << "123/13"
                             << "OUTROS"
                             << "9"
                             << "";
    // Matching is case-sensitive: the lower-case "pregao" is not recognised, so it falls to 9 and
    // a blank number.
    QTest::newRow("case counts") << "123/13"
                                 << "pregao"
                                 << "9"
                                 << "";
}

// Checks both steps. The modality comes from the text, and the parsed number is then passed with
// that modality, which decides whether it is written or blanked. The divuv:: qualifier is needed
// because this slot's name hides the free function of the same name.
void TstCourtFilesCommitments::numeroLicitacao()
{
    QFETCH(QString, proclic);
    QFETCH(QString, licit);
    QFETCH(QString, modalidade);
    QFETCH(QString, numero);
    QCOMPARE(modalidadeLicitacao(licit), modalidade);
    QCOMPARE(numeroLicitacaoGravado(divuv::numeroLicitacao(proclic), modalidade), numero);
}

void TstCourtFilesCommitments::tipoEmpenho_data()
{
    // OR and AD give 1, ES and RD give 2, GL gives 3, and any other text, including empty, gives
    // an empty code. empenhosChecks expects that empty code as a space at offset 60.
    QTest::addColumn<QString>("tpem");
    QTest::addColumn<QString>("code");
    QTest::newRow("OR") << "OR"
                        << "1";
    QTest::newRow("AD") << "AD"
                        << "1";
    QTest::newRow("ES") << "ES"
                        << "2";
    QTest::newRow("RD") << "RD"
                        << "2";
    QTest::newRow("GL") << "GL"
                        << "3";
    QTest::newRow("EX") << "EX"
                        << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TstCourtFilesCommitments::tipoEmpenho()
{
    QFETCH(QString, tpem);
    QFETCH(QString, code);
    // Qualified for the same reason as numeroLicitacao: the slot's name hides the function.
    QCOMPARE(divuv::tipoEmpenho(tpem), code);
}

// ---------------------------------------------------------------------------
// File 14

void TstCourtFilesCommitments::empenhos()
{
    structure(*m_fx);
    // A sub-element table with element 30 and code 001, so the default DESDOBRO "01" is written as
    // "001".
    m_fx->writeSubElements({{"30", "001"}});
    insert(*m_fx, Commitment{});
    // Not of this run: another entity, another month, an annulment, a
    // reinforcement of the commitment on another unit's line comes after it.
    Commitment other;
    other.pkemp = 2, other.nempg = 124, other.ficha = 2;
    insert(*m_fx, other);
    Commitment february;
    // February falls outside the run's month 3.
    february.pkemp = 3, february.nempg = 90, february.datae = QDate(2012, 2, 29);
    insert(*m_fx, february);
    Commitment annulment;
    // A negative row naming commitment 1 is an annulment. File 14 leaves it out, and
    // empenhoEstorno shows such rows in file 15.
    annulment.pkemp = 4, annulment.nempg = 123, annulment.vadem = -100, annulment.pkempa = 1;
    insert(*m_fx, annulment);
    Commitment reinforcement;
    // A reinforcement is expected in file 14 with its own number 130 and type 2 for ES, and with
    // 0000123 in the reinforced-commitment field.
    reinforcement.pkemp = 5, reinforcement.nempg = 130, reinforcement.reforco = QStringLiteral("S");
    reinforcement.pkempa = 1, reinforcement.tpem = QStringLiteral("ES");
    insert(*m_fx, reinforcement);

    // Runs the file 14 writer for month 3. The same call shape (writer, file number, month) is
    // used for every file below.
    const auto out = m_fx->run(writeEmpenhos, 14, 3);
    QStringList second = commitmentRecord();
    second[15] = "0000130";
    second[16] = "2";
    second[25] = "0000123"; // the reinforced commitment
    // Exactly two records, in this order, each ended by CRLF. This confirms that the other three
    // rows were all left out.
    QCOMPARE(out.bytes, rec(commitmentRecord()) + rec(second));
    QCOMPARE(out.lines().first().size(), 646);
    // Status "1" goes with no error rows. The tests below expect "0" when there are error rows and
    // "3" when nothing is written.
    QCOMPARE(out.status, QStringLiteral("1"));
    QVERIFY(out.errors.isEmpty());

    // Number formats of the client apply to the commitment number.
    m_fx->exec(QStringLiteral("UPDATE DESPES SET NEMPG = 1234567 WHERE PKEMP = 1"));
    m_fx->tipoNEMPG = QStringLiteral("D");
    QCOMPARE(m_fx->run(writeEmpenhos, 14, 3).lines().at(1).mid(53, 7), QByteArray("0123567"));
}

void TstCourtFilesCommitments::empenhosChecks()
{
    structure(*m_fx);
    Commitment c;
    c.nempg = 124, c.ficha = 3; // a unit without expense authoriser
    c.elemento = QStringLiteral("47"); // no court element
    c.vincodigo = QStringLiteral("002"); // no court funding source
    // Under 50 characters, so an error row about the short history is expected. The CRLF inside it
    // is removed before cleaning, as the check below shows.
    c.produ = QStringLiteral("Serviço\r\nde limpeza");
    c.tpem = QStringLiteral("EX");
    // "DISPENSA" alone is enough to give modality 06, just like "DISPENSA DE LICITACAO" in
    // numeroLicitacao_data.
    c.licit = QStringLiteral("DISPENSA");
    // No DESDOBRO and no sub-element table are written, so 999 is expected at offset 48 with no
    // sub-element error.
    c.desdobro = QVariant();
    insert(*m_fx, c);
    const auto out = m_fx->run(writeEmpenhos, 14, 3);
    const QByteArray line = out.lines().first();
    QCOMPARE(line.size(), 646);
    QCOMPARE(line.mid(48, 3), QByteArray("999")); // no sub-element: 999
    QCOMPARE(line.mid(51, 2), QByteArray("06")); // dispensa
    QCOMPARE(line.mid(60, 1), QByteArray(" ")); // type EX
    // Line breaks go before the cleaning: the words they separated meet.
    QCOMPARE(line.mid(85, 510), toCp1252(pad("SERVICODE LIMPEZA", 510)));
    QCOMPARE(line.mid(609, 9), QByteArray("         ")); // no bidding number
    QCOMPARE(line.mid(618, 2), QByteArray("  ")); // no court funding source
    // Eleven zeros, because unit 0201002 has no authoriser.
    QCOMPARE(line.mid(620, 11), QByteArray("00000000000"));
    // The error rows turn the status to "0", yet the record is still written.
    QCOMPARE(out.status, QStringLiteral("0"));
    // The element and the funding source share TIPO and ID: the first stays.
    QCOMPARE(
        out.errors,
        (QStringList{QStringLiteral("14|EMPENHOS|EMPENHO: 124|ELEMENTO DE DESPESA INVÁLIDO|INFORME NO MODULO CONTAS "
                                    "MENU DESPESA > \"EMPENHOS\", ALTERE E CORRIJA O ELEMENTO DE DESPESA"),
                     QStringLiteral("14|EMPENHOS|0201002|UNIDADE ORÇ. SEM ORDENADOR DE DESPESA|INFORME NESSE MÓDULO NO "
                                    "MENU \"CADASTROS AUXILIARES\"> \"CADASTRO DE ORDENADORES DE DESPESA\""),
                     QStringLiteral("14|EMPENHOS|124|HISTÓRIO MENOR QUE 50 CARACTERES|") + kEmpenhosSol}));
}

void TstCourtFilesCommitments::empenhosWithoutRows()
{
    structure(*m_fx);
    const auto out = m_fx->run(writeEmpenhos, 14, 3);
    QVERIFY(out.bytes.isEmpty());
    // An empty result gives status "3" and no bytes, not even a lone CRLF.
    QCOMPARE(out.status, QStringLiteral("3"));
}

// A commitment whose supplier is missing is written in files 14 and 16 like
// the others, with an error row in each (it was left out of both, silently).
void TstCourtFilesCommitments::commitmentWithoutSupplier()
{
    // The DTLIQ of 5 March also puts this commitment into file 16, so both writers can be checked
    // for the same missing supplier.
    structure(*m_fx);
    m_fx->writeSubElements({{"30", "001"}});
    Commitment c;
    c.codif = QVariant();
    c.dtliq = QDate(2012, 3, 5);
    insert(*m_fx, c);

    const auto empenhos = m_fx->run(writeEmpenhos, 14, 3);
    QStringList record = commitmentRecord();
    // With no supplier, the creditor document is fourteen zeros.
    record[20] = "00000000000000"; // no creditor document
    QCOMPARE(empenhos.bytes, rec(record));
    QCOMPARE(empenhos.status, QStringLiteral("0"));
    QCOMPARE(empenhos.errors,
             QStringList{QStringLiteral("14|EMPENHOS|EMPENHO: 123|EMPENHO SEM FORNECEDOR (CREDOR)|") + kEmpenhosSol});

    const auto liquidacao = m_fx->run(writeLiquidacao, 16, 3);
    // File 16 keeps the commitment, with its number at offset 20, and adds its own error row with
    // file number 16.
    QCOMPARE(liquidacao.lines().size(), 1);
    QCOMPARE(liquidacao.lines().first().mid(20, 7), QByteArray("0000123"));
    QCOMPARE(liquidacao.status, QStringLiteral("0"));
    QCOMPARE(liquidacao.errors,
             QStringList{QStringLiteral("16|LIQUIDACAO|EMPENHO: 123|EMPENHO SEM FORNECEDOR (CREDOR)|") + kEmpenhosSol});
}

// An amount longer than its sixteen characters is cut as the layout says
// (its last digit goes) and reported: file, line and field.
void TstCourtFilesCommitments::amountTooLargeForItsField_data()
{
    // vadem is the amount stored, written is the expected 16 characters at offset 69, and error is
    // the expected error row.
    QTest::addColumn<double>("vadem");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("error"); // empty: none
    // 13 integer digits, a comma and 2 decimals make exactly 16 characters.
    QTest::newRow("thirteen digits and the cents fit") << 9999999999999.99 << "9999999999999,99"
                                                       << "";
    QTest::newRow("fourteen digits lose a cent")
        << 12345678901234.56 << "12345678901234,5"
        << "14|Empenhos.txt|LINHA 2, CAMPO 19 (VADEM)|VALOR 12345678901234,56 MAIOR QUE AS 16 POSIÇÕES DO CAMPO: "
           "GRAVADO COMO 12345678901234,5|CONFIRA NO MÓDULO CONTAS O VALOR QUE DEU ORIGEM A ESTA LINHA DO ARQUIVO";
}

void TstCourtFilesCommitments::amountTooLargeForItsField()
{
    QFETCH(double, vadem);
    QFETCH(QString, written);
    QFETCH(QString, error);
    structure(*m_fx);
    m_fx->writeSubElements({{"30", "001"}});
    insert(*m_fx, Commitment{});
    Commitment large;
    large.pkemp = 2, large.nempg = 124, large.vadem = vadem;
    insert(*m_fx, large);
    const auto out = m_fx->run(writeEmpenhos, 14, 3);
    QCOMPARE(out.lines().size(), 2);
    QCOMPARE(out.lines().at(1).size(), 646);
    QCOMPARE(out.lines().at(1).mid(69, 16), written.toLatin1());
    QCOMPARE(out.errors, error.isEmpty() ? QStringList{} : QStringList{error});
    // A cut amount turns the status to "0" even though both lines are written.
    QCOMPARE(out.status, error.isEmpty() ? QStringLiteral("1") : QStringLiteral("0"));
}

void TstCourtFilesCommitments::creditorDocument_data()
{
    QTest::addColumn<QString>("ano");
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QString>("elemento");
    QTest::addColumn<int>("codif");
    QTest::addColumn<QString>("documento");
    QTest::addColumn<bool>("error");
    // Supplier 1's document is written without punctuation.
    QTest::newRow("document") << "2012"
                              << "3"
                              << "30" << 1 << "12345678000190" << false;
    // Group 1, element 11 counts as personnel, so fourteen zeros are written and no error row is
    // produced, even though supplier 2 has no document.
    QTest::newRow("personnel 3.1.90.11") << "2012"
                                         << "1"
                                         << "11" << 2 << "00000000000000" << false;
    // Element 01, added to elementCodes in the test, also counts as personnel and gives zeros,
    // even though supplier 1 has a document.
    QTest::newRow("personnel 3.1.90.01, document") << "2012"
                                                   << "1"
                                                   << "01" << 1 << "00000000000000" << false;
    // The same element 11 under group 3 is not personnel. The missing document is replaced by the
    // supplier code padded to fourteen digits, and an error row is produced.
    QTest::newRow("3.3.90.11 is no personnel") << "2012"
                                               << "3"
                                               << "11" << 2 << "00000000000002" << true;
    QTest::newRow("none from 2011") << "2011"
                                    << "3"
                                    << "30" << 2 << "00000000000002" << true;
    // A document that holds only punctuation counts as missing.
    QTest::newRow("punctuation only") << "2012"
                                      << "3"
                                      << "30" << 3 << "00000000000003" << true;
    // In 2010 a missing document is written as fourteen nines and passes without an error row.
    QTest::newRow("none before 2011") << "2010"
                                      << "3"
                                      << "30" << 2 << "99999999999999" << false;
}

void TstCourtFilesCommitments::creditorDocument()
{
    QFETCH(QString, ano);
    QFETCH(QString, grupo);
    QFETCH(QString, elemento);
    QFETCH(int, codif);
    QFETCH(QString, documento);
    QFETCH(bool, error);
    structure(*m_fx);
    // The year is taken from the row, and the commitment date moves with it, so the commitment
    // always falls inside the run.
    m_fx->ano = ano;
    // Adds element code 01 for this row only. It is removed right after the run, before any
    // QCOMPARE can return early, so it does not leak into the next data row.
    m_fx->elementCodes << QStringLiteral("01");
    Commitment c;
    c.datae = QDate(ano.toInt(), 3, 15);
    c.grupo = grupo;
    c.elemento = elemento;
    c.codif = codif;
    insert(*m_fx, c);
    const auto out = m_fx->run(writeEmpenhos, 14, 3);
    m_fx->elementCodes.removeLast();
    QCOMPARE(out.lines().first().mid(595, 14), documento.toLatin1());
    if (error)
        QCOMPARE(out.errors,
                 QStringList{QStringLiteral("14|EMPENHOS|") + QString::number(codif) +
                             QStringLiteral("|CPF/CNPJ DO CREDOR INVALIDO|INFORME NO MODULO CONTAS MENU "
                                            "CADASTROS AUXILIARES, 3-FORNECEDORES")});
    else
        QVERIFY(out.errors.isEmpty());
}

void TstCourtFilesCommitments::subElement_data()
{
    // desdobro is the DESDOBRO stored, table holds the sub-elements under element 30, written is
    // the expected code at offset 48, error says whether an error row is expected, and shown is
    // the code the error names.
    QTest::addColumn<QVariant>("desdobro");
    QTest::addColumn<QStringList>("table"); // sub-elements of element 30; empty: no file
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("shown"); // the commitment's own code in the error
    QTest::newRow("found") << QVariant("01") << QStringList{"001", "999"} << "001" << false << "";
    // The code written is the three-digit code looked up.
    QTest::newRow("one digit, found") << QVariant("1") << QStringList{"001"} << "001" << false << "";
    // A code missing from the table falls back to 999 when 999 is listed.
    QTest::newRow("missing, 999 found") << QVariant("02") << QStringList{"001", "999"} << "999" << false << "";
    // Without 999 in the table, 999 is still written, but the error names the commitment's own
    // code padded to three digits.
    QTest::newRow("missing, no 999") << QVariant("02") << QStringList{"001"} << "999" << true << "002";
    QTest::newRow("none, 999 found") << QVariant() << QStringList{"999"} << "999" << false << "";
    // Without a sub-element the error names "0" followed by nothing, not 999.
    QTest::newRow("none, no 999") << QVariant() << QStringList{"001"} << "999" << true << "0";
    // With no sub-element file at all, the commitment's own code is written padded to three digits
    // and nothing is checked.
    QTest::newRow("no table") << QVariant("02") << QStringList{} << "002" << false << "";
}

void TstCourtFilesCommitments::subElement()
{
    QFETCH(QVariant, desdobro);
    QFETCH(QStringList, table);
    QFETCH(QString, written);
    QFETCH(bool, error);
    QFETCH(QString, shown);
    structure(*m_fx);
    // Element 39's code 002 is always present. The "missing" rows therefore show that the lookup
    // matches the element as well as the code.
    QList<QPair<QString, QString>> rows{{"39", "002"}};
    for (const QString &sub : table)
        rows.append({QStringLiteral("30"), sub});
    // An empty table writes no file at all, which is not the same as a file with no rows for
    // element 30.
    m_fx->writeSubElements(table.isEmpty() ? QList<QPair<QString, QString>>{} : rows);
    Commitment c;
    c.desdobro = desdobro;
    insert(*m_fx, c);
    const auto out = m_fx->run(writeEmpenhos, 14, 3);
    QCOMPARE(out.lines().first().mid(48, 3), written.toLatin1());
    if (error)
        QCOMPARE(out.errors,
                 QStringList{QStringLiteral("14|EMPENHOS|123|SUBELEMENTO INFORMADO NO EMPENHO - [3.3.90.30 (") + shown +
                             QStringLiteral(") ] NÃO É VÁLIDO|") + kEmpenhosSol});
    else
        QVERIFY(out.errors.isEmpty());
}

// ---------------------------------------------------------------------------
// File 15

void TstCourtFilesCommitments::empenhoEstorno()
{
    structure(*m_fx);
    Commitment original;
    // The original, in February, is positive, so file 15 writes nothing for it. The reversals
    // refer to it through PKEMP 10.
    original.pkemp = 10, original.nempg = 200, original.datae = QDate(2012, 2, 10), original.vadem = 1000;
    insert(*m_fx, original);
    // Two parts of one reversal are summed.
    Commitment reversal;
    reversal.pkemp = 11, reversal.nempg = 201, reversal.datae = QDate(2012, 3, 20), reversal.vadem = -200.25;
    reversal.pkempa = 10, reversal.produ = QStringLiteral("Anulação parcial");
    insert(*m_fx, reversal);
    // The second part keeps number 201 and PKEMP 10. Expected result: -200.25 + -50.25 gives one
    // record of 250,50, written without a sign.
    reversal.pkemp = 12, reversal.vadem = -50.25;
    insert(*m_fx, reversal);
    // A reversal of a commitment that does not exist, and one that names none.
    Commitment dangling;
    // The reversed commitment does not exist, so 0000000 is written with no error row. The NULL
    // history becomes "NAO INFORMADO".
    dangling.pkemp = 13, dangling.nempg = 202, dangling.vadem = -10, dangling.pkempa = 999, dangling.produ = QVariant();
    insert(*m_fx, dangling);
    Commitment orphan;
    // A reversal that names no commitment is written with 0000000 too, and it is the only one of
    // the three to produce an error row.
    orphan.pkemp = 14, orphan.nempg = 203, orphan.vadem = -5, orphan.pkempa = QVariant();
    insert(*m_fx, orphan);

    const auto out = m_fx->run(writeEmpenhoEstorno, 15, 3);
    // A file 15 record is made of F, year, entity, reversed number, reversal number, date, amount,
    // 150-character history and F, which is 214 bytes.
    QCOMPARE(out.bytes,
             rec({F, "2012", "0000201001", "0000200", "0000201", "20032012", "0000000000250,50",
                  pad("ANULACAO PARCIAL", 150), F}) +
                 rec({F, "2012", "0000201001", "0000000", "0000202", "15032012", "0000000000010,00",
                      pad("NAO INFORMADO", 150), F}) +
                 rec({F, "2012", "0000201001", "0000000", "0000203", "15032012", "0000000000005,00",
                      pad(kHistoryCleaned, 150), F}));
    QCOMPARE(out.status, QStringLiteral("0"));
    QCOMPARE(
        out.errors,
        QStringList{QStringLiteral("15|EMPENHO ESTORNO|EMPENHO: 203|ESTORNO SEM O EMPENHO ESTORNADO|") + kEmpenhosSol});
}

// ---------------------------------------------------------------------------
// File 16

void TstCourtFilesCommitments::liquidacao()
{
    structure(*m_fx);
    // Liquidated whole on its date.
    Commitment whole;
    // Liquidated whole: one record with parcel 0000000 for the full 800 on its DTLIQ.
    whole.pkemp = 20, whole.nempg = 300, whole.vadem = 800, whole.dtliq = QDate(2012, 3, 5);
    insert(*m_fx, whole);
    // Liquidated by parcels; no history.
    Commitment parcels;
    // Its parcels come from DESSUB. The NULL history is written as "NADA INFORMADO", unlike file
    // 15's "NAO INFORMADO".
    parcels.pkemp = 21, parcels.nempg = 301, parcels.vadem = 900, parcels.subem = 2, parcels.produ = QVariant();
    insert(*m_fx, parcels);
    const QString parcel =
        QStringLiteral("INSERT INTO DESSUB (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (21, ?, ?, ?, ?)");
    m_fx->exec(parcel, {1, QVariant(), QDate(2012, 3, 10), 100.0});
    m_fx->exec(parcel, {2, QVariant(), QDate(2012, 4, 10), 100.0}); // next month
    // NUMSUBA points to parcel 1, so this row is a reversal, and file 16 leaves it out.
    m_fx->exec(parcel, {3, 1, QDate(2012, 3, 11), -100.0}); // a reversal: not here
    // A remainder to pay.
    Commitment remainder;
    remainder.pkemp = 22, remainder.nempg = 302, remainder.ficha = 4, remainder.dtliq = QDate(2012, 3, 6);
    insert(*m_fx, remainder);

    const auto out = m_fx->run(writeLiquidacao, 16, 3);
    // Twenty-eight fixed characters expected between the amount and the history in every file 16
    // record.
    const QString tail = QStringLiteral("9") + QString(20, u'0') + QStringLiteral("00000") + QStringLiteral("00");
    QCOMPARE(out.bytes,
             rec({F, "2012", "0000201001", "0000300", "0000000", "05032012", "0000000000800,00", tail,
                  pad(kHistoryCleaned, 510), F}) +
                 rec({F, "2012", "0000201001", "0000301", "0000001", "10032012", "0000000000100,00", tail,
                      pad("NADA INFORMADO", 510), F}));
    // The record is 6+4+10+7+7+8+16+28+510+6 = 602 bytes.
    QCOMPARE(out.lines().first().size(), 602);
    QCOMPARE(out.status, QStringLiteral("1"));
}

// ---------------------------------------------------------------------------
// File 17

void TstCourtFilesCommitments::pagamentos()
{
    structure(*m_fx);
    // A bank account row. CLASSVK is written as the class field: NULL is expected as "2", and
    // otherwise the stored value is used.
    const QString account = QStringLiteral(
        "INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, BALCO, EMPRESA, CLASSVK) VALUES (?, '001', '1', 'CONTA', ?, 1, ?)");
    m_fx->exec(account, {QStringLiteral("12345"), QStringLiteral("311401"), QVariant()});
    m_fx->exec(account, {QStringLiteral("67890"), QStringLiteral("311402"), QStringLiteral("5")});
    // Account "1" is expected to be written as twelve zeros, with class 1 and cheque 000000, in
    // the cash payment below.
    m_fx->exec(account, {QStringLiteral("1"), QStringLiteral("311101"), QStringLiteral("1")});
    Commitment c;
    c.pkemp = 30, c.nempg = 400, c.vadem = 1000;
    insert(*m_fx, c);
    Commitment noSource;
    // Funding link 002 has no court code, so "99" and an error row for file 17 are expected.
    noSource.pkemp = 31, noSource.nempg = 401, noSource.vincodigo = QStringLiteral("002");
    insert(*m_fx, noSource);
    const QString pay =
        QStringLiteral("INSERT INTO RATEIO_PAGAMENTO (PK_ID, ID, PKEMP, NEMPG, NUMSUB, DTLAN, VALOR, CONTA, "
                       "CHEQN, EMPRESA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1)");
    // Liquidation 0 of 400 paid from two bank accounts on one day (one
    // payment without cheque number), with a discount part.
    m_fx->exec(pay, {1, 1, 30, 400, 0, QDate(2012, 3, 10), 300.0, QStringLiteral("12345"), QStringLiteral("000123")});
    m_fx->exec(pay, {2, 1, 30, 400, 0, QDate(2012, 3, 10), 200.0, QStringLiteral("67890"), QVariant()});
    // A zero-amount payment gives no record, so only the two positive payments of 10 March appear.
    m_fx->exec(pay, {3, 1, 30, 400, 0, QDate(2012, 3, 10), 0.0, QStringLiteral("1"), QStringLiteral("DESCONTO")});
    m_fx->exec(pay, {4, 2, 30, 400, 0, QDate(2012, 3, 25), 50.0, QStringLiteral("12345"), QStringLiteral("000124")});
    // Liquidation 1 of 400 paid in cash; 401 without court funding source.
    m_fx->exec(pay, {5, 3, 30, 400, 1, QDate(2012, 3, 20), 100.0, QStringLiteral("1"), QString()});
    m_fx->exec(pay, {6, 4, 31, 401, 0, QDate(2012, 3, 12), 75.0, QStringLiteral("12345"), QStringLiteral("000125")});
    // April falls outside month 3.
    m_fx->exec(pay, {7, 5, 31, 401, 0, QDate(2012, 4, 12), 75.0, QStringLiteral("12345"), QStringLiteral("000126")});
    // Returned cheques: cheque 124 comes back on its own day, and 40.00 of
    // the cash payment on the day it was paid (one group with it). They are
    // reversals: file 34 sends them, file 17 the payments only.
    m_fx->exec(pay, {8, 6, 30, 400, 0, QDate(2012, 3, 28), -50.0, QStringLiteral("12345"), QStringLiteral("000124")});
    m_fx->exec(pay, {9, 7, 30, 400, 1, QDate(2012, 3, 20), -40.0, QStringLiteral("1"), QString()});

    const auto out = m_fx->run(writePagamentos, 17, 3);
    // Thirty-two zeros expected between the cheque and the funding source in each file 17 record.
    const QString zeros = QStringLiteral("00000000000") + "000" + "000000" + "000000000000";
    // The last field before F counts the payments within one commitment and parcel: 0, 1 and 2 for
    // parcel 0 of number 400, then 0 again for parcel 1 and for number 401. The NULL cheque is
    // written as 000000.
    QCOMPARE(out.bytes,
             rec({F, "2012", "0000201001", "0000400", "0000000", "10032012", "0000000000300,00", "000000012345",
                  "000123", zeros, "01", "2", "0000000", F}) +
                 rec({F, "2012", "0000201001", "0000400", "0000000", "10032012", "0000000000200,00", "000000067890",
                      "000000", zeros, "01", "5", "0000001", F}) +
                 rec({F, "2012", "0000201001", "0000400", "0000000", "25032012", "0000000000050,00", "000000012345",
                      "000124", zeros, "01", "2", "0000002", F}) +
                 rec({F, "2012", "0000201001", "0000400", "0000001", "20032012", "0000000000100,00", "000000000000",
                      "000000", zeros, "01", "1", "0000000", F}) +
                 rec({F, "2012", "0000201001", "0000401", "0000000", "12032012", "0000000000075,00", "000000012345",
                      "000125", zeros, "99", "2", "0000000", F}));
    // The record is 6+4+10+7+7+8+16+12+6+32+2+1+7+6 = 124 bytes.
    QCOMPARE(out.lines().first().size(), 124);
    // The error row for 401 sets status "0". The returned cheques do not reduce the amounts in
    // file 17.
    QCOMPARE(out.status, QStringLiteral("0"));
    QCOMPARE(out.errors,
             QStringList{QStringLiteral("17|PAGAMENTOS|EMPENHO: 401|RELACIONAMENTO DOS VINCULOS DE "
                                        "APLICAÇÃO NÃO PREENCHIDOS|INFORME NESSE MÓDULO NO MENU \"RELACIONAMENTO "
                                        "DAS TABELAS\"> \"RELACIONAMENTO DOS VINCULOS DE APLICAÇÃO\"")});

    // File 34 carries only the two negative rows, written as positive amounts with "NADA
    // INFORMADO" as history.
    const auto reversals = m_fx->run(writePagamentoEstorno, 34, 3);
    const QString nada = pad(QStringLiteral("NADA INFORMADO"), 150);
    QCOMPARE(reversals.bytes,
             rec({F, "2012", "0000201001", "0000400", "0000000", "28032012", "0000000000050,00", nada, F}) +
                 rec({F, "2012", "0000201001", "0000400", "0000001", "20032012", "0000000000040,00", nada, F}));
}

// ---------------------------------------------------------------------------
// File 18

void TstCourtFilesCommitments::retencao()
{
    structure(*m_fx);
    Commitment c;
    c.pkemp = 30, c.nempg = 400;
    insert(*m_fx, c);
    const QString ficha = QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE) VALUES (?, 1, 'S', ?)");
    m_fx->exec(ficha, {100, QStringLiteral("1113.05.01.00")});
    m_fx->exec(ficha, {101, QStringLiteral("1112.04.31.00")});
    m_fx->exec(ficha, {102, QStringLiteral("1721.01.02.00")});
    const QString retention = QStringLiteral(
        "INSERT INTO RECEIT (ID, NLANC, FICHA, DTLAN, VAREC, PKEMP, NUMSUB) VALUES (?, ?, ?, ?, ?, 30, ?)");
    // With a NULL NUMSUB the retention goes to parcel 1. Together with the 5.00 of 11 March on the
    // same line, it is expected as a single 20,00, even though the dates differ.
    m_fx->exec(retention, {1, 1, 100, QDate(2012, 3, 10), 15.0, QVariant()}); // no parcel: 1
    m_fx->exec(retention, {2, 2, 100, QDate(2012, 3, 11), 5.0, QVariant()});
    m_fx->exec(retention, {3, 3, 101, QDate(2012, 3, 10), 27.5, 2});
    m_fx->exec(retention, {4, 4, 102, QDate(2012, 3, 10), 1.25, 2});
    // April falls outside month 3.
    m_fx->exec(retention, {5, 5, 102, QDate(2012, 4, 1), 9.0, 2});
    const auto out = m_fx->run(writeRetencao, 18, 3);
    // A file 18 record is made of F, year, entity, commitment number, parcel, amount,
    // two-character code, seven zeros and F.
    QCOMPARE(out.bytes,
             rec({F, "2012", "0000201001", "0000400", "0000001", "0000000000020,00", "01", "0000000", F}) +
                 rec({F, "2012", "0000201001", "0000400", "0000002", "0000000000027,50", "02", "0000000", F}) +
                 rec({F, "2012", "0000201001", "0000400", "0000002", "0000000000001,25", "05", "0000000", F}));
    // The record is 6+4+10+7+7+16+2+7+6 = 65 bytes.
    QCOMPARE(out.lines().first().size(), 65);
    QCOMPARE(out.status, QStringLiteral("1"));
}

// ---------------------------------------------------------------------------
// Every record of the generated demo product has its layout's length, in
// January and in another month, for all entities.

void TstCourtFilesCommitments::everyRecordOnTheDemoProduct()
{
    m_fx->end();
    // A second fixture on the generated demo data, separate from the per-test m_fx.
    CourtFileFixture product(CourtFileFixture::Data::Demo);
    // Every entity is chosen, so each run covers all of them.
    product.chooseEveryEntity();
    // Every file of the registry that has a writer, in both months; the error
    // rows of all of them.
    const auto writeAll = [&](int *records, QStringList *errors) {
        for (int month : {1, 6}) {
            for (const CourtFileDef &f : courtFiles()) {
                // Registry entries without a writer are skipped.
                if (!f.write)
                    continue;
                const auto out = product.run(f.write, f.number, month);
                *errors += out.errors;
                // The length is taken from the first layout of each file.
                const int length = f.layouts.first().layout->recordLength();
                // File 1 is checked as one block whose size is exactly one record length, with no
                // CRLF counted.
                if (f.number == 1) {
                    QCOMPARE(out.bytes.size(), qsizetype(length));
                    continue;
                }
                // Any non-empty output must end with CRLF. The message names the file when it does
                // not.
                QVERIFY2(out.bytes.isEmpty() || out.bytes.endsWith("\r\n"), qPrintable(QString::number(f.number)));
                for (const QByteArray &line : out.lines()) {
                    QVERIFY2(
                        line.size() == length,
                        qPrintable(QStringLiteral("file %1, month %2: %3").arg(f.number).arg(month).arg(line.size())));
                    // A CR or LF that stayed inside a field would show up here even when the
                    // line's length happened to match.
                    QVERIFY(!line.contains('\r') && !line.contains('\n'));
                    ++*records;
                }
            }
        }
    };
    int records = 0;
    QStringList errors;
    writeAll(&records, &errors);
    // Guards against a pass that checks nothing because the demo product wrote no records.
    QVERIFY(records > 0);
    qInfo("%d records checked", records);

    // The same with the generator's faults in the data (null amounts, a court
    // code ending in 00, a supplier without document, a reversal of nothing,
    // funding sources without court code...): error rows, never a failed file.
    for (dbgen::Fault fault : dbgen::allFaults())
        if (fault != dbgen::Fault::DatabaseLocked)
            dbgen::applyFault(product.db(), fault);
    records = 0;
    errors.clear();
    writeAll(&records, &errors);
    QVERIFY(records > 0);
    // Exactly one row is expected for file 6 with ID 654300.
    QVERIFY(errors.filter(QStringLiteral("6|ELENCO CONTA CONTABIL|654300|")).size() == 1);
    QVERIFY(!errors.filter(QStringLiteral("|CPF/CNPJ DO CREDOR INVALIDO|")).isEmpty());
    // The patches of what the demo's own data never holds: a foreign
    // supplier, a short history, a short bank account code, an account of a
    // class the court does not have.
    const QList<QPair<QString, QString>> patched = {
        // (the row's "SEQ|TIPO|" and, after its ID, its "|ERRO|")
        {QStringLiteral("31|FORNECEDORES|"), QStringLiteral("|TIPO DO FORNECEDOR INVALIDO|")},
        {QStringLiteral("14|EMPENHOS|"), QStringLiteral("|HISTÓRIO MENOR QUE 50 CARACTERES|")},
        {QStringLiteral("7|CADASTRO DE CONTA BANCARIA|0199"),
         QStringLiteral("|NÚMERO DA CONTA INVALIDO(MENOR QUE 5 CARACTERES)|")},
        {QStringLiteral("6|ELENCO CONTA CONTABIL|511101"), QStringLiteral("|NATUREZA DO SALDO INVALIDO|")},
    };
    // The structured binding works on QPair. At least one collected row must start with the prefix
    // and contain the text, and a failure prints both.
    for (const auto &[row, erro] : patched) {
        const auto matches = [&](const QString &e) { return e.startsWith(row) && e.contains(erro); };
        QVERIFY2(std::any_of(errors.cbegin(), errors.cend(), matches), qPrintable(row + erro));
    }
}

// Builds main with a QCoreApplication, without a GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstCourtFilesCommitments)
#include "tst_courtfiles_commitments.moc"
