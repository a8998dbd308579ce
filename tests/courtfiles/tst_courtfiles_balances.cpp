// Court data files 26 to 28 (bank reconciliation, opening and monthly
// balances) over a small set of accounts whose balances are worked out by
// hand: opening balance, the month's movements and the balance at its end.

#include "balancefiles.h"
#include "courtfileregistry.h"
#include "cp1252.h"

#include "courtfilefixture.h"

#include <QtTest>

using namespace divuv;
using test::CourtFileFixture;

namespace {

// Pads with spaces up to width and, with truncation on, cuts longer text to width, so
// pad("PAGAMENTO", 150) gives 9 letters followed by 141 spaces.
QString pad(const QString &text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}

// Builds one expected record by joining the fields with no separator, encoding the result as
// CP-1252 and ending it with CRLF, so it can be compared byte for byte with the writer's output.
QByteArray rec(const QStringList &fields)
{
    return toCp1252(fields.join(QString())) + "\r\n";
}

// Six zeros that open and close every expected record in all three files.
const QString F = QStringLiteral("000000");

// Entity 1: bank accounts 12345 (class from its ledger code, 3114 -> "2"),
// 67890 (class 5) and 55555 (no ledger code), cash accounts 1 and 2.
// Entity 2: bank account 99999. Entity 3: cash account 3 only.
//
// Cash book up to 31 March (April's movements come after):
//   12345: +500.00 (01/03) -10.00 (29/03, cheque "ABC") -120.40 (30/03,
//          cheque 000777) -0.004 (31/03, cheque 000778); +80.00 (02/04)
//          -> 369.596, written 369,60
//   67890: +200.00 (10/02) +75.00 (31/03, transfer, no name)   -> 275.00
//   55555: nothing                                               -> 0.00
//   1:     +50.00 (31/03 at 15:00; credits only)                 -> 50.00
//   2:     +30.00 -45.25                                         -> -15.25
//   cash of entity 1: 50.00 - 15.25                              -> 34.75
//   3:     +12.00                                                -> 12.00
void accounts(CourtFileFixture &fx)
{
    // Only entities 1 to 3 exist, so the "no account" row's entity 4 matches no account at all.
    for (int e : {1, 2, 3})
        fx.exec(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (?, 'ENTIDADE', 1)"), {e});
    const QString account = QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, BALCO, EMPRESA, CLASSVK, SALDOINICIAL) "
                                           "VALUES (?, '001', ?, ?, ?, ?)");
    fx.exec(account, {QStringLiteral("12345"), QStringLiteral("311401"), 1, QVariant(), 1000.0});
    fx.exec(account, {QStringLiteral("67890"), QStringLiteral("311402"), 1, QStringLiteral("5"), 250.25});
    // With no ledger code, class or opening balance, this account is still listed, with 0,00 and
    // class "1".
    fx.exec(account, {QStringLiteral("55555"), QVariant(), 1, QVariant(), QVariant()});
    // The opening balances of cash accounts 1 and 2, 10.00 + 5.50, give the single 15,50 cash
    // record of file 27.
    fx.exec(account, {QStringLiteral("1"), QStringLiteral("311101"), 1, QStringLiteral("1"), 10.0});
    fx.exec(account, {QStringLiteral("2"), QStringLiteral("311101"), 1, QStringLiteral("1"), 5.5});
    fx.exec(account, {QStringLiteral("99999"), QStringLiteral("311401"), 2, QVariant(), 70.0});
    fx.exec(account, {QStringLiteral("3"), QStringLiteral("311101"), 3, QStringLiteral("1"), 1.0});

