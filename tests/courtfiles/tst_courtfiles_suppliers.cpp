// Court data files 31, 34, 35 and 37 (suppliers, reversed payments, reversed
// liquidations, reversed payments of remainders): each file over a small set
// of rows in an otherwise empty database, compared byte for byte, with its
// checks and error rows.

#include "courtfileregistry.h"
#include "cp1252.h"
#include "supplierfiles.h"

#include "courtfilefixture.h"

#include <QtTest>

using namespace divuv;
using test::CourtFileFixture;

namespace {

// Left-justifies text to the given width with spaces and truncates anything longer; for example,
// the name and city fields become 80 and 60 characters.
QString pad(const QString &text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}

// Builds one expected record: it joins the fields with no separator, encodes them to CP1252 and
// adds CRLF.
QByteArray rec(const QStringList &fields)
{
    return toCp1252(fields.join(QString())) + "\r\n";
}

const QString F = QStringLiteral("000000");
// The solution text that ends each supplier error row of file 31. The duplicate-document row
// carries a different text.
const QString kFornecedoresSol = QStringLiteral("INFORME NO MODULO CONTAS MENU CADASTROS AUXILIARES, 3-FORNECEDORES");
// The 150-character text field written in files 34, 35 and 37.
const QString kNada = pad(QStringLiteral("NADA INFORMADO"), 150);

// Defaults describe one commitment: ficha 1 (entity 1), supplier 1, 10 Feb 2012, 1000, link 001.
// Tests change fields on the same object between inserts, so every later insert keeps the earlier
// values unless they are overwritten.
struct Commitment {
    int pkemp = 1;
    int nempg = 100;
    int ficha = 1;
    int codif = 1;
    QDate datae{2012, 2, 10};
    double vadem = 1000;
    QString vincodigo = QStringLiteral("001");
    int subem = 0;
    // Left null by default, so the column is stored as NULL unless a test sets it.
    QVariant codloAnt;
};

void insert(CourtFileFixture &fx, const Commitment &c)
{
    // TPEM 'OR' and VINGRUPO '001' are fixed for every commitment.
    fx.exec(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, TPEM, VINGRUPO, VINCODIGO, "
                           "SUBEM, CODLO_ANT) VALUES (?, ?, ?, ?, ?, ?, 'OR', '001', ?, ?, ?)"),
            {c.pkemp, c.nempg, c.ficha, c.codif, c.datae, c.vadem, c.vincodigo, c.subem, c.codloAnt});
}

// Two entities, a unit, funding links (one without court code), budget lines
// of entity 1 and 2, a remainder line, the client record, a bank account.
void structure(CourtFileFixture &fx)
{
    fx.exec(
        QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO) VALUES (1, 'PREFEITURA', 201001, 1)"));
    fx.exec(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO) VALUES (2, 'CAMARA', 201002, 2)"));
    fx.exec(QStringLiteral("INSERT INTO TABUNIDADE (CODLO, NOME) VALUES ('0201001', 'SAUDE')"));
    fx.exec(QStringLiteral("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGO_TCE) VALUES ('001', '001', '01')"));
    // Link 002 has an empty court code. Commitment 78 in pagamentoRestoEstorno uses it to raise
    // the unfilled-link error.
    fx.exec(QStringLiteral("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGO_TCE) VALUES ('001', '002', '')"));
    const QString line =
        QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, CODLO) VALUES (?, ?, 'N', ?, ?)");
    // Fichas 1 and 2 are budget lines of entities 1 and 2 in unit 0201001. That unit, padded to
    // ten digits, appears as 0000201001 in the expected reversal records.
    fx.exec(line, {1, 1, QVariant(), QStringLiteral("0201001")});
    fx.exec(line, {2, 2, QVariant(), QStringLiteral("0201001")});
    // Ficha 4 carries BALCO 321101. Its commitments are expected in file 37 rather than in file
    // 34.
    fx.exec(line, {4, 1, QStringLiteral("321101"), QStringLiteral("0201001")});
    // The client's city and state stand in for a supplier's missing ones (see the "no city, no
    // state" row).
    fx.exec(QStringLiteral("INSERT INTO CADCLI (CGC, EMPRESA, MEXER, CID, EST) "
                           "VALUES ('46.000.000/0001-00', 1, 2012, 'SAO JOSE DA CONCEICAO', 'SP')"));
    // Account 12345 is the account named by every payment row in these tests.
    fx.exec(QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, BALCO, EMPRESA) VALUES ('12345', '001', '311401', 1)"));
}

