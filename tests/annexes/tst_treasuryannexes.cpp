// The treasury annexes TC-07 and TC-15 on a small fixture whose figures are
// worked out by hand, the amount in words, and their reports.
#include "anexo_vii.h"
#include "anexo_vii_report.h"
#include "anexo_xv.h"
#include "anexo_xv_report.h"
#include "annexdefinition.h"
#include "dialogs.h"
#include "dm.h"
#include "extenso.h"
#include "frmanexo_xvii.h"
#include "productfixture.h"
#include "reportlayout.h"

#include <QtTest>

#include <memory>

using namespace divuv;

namespace {

// Builds a date. dt adds an hour and minute that default to midnight, so dt(2012, 3, 31, 15) is
// 15:00 on the last day of March.
QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}
QDateTime dt(int y, int m, int day, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, day), QTime(h, min));
}
// Parses a decimal text such as "-80" or "1234567.89" into Money through Money::fromVariant, so
// expected figures compare exactly to the cent.
Money m(const char *text)
{
    return Money::fromVariant(QString::fromLatin1(text));
}

// The cash book (every movement of the tiny product is removed first):
//   C9101 (bank B91): credit 50 on 10 Feb (credit order, debit empty), debit 150 on 20 Feb (transfer,
//         credit empty): -100 brought forward; debit 30 on 10 Mar 09:00 by the cheque of payment order
//         95001 (commitments 41 and 42, parcels 0 and 1); credit 50 on 31 Mar 15:00; credit 999 on 1 Apr
//   C9102 (bank B91): credit 1,234,567.89 on 5 Mar (transfer)
//   C9201 (bank B92): credit 500 on 5 Jan, nothing in March
//   C9999 (no bank):  credit 70 on 15 Mar
void seedTreasury(db::Connection &c)
{
    // Empties the movement tables so only the rows inserted below feed the annexes. Banks,
    // accounts and commitments are added on top of what the fixture already holds.
    for (const char *t : {"RATEIO_PAGAMENTO", "SUBORD", "CHEQORD", "ORDCAI", "ORDCRE", "ORDPAG"})
        c.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    // A null QVariant binds as SQL NULL. It serves both as C9999's missing bank and as the empty
    // side of the two February movements.
    const QVariant null;
    c.execute(QStringLiteral("INSERT INTO BANCOS (BANCO, SIGLA, NOME) VALUES ('B91', 'BANCO UM', 'BANCO UM S.A.')"));
    c.execute(
        QStringLiteral("INSERT INTO BANCOS (BANCO, SIGLA, NOME) VALUES ('B92', 'CAIXA DOIS', 'CAIXA DOIS S.A.')"));
    // C9999 has no bank, so it is left out of TC-07 but listed by TC-15 under a blank bank.
    const QList<QVariantList> accounts = {{"C9101", "B91", "LIVRE"},
                                          {"C9102", "B91", "VINCULADO"},
                                          {"C9201", "B92", "FUNDEB"},
                                          {"C9999", null, "SEM BANCO"}};
    for (const QVariantList &a : accounts)
        c.execute(QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, RECUR, BALCO) VALUES (?, ?, ?, '311201')"), a);
    // UPDATE OR INSERT ... MATCHING (CODIF) leaves a single supplier 99001 whether or not the
    // fixture already has one.
    c.execute(
        QStringLiteral("UPDATE OR INSERT INTO DESFOR (CODIF, NOME) VALUES (99001, 'FORNECEDOR T') MATCHING (CODIF)"));
    c.execute(QStringLiteral("INSERT INTO ORDPAG (ORDPG, CODIF) VALUES (95001, 99001)"));
    // Cheque 96001 pays order 95001 from C9101. Movement 910003 points at this cheque, which is
    // how TC-07 reaches the order number 95001 and, through it, the apportionment rows.
    c.execute(
        QStringLiteral("INSERT INTO CHEQORD (CHEQORD, ORDPG, CONTA, CHEQN) VALUES (96001, 95001, 'C9101', '000001')"));
    // Credit order 97001 is referenced by every non-transfer credit movement in the cash book
    // below.
    c.execute(QStringLiteral("INSERT INTO ORDCRE (ORDCRE) VALUES (97001)"));
    // Commitments 41 and 42 with parcels 0 and 1 and documents NF 123 and NF 456. TC-07 joins them
    // with newlines into empSub "41/0\n42/1" and docum "NF 123\nNF 456".
    c.execute(
        QStringLiteral(
            "INSERT INTO DESPES (PKEMP, NEMPG, DATAE, VADEM, DOCUM, SUBEM) VALUES (940001, 41, ?, 300, 'NF 123', 0)"),
        {d(2012, 3, 1)});
    c.execute(
        QStringLiteral(
            "INSERT INTO DESPES (PKEMP, NEMPG, DATAE, VADEM, DOCUM, SUBEM) VALUES (940002, 42, ?, 200, 'NF 456', 1)"),
        {d(2012, 3, 1)});
    // Two apportionment rows of order 95001 tie it to both commitments above. NUMSUB 0 and 1 give
    // the parcel half of each "41/0" and "42/1" line.
    c.execute(
        QStringLiteral("INSERT INTO RATEIO_PAGAMENTO (PK_ID, ID, ORDPG, PKEMP, NUMSUB, DTLAN, VALOR, CONTA, CHEQN) "
                       "VALUES (990001, 1, 95001, 940001, 0, ?, 300, 'C9101', '000001')"),
        {d(2012, 3, 10)});
    c.execute(
        QStringLiteral("INSERT INTO RATEIO_PAGAMENTO (PK_ID, ID, ORDPG, PKEMP, NUMSUB, DTLAN, VALOR, CONTA, CHEQN) "
                       "VALUES (990002, 2, 95001, 940002, 1, ?, 200, 'C9101', '000001')"),
        {d(2012, 3, 10)});
    // REG, CONTA, DTLAN, NOME, DEBIT, CREDI, CHEQORD, ORDCRE, NTRANSF
    const QList<QVariantList> cash = {
        {910001, "C9101", dt(2012, 2, 10), "DEPOSITO", null, 50.0, null, 97001, null},
        {910002, "C9101", dt(2012, 2, 20), "TARIFA", 150.0, null, null, null, 1},
        {910003, "C9101", dt(2012, 3, 10, 9), "PAGTO FORNECEDOR", 30.0, 0.0, 96001, null, null},
        {910004, "C9101", dt(2012, 3, 31, 15), "RECEBIMENTO", 0.0, 50.0, null, 97001, null},
        {910005, "C9101", dt(2012, 4, 1), "FUTURO", 0.0, 999.0, null, 97001, null},
        {910006, "C9102", dt(2012, 3, 5), "TRANSFERENCIA", 0.0, 1234567.89, null, null, 2},
        {910007, "C9201", dt(2012, 1, 5), "SALDO", 0.0, 500.0, null, 97001, null},
        {910008, "C9999", dt(2012, 3, 15), "SEM BANCO", 0.0, 70.0, null, 97001, null},
    };
    // Binds each row's nine values to the placeholders in the column order of the comment above. A
    // null debit or credit is stored as NULL, not zero.
    for (const QVariantList &x : cash)
        c.execute(QStringLiteral("INSERT INTO ORDCAI (REG, CONTA, DTLAN, NOME, DEBIT, CREDI, CHEQORD, ORDCRE, NTRANSF) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  x);
}

} // namespace

// Data-driven Qt Test cases over one shared fixture seeded once in initTestCase. TC-07 and TC-15
// are checked on their computed results, the words and term on their text, and the reports on
// laid-out pages.
class TstTreasuryAnnexes : public QObject {
    Q_OBJECT

private slots:
    // Seeds through the fixture's own connection, then closes it before the Tdm is created. The
    // CADCLI names set here are the ones reports reads back, e.g. CONN as nome1, TESN as TR, PRE
    // as PRC and CLNT1 as Nome2.
    void initTestCase()
    {
        m_fx = std::make_unique<test::ProductFixture>();
        seedTreasury(m_fx->connection());
        m_fx->connection().execute(QStringLiteral("UPDATE CADCLI SET MEXER = 2012, CLNT1 = 'MUNICÍPIO DE TESTE', "
                                                  "PREN = 'ANA PREFEITA', PRE = 'PREFEITA', "
                                                  "TESN = 'JOÃO TESOUREIRO', TES = 'TESOUREIRO', "
                                                  "CONN = 'LUÍSA CONTADORA', CON = 'CONTADORA'"));
        m_fx->closeConnection();
        m_dm = std::make_unique<Tdm>();
    }

    // Releases the Tdm before the fixture, the reverse of their creation.
    void cleanupTestCase()
    {
        m_dm.reset();
        m_fx.reset();
    }

    // TC-07 for March: balances brought forward (a side left empty still
    // counts), running balances to the cent, the whole last day, the
    // commitments and documents of a cheque's payment order.
    void tc07()
    {
        // The period is inclusive. 910004 at 15:00 on 31 March is in, while 910005 on 1 April is
        // out. C9101 starts March at 50 - 150 = -100, then -100 - 30 = -130 and -130 + 50 = -80.
        const AnexoVIIResult r = AnexoVII(dm->Conexao.db(), d(2012, 3, 1), d(2012, 3, 31)).compute();
        QStringList rows;
        for (const AnexoVIIRow &x : r.rows)
            rows << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                        .arg(x.conta)
                        .arg(x.reg)
                        .arg(x.saldoAnterior.toPlainString(), x.debit.toPlainString(), x.credi.toPlainString(),
                             x.saldoAtual.toPlainString())
                        .arg(x.ordpg);
        const QStringList expected{
            "C9101 910003 -100 30 0 -130 95001",
            "C9101 910004 -100 0 50 -80 0", // 15:00 on the last day
            "C9102 910006 0 0 1234567.89 1234567.89 0",
        };
        QCOMPARE(rows, expected);
        // Only the cheque row carries commitments; row 1 (910004) has no cheque, so its empSub is
        // empty.
        QCOMPARE(r.rows[0].empSub, QStringLiteral("41/0\n42/1"));
        QCOMPARE(r.rows[0].docum, QStringLiteral("NF 123\nNF 456"));
        QCOMPARE(r.rows[0].bancoNome, QStringLiteral("BANCO UM S.A."));
        QVERIFY(r.rows[1].empSub.isEmpty());
        QCOMPARE(r.closingBalance.value(QStringLiteral("C9101")), m("-80"));
        QCOMPARE(r.closingBalance.value(QStringLiteral("C9102")), m("1234567.89"));
        // C9201 has no March movement and C9999 has no bank, so neither gets a closing balance.
        QVERIFY(!r.closingBalance.contains(QStringLiteral("C9999")));
    }

    // A period over two months: the lookups of the payment orders cover it.
    void tc07TwoMonths()
    {
        // 1 February to 9 March keeps 910001, 910002 and 910006 but drops 910003 of 10 March. Row
        // 1 ends at 50 - 150 = -100, and nothing precedes 1 February, so row 0 starts at the
        // default Money.
        const AnexoVIIResult r = AnexoVII(dm->Conexao.db(), d(2012, 2, 1), d(2012, 3, 9)).compute();
        QCOMPARE(r.rows.size(), 3); // 10 Feb, 20 Feb, 5 Mar
        QCOMPARE(r.rows[1].saldoAtual, m("-100"));
        QCOMPARE(r.rows[0].saldoAnterior, Money());
    }

    // TC-15: per bank and account at the end of the month (its whole last
    // day); the term's total over the whole cash book, and the table lists
    // every account of it: those without a bank first, under a blank heading.
    void tc15_data()
    {
        QTest::addColumn<int>("mes");
        // QString() is null and skips the extra account, while "" is empty but not null, so that
        // row inserts C9900 with a blank bank.
        QTest::addColumn<QString>("bank"); // of one more account moved in March; null: none
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QDate>("fim");
        // March total: 70 - 80 + 1,234,567.89 + 500 = 1,235,057.89. Rows are ordered by bank with
        // blank first, then by account.
        QTest::newRow("March: a cash account without a bank")
            << 3 << QString() << QStringList{" C9999 70", "B91 C9101 -80", "B91 C9102 1234567.89", "B92 C9201 500"}
            << "1235057.89" << d(2012, 3, 31);
        // By 29 February only C9101 (-100) and C9201 (500) have moved, giving 400; C9999 first
        // moves on 15 March.
        QTest::newRow("February of a leap year: the cash account not moved yet")
            << 2 << QString() << QStringList{"B91 C9101 -100", "B92 C9201 500"} << "400" << d(2012, 2, 29);
        // December adds the 999 of 1 April, so C9101 reaches -80 + 999 = 919 and the total
        // 1,236,056.89.
        QTest::newRow("December") << 12 << QString()
                                  << QStringList{" C9999 70", "B91 C9101 919", "B91 C9102 1234567.89", "B92 C9201 500"}
                                  << "1236056.89" << d(2012, 12, 31);
        // C9900's credit of 5 on 20 March is listed under B99 although BANCOS has no such bank,
        // and the total rises by 5 to 1,235,062.89.
        QTest::newRow("March: an account of a bank the register of banks does not hold")
            << 3 << "B99"
            << QStringList{" C9999 70", "B91 C9101 -80", "B91 C9102 1234567.89", "B92 C9201 500", "B99 C9900 5"}
            << "1235062.89" << d(2012, 3, 31);
        // A blank bank code groups C9900 with C9999 ahead of every bank, and C9900 sorts before
        // C9999.
        QTest::newRow("March: an account whose bank is blank text joins the cash")
            << 3 << "" << QStringList{" C9900 5", " C9999 70", "B91 C9101 -80", "B91 C9102 1234567.89", "B92 C9201 500"}
            << "1235062.89" << d(2012, 3, 31);
    }

    void tc15()
    {
        QFETCH(int, mes);
        QFETCH(QString, bank);
        db::Connection &c = dm->Conexao.db();
        test::CaseRows added(c);
        if (!bank.isNull()) {
            c.execute(QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, RECUR, BALCO) VALUES ('C9900', ?, 'OUTRO', "
                                     "'311201')"),
                      {bank});
            c.execute(QStringLiteral("INSERT INTO ORDCAI (REG, CONTA, DTLAN, NOME, DEBIT, CREDI, NTRANSF) "
                                     "VALUES (910099, 'C9900', ?, 'OUTRO BANCO', 0, 5, 3)"),
                      {dt(2012, 3, 20)});
        }
        // The month and year select a period ending on the month's last day; fim is checked
        // against the data column.
        const AnexoXVResult r = AnexoXV(c, mes, 2012).compute();
        QStringList rows;
        Money table;
        for (const AnexoXVRow &x : r.rows) {
            // A blank bank yields a leading space, as in " C9999 70".
            rows << QStringLiteral("%1 %2 %3").arg(x.banco, x.conta, x.total.toPlainString());
            table += x.total;
        }
        QTEST(rows, "rows");
        QFETCH(QString, total);
        QCOMPARE(r.total, Money::fromVariant(total));
        // The rows listed must add up to the term's total, so no account is counted outside the
        // table.
        QCOMPARE(table, r.total);
        QTEST(r.fim, "fim");
    }

    // TC-07's closing balances and TC-15's table agree for the accounts
    // moved in the month.
    void tc07AgreesWithTc15()
    {
        // Over March, only C9101 and C9102 have both a bank and movements, so exactly two closing
        // balances are compared: -80 and 1,234,567.89.
        const AnexoVIIResult vii = AnexoVII(dm->Conexao.db(), d(2012, 3, 1), d(2012, 3, 31)).compute();
        const AnexoXVResult xv = AnexoXV(dm->Conexao.db(), 3, 2012).compute();
        int compared = 0;
        for (const AnexoXVRow &x : xv.rows)
            if (vii.closingBalance.contains(x.conta)) {
                QCOMPARE(vii.closingBalance.value(x.conta), x.total);
                ++compared;
            }
        QCOMPARE(compared, 2);
    }

    void extenso_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("words");
        // Singular and plural forms follow the amount: "um real" and "um centavo" against "reais"
        // and "centavos". Cents are joined to reais by "e".
        QTest::newRow("zero") << "0"
                              << "zero reais";
        QTest::newRow("one cent") << "0.01"
                                  << "um centavo";
        QTest::newRow("one real") << "1"
                                  << "um real";
        QTest::newRow("reais and cents") << "2.50"
                                         << "dois reais e cinquenta centavos";
        QTest::newRow("cem") << "100"
                             << "cem reais";
        QTest::newRow("cento e um") << "101"
                                    << "cento e um reais";
        QTest::newRow("teens") << "17.15"
                               << "dezessete reais e quinze centavos";
        QTest::newRow("mil") << "1000"
                             << "mil reais";
        QTest::newRow("mil e um") << "1001"
                                  << "mil e um reais";
        QTest::newRow("mil e cem") << "1100"
                                   << "mil e cem reais";
        QTest::newRow("mil duzentos") << "1234.56"
                                      << "mil duzentos e trinta e quatro reais e cinquenta e seis centavos";
        // The sign is dropped, so -1234.56 reads the same as 1234.56.
        QTest::newRow("negative read unsigned") << "-1234.56"
                                                << "mil duzentos e trinta e quatro reais e cinquenta e seis centavos";
        // An exact million takes "de reais", while 1000100 joins the hundred with "e" and no "de".
        QTest::newRow("um milhão de") << "1000000"
                                      << "um milhão de reais";
        QTest::newRow("milhões and cents") << "2000000.10"
                                           << "dois milhões de reais e dez centavos";
        QTest::newRow("milhão e cem") << "1000100"
                                      << "um milhão e cem reais";
        QTest::newRow("all groups") << "1234567.89"
                                    << "um milhão duzentos e trinta e quatro mil quinhentos e sessenta e sete reais e "
                                       "oitenta e nove centavos";
    }

    void extenso()
    {
        QFETCH(QString, value);
        // Compares the words of the parsed amount against the row's expected text.
        QTEST(valorPorExtenso(Money::fromVariant(value)), "words");
    }

    void termo()
    {
        // Thousands use dots and cents a comma (R$ -1.234,56). A negative balance keeps its minus
        // in the figure and adds "devedor" after the unsigned words, while a positive one has no
        // qualifier.
        const QString neg = AnexoXV::termo(d(2012, 12, 31), m("-1234.56"));
        QVERIFY2(neg.startsWith(QStringLiteral("         Em 31 de dezembro de 2012, procedeu-se a apuração de saldo")),
                 qPrintable(neg));
        QVERIFY(neg.contains(QStringLiteral("que acusa a existência de R$ -1.234,56 ( mil duzentos e trinta e quatro "
                                            "reais e cinquenta e seis centavos \"devedor\" ), conforme discriminamos "
                                            "no ANEXO TC-15 - Quadro de Detalhamento por Conta Bancária que integra o "
                                            "PRESENTE TERMO.")));
        const QString pos = AnexoXV::termo(d(2012, 2, 29), m("400"));
        // The date is written out with the month in lowercase words, including 29 February of a
        // leap year.
        QVERIFY(pos.contains(QStringLiteral("R$ 400,00 ( quatrocentos reais ), ")));
        QVERIFY(pos.contains(QStringLiteral("Em 29 de fevereiro de 2012,")));
    }

    void reports()
    {
        RecordingDialogs dlg;
        // Builds the window from its annex definition and captures the laid-out document through
        // previewer. It then feeds the parameters and runs SpeedButton1Click; doc stays empty if
        // no preview happens.
        const auto run = [&](const AnnexDefinition &def, const QString &ini, const QString &fim) {
            DefinedAnnexWindow w(def);
            report::Document doc;
            w.previewer = [&](report::Report &r) { doc = report::layoutReport(r); };
            w.receive({3, QStringLiteral("03 - Março"), 3, ini, fim, {}, {}, {}, {}});
            w.SpeedButton1Click();
            return doc;
        };
        const report::Document vii = run(annexDefinition(QStringLiteral("TFrmAnexo_VII")), "01.03.2012", "31.03.2012");
        // Any message recorded by the dialogs fails the test and is printed joined by "|".
        QVERIFY2(dlg.messages.isEmpty(), qPrintable(dlg.texts().join(u'|')));
        const report::Page &p = vii.pages.first();
        QCOMPARE(p.find(QStringLiteral("Titulo"))->text, QStringLiteral("RAZÃO DE BANCO/CAIXA"));
        QCOMPARE(p.find(QStringLiteral("MesRef"))->text, QStringLiteral("01/03/2012 até 31/03/2012"));
        const auto texts = [&](const char *name) {
            QStringList out;
            for (const report::Page &pg : vii.pages)
                for (const report::DrawOp *op : pg.findAll(QString::fromLatin1(name)))
                    out << op->text;
            return out;
        };
        // Balances are drawn unsigned with a separate sign field. C9101 opens at 100,00 with "-"
        // and C9102 at 0,00 with "+", while the running balances read 130 "-", 80 "-" and
        // 1.234.567,89 "+".
        QCOMPARE(texts("ppVariable3"), (QStringList{"100,00", "0,00"}));
        QCOMPARE(texts("ppVariable4"), (QStringList{"-", "+"}));
        QCOMPARE(texts("ppVariable6"), (QStringList{"30,00", "50,00", "1.234.567,89"}));
        QCOMPARE(texts("ppVariable1"), (QStringList{"-", "+", "+"}));
        QCOMPARE(texts("ppVariable5"), (QStringList{"130,00", "80,00", "1.234.567,89"}));
        QCOMPARE(texts("ppVariable2"), (QStringList{"-", "-", "+"}));
        // Per-account closing balances keep their sign; SumDebit totals debits per account, 30,00
        // and 0,00.
        QCOMPARE(texts("SALDOATUAL"), (QStringList{"-80,00", "1.234.567,89"}));
        QCOMPARE(texts("SumDebit"), (QStringList{"30,00", "0,00"}));
        QCOMPARE(texts("DTLAN"), (QStringList{"10/03/2012", "31/03/2012", "05/03/2012"}));
        QCOMPARE(texts("nome1"), QStringList{"LUÍSA CONTADORA"});

        const report::Document xv = run(annexDefinition(QStringLiteral("TFrmAnexo_XV")), QString(), QString());
        QVERIFY2(dlg.messages.isEmpty(), qPrintable(dlg.texts().join(u'|')));
        // The table comes first and the term last, so at least two pages.
        QVERIFY(xv.pageCount() >= 2);
        QCOMPARE(xv.pages.first().find(QStringLiteral("MesRef"))->text, QStringLiteral("Março/2012"));
        QStringList banks, headings, accounts;
        for (const report::DrawOp *op : xv.pages.first().findAll(QStringLiteral("SumBanco")))
            banks << op->text;
        for (const report::DrawOp *op : xv.pages.first().findAll(QStringLiteral("SIGLA")))
            headings << op->text;
        for (const report::DrawOp *op : xv.pages.first().findAll(QStringLiteral("CONTA")))
            accounts << op->text;
        // The cash account without a bank under a heading of its own, its
        // bank blank; the table ends on the term's figure.
        const auto bankHeads = xv.pages.first().findAll(QStringLiteral("lblBanco"));
        // Three headings: the blank cash group, B91 and B92. Only two SIGLA texts appear because
        // the blank heading draws nothing.
        QCOMPARE(bankHeads.size(), 3);
        QCOMPARE(headings, (QStringList{"BANCO UM", "CAIXA DOIS"})); // a blank text draws nothing
        QCOMPARE(accounts, (QStringList{"C9999", "C9101", "C9102", "C9201"}));
        const double cashTop = xv.pages.first().find(QStringLiteral("CONTA"))->rect.top();
        // The first account drawn (C9999) must lie between the blank heading and the B91 heading.
        QVERIFY(bankHeads.at(0)->rect.top() < cashTop && cashTop < bankHeads.at(1)->rect.top());
        // B91's subtotal is -80 + 1,234,567.89 = 1.234.487,89.
        QCOMPARE(banks, (QStringList{"70,00", "1.234.487,89", "500,00"}));
        QCOMPARE(xv.pages.first().find(QStringLiteral("SumGeral"))->text, QStringLiteral("1.235.057,89"));
        const report::Page &termo = xv.pages.last();
        // The term has no court header; the table has.
        QVERIFY(!termo.find(QStringLiteral("Anexo")));
        QCOMPARE(xv.pages.first().find(QStringLiteral("Anexo"))->text, QStringLiteral("ANEXO TC-15"));
        QCOMPARE(termo.find(QStringLiteral("Nome2"))->text, QStringLiteral("MUNICÍPIO DE TESTE"));
        QCOMPARE(termo.find(QStringLiteral("MesRef2"))->text, QStringLiteral("Março/2012"));
        QVERIFY(termo.find(QStringLiteral("ppMemo1"))->text.contains(QStringLiteral("R$ 1.235.057,89")));
        QVERIFY(termo.find(QStringLiteral("ppData"))->text.startsWith(QStringLiteral("QJ, ")));
        QCOMPARE(termo.find(QStringLiteral("TR"))->text, QStringLiteral("JOÃO TESOUREIRO"));
        // Without accounts the table's page still has its header.
        AnexoXVResult none;
        none.fim = d(2012, 3, 31);
        report::Report empty = buildAnexoXVReport(none);
        fillAnexoXVReport(empty, none, {}, QStringLiteral("Março/2012"));
        const report::Document e = report::layoutReport(empty);
        QVERIFY(e.pageCount() >= 2);
        QVERIFY(e.pages.first().find(QStringLiteral("Anexo")));
        QVERIFY(!e.pages.last().find(QStringLiteral("Anexo")));
        QCOMPARE(termo.find(QStringLiteral("PRC"))->text, QStringLiteral("PREFEITA"));
    }

private:
    std::unique_ptr<test::ProductFixture> m_fx;
    std::unique_ptr<Tdm> m_dm;
};

QTEST_MAIN(TstTreasuryAnnexes)
#include "tst_treasuryannexes.moc"
