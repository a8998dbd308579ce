// The budget-unit check over a small fixture: a unit used by entities of
// different court codes (one of them null), the manager's CPF, the boxes of a
// bad or unknown code, and the report laid out with its grey bands.

#include "database.h"
#include "dialogs.h"
#include "dm.h"
#include "frmrelunidade.h"
#include "productfixture.h"
#include "reportlayout.h"
#include "unitcheckreport.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace divuv;

namespace {

// Runs one statement on the data module's connection, binding values in order to the ? marks;
// every insert of the fixture and the update in sameCodeGivesAnEmptyReport go through it.
void exec(Tdm &d, const QString &sql, const QVariantList &values = {})
{
    d.Conexao.db().execute(sql, values);
}

// Unit 99001 allocated to entity 901 (court code 101); commitments on it of
// entities 901, 902 (code 202) and 903 (no code); two managers of the unit.
void unitFixture(Tdm &d)
{
    // The check reads entity 901's 101 as the unit's code (check.sagres); the null code of 903 is
    // expected back as 0.
    exec(d, QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (901, 'PREFEITURA', 101)"));
    // The doubled quote is SQL's escape for an apostrophe; the name comes back as "CÂMARA
    // D'OESTE", accent included.
    exec(d, QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (902, 'CÂMARA D''OESTE', 202)"));
    exec(d, QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (903, 'INSTITUTO', NULL)"));
    // Unit 99002 holds fichas 9302 and 9303, while all three commitments carry CODLO_ANT 99001;
    // checking 99001 is expected to return the rows of 902 and 903.
    exec(d, QStringLiteral("INSERT INTO TABUNIDADE (CODLO, NOME) VALUES ('99001', 'SECRETARIA D''ÁGUA')"));
    exec(d, QStringLiteral("INSERT INTO TABUNIDADE (CODLO, NOME) VALUES ('99002', 'GABINETE')"));
    exec(d,
         QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, CODLO) VALUES (9301, 901, 'N', "
                        "'321100', '99001')"));
    exec(d,
         QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, CODLO) VALUES (9302, 902, 'N', "
                        "'321100', '99002')"));
    exec(d,
         QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, CODLO) VALUES (9303, 903, 'N', "
                        "'321100', '99002')"));
    // Gives one commitment to each ficha (NEMPG 501, 502, 503), all dated 2012-03-01 with amount
    // 100.
    for (const auto &[pkemp, nempg, ficha] :
         {std::tuple{99001, 501, 9301}, std::tuple{99002, 502, 9302}, std::tuple{99003, 503, 9303}})
        exec(d,
             QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CODLO_ANT) "
                            "VALUES (?, ?, ?, '2012-03-01', 100, '99001')"),
             {pkemp, nempg, ficha});
    // The two managers differ in start date only: 9901 from 2009 and 9902 from 2011; the rows are
    // expected to carry the CPF of the later one.
    exec(d,
         QStringLiteral("INSERT INTO TCEVK_AGENTEPOLITICO (CODIGO, CPF, NOME) VALUES (9901, '111.444.777-35', "
                        "'ANTIGO')"));
    exec(d,
         QStringLiteral("INSERT INTO TCEVK_AGENTEPOLITICO (CODIGO, CPF, NOME) VALUES (9902, '529.982.247-25', "
                        "'ATUAL')"));
    exec(d,
         QStringLiteral("INSERT INTO TCEVK_GESTOR (CODIGO, CODIGO_AG, UNIDADE, DTINI) VALUES (9901, 9901, '99001', "
                        "'2009-01-01')"));
    exec(d,
         QStringLiteral("INSERT INTO TCEVK_GESTOR (CODIGO, CODIGO_AG, UNIDADE, DTINI) VALUES (9902, 9902, '99001', "
                        "'2011-01-01')"));
}

} // namespace

class TestUnitCheck : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before and cleanup after each test function, so every test builds its own
    // fixture and the inserts of one never reach another.
    void init() { m_fx = std::make_unique<test::ProductFixture>(); }
    void cleanup() { m_fx.reset(); }

    void rowsOfOtherCourtCodes();
    void refusedCodes_data();
    void refusedCodes();
    void sameCodeGivesAnEmptyReport();
    void windowPreviewsTheReport();

private:
    std::unique_ptr<test::ProductFixture> m_fx;
};