void supplier(CourtFileFixture &fx, int codif, const QVariant &codtip, const QVariant &insmf,
              const QVariant &cepci = QStringLiteral("CAMPINAS"), const QVariant &uf = QStringLiteral("SP"))
{
    // The name is stored in mixed case, while the expected record has it upper-cased, as in
    // "FORNECEDOR Nº 7".
    fx.exec(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF, CODTIP, CEPCI, UF) VALUES (?, ?, ?, ?, ?, ?)"),
            {codif, QStringLiteral("Fornecedor nº %1").arg(codif), insmf, codtip, cepci, uf});
}

QString supplierRecord(const QString &doc, int codif, const QString &tipo, const QString &uf, const QString &city)
{
    // Layout is 6 + 14 (digits of the document, zero-padded) + 80 (name) + 1 (kind) + 2 (state) +
    // 60 (city) + 6, which totals the 169 checked in fornecedores().
    return F + doc + pad(QStringLiteral("FORNECEDOR Nº %1").arg(codif), 80) + tipo + pad(uf, 2) + pad(city, 60) + F;
}

} // namespace

class TstCourtFilesSuppliers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void fornecedores_data();
    void fornecedores();
    void fornecedoresRowByRow();
    void fornecedoresDuplicates();
    void pagamentoEstorno();
    void liquidacaoEstorno();
    void pagamentoRestoEstorno();

private:
    std::unique_ptr<CourtFileFixture> m_fx;
};

void TstCourtFilesSuppliers::initTestCase()
{
    m_fx = std::make_unique<CourtFileFixture>();
}

void TstCourtFilesSuppliers::cleanupTestCase()
{
    m_fx.reset();
}

void TstCourtFilesSuppliers::init()
{
    m_fx->reset();
}

void TstCourtFilesSuppliers::cleanup()
{
    m_fx->end();
}

// ---------------------------------------------------------------------------
// File 31

void TstCourtFilesSuppliers::fornecedores_data()
{
    QTest::addColumn<QString>("ano");
    QTest::addColumn<QVariant>("codtip");
    QTest::addColumn<QVariant>("insmf");
    QTest::addColumn<QVariant>("cepci");
    QTest::addColumn<QVariant>("uf");
    QTest::addColumn<QString>("record"); // empty: the supplier is left out
    QTest::addColumn<QString>("erro"); // empty: no error row

    const QVariant none;
    const QVariant city = QStringLiteral("CAMPINAS");
    const QVariant sp = QStringLiteral("SP");
    // CODTIP "02" is expected as kind "1" in the record and "01" as kind "2".
    const QVariant person = QStringLiteral("02");
    const QVariant company = QStringLiteral("01");
    const QString notFormatted = QStringLiteral("CNPJ/CPF NÃO FORMATADO CORRETAMENTE");
    const QString invalid = QStringLiteral("CPF/CNPJ DO FORNECEDOR INVALIDO");
    const QString badKind = QStringLiteral("TIPO DO FORNECEDOR INVALIDO");

    // Punctuation is stripped and the CPF is left-padded with zeros to 14 digits: 123.456.789-09
    // becomes 00012345678909.
    QTest::newRow("person") << "2012" << person << QVariant("123.456.789-09") << city << sp
                            << supplierRecord("00012345678909", 7, "1", "SP", "CAMPINAS") << "";
    QTest::newRow("company") << "2012" << company << QVariant("11.222.333/0001-81") << city << sp
                             << supplierRecord("11222333000181", 7, "2", "SP", "CAMPINAS") << "";
    // A CNPJ is taken only punctuated, whatever its check digits.
    QTest::newRow("company, digits only")
        << "2012" << company << QVariant("11222333000181") << city << sp << "" << notFormatted;
    // From 2011 on a wrong check digit is reported and the supplier sent with
    // the registered digits; before 2011 it is refused.
    QTest::newRow("wrong CPF, 2012") << "2012" << person << QVariant("123.456.789-00") << city << sp
                                     << supplierRecord("00012345678900", 7, "1", "SP", "CAMPINAS") << invalid;
    QTest::newRow("wrong CNPJ, 2012") << "2012" << company << QVariant("11.222.333/0001-80") << city << sp
                                      << supplierRecord("11222333000180", 7, "2", "SP", "CAMPINAS") << invalid;
    QTest::newRow("wrong CPF, 2010") << "2010" << person << QVariant("123.456.789-00") << city << sp << ""
                                     << notFormatted;
    QTest::newRow("person without document") << "2012" << person << none << city << sp << "" << notFormatted;
    QTest::newRow("no kind") << "2012" << none << QVariant("123.456.789-09") << city << sp << "" << badKind;
    // A kind the court does not know is reported, never dropped in silence.
    QTest::newRow("unknown kind") << "2012" << QVariant("03") << QVariant("123.456.789-09") << city << sp << ""
                                  << badKind;
    // The client's city and state stand for missing ones.
    QTest::newRow("no city, no state") << "2012" << person << QVariant("123.456.789-09") << none << none
                                       << supplierRecord("00012345678909", 7, "1", "SP", "SAO JOSE DA CONCEICAO") << "";
    QTest::newRow("empty city") << "2012" << person << QVariant("123.456.789-09") << QVariant("") << sp
                                << supplierRecord("00012345678909", 7, "1", "SP", "")
                                << "CIDADE DO FORNECEDOR INVALIDO";
    QTest::newRow("empty state") << "2012" << person << QVariant("123.456.789-09") << city << QVariant(" ")
                                 << supplierRecord("00012345678909", 7, "1", "", "CAMPINAS")
                                 << "UF DO FORNECEDOR INVALIDO";
}

