// Court data files 19 to 21 (budget revenue, extra-budgetary receipts and
// payments): each file over a small set of rows in an otherwise empty
// database, compared byte for byte, with the movement sign; and, on the demo
// product, records of files 8 to 13 and 19 to 21 in January and another month
// for every entity.

#include "courtfileregistry.h"
#include "cp1252.h"
#include "revenuefiles.h"

#include "courtfilefixture.h"

#include <QtTest>

using namespace divuv;
using test::CourtFileFixture;

namespace {

// Left-justifies text to the given width with spaces and truncates anything longer, so each
// expected field keeps a fixed width; for example, pad("11120201", 9) gives "11120201 ".
QString pad(const QString &text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}

// Builds one expected record: it joins the fields with no separator, encodes the result to CP1252
// and adds CRLF.
QByteArray rec(const QStringList &fields)
{
    return toCp1252(fields.join(QString())) + "\r\n";
}

// Takes the list by value and sorts it bytewise, so the comparison does not depend on the order in
// which the writer emits its rows.
QList<QByteArray> sorted(QList<QByteArray> lines)
{
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Six zeros that open and close every expected record in this file.
const QString F = QStringLiteral("000000");

} // namespace

class TstCourtFilesRevenue : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void sinalReceita_data();
    void sinalReceita();
    void receitaOrcamentaria();
    void receitaOrcamentariaNothing();
    void extra_data();
    void extra();
    void demoProduct();

private:
    void entities();
    // A single fixture serves the whole test case. It is created in initTestCase, reset before
    // each test function and ended after each one.
    std::unique_ptr<CourtFileFixture> m_fx;
};

void TstCourtFilesRevenue::initTestCase()
{
    m_fx = std::make_unique<CourtFileFixture>();
}

void TstCourtFilesRevenue::cleanupTestCase()
{
    m_fx.reset();
}

void TstCourtFilesRevenue::init()
{
    // Runs before every test function, so rows inserted by one test never reach the next.
    m_fx->reset();
}

void TstCourtFilesRevenue::cleanup()
{
    m_fx->end();
}

// Court codes 201001 (entity 1) and 201123 (entity 123) become the last field before the closing
// zeros of each expected record.
void TstCourtFilesRevenue::entities()
{
    m_fx->exec(
        QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO) VALUES (1, 'PREFEITURA', 201001, 1)"));
    m_fx->exec(
        QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO) VALUES (123, 'FUNDO', 201123, 3)"));
}

// ---------------------------------------------------------------------------
// File 19

void TstCourtFilesRevenue::sinalReceita_data()
{
    QTest::addColumn<QString>("codre");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("sinal");
    // The expected sign is "1" for a positive amount and "2" for a negative or zero amount. Codes
    // beginning with 97 or 95 give "1" even when the amount is negative or zero.
    QTest::newRow("collection") << "1112.02.01"
                                << "10.5"
                                << "1";
    QTest::newRow("annulled more than collected") << "1112.02.01"
                                                  << "-10.5"
                                                  << "2";
    QTest::newRow("nets to zero") << "1112.02.01"
                                  << "0"
                                  << "2";
    QTest::newRow("deduction 97, negative") << "9722.01.01"
                                            << "-10.5"
                                            << "1";
    QTest::newRow("deduction 95, zero") << "9511.01.01"
                                        << "0"
                                        << "1";
}

void TstCourtFilesRevenue::sinalReceita()
{
    QFETCH(QString, codre);
    QFETCH(QString, valor);
    QFETCH(QString, sinal);
    // The amount is parsed from text by Money::fromText, so no floating-point value reaches the
    // sign check.
    QCOMPARE(divuv::sinalReceita(codre, Money::fromText(valor)), sinal);
}