// Entity 902 (202) and entity 903 (null, compared as 0) differ from the
// unit's 101; entity 901's own commitment is left out.
void TestUnitCheck::rowsOfOtherCourtCodes()
{
    // Its recorded messages are what the tests compare; here nothing may be recorded.
    RecordingDialogs dialogs;
    Tdm d;
    unitFixture(d);
    report::UnitCheck check;
    // On success it returns true and fills check with the unit's code and one row per commitment
    // of another code.
    QVERIFY(report::readUnitCheck(d.Conexao.db(), QStringLiteral("99001"), check));
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(check.sagres, 101);
    QCOMPARE(check.rows.size(), 2);
    const QVariantList first = check.rows.at(0);
    QCOMPARE(first.at(0).toInt(), 902);
    QCOMPARE(first.at(1).toInt(), 502);
    // The unit code "99001" comes back split: "99" and "9001".
    QCOMPARE(first.at(2).toString(), QStringLiteral("99"));
    QCOMPARE(first.at(3).toString(), QStringLiteral("9001"));
    QCOMPARE(first.at(4).toInt(), 202);
    QCOMPARE(first.at(5).toString(), QStringLiteral("SECRETARIA D'ÁGUA"));
    QCOMPARE(first.at(6).toString(), QStringLiteral("529.982.247-25")); // the latest manager
    QCOMPARE(check.rows.at(1).at(0).toInt(), 903);
    // Entity 903 has a null CODAUDESP, so its row shows 0, not an empty value.
    QCOMPARE(check.rows.at(1).at(4).toInt(), 0);

    // on the page: the titles, both rows, the second one on the grey band
    report::Report r;
    // The report is built from the read check alone; layout then gives the page model whose texts
    // and bands are checked.
    report::buildUnitCheckReport(r, check);
    const report::Document doc = report::layoutReport(r);
    QCOMPARE(doc.pageCount(), 1);
    const QStringList texts = doc.pages.at(0).texts();
    for (const QString &t : {QStringLiteral("Empenhos Com Unidade Orçamentária Diferente no Exercício Atual"),
                             QStringLiteral("Entidadae"), QStringLiteral("CPF Agente"), QStringLiteral("902"),
                             QStringLiteral("903"), QStringLiteral("529.982.247-25"), QStringLiteral("Página 1 de 1")})
        QVERIFY2(texts.contains(t), qPrintable(t));
    // Two rows give exactly one band on the page.
    QCOMPARE(doc.pages.at(0).findAll(QStringLiteral("Faixa")).size(), 1);
}

void TestUnitCheck::refusedCodes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // Only blanks: the code is treated as empty, not as containing non-digits.
    QTest::newRow("empty") << "  "
                           << "Informe o Código da Unidade Orçamentária Conforme SAGRES!";
    QTest::newRow("letters") << "99A01"
                             << "O Código da Unidade Orçamentária deve conter somente números!";
    // A code with quotes is refused as non-numeric, like the letters case.
    QTest::newRow("quote") << "1' OR '1'='1"
                           << "O Código da Unidade Orçamentária deve conter somente números!";
    // Digits only, but no entity uses the unit; the message names the code typed.
    QTest::newRow("unknown unit") << "12345"
                                  << "Nenhuma Entidade Localizada para o Código ( 12345 )";
}

void TestUnitCheck::refusedCodes()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    RecordingDialogs dialogs;
    Tdm d;
    unitFixture(d);
    report::UnitCheck check;
    QVERIFY(!report::readUnitCheck(d.Conexao.db(), typed, check));
    // Exactly one message, the row's, and readUnitCheck returned false.
    QCOMPARE(dialogs.texts(), QStringList{message});
}

void TestUnitCheck::sameCodeGivesAnEmptyReport()
{
    RecordingDialogs dialogs;
    Tdm d;
    unitFixture(d);
    // With every entity on the unit's code 101, no commitment differs; the read still succeeds,
    // and the empty report still lays out one page.
    exec(d, QStringLiteral("UPDATE TABEMPRESA SET CODAUDESP = 101 WHERE EMPRESA IN (902, 903)"));
    report::UnitCheck check;
    QVERIFY(report::readUnitCheck(d.Conexao.db(), QStringLiteral("99001"), check));
    QVERIFY(check.rows.isEmpty());
    report::Report r;
    report::buildUnitCheckReport(r, check);
    QCOMPARE(report::layoutReport(r).pageCount(), 1);
}

void TestUnitCheck::windowPreviewsTheReport()
{
    RecordingDialogs dialogs;
    Tdm d;
    unitFixture(d);
    TfrmRelUnidade w(d);
    int previews = 0;
    // Replacing previewer counts previews and lays the report out instead of showing it.
    w.previewer = [&](report::Report &r) {
        ++previews;
        const report::Document doc = report::layoutReport(r);
        QCOMPARE(doc.pageCount(), 1);
    };
    // With edUO left empty, Imprimir fails and nothing is previewed; typing 99001 then gives one
    // preview.
    QVERIFY(!w.Imprimir());
    QCOMPARE(previews, 0);
    w.edUO->setText(QStringLiteral("99001"));
    QVERIFY(w.Imprimir());
    QCOMPARE(previews, 1);
}

QTEST_MAIN(TestUnitCheck)
#include "tst_unitcheck.moc"