void TstCourtFilesSuppliers::fornecedores()
{
    QFETCH(QString, ano);
    QFETCH(QVariant, codtip);
    QFETCH(QVariant, insmf);
    QFETCH(QVariant, cepci);
    QFETCH(QVariant, uf);
    QFETCH(QString, record);
    QFETCH(QString, erro);

    structure(*m_fx);
    // Sets the fixture's year. The commitment date below follows the same year so the supplier
    // falls within the month being written.
    m_fx->ano = ano;
    supplier(*m_fx, 7, codtip, insmf, cepci, uf);
    Commitment c;
    // The comma expression sets both fields before the insert.
    c.codif = 7, c.datae = QDate(ano.toInt(), 2, 10);
    insert(*m_fx, c);

    const auto out = m_fx->run(writeFornecedores, 31, 3);
    QCOMPARE(out.bytes, record.isEmpty() ? QByteArray() : rec({record}));
    if (!record.isEmpty())
        QCOMPARE(out.lines().first().size(), 169);
    // Error row format is file number, FORNECEDORES, supplier code, message, solution, separated
    // by "|".
    QCOMPARE(out.errors,
             erro.isEmpty() ? QStringList() : QStringList{"31|FORNECEDORES|7|" + erro + "|" + kFornecedoresSol});
    // Any error row gives status "0", even when the supplier's record is still written.
    QCOMPARE(out.status, erro.isEmpty() ? QStringLiteral("1") : QStringLiteral("0"));
}

void TstCourtFilesSuppliers::fornecedoresRowByRow()
{
    // Nothing of one supplier carries over to the next: the wrong CPF of 2 is
    // written with its own digits and kind, the unknown kind of 3 is not
    // taken from 2. Only suppliers of entity 1 with a commitment up to the
    // end of the month are sent.
    structure(*m_fx);
    supplier(*m_fx, 1, QStringLiteral("01"), QStringLiteral("11.222.333/0001-81"));
    supplier(*m_fx, 2, QStringLiteral("02"), QStringLiteral("987.654.321-01"));
    supplier(*m_fx, 3, QStringLiteral("04"), QStringLiteral("111.444.777-35"));
    supplier(*m_fx, 4, QStringLiteral("02"), QStringLiteral("123.456.789-09")); // commitment in April
    supplier(*m_fx, 5, QStringLiteral("02"), QVariant()); // commitment of entity 2
    Commitment c;
    for (int codif : {1, 2, 3})
        c.pkemp = codif, c.codif = codif, insert(*m_fx, c);
    c.pkemp = 4, c.codif = 4, c.datae = QDate(2012, 4, 1), insert(*m_fx, c);
    // Ficha 2 belongs to entity 2, so supplier 5 is not sent and its missing document raises no
    // error.
    c.pkemp = 5, c.codif = 5, c.ficha = 2, c.datae = QDate(2012, 1, 1), insert(*m_fx, c);
    // A second commitment does not repeat the supplier.
    c.pkemp = 6, c.codif = 1, c.ficha = 1, insert(*m_fx, c);

    const auto out = m_fx->run(writeFornecedores, 31, 3);
    // Supplier 3 is left out because its kind "04" is rejected, and it appears only as an error
    // row.
    QCOMPARE(out.bytes,
             rec({supplierRecord("11222333000181", 1, "2", "SP", "CAMPINAS")}) +
                 rec({supplierRecord("00098765432101", 2, "1", "SP", "CAMPINAS")}));
    QCOMPARE(out.errors,
             (QStringList{"31|FORNECEDORES|2|CPF/CNPJ DO FORNECEDOR INVALIDO|" + kFornecedoresSol,
                          "31|FORNECEDORES|3|TIPO DO FORNECEDOR INVALIDO|" + kFornecedoresSol}));
    QCOMPARE(out.status, QStringLiteral("0"));
}