void TstCourtFilesRevenue::receitaOrcamentaria()
{
    entities();
    // Restricts the run to entities 1 and 123, the two inserted by entities().
    m_fx->entities = EntityFilter({1, 123}, false);
    const auto revenue = [&](int ficha, int empresa, const QString &codre) {
        m_fx->exec(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, TOTOR) VALUES (?, ?, 'N', ?, 0)"),
                   {ficha, empresa, codre});
    };
    const auto receipt = [&](int id, int ficha, const QString &date, double amount) {
        m_fx->exec(QStringLiteral("INSERT INTO RECEIT (ID, FICHA, DTLAN, VAREC) VALUES (?, ?, ?, ?)"),
                   {id, ficha, date, amount});
    };
    // Two allocations of one code in one entity add up.
    revenue(1, 1, QStringLiteral("1112.02.01.00"));
    revenue(2, 1, QStringLiteral("1112.02.01.00"));
    receipt(1, 1, QStringLiteral("2012-03-05"), 100.1);
    receipt(2, 2, QStringLiteral("2012-03-06"), 200.2);
    // The March receipts of allocations 1 and 2 add up to 100.1 + 200.2 = 300.30, which is the
    // amount in the first expected line.
    receipt(3, 1, QStringLiteral("2012-02-28"), 999); // last month: not in March
    // Two allocations that net to zero between them: written, sign "2".
    revenue(3, 123, QStringLiteral("1325.01.01.00"));
    revenue(4, 123, QStringLiteral("1325.01.01.00"));
    receipt(4, 3, QStringLiteral("2012-03-05"), 0.1);
    receipt(5, 4, QStringLiteral("2012-03-05"), -0.1);
    // An allocation whose own month nets to zero is left out.
    revenue(5, 1, QStringLiteral("1722.01.01.00"));
    receipt(6, 5, QStringLiteral("2012-03-05"), 50);
    receipt(7, 5, QStringLiteral("2012-03-07"), -50);
    // A deduction: negative, sign "1".
    revenue(6, 1, QStringLiteral("9722.01.01.00"));
    // The amount field carries no sign: -40.05 is written as 0000000000040,05, and the sign
    // travels in the separate one-character field.
    receipt(8, 6, QStringLiteral("2012-03-05"), -40.05);

    // Writes file 19 for month 3. Status "1" means records were written with no errors.
    const auto out = m_fx->run(writeReceitaOrcamentaria, 19, 3);
    QCOMPARE(out.status, QStringLiteral("1"));
    QVERIFY(out.errors.isEmpty());
    const auto line = [](const QString &codre, const QString &sinal, const QString &valor, const QString &cod) {
        // Record layout is 6 + 9 (code with its dots removed, padded) + 1 (sign) + 16 (amount with
        // a decimal comma) + 6 (court code) + 6, which totals 44.
        return toCp1252(F + pad(codre, 9) + sinal + valor + cod + F);
    };
    QCOMPARE(sorted(out.lines()),
             (QList<QByteArray>{
                 line("11120201", "1", "0000000000300,30", "201001"),
                 line("13250101", "2", "0000000000000,00", "201123"),
                 line("97220101", "1", "0000000000040,05", "201001"),
             }));
    // lines() gives each record without its CRLF, which is why the expected length is 44 rather
    // than 46.
    for (const QByteArray &l : out.lines())
        QCOMPARE(l.size(), 44);
}

void TstCourtFilesRevenue::receitaOrcamentariaNothing()
{
    entities();
    // An allocation with no receipts at all, so the file has nothing to write.
    m_fx->exec(QStringLiteral(
        "INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, TOTOR) VALUES (1, 1, 'N', '1112.02.01.00', 0)"));
    const auto out = m_fx->run(writeReceitaOrcamentaria, 19, 3);
    QVERIFY(out.bytes.isEmpty());
    // An empty file is reported with status "3", not "1".
    QCOMPARE(out.status, QStringLiteral("3"));
}

// ---------------------------------------------------------------------------
// Files 20 and 21

void TstCourtFilesRevenue::extra_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QString>("balco");
    QTest::addColumn<QList<double>>("amounts"); // of the month
    QTest::addColumn<QByteArray>("bytes");

    // Each case is repeated for file 20 (receipts) and file 21 (payments).
    for (const int number : {20, 21}) {
        // 100.1 + 0.2 nets to 100,30 with sign "1".
        QTest::addRow("%d: receipts", number) << number << 1 << "218801" << QList<double>{100.1, 0.2}
                                              << rec({F, "21880101000000000000", "1", "0000000000100,30", "201001", F});
        // 100 - 250.55 = -150.55, which is written unsigned as 150,55 with sign "2".
        QTest::addRow("%d: nets to a negative total", number)
            << number << 1 << "218801" << QList<double>{100, -250.55}
            << rec({F, "21880101000000000000", "2", "0000000000150,55", "201001", F});
        // 0.1 + 0.2 - 0.3 is not zero in floating point.
        QTest::addRow("%d: nets to zero", number)
            << number << 1 << "218801" << QList<double>{0.1, 0.2, -0.3} << QByteArray();
        QTest::addRow("%d: entity 123", number)
            << number << 123 << "218801" << QList<double>{5}
            << rec({F, "21880112300000000000", "1", "0000000000005,00", "201123", F});
    }
}