    // Book entries point at these rows through CHEQORD, and the cheque number decides the document
    // type of a reconciliation item.
    const QString cheque = QStringLiteral("INSERT INTO CHEQORD (CHEQORD, CONTA, CHEQN) VALUES (?, ?, ?)");
    fx.exec(cheque, {1, QStringLiteral("12345"), QStringLiteral("ABC")});
    fx.exec(cheque, {2, QStringLiteral("12345"), QStringLiteral("000777")});
    fx.exec(cheque, {3, QStringLiteral("12345"), QStringLiteral("000778")});
    fx.exec(cheque, {4, QStringLiteral("99999"), QStringLiteral("000900")});
    const QString book = QStringLiteral("INSERT INTO ORDCAI (REG, CONTA, DTLAN, NOME, DEBIT, CREDI, CHEQORD, NTRANSF) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // Every date falls in 2012; the hour defaults to midnight, and entry 8's 15:00 on 31 March
    // still counts toward March.
    const auto at = [](int month, int day, int hour = 0) { return QDateTime(QDate(2012, month, day), QTime(hour, 0)); };
    const QVariant none;
    fx.exec(book, {1, QStringLiteral("12345"), at(3, 1), QStringLiteral("DEPOSITO"), none, 500.0, none, none});
    fx.exec(book, {2, QStringLiteral("12345"), at(3, 29), QStringLiteral("Tarifa bancária"), 10.0, none, 1, none});
    fx.exec(book, {3, QStringLiteral("12345"), at(3, 30), QStringLiteral("PAGAMENTO"), 120.4, none, 2, none});
    // A 0.004 debit rounds to 0,00, so it is left out of the reconciliation but still lowers the
    // monthly balance: 500 - 10 - 120.40 - 0.004 = 369.596.
    fx.exec(book, {4, QStringLiteral("12345"), at(3, 31), QStringLiteral("CENTAVOS"), 0.004, none, 3, none});
    fx.exec(book, {5, QStringLiteral("12345"), at(4, 2), QStringLiteral("DEPOSITO"), none, 80.0, none, none});
    fx.exec(book, {6, QStringLiteral("67890"), at(2, 10), QStringLiteral("DEPOSITO"), none, 200.0, none, none});
    // Empty name with transfer number 1: the expected item reads "SEM DESCRICAO" with document
    // type "4".
    fx.exec(book, {7, QStringLiteral("67890"), at(3, 31), QString(), none, 75.0, none, 1});
    fx.exec(book, {8, QStringLiteral("1"), at(3, 31, 15), QStringLiteral("RECEITA"), none, 50.0, none, none});
    fx.exec(book, {9, QStringLiteral("2"), at(3, 5), QStringLiteral("RECEITA"), none, 30.0, none, none});
    fx.exec(book, {10, QStringLiteral("2"), at(3, 6), QStringLiteral("DESPESA"), 45.25, none, none, none});
    // Entity 2's only movement is a 9.00 debit, so its March balance is -9.00.
    fx.exec(book, {11, QStringLiteral("99999"), at(3, 30), QStringLiteral("OUTRA"), 9.0, none, 4, none});
    fx.exec(book, {12, QStringLiteral("3"), at(3, 2), QStringLiteral("RECEITA"), none, 12.0, none, none});
}

} // namespace

// Each test inserts the account set again into the shared fixture and runs one file writer with a
// file number and a month.
class TstCourtFilesBalances : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void conciliacaoBancaria();
    void saldoInicial();
    void saldoMensal_data();
    void saldoMensal();

private:
    // Created once per test case and reset before each test function and each data row.
    std::unique_ptr<CourtFileFixture> m_fx;
};

void TstCourtFilesBalances::initTestCase()
{
    m_fx = std::make_unique<CourtFileFixture>();
}

void TstCourtFilesBalances::cleanupTestCase()
{
    m_fx.reset();
}

void TstCourtFilesBalances::init()
{
    m_fx->reset();
}

void TstCourtFilesBalances::cleanup()
{
    m_fx->end();
}

void TstCourtFilesBalances::conciliacaoBancaria()
{
    accounts(*m_fx);
    // Runs file 26 for March; the result holds the written bytes, a status code and the error
    // list.
    const auto out = m_fx->run(writeConciliacaoBancaria, 26, 3);
    // The book balances (group 0) and the cheque that rounds to 0,00 are not
    // items; items are numbered across accounts; a cheque number without
    // digits is document type 4; a transfer without name has a description.
    const QString zeros = QStringLiteral("00000000000");
    // Only debits with a cheque or transfer appear, numbered 1 to 3 across accounts 12345 and
    // 67890; "ABC" has no digits, so type 4, while 000777 gives type 1.
    QCOMPARE(out.bytes,
             rec({F, "000000012345", "00000001", "2", pad("TARIFA BANCARIA", 150), "29032012", zeros,
                  "0000000000010,00", "2", "4", F}) +
                 rec({F, "000000012345", "00000002", "2", pad("PAGAMENTO", 150), "30032012", zeros, "0000000000120,40",
                      "2", "1", F}) +
                 rec({F, "000000067890", "00000003", "3", pad("SEM DESCRICAO", 150), "31032012", zeros,
                      "0000000000075,00", "5", "4", F}));
    // Record width without CRLF: 6 + 12 + 8 + 1 + 150 + 8 + 11 + 16 + 1 + 1 + 6 = 220.
    QCOMPARE(out.lines().first().size(), 220);
    // Status "1" when records were written; with no item, February below yields "3".
    QCOMPARE(out.status, QStringLiteral("1"));
    QVERIFY(out.errors.isEmpty());

    // No item in February.
    QCOMPARE(m_fx->run(writeConciliacaoBancaria, 26, 2).status, QStringLiteral("3"));
}