void TstCourtFilesSuppliers::fornecedoresDuplicates()
{
    // One error per repeated document, whether or not its suppliers are sent
    // this month; the placeholder document is no duplicate. With no supplier
    // to send the file stays empty with status "3".
    structure(*m_fx);
    for (int codif : {1, 2, 3})
        supplier(*m_fx, codif, QStringLiteral("01"), QStringLiteral("11.222.333/0001-81"));
    // Suppliers 6 and 7 both lack a document and raise no duplicate row either.
    for (int codif : {4, 5})
        supplier(*m_fx, codif, QStringLiteral("01"), QStringLiteral("00.000.000/0000-00"));
    supplier(*m_fx, 6, QStringLiteral("01"), QVariant());
    supplier(*m_fx, 7, QStringLiteral("01"), QVariant());

    const auto out = m_fx->run(writeFornecedores, 31, 3);
    // No commitments were inserted, so no supplier is sent this month.
    QVERIFY(out.bytes.isEmpty());
    QCOMPARE(out.errors,
             QStringList{QStringLiteral("31|FORNECEDORES|11.222.333/0001-81|FORNECEDOR EM DUPLICIDADE|"
                                        "INFORME NESSE MESMO MÓDULO EM UTILITÁRIOS > ACERTA CADASTRO "
                                        "DUPLICADOS")});
    // Status is "3" here despite the error row, whereas in fornecedores() an error row gives "0".
    QCOMPARE(out.status, QStringLiteral("3"));
}

// ---------------------------------------------------------------------------
// Files 34, 35 and 37

void TstCourtFilesSuppliers::pagamentoEstorno()
{
    structure(*m_fx);
    supplier(*m_fx, 1, QStringLiteral("02"), QStringLiteral("123.456.789-09"));
    Commitment c;
    c.pkemp = 10, c.nempg = 210, c.datae = QDate(2012, 1, 20);
    insert(*m_fx, c);
    // Only PKEMP, NEMPG and ficha change, so this commitment keeps the 20 Jan 2012 date.
    c.pkemp = 11, c.nempg = 211, c.ficha = 2; // entity 2
    insert(*m_fx, c);
    c.pkemp = 12, c.nempg = 212, c.ficha = 4; // a remainder: file 37
    insert(*m_fx, c);
    const QString pay =
        QStringLiteral("INSERT INTO RATEIO_PAGAMENTO (PK_ID, ID, PKEMP, NEMPG, NUMSUB, DTLAN, VALOR, CONTA) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, '12345')");
    m_fx->exec(pay, {1, 1, 10, 210, 0, QDate(2012, 3, 5), 500.0}); // the payment
    // The two March reversals, -120.25 and -79.75, make up the single expected record of 200,00
    // dated 09032012. The April reversal and those of commitments 211 and 212 stay out of the
    // output.
    m_fx->exec(pay, {2, 2, 10, 210, 0, QDate(2012, 3, 9), -120.25}); // reversed in two parts
    m_fx->exec(pay, {3, 3, 10, 210, 0, QDate(2012, 3, 9), -79.75});
    m_fx->exec(pay, {4, 4, 10, 210, 0, QDate(2012, 4, 2), -10.0}); // next month
    m_fx->exec(pay, {5, 5, 11, 211, 0, QDate(2012, 3, 9), -30.0});
    m_fx->exec(pay, {6, 6, 12, 212, 0, QDate(2012, 3, 9), -30.0});

    const auto out = m_fx->run(writePagamentoEstorno, 34, 3);
    // The reversal is written as a positive amount.
    QCOMPARE(out.bytes, rec({F, "2012", "0000201001", "0000210", "0000000", "09032012", "0000000000200,00", kNada, F}));
    QCOMPARE(out.lines().first().size(), 214);
    QCOMPARE(out.status, QStringLiteral("1"));
    QVERIFY(out.errors.isEmpty());
}