void TstCourtFilesRevenue::extra()
{
    QFETCH(int, number);
    QFETCH(int, empresa);
    QFETCH(QString, balco);
    QFETCH(QList<double>, amounts);
    QFETCH(QByteArray, bytes);
    entities();
    m_fx->entities = EntityFilter({1, 123}, false);
    // Month rows get keys 1, 2, 3 and so on. The fixed rows use 98 and 99 so the keys never clash.
    int id = 0;
    // File 20 reads RECDIS and RECEIT. File 21 reads DESDIS and DESPES, where the amount is VAPAG
    // and the date is DTPAG.
    if (number == 20) {
        m_fx->exec(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, BALCO) VALUES (1, ?, 'S', ?)"),
                   {empresa, balco});
        // A budget revenue is not an extra-budgetary receipt.
        m_fx->exec(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, BALCO) VALUES (2, 1, 'N', '611101')"));
        // A March receipt of 7 on a non-extra allocation, which must not show up in the expected
        // bytes.
        m_fx->exec(QStringLiteral("INSERT INTO RECEIT (ID, FICHA, DTLAN, VAREC) VALUES (99, 2, '2012-03-05', 7)"));
        for (double a : amounts)
            m_fx->exec(QStringLiteral("INSERT INTO RECEIT (ID, FICHA, DTLAN, VAREC) VALUES (?, 1, '2012-03-05', ?)"),
                       {++id, a});
        // Another month.
        m_fx->exec(QStringLiteral("INSERT INTO RECEIT (ID, FICHA, DTLAN, VAREC) VALUES (98, 1, '2012-04-01', 7)"));
    } else {
        m_fx->exec(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO) VALUES (1, ?, 'S', ?)"),
                   {empresa, balco});
        m_fx->exec(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO) VALUES (2, 1, 'N', '333903')"));
        m_fx->exec(QStringLiteral("INSERT INTO DESPES (PKEMP, FICHA, VADEM, SUBEM, VAPAG, DTPAG) "
                                  "VALUES (99, 2, 7, 0, 7, '2012-03-05')"));
        for (double a : amounts)
            m_fx->exec(QStringLiteral("INSERT INTO DESPES (PKEMP, FICHA, VADEM, SUBEM, VAPAG, DTPAG) "
                                      "VALUES (?, 1, 1000, 0, ?, '2012-03-05')"),
                       {++id, a});
        // An April payment of 7, outside month 3, which must not change the total.
        m_fx->exec(QStringLiteral("INSERT INTO DESPES (PKEMP, FICHA, VADEM, SUBEM, VAPAG, DTPAG) "
                                  "VALUES (98, 1, 7, 0, 7, '2012-04-01')"));
    }
    // Both branches are wrapped in CourtFileWriter so the conditional expression has a single
    // type.
    const auto out =
        m_fx->run(number == 20 ? CourtFileWriter(writeReceitaExtra) : CourtFileWriter(writeDespesaExtra), number, 3);
    QCOMPARE(out.bytes, bytes);
    // Status "3" when nothing was written, "1" otherwise.
    QCOMPARE(out.status, bytes.isEmpty() ? QStringLiteral("3") : QStringLiteral("1"));
    QVERIFY(out.errors.isEmpty());
}

// ---------------------------------------------------------------------------
// The demo product: every file of this group has records in January and in
// another month for each entity, each record at its layout's length.

void TstCourtFilesRevenue::demoProduct()
{
    m_fx->end();
    CourtFileFixture product(CourtFileFixture::Data::Demo);
    // Covers 3 entities by 2 months by 9 files, which is 54 runs against the demo data.
    for (const qint64 entity : {1, 2, 3}) {
        product.entities = EntityFilter({entity}, false);
        for (const int month : {1, 6}) {
            for (const int number : {8, 9, 10, 11, 12, 13, 19, 20, 21}) {
                const CourtFileDef *def = courtFile(number);
                // Fails when the registry has no definition for the number or the definition has
                // no writer.
                QVERIFY(def && def->write);
                const auto out = product.run(def->write, number, month);
                const QString where = QStringLiteral("file %1, month %2, entity %3").arg(number).arg(month).arg(entity);
                QVERIFY2(!out.lines().isEmpty(), qPrintable(where));
                // The whole output must end with CRLF, including its last record.
                QVERIFY2(out.bytes.endsWith("\r\n"), qPrintable(where));
                // Every record must be exactly as long as the first layout of its file's
                // definition.
                for (const QByteArray &line : out.lines())
                    QVERIFY2(line.size() == def->layouts.first().length, qPrintable(where));
            }
        }
    }
}

// Runs the tests without a GUI. The moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_GUILESS_MAIN(TstCourtFilesRevenue)
#include "tst_courtfiles_revenue.moc"