void TstCourtFilesBalances::saldoInicial()
{
    accounts(*m_fx);
    // Only entity 1's accounts appear, in ascending account number, and the opening balance column
    // is used, not the cash book.
    const auto out = m_fx->run(writeSaldoInicial, 27, 3);
    // Bank accounts one by one, the cash accounts together.
    QCOMPARE(out.bytes,
             rec({F, "000000012345", "0000000001000,00", "2", F}) +
                 rec({F, "000000055555", "0000000000000,00", "1", F}) +
                 rec({F, "000000067890", "0000000000250,25", "5", F}) +
                 rec({F, "000000000000", "0000000000015,50", "1", F}));
    // 6 + 12 + 16 + 1 + 6 = 41 characters per record.
    QCOMPARE(out.lines().first().size(), 41);
    QCOMPARE(out.status, QStringLiteral("1"));
}

void TstCourtFilesBalances::saldoMensal_data()
{
    QTest::addColumn<QList<qint64>>("entities");
    QTest::addColumn<int>("month");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("status");

    // Monthly balances ignore the opening balance and sum the book through the month's end; cash
    // has no April movement, so March and April share this record.
    const QByteArray cash = rec({F, "000000000000", "0000000000034,75", "1", F});
    QTest::newRow("entity 1, March") << QList<qint64>{1} << 3
                                     << rec({F, "000000012345", "0000000000369,60", "2", F}) +
            rec({F, "000000055555", "0000000000000,00", "1", F}) +
            rec({F, "000000067890", "0000000000275,00", "5", F}) + cash
                                     << "1";
    // April adds the deposit of 2 April; negative balances lose their sign.
    QTest::newRow("entity 1, April") << QList<qint64>{1} << 4
                                     << rec({F, "000000012345", "0000000000449,60", "2", F}) +
            rec({F, "000000055555", "0000000000000,00", "1", F}) +
            rec({F, "000000067890", "0000000000275,00", "5", F}) + cash
                                     << "1";
    // By end of February only 67890's 200.00 of 10 February counts; cash accounts with no movement
    // yet still give a 0,00 record.
    QTest::newRow("February") << QList<qint64>{1} << 2
                              << rec({F, "000000012345", "0000000000000,00", "2", F}) +
            rec({F, "000000055555", "0000000000000,00", "1", F}) +
            rec({F, "000000067890", "0000000000200,00", "5", F}) + rec({F, "000000000000", "0000000000000,00", "1", F})
                              << "1";
    // Cash without any bank account still reports its balance.
    QTest::newRow("cash only") << QList<qint64>{3} << 3 << rec({F, "000000000000", "0000000000012,00", "1", F}) << "1";
    // The -9.00 balance of 99999 is written as 9,00, and the opening 70.00 is not added.
    QTest::newRow("bank only, negative") << QList<qint64>{2} << 3
                                         << rec({F, "000000099999", "0000000000009,00", "2", F}) << "1";
    // Entity 4 has no account, so nothing is written and the status is "3".
    QTest::newRow("no account") << QList<qint64>{4} << 3 << QByteArray() << "3";
}

void TstCourtFilesBalances::saldoMensal()
{
    QFETCH(QList<qint64>, entities);
    QFETCH(int, month);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, status);
    accounts(*m_fx);
    m_fx->entities = EntityFilter(entities, false);
    const auto out = m_fx->run(writeSaldoMensal, 28, month);
    // Restored before the comparisons because a failing QCOMPARE returns from the test at once,
    // which would skip a later restore and leave other tests with this row's entities.
    m_fx->entities = EntityFilter(QList<qint64>{1}, false);
    QCOMPARE(out.bytes, bytes);
    QCOMPARE(out.status, status);
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstCourtFilesBalances)
#include "tst_courtfiles_balances.moc"