void TstCourtFilesSuppliers::liquidacaoEstorno()
{
    structure(*m_fx);
    supplier(*m_fx, 1, QStringLiteral("02"), QStringLiteral("123.456.789-09"));
    Commitment c;
    c.pkemp = 20, c.nempg = 300, c.datae = QDate(2012, 1, 20), c.subem = 4;
    insert(*m_fx, c);
    const QString parcel =
        QStringLiteral("INSERT INTO DESSUB (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (20, ?, ?, ?, ?)");
    // Parcel 1 has no parent parcel. Parcel 2 names parcel 1 and holds -40 in March, which yields
    // sub-number 0000002, date 10032012 and the positive amount 40,00.
    m_fx->exec(parcel, {1, QVariant(), QDate(2012, 2, 10), 400.0});
    m_fx->exec(parcel, {2, 1, QDate(2012, 3, 10), -40.0}); // the reversal of parcel 1
    // Later parcels that name parcel 2: the reversal is still counted once.
    m_fx->exec(parcel, {3, 2, QDate(2012, 4, 10), 10.0});
    m_fx->exec(parcel, {4, 2, QDate(2012, 4, 11), 10.0});

    const auto out = m_fx->run(writeLiquidacaoEstorno, 35, 3);
    QCOMPARE(out.bytes, rec({F, "2012", "0000201001", "0000300", "0000002", "10032012", "0000000000040,00", kNada, F}));
    QCOMPARE(out.status, QStringLiteral("1"));
    // Parcels 3 and 4 fall in April and nothing falls in May, so month 5 writes nothing and gets
    // status "3".
    QCOMPARE(m_fx->run(writeLiquidacaoEstorno, 35, 5).status, QStringLiteral("3"));
}

void TstCourtFilesSuppliers::pagamentoRestoEstorno()
{
    structure(*m_fx);
    supplier(*m_fx, 1, QStringLiteral("02"), QStringLiteral("123.456.789-09"));
    Commitment c;
    // A 2011 commitment on the remainder line, so its year field is 2011. Its former unit 0301001
    // is written as 0000301001 instead of the line's unit.
    c.pkemp = 30, c.nempg = 77, c.ficha = 4, c.datae = QDate(2011, 6, 1), c.subem = 2,
    c.codloAnt = QStringLiteral("0301001");
    insert(*m_fx, c);
    // A remainder without court funding source and without former unit.
    c.pkemp = 31, c.nempg = 78, c.vincodigo = QStringLiteral("002"), c.codloAnt = QVariant();
    insert(*m_fx, c);
    const QString parcel =
        QStringLiteral("INSERT INTO DESSUB (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (?, ?, ?, ?, ?)");
    m_fx->exec(parcel, {30, 1, QVariant(), QDate(2012, 2, 1), 100.0});
    m_fx->exec(parcel, {30, 2, 1, QDate(2012, 3, 20), -30.0});
    m_fx->exec(parcel, {31, 1, QVariant(), QDate(2012, 2, 1), 100.0});
    m_fx->exec(parcel, {31, 2, 1, QDate(2012, 3, 21), -5.5});
    const QString pay =
        QStringLiteral("INSERT INTO RATEIO_PAGAMENTO (PK_ID, ID, PKEMP, NEMPG, NUMSUB, DTLAN, VALOR, CONTA) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, '12345')");
    // Parcel 1 of 77 paid in two parts: the reversal names the first.
    m_fx->exec(pay, {1, 55, 30, 77, 1, QDate(2012, 2, 5), 60.0});
    m_fx->exec(pay, {2, 57, 30, 77, 1, QDate(2012, 2, 6), 40.0});
    m_fx->exec(pay, {3, 56, 30, 77, 2, QDate(2012, 3, 20), -30.0});
    m_fx->exec(pay, {4, 60, 31, 78, 1, QDate(2012, 2, 5), 100.0});
    m_fx->exec(pay, {5, 61, 31, 78, 2, QDate(2012, 3, 21), -5.5});

    const auto out = m_fx->run(writePagamentoRestoEstorno, 37, 3);
    // The reversal keeps its sign.
    QCOMPARE(out.bytes,
             rec({F, "2011", "0000301001", "0000077", "0000055", "20032012", "-000000000030,00", kNada, F}) +
                 rec({F, "2011", "0000201001", "0000078", "0000060", "21032012", "-000000000005,50", kNada, F}));
    QCOMPARE(out.lines().first().size(), 214);
    // Commitment 78's record is still written. Its link 002 with an empty court code adds this
    // error row and turns the status to "0".
    QCOMPARE(out.errors,
             QStringList{QStringLiteral("37|ESTORNO PAGAMENTOS RESTOS|EMPENHO: 78|RELACIONAMENTO DOS VINCULOS DE "
                                        "APLICAÇÃO NÃO PREENCHIDOS|INFORME NESSE MÓDULO NO MENU \"RELACIONAMENTO DAS "
                                        "TABELAS\"> \"RELACIONAMENTO DOS VINCULOS DE APLICAÇÃO\"")});
    QCOMPARE(out.status, QStringLiteral("0"));
}

// Runs the tests without a GUI. The moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_GUILESS_MAIN(TstCourtFilesSuppliers)
#include "tst_courtfiles_suppliers.moc"
