// The annual lists and the court spreadsheet written on a small fixture and
// read back from the .xlsx, cell by cell, against figures worked out by hand;
// and the writer's handling of files that cannot be written.
#include "annualcommitmentlist.h"
#include "annualexpenselist.h"
#include "annualrevenuelist.h"
#include "courtspreadsheet.h"
#include "productfixture.h"
#include "retentionflags.h"
#include "xlsxreadback.h"
#include "xlsxsheet.h"
#include "zipwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

using namespace divuv;
using test::XlsxReadBack;

namespace {

// Every fixture date falls in 2012, so callers give only the month and day. 2012 is a leap year,
// which the leap February row of courtPeriod depends on (d(2, 29) is a valid date).
QDate d(int m, int day)
{
    return QDate(2012, m, day);
}

// A file under the target's name before a run.
void putPrevious(const QString &path)
{
    // Opening WriteOnly truncates any earlier content. The file then holds exactly the bytes that
    // previousKept compares, so a run that replaced or truncated the target can be told apart from
    // one that left it alone.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("anterior");
}

// The folder holds the previous file as it was, and nothing else.
bool previousKept(const QString &path)
{
    // Both conditions must hold. The content must still be the bytes putPrevious wrote, and the
    // folder listing, hidden files included, must be exactly the one file name, so a leftover
    // temporary file fails the check even if it is a dot-file.
    QFile old(path);
    const QFileInfo info(path);
    return old.open(QIODevice::ReadOnly) && old.readAll() == "anterior" &&
        info.dir().entryList(QDir::Files | QDir::Hidden) == QStringList{info.fileName()};
}

// Entities 901 "PREFEITURA TESTE" and 902 "CAMARA TESTE".
// Allocations: 9101 (901, budgetary), 9102 (902, budgetary), 9103 (901,
// payables of earlier years, BALCO 321100).
// Suppliers: 9201 with a punctuated CNPJ, 9202 with a bare CPF and no number
// nor district.
// Commitments:
//   10 (9301) 9101/9201 5 Mar 1000,00 OR, category 3.3.90.39.00, process
//      001/2012, description on two lines; liquidated 10 Mar; paid 2 Apr
//      1000,00 with 100,00 discounted (order 77, account 9001);
//      retentions 60,00 on an IRRF allocation (COMP) and 40,00 on an
//      unflagged one; annulled by 12 (9303) for 200,00 on 20 Mar.
//   11 (9302) 9102/9202 6 Mar 500,00 ES, category 3.1.90.11.00.
//   13 (9304) 9103/9202 7 Mar 300,00 OR (payables of earlier years).
// Revenue allocations: 9601 1113.05.01 (IRRF), 9602 1721.01.02.01 (health),
// 9603 1112.04.00 (with the 20 % deduction), 9604 9510.00.00.
void seed(db::Connection &c)
{
    // Only the movement tables are emptied, so every list sees just the rows inserted below. The
    // lookup tables are not cleared, which is why DESCON, RECTAB and RECORC_DEDUCOES are filled
    // with UPDATE OR INSERT ... MATCHING instead of a plain INSERT.
    for (const char *t : {"DESCSUB", "DESSUB", "RATEIO_PAGAMENTO", "SUBORD", "ORDPAG", "DESPES", "RECEIT"})
        c.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    c.execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (901, 'PREFEITURA TESTE')"));
    c.execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (902, 'CAMARA TESTE')"));
    // PODER '01', ORGAO '002', UNIDADE '03', FUNCAO '04' and SUBFUNCAO '122' are fixed for every
    // allocation. The commitment list shows '01' under its ORGAO column and '002' under UNIDADE,
    // and the court spreadsheet builds its functional "04.122" from the same two columns. The
    // bound values are FICHA, EMPRESA, EXTRA, BALCO, CODLO, CFPRO and CATEC, in that order.
    const QString desdis = QStringLiteral(
        "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, CODLO, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, "
        "PROJATIV, CFPRO, CATEC) VALUES (?, ?, ?, ?, ?, '01', '002', '03', '04', '122', '0001', '2001', ?, ?)");
    c.execute(desdis, {9101, 901, "N", "333903", "02.01", "04.122.0001.2001", "3.3.90.39.00"});
    c.execute(desdis, {9102, 902, "N", "333901", "01.01", "01.031.0001.2002", "3.1.90.11.00"});
    // EXTRA 'S' with BALCO 321100 makes 9103 the allocation of payables of earlier years.
    // Commitment 13 on it is therefore the only row the Remainders kind and the court
    // spreadsheet's withRemainders option add.
    c.execute(desdis, {9103, 901, "S", "321100", "02.02", "04.122.0001.2003", "3.3.90.30.00"});
    c.execute(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF, ENDER, NUMERO, BAIRRO, COMPL, CEP, CEPCI, UF) "
                             "VALUES (9201, 'FORNECEDOR UM', '12.345.678/0001-95', 'RUA A', '10', 'CENTRO', 'SALA 2', "
                             "'12345-000', 'CIDADE', 'MV')"));
    c.execute(
        QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF, ENDER, COMPL, CEP, CEPCI, UF) "
                       "VALUES (9202, 'FORNECEDOR DOIS', '12345678909', 'RUA B', '', '54321-000', 'VILA', 'MV')"));
    // ELEMENTO, DESDOBRO, VINGRUPO '001', VINCODIGO '100' and SUBEM 0 are fixed. VINGRUPO and
    // VINCODIGO come back as the source group and code (Q2, R2), and SUBEM comes back as the sub
    // number "0" in B2. The bound order is PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, TPEM, PKEMPA,
    // PROCLIC, CONTRATO, PRODU, CATEC, DTLIQ.
    const QString despes = QStringLiteral(
        "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, TPEM, PKEMPA, PROCLIC, CONTRATO, PRODU, CATEC, "
        "ELEMENTO, DESDOBRO, VINGRUPO, VINCODIGO, SUBEM, DTLIQ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '39', '00', "
        "'001', '100', 0, ?)");
    // A default QVariant binds SQL NULL. It is used for PKEMPA on commitments that annul nothing,
    // and for the missing liquidation, collection and deduction dates.
    const QVariant null;
    // The description holds a CR LF pair. The expense list keeps it as stored, while the court
    // spreadsheet expects the break removed ("SERVIÇOSDE LIMPEZA").
    c.execute(despes,
              {9301, 10, 9101, 9201, d(3, 5), 1000.0, "OR", null, "001/2012", "", "SERVIÇOS\r\nDE LIMPEZA",
               "3.3.90.39.00", d(3, 10)});
    c.execute(despes, {9302, 11, 9102, 9202, d(3, 6), 500.0, "ES", null, "", "CT-9", "FOLHA", "3.1.90.11.00", null});
    // The negative value and PKEMPA 9301 make 12 the partial annulment of commitment 10. The
    // expense list expects the annulment row to carry 10's description, not "ANULAÇÃO PARCIAL".
    c.execute(despes,
              {9303, 12, 9101, 9201, d(3, 20), -200.0, "OR", 9301, "", "", "ANULAÇÃO PARCIAL", "3.3.90.39.00", null});
    // Commitment 13 has an ES-free OR type but sits on allocation 9103, so it appears only where
    // payables of earlier years are included.
    c.execute(despes, {9304, 13, 9103, 9202, d(3, 7), 300.0, "OR", null, "", "", "RESTOS", "3.3.90.30.00", null});
    // Account 9001 is the account both the payment and the revenue entries 9701 and 9707 name. Its
    // bank 001, branch 1234 and full account 12345-6 come back in the commitment list (Y2, AB2)
    // and the revenue list (K4, L4, M4).
    c.execute(QStringLiteral("UPDATE OR INSERT INTO DESCON (CONTA, BANCO, AGENCIA, CONTAC) "
                             "VALUES ('9001', '001', '1234', '12345-6') MATCHING (CONTA)"));
    // The payment order and its single item tie order 77 to commitment 9301, so both the payment
    // row and its history "PAGAMENTO DA ORDEM 77" belong to commitment 10.
    c.execute(QStringLiteral("INSERT INTO ORDPAG (ORDPG, CODIF, PRODU) VALUES (77, 9201, 'PAGAMENTO DA ORDEM 77')"));
    c.execute(QStringLiteral("INSERT INTO SUBORD (ORDPG, ITEM, PKEMP) VALUES (77, 1, 9301)"));
    // Order 77 pays 1000 on 2 April with 100 discounted. The court spreadsheet splits this into a
    // discount row (AB5 = 100, V5 = 0) and a payment row (V6 = 1000, AC6 = 1000 − 100 = 900).
    // Cheque 000123 is shown in the commitment list's X2.
    c.execute(
        QStringLiteral("INSERT INTO RATEIO_PAGAMENTO (PK_ID, ID, ORDPG, ITEM, PKEMP, NEMPG, NUMSUB, DTLAN, VALOR, "
                       "DESCO, ANULA, CONTA, CHEQN, EMPRESA) "
                       "VALUES (9401, 1, 77, 1, 9301, 10, 0, ?, 1000, 100, NULL, '9001', '000123', 901)"),
        {d(4, 2)});
    // Each revenue code gets the name "RECEITA " followed by the code, which is what
    // retentionFlagsStored reads back as nomre.
    for (const char *code : {"1113.05.01", "1721.01.02.01", "1112.04.00", "9510.00.00"})
        c.execute(QStringLiteral("UPDATE OR INSERT INTO RECTAB (CODRE, NOMRE) VALUES (?, ?) MATCHING (CODRE)"),
                  {QString::fromLatin1(code), QStringLiteral("RECEITA ") + QString::fromLatin1(code)});
    // The three fixed source parts '1', '100' and '0001' are joined by the revenue list as
    // "1_100_0001". Only the IRRF column is bound per allocation.
    const QString recdis = QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, FONINDUSO, FONGRUPO, "
                                          "FONCODIGO, IRRF) VALUES (?, 901, 'N', ?, '1', '100', '0001', ?)");
    // 9601 is the only allocation flagged IRRF. The bound NULLs leave 9602, 9603 and 9604
    // unflagged.
    c.execute(recdis, {9601, "1113.05.01", "S"});
    c.execute(recdis, {9602, "1721.01.02.01", null});
    c.execute(recdis, {9603, "1112.04.00", null});
    c.execute(recdis, {9604, "9510.00.00", null});
    // Listing 1112.04.00 here gives allocation 9603 the 20 % deduction. Net 100 − 20 = 80 (J5),
    // and for the annulment −30 − (−6) = −24 (J6).
    c.execute(QStringLiteral("UPDATE OR INSERT INTO RECORC_DEDUCOES (CODRE) VALUES ('1112.04.00') MATCHING (CODRE)"));
    // This 60,00 retention sits on the IRRF-flagged allocation with COMP 'S'. The expense list
    // shows it in the IRRF column and subtracts it from the net paid: 1000 − 60 = 940.
    c.execute(QStringLiteral(
        "INSERT INTO DESCSUB (ID, PKEMP, NUMSUB, FICHA, VALOR, COMP) VALUES (9501, 9301, 0, 9601, 60, 'S')"));
    // This 40,00 retention sits on the unflagged 9603 with COMP 'N', so it lands under OUTROS and
    // is not taken from the net paid. It moves to INSS once retentionFlagsStored sets that flag.
    c.execute(QStringLiteral(
        "INSERT INTO DESCSUB (ID, PKEMP, NUMSUB, FICHA, VALOR, COMP) VALUES (9502, 9301, 0, 9603, 40, 'N')"));
    // Revenue entries: ID, NLANC, FICHA, DTLAN, DTREC, VAREC, CONTA, FICHADEDUZ
    const QString receit =
        QStringLiteral("INSERT INTO RECEIT (ID, NLANC, FICHA, DTLAN, DTREC, VAREC, CONTA, FICHADEDUZ, "
                       "HISTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // 9701 and 9702 are both entered on 15 March under the health allocation 9602. Their 1500
    // total is what the health share of 225 is drawn from (225 is 15 % of 1500). Each entry's net
    // then subtracts the whole 225: 1000 − 225 = 775 and 500 − 225 = 275.
    c.execute(receit, {9701, 1, 9602, d(3, 15), d(3, 15), 1000.0, "9001", null, "SUS 1"});
    // With no collection date and no account, 9702 sorts first in the revenue list and leaves the
    // account columns empty.
    c.execute(receit, {9702, 2, 9602, d(3, 15), null, 500.0, null, null, "SUS 2"});
    // 9703, 9704 and 9705 share entry number 3. The two negative ones annul the first, and the row
    // of 9703 shows the later annulment date, 25 March.
    c.execute(receit, {9703, 3, 9603, d(3, 16), d(3, 16), 100.0, null, null, "COTA"});
    c.execute(receit, {9704, 3, 9603, d(3, 20), d(3, 20), -30.0, null, null, "ANULA 1"});
    c.execute(receit, {9705, 3, 9603, d(3, 25), d(3, 25), -10.0, null, null, "ANULA 2"});
    // 9706 is under 9510.00.00, which the revenue list leaves out.
    c.execute(receit, {9706, 6, 9604, d(3, 15), d(3, 15), 70.0, null, null, "DEDUTORA"});
    // This negative entry on 9601 names 9602 as the allocation it deducts from, on the same day
    // and account as 9701. It gives H4 200 on 9701's row and an annulled amount of 200 on its own
    // row.
    c.execute(receit, {9707, 7, 9601, d(3, 15), d(3, 15), -200.0, "9001", 9602, "FUNDEB"});
}

// "s:TEXT" a text cell, "n:1.5" a number, "d:2012-03-05" a date, "" no cell.
QString shown(const test::XlsxCell &c)
{
    if (c.type.isEmpty())
        return {};
    if (c.type == QLatin1String("d"))
        return QStringLiteral("d:") + c.date().toString(Qt::ISODate);
    if (c.type == QLatin1String("n"))
        return QStringLiteral("n:") + QString::number(c.number(), 'f', 2);
    return QStringLiteral("s:") + c.text;
}

} // namespace

// All slots share one fixture database and one temporary folder. Data-driven slots take their
// workbook from m_books, so each named export is written once, not once per data row.
class TstWorkbooks : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ProductFixture> m_fx;
    // Every workbook written under this folder is removed with it when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    // The read-backs are held through shared_ptr, so the reference book returns points at a heap
    // object that stays put when later inserts rehash the table.
    QHash<QString, std::shared_ptr<XlsxReadBack>> m_books;

    // m_fx is created in initTestCase, so db() must not be called before it runs.
    db::Connection &db() { return m_fx->connection(); }

    // Writes the export once per name and reads it back.
    const XlsxReadBack &book(const QString &name, const WorkbookExport &e, WorkbookRun *out = nullptr)
    {
        // Only the first call for a name writes anything. Later calls ignore e and out, so each
        // name must always be paired with the same export settings, as "anuais" and "planilha"
        // are.
        if (!m_books.contains(name)) {
            const QString path = m_dir.filePath(name + QStringLiteral(".xlsx"));
            // The run result is not checked here. A write that failed shows up as an invalid
            // read-back in compareCells.
            const WorkbookRun run = e.write(db(), path);
            if (out)
                *out = run;
            m_books.insert(name, std::make_shared<XlsxReadBack>(path));
        }
        return *m_books.value(name);
    }

    // Reads the cell address and the expected shown() string from the current data row of the
    // calling slot.
    void compareCells(const XlsxReadBack &b)
    {
        QFETCH(QString, cell);
        QFETCH(QString, expected);
        QVERIFY(b.isValid());
        // A missing cell compares as the empty string, so a data row with "" expects no cell at
        // all.
        QCOMPARE(shown(b.cell(cell)), expected);
    }

    // Covers the whole of 2012 with the kind left at its default. The optional category is passed
    // through unchanged as the list's mask.
    AnnualCommitmentList commitments(const QString &category = {}) const
    {
        AnnualCommitmentList l;
        l.start = d(1, 1);
        l.end = d(12, 31);
        l.category = category;
        return l;
    }
    // March 1 to April 30 is chosen so the 2 April payment falls inside the period and June holds
    // nothing.
    CourtSpreadsheet court() const
    {
        CourtSpreadsheet s;
        s.start = d(3, 1);
        s.end = d(4, 30);
        return s;
    }

private slots:
    // The database is seeded once for all slots. Slots that change rows (retentionFlagsStored,
    // countsEqualRows) put them back before they finish.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_fx = std::make_unique<test::ProductFixture>();
        seed(db());
    }

    // ---- annual commitment list -------------------------------------------
    void commitmentList_data()
    {
        // Each row names one cell and its expected shown() form.
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("expected");
        // Row 2: the commitment of 5 Mar; row 3 its liquidation of 10 Mar;
        // row 4 the annulment of 20 Mar; row 5 the payment of 2 Apr; then
        // commitments 11 and 13.
        QTest::newRow("headers") << "A1"
                                 << "s:EMPENHO";
        // The R column holds the source code (R2 = "100") but has no header cell.
        QTest::newRow("source second half has no header") << "R1"
                                                          << "";
        QTest::newRow("history header") << "AC1"
                                        << "s:HISTORICO";
        // The commitment number is written as text, not as a number.
        QTest::newRow("number as text") << "A2"
                                        << "s:10";
        QTest::newRow("sub") << "B2"
                             << "s:0";
        QTest::newRow("type") << "C2"
                              << "s:OR";
        QTest::newRow("issued date") << "D2"
                                     << "d:2012-03-05";
        QTest::newRow("no liquidation that day") << "E2"
                                                 << "";
        // The stored CNPJ is already punctuated, and the list rebuilds the same form from its
        // digits.
        QTest::newRow("punctuated CNPJ from its digits") << "G2"
                                                         << "s:12.345.678/0001-95";
        QTest::newRow("name") << "H2"
                              << "s:FORNECEDOR UM";
        QTest::newRow("ORGAO carries PODER") << "I2"
                                             << "s:01";
        QTest::newRow("UNIDADE carries ORGAO") << "J2"
                                               << "s:002";
        QTest::newRow("source group") << "Q2"
                                      << "s:001";
        QTest::newRow("source code") << "R2"
                                     << "s:100";
        QTest::newRow("committed") << "S2"
                                   << "n:1000.00";
        // The process number comes back with one space at each end, and the contract in W6 is
        // padded the same way.
        QTest::newRow("process padded") << "V2"
                                        << "s: 001/2012 ";
        QTest::newRow("empty contract") << "W2"
                                        << "";
        QTest::newRow("cheque of the payment") << "X2"
                                               << "s:000123";
        QTest::newRow("bank") << "Y2"
                              << "s:001";
        QTest::newRow("full account") << "AB2"
                                      << "s:12345-6";
        QTest::newRow("liquidation date only") << "E3"
                                               << "d:2012-03-10";
        // Each movement row carries only its own date, so the liquidation row leaves the issue
        // date empty.
        QTest::newRow("no issue date on the liquidation") << "D3"
                                                          << "";
        QTest::newRow("liquidated") << "T3"
                                    << "n:1000.00";
        // The annulment appears as a negative amount in the committed column on the annulled
        // commitment's rows.
        QTest::newRow("annulment as negative commitment") << "S4"
                                                          << "n:-200.00";
        QTest::newRow("annulment date under issue") << "D4"
                                                    << "d:2012-03-20";
        QTest::newRow("payment in another month") << "F5"
                                                  << "d:2012-04-02";
        QTest::newRow("paid") << "U5"
                              << "n:1000.00";
        QTest::newRow("paid row has no issue date") << "D5"
                                                    << "";
        // The bare CPF 12345678909 is shown with the CPF mask, as formatTaxId does.
        QTest::newRow("CPF formatted") << "G6"
                                       << "s:123.456.789-09";
        QTest::newRow("contract padded") << "W6"
                                         << "s: CT-9 ";
        // With the kind at its default, commitment 13 on the payables allocation still appears, as
        // the last row.
        QTest::newRow("payables of earlier years with every kind") << "A7"
                                                                   << "s:13";
        QTest::newRow("nothing after") << "A8"
                                       << "";
    }
    // Shares the cached "anuais" workbook with commitmentListFormats.
    void commitmentList() { compareCells(book(QStringLiteral("anuais"), commitments())); }

    void commitmentListFormats()
    {
        const XlsxReadBack &b = book(QStringLiteral("anuais"), commitments());
        QCOMPARE(b.cell(QStringLiteral("S2")).format, QStringLiteral("#,##0.00"));
        QCOMPARE(b.cell(QStringLiteral("D2")).format, QStringLiteral("dd/mm/yyyy"));
        // The header of this list is plain, unlike the bold header of the court spreadsheet.
        QVERIFY(!b.cell(QStringLiteral("A1")).bold);
        // Texts are written inline (constant memory).
        QVERIFY(b.sheetXml().contains("inlineStr"));
    }

    void commitmentListFilters_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("numbers");
        using K = AnnualCommitmentList::Kind;
        // Commitment 10 gives four rows (issue, liquidation, annulment, payment), all numbered 10,
        // and 11 follows. 13 drops out because it is a payable of earlier years.
        QTest::newRow("budgetary") << int(K::Budgetary) << QString() << QStringList{"10", "10", "10", "10", "11"};
        QTest::newRow("payables") << int(K::Remainders) << QString() << QStringList{"13"};
        // No allocation is extra-budgetary in the fixture, so only the header row is expected.
        QTest::newRow("extra-budgetary") << int(K::ExtraBudgetary) << QString() << QStringList{};
        // Blanks in the mask act as wildcards. "3.3.90.  .  " matches 3.3.90.39.00 (commitment 10)
        // and 3.3.90.30.00 (13) but not 3.1.90.11.00 (11).
        QTest::newRow("category with blanks")
            << int(K::All) << QStringLiteral("3.3.90.  .  ") << QStringList{"10", "10", "10", "10", "13"};
        QTest::newRow("whole category") << int(K::All) << QStringLiteral("3.1.90.11.00") << QStringList{"11"};
        // A mask made only of blanks and dots filters nothing, so all six data rows are expected.
        QTest::newRow("empty mask is no filter")
            << int(K::All) << QStringLiteral(" . .  .  .  ") << QStringList{"10", "10", "10", "10", "11", "13"};
    }
    void commitmentListFilters()
    {
        QFETCH(int, kind);
        QFETCH(QString, category);
        QFETCH(QStringList, numbers);
        AnnualCommitmentList l = commitments(category);
        l.kind = AnnualCommitmentList::Kind(kind);
        // Every data row overwrites the same file, since each row has different settings and
        // cannot share a cached book.
        const QString path = m_dir.filePath(QStringLiteral("filtro.xlsx"));
        const WorkbookRun run = l.write(db(), path);
        QVERIFY2(run.ok, qPrintable(run.error));
        const XlsxReadBack b(path);
        QStringList got;
        // Row 1 is the header, so column A from row 2 to the last row gives the data rows in
        // order.
        for (int r = 2; r <= b.lastRow(); ++r)
            got << b.cell(QStringLiteral("A%1").arg(r)).text;
        QCOMPARE(got, numbers);
        // An empty result still gives the header row.
        QCOMPARE(b.cell(QStringLiteral("A1")).text, QStringLiteral("EMPENHO"));
    }

    // ---- annual revenue list ----------------------------------------------
    void revenueList_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("expected");
        // Order: entity, collection date (none first), entry date, code.
        // Row 2: 9702 (no collection date); 3: 9707; 4: 9701; 5: 9703;
        // 6: 9704; 7: 9705; 9510 left out.
        QTest::newRow("header") << "F1"
                                << "s:VALOR_ARRECADO";
        QTest::newRow("no collection date") << "B2"
                                            << "";
        QTest::newRow("entry date") << "C2"
                                    << "d:2012-03-15";
        // The whole 225 health share of the day's 1500 shows on both entries of that day under
        // 9602, here and in I4.
        QTest::newRow("health on the day's total") << "I2"
                                                   << "n:225.00";
        QTest::newRow("net of the health share") << "J2"
                                                 << "n:275.00";
        QTest::newRow("no account") << "K2"
                                    << "";
        QTest::newRow("deduction entry code") << "A3"
                                              << "s:1113.05.01";
        // A negative entry shows its size, positive, as the annulled amount.
        QTest::newRow("negative entry annulled amount") << "G3"
                                                        << "n:200.00";
        QTest::newRow("its own annulment date") << "D3"
                                                << "d:2012-03-15";
        // 9707 is under 1113.05.01, not a health code, so no health share is taken.
        QTest::newRow("no health share off 1721.01.02") << "I3"
                                                        << "n:0.00";
        QTest::newRow("collection date") << "B4"
                                         << "d:2012-03-15";
        QTest::newRow("collected") << "F4"
                                   << "n:1000.00";
        // This is the 200 of entry 9707, which has the same date, account and deducted allocation
        // as 9701.
        QTest::newRow("deductions of the day and account") << "H4"
                                                           << "n:200.00";
        QTest::newRow("health") << "I4"
                                << "n:225.00";
        // 775 is 1000 − 225. The 200 of deductions in H4 is not taken from the net.
        QTest::newRow("net") << "J4"
                             << "n:775.00";
        QTest::newRow("bank") << "K4"
                              << "s:001";
        QTest::newRow("branch") << "L4"
                                << "s:1234";
        QTest::newRow("account") << "M4"
                                 << "s:9001";
        QTest::newRow("source") << "N4"
                                << "s:1_100_0001";
        // The entity is written as a number, hence "n:901.00".
        QTest::newRow("entity") << "O4"
                                << "n:901.00";
        QTest::newRow("two annulments of one entry: the latest") << "D5"
                                                                 << "d:2012-03-25";
        QTest::newRow("net of the 20 % deduction") << "J5"
                                                   << "n:80.00";
        QTest::newRow("no annulled amount on a positive entry") << "G5"
                                                                << "n:0.00";
        QTest::newRow("annulment") << "F6"
                                   << "n:-30.00";
        QTest::newRow("annulled amount") << "G6"
                                         << "n:30.00";
        // −24 is −30 less 20 % of −30 (−6).
        QTest::newRow("annulment net") << "J6"
                                       << "n:-24.00";
        QTest::newRow("last") << "F7"
                              << "n:-10.00";
        QTest::newRow("9510 left out") << "A8"
                                       << "";
    }
    void revenueList()
    {
        // A fresh list over the whole year, cached under "receita".
        AnnualRevenueList l;
        l.start = d(1, 1);
        l.end = d(12, 31);
        compareCells(book(QStringLiteral("receita"), l));
    }

    // ---- annual expense list ----------------------------------------------
    void expenseList_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("expected");
        // Entity 901: 10 commitment, liquidation, payment; 12 (the annulment
        // of 10); 13; entity 902: 11.
        QTest::newRow("header") << "Y1"
                                << "s:ENTIDADE";
        QTest::newRow("commitment") << "A2"
                                    << "s:10";
        QTest::newRow("commitment date") << "C2"
                                         << "d:2012-03-05";
        QTest::newRow("only its own date") << "D2"
                                           << "";
        // The OR and ES commitment types show as O and E.
        QTest::newRow("budgetary type") << "G2"
                                        << "s:O";
        // The expense list shows the tax id as stored, unlike the commitment list, which formats
        // it; I7 keeps the bare CPF.
        QTest::newRow("CNPJ as stored") << "I2"
                                        << "s:12.345.678/0001-95";
        // The address joins street, number, district, complement, postal code, city and state with
        // ", ". Empty parts still leave their separators, as J7 shows.
        QTest::newRow("address") << "J2"
                                 << "s:RUA A, 10, CENTRO, SALA 2, 12345-000, CIDADE, MV";
        QTest::newRow("commitment history") << "K2"
                                            << "s:SERVIÇOS\r\nDE LIMPEZA";
        QTest::newRow("category") << "N2"
                                  << "s:3.3.90.39.00";
        QTest::newRow("committed") << "O2"
                                   << "n:1000.00";
        QTest::newRow("IRRF on the commitment row") << "S2"
                                                    << "n:60.00";
        QTest::newRow("unflagged discount to OUTROS") << "W2"
                                                      << "n:40.00";
        // Only a payment row carries a net paid, so the commitment row shows 0.
        QTest::newRow("no net paid off payments") << "X2"
                                                  << "n:0.00";
        QTest::newRow("liquidation date") << "D3"
                                          << "d:2012-03-10";
        QTest::newRow("liquidated") << "P3"
                                    << "n:1000.00";
        QTest::newRow("no commitment amount on it") << "O3"
                                                    << "n:0.00";
        QTest::newRow("IRRF on the liquidation row") << "S3"
                                                     << "n:60.00";
        QTest::newRow("payment date") << "E4"
                                      << "d:2012-04-02";
        QTest::newRow("payment history from its order") << "K4"
                                                        << "s:PAGAMENTO DA ORDEM 77";
        QTest::newRow("paid") << "Q4"
                              << "n:1000.00";
        // 940 is 1000 paid less the 60 retention marked COMP 'S'. The 40 marked COMP 'N' is not
        // subtracted.
        QTest::newRow("net paid less the COMP discounts") << "X4"
                                                          << "n:940.00";
        QTest::newRow("annulment number") << "A5"
                                          << "s:12";
        QTest::newRow("annulment history: the annulled commitment's") << "K5"
                                                                      << "s:SERVIÇOS\r\nDE LIMPEZA";
        QTest::newRow("annulment date") << "F5"
                                        << "d:2012-03-20";
        QTest::newRow("annulled") << "R5"
                                  << "n:-200.00";
        // Both the annulment and the liquidation take their type from the commitment they belong
        // to.
        QTest::newRow("annulment of an OR commitment keeps O") << "G5"
                                                               << "s:O";
        QTest::newRow("liquidation of an OR commitment keeps O") << "G3"
                                                                 << "s:O";
        QTest::newRow("other entity last") << "A7"
                                           << "s:11";
        QTest::newRow("type ES") << "G7"
                                 << "s:E";
        QTest::newRow("address with empty parts") << "J7"
                                                  << "s:RUA B, , , , 54321-000, VILA, MV";
        QTest::newRow("CPF as stored") << "I7"
                                       << "s:12345678909";
        QTest::newRow("entity") << "Y7"
                                << "n:902.00";
    }
    void expenseList()
    {
        AnnualExpenseList l;
        l.start = d(1, 1);
        l.end = d(12, 31);
        compareCells(book(QStringLiteral("despesa"), l));
    }

    void expenseListLeavesOutEarlierCommitments()
    {
        AnnualExpenseList l;
        // The period starts the day after commitment 10. The expected result has no row for 10 or
        // for its annulment 12, even though the liquidation, annulment and payment dates fall
        // inside the period; only 13 (entity 901) and 11 (entity 902) remain.
        l.start = d(3, 6); // after commitment 10, paid within the period
        l.end = d(12, 31);
        const XlsxReadBack &b = book(QStringLiteral("despesa-marco"), l);
        QStringList got;
        for (int r = 2; r <= b.lastRow(); ++r)
            got << b.cell(QStringLiteral("A%1").arg(r)).text;
        QCOMPARE(got, (QStringList{"13", "11"}));
    }

    // ---- court spreadsheet ------------------------------------------------
    void courtSpreadsheet_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("expected");
        // Headers are on row 1, each entity's name row follows, and data begins on row 3.
        QTest::newRow("header") << "A1"
                                << "s:EMPENHO";
        QTest::newRow("accented header") << "AC1"
                                         << "s:VALOR LIQUÍDO PAGO";
        QTest::newRow("last header") << "AF1"
                                     << "s:CONTA BANCÁRIA";
        QTest::newRow("entity row") << "A2"
                                    << "s:ENTIDADE: PREFEITURA TESTE";
        QTest::newRow("entity row has one cell") << "B2"
                                                 << "";
        QTest::newRow("first data row is row 3") << "A3"
                                                 << "s:10";
        QTest::newRow("commitment date") << "C3"
                                         << "d:2012-03-05";
        QTest::newRow("type") << "G3"
                              << "s:O";
        // The CR LF of the stored description is removed, leaving the two words joined.
        QTest::newRow("history on one line") << "O3"
                                             << "s:SERVIÇOSDE LIMPEZA";
        QTest::newRow("institutional as text") << "P3"
                                               << "s:02.01";
        QTest::newRow("functional") << "Q3"
                                    << "s:04.122";
        QTest::newRow("programmatic") << "R3"
                                      << "s:04.122.0001.2001";
        QTest::newRow("nature") << "S3"
                                << "s:3.3.90.39.00";
        QTest::newRow("committed") << "T3"
                                   << "n:1000.00";
        // The IR column is 0 even though commitment 10 has an IRRF retention.
        QTest::newRow("IR always 0") << "X3"
                                     << "n:0.00";
        QTest::newRow("process") << "AD3"
                                 << "s:001/2012";
        QTest::newRow("no payment order") << "AE3"
                                          << "";
        QTest::newRow("liquidation") << "D4"
                                     << "d:2012-03-10";
        QTest::newRow("liquidated") << "U4"
                                    << "n:1000.00";
        // The 2 April payment gives two rows. This discount row carries only the 100 discounted,
        // and row 6 carries the gross and the net.
        QTest::newRow("discount row date") << "E5"
                                           << "d:2012-04-02";
        QTest::newRow("discount") << "AB5"
                                  << "n:100.00";
        QTest::newRow("discount row pays nothing") << "V5"
                                                   << "n:0.00";
        QTest::newRow("payment gross") << "V6"
                                       << "n:1000.00";
        // 900 is the gross 1000 less the 100 discounted.
        QTest::newRow("payment net") << "AC6"
                                     << "n:900.00";
        QTest::newRow("payment order") << "AE6"
                                       << "s:77";
        QTest::newRow("bank account") << "AF6"
                                      << "s:9001";
        QTest::newRow("annulment number") << "A7"
                                          << "s:12";
        QTest::newRow("annulment date") << "F7"
                                        << "d:2012-03-20";
        QTest::newRow("annulled") << "W7"
                                  << "n:-200.00";
        // The second entity opens with its own name row, then its one commitment.
        QTest::newRow("second entity") << "A8"
                                       << "s:ENTIDADE: CAMARA TESTE";
        QTest::newRow("its commitment") << "A9"
                                        << "s:11";
        QTest::newRow("type ES") << "G9"
                                 << "s:E";
        QTest::newRow("CPF as stored") << "I9"
                                       << "s:12345678909";
        QTest::newRow("nothing after") << "A10"
                                       << "";
    }
    // Shares the cached "planilha" workbook with courtSpreadsheetFormats.
    void courtSpreadsheet() { compareCells(book(QStringLiteral("planilha"), court())); }

    void courtSpreadsheetFormats()
    {
        const XlsxReadBack &b = book(QStringLiteral("planilha"), court());
        // The header row and the entity name rows are bold, and data rows are not.
        QVERIFY(b.cell(QStringLiteral("A1")).bold);
        QVERIFY(b.cell(QStringLiteral("A2")).bold);
        QVERIFY(!b.cell(QStringLiteral("A3")).bold);
        QCOMPARE(b.cell(QStringLiteral("T3")).format, QStringLiteral("#,##0.00"));
        // Column 8 in the sheet XML is column H, the one checked for a width starting with 52.
        QVERIFY(b.sheetXml().contains("<col min=\"8\" max=\"8\" width=\"52."));
    }

    void courtSpreadsheetOptions_data()
    {
        QTest::addColumn<QString>("entity");
        QTest::addColumn<bool>("paymentsOnly");
        QTest::addColumn<bool>("remainders");
        QTest::addColumn<QStringList>("columnA");
        // Entity 902 alone gives its name row and commitment 11.
        QTest::newRow("one entity") << "902" << false << false << QStringList{"ENTIDADE: CAMARA TESTE", "11"};
        // Only the two payment rows of commitment 10 remain: the discount row and the payment row.
        QTest::newRow("payments only") << "" << true << false << QStringList{"ENTIDADE: PREFEITURA TESTE", "10", "10"};
        // Entity 901 with payables gives the four rows of commitment 10, its annulment 12 and
        // commitment 13.
        QTest::newRow("with payables of earlier years")
            << "901" << false << true << QStringList{"ENTIDADE: PREFEITURA TESTE", "10", "10", "10", "10", "12", "13"};
    }
    void courtSpreadsheetOptions()
    {
        QFETCH(QString, entity);
        QFETCH(bool, paymentsOnly);
        QFETCH(bool, remainders);
        QFETCH(QStringList, columnA);
        CourtSpreadsheet s = court();
        // The entity is parsed, not assigned, so the empty string yields the consolidated setting,
        // the same path a typed value takes.
        QVERIFY(CourtSpreadsheet::parseEntity(entity, &s.entity));
        s.paymentsOnly = paymentsOnly;
        s.withRemainders = remainders;
        // Each data row overwrites the same file.
        const QString path = m_dir.filePath(QStringLiteral("opcoes.xlsx"));
        const WorkbookRun run = s.write(db(), path);
        QVERIFY2(run.ok, qPrintable(run.error));
        const XlsxReadBack b(path);
        QStringList got;
        for (int r = 2; r <= b.lastRow(); ++r)
            got << b.cell(QStringLiteral("A%1").arg(r)).text;
        QCOMPARE(got, columnA);
    }

    void courtSpreadsheetEmpty()
    {
        CourtSpreadsheet s = court();
        s.start = d(6, 1);
        s.end = d(6, 30);
        const QString path = m_dir.filePath(QStringLiteral("vazia.xlsx"));
        const WorkbookRun run = s.write(db(), path);
        // A period with no rows is reported as failed and empty, with the message below. No file
        // is created under the chosen name.
        QVERIFY(!run.ok);
        QVERIFY(run.empty);
        QCOMPARE(run.error, QStringLiteral("Sem Dados para Exportar..."));
        QVERIFY(!QFile::exists(path));
    }

    void courtEntityTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // −1 stands for the consolidated case, where parseEntity leaves the optional empty.
        QTest::addColumn<qint64>("entity"); // -1: every entity
        // A value made only of blanks is accepted and means every entity.
        QTest::newRow("empty consolidates") << "  " << true << qint64(-1);
        QTest::newRow("digits") << " 902 " << true << qint64(902);
        QTest::newRow("SQL refused") << "1) OR (1=1" << false << qint64(-1);
        QTest::newRow("letters refused") << "1A" << false << qint64(-1);
        QTest::newRow("negative refused") << "-1" << false << qint64(-1);
    }
    void courtEntityTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(qint64, entity);
        // The starting value 5 shows that an accepted empty value resets the optional:
        // value_or(−1) must then give −1, not 5.
        std::optional<qint64> e = 5;
        QCOMPARE(CourtSpreadsheet::parseEntity(typed, &e), accepted);
        // A refused value is not checked for what it left in e.
        if (accepted)
            QCOMPARE(e.value_or(-1), entity);
    }

    void courtPeriod_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<QDate>("typedStart");
        QTest::addColumn<QDate>("typedEnd");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        // A month alone gives that month of the given year, from day 1 to its last day.
        QTest::newRow("March") << 3 << QDate() << QDate() << true << d(3, 1) << d(3, 31);
        QTest::newRow("January from day 1") << 1 << QDate() << QDate() << true << d(1, 1) << d(1, 31);
        QTest::newRow("leap February") << 2 << QDate() << QDate() << true << d(2, 1) << d(2, 29);
        // When both typed dates are valid, they are used as they stand and the month is ignored.
        QTest::newRow("typed period wins") << 3 << d(5, 2) << d(5, 9) << true << d(5, 2) << d(5, 9);
        // With only the start typed, the month's bounds are used instead: April gives 1 to 30
        // April.
        QTest::newRow("half a period takes the month") << 4 << d(5, 2) << QDate() << true << d(4, 1) << d(4, 30);
        // Month 0 with no typed dates is refused, and both outputs stay null.
        QTest::newRow("neither") << 0 << QDate() << QDate() << false << QDate() << QDate();
    }
    void courtPeriod()
    {
        QFETCH(int, month);
        QFETCH(QDate, typedStart);
        QFETCH(QDate, typedEnd);
        QFETCH(bool, ok);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QDate s, e;
        QCOMPARE(CourtSpreadsheet::period(month, 2012, typedStart, typedEnd, &s, &e), ok);
        QCOMPARE(s, start);
        QCOMPARE(e, end);
    }

    void taxId_data()
    {
        QTest::addColumn<QString>("insmf");
        QTest::addColumn<QString>("shown");
        // Eleven digits get the CPF mask and fourteen get the CNPJ mask. A value already
        // punctuated is returned as it is.
        QTest::newRow("CPF digits") << "12345678909"
                                    << "123.456.789-09";
        QTest::newRow("CNPJ digits") << "12345678000195"
                                     << "12.345.678/0001-95";
        QTest::newRow("CNPJ punctuated") << "12.345.678/0001-95"
                                         << "12.345.678/0001-95";
        QTest::newRow("CPF punctuated") << "123.456.789-09"
                                        << "123.456.789-09";
        // Any other length, or an empty value, gives an empty string.
        QTest::newRow("other length") << "1234567"
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void taxId()
    {
        QFETCH(QString, insmf);
        QFETCH(QString, shown);
        QCOMPARE(formatTaxId(insmf), shown);
    }

    // ---- retention flags --------------------------------------------------
    void retentionFlagClick_data()
    {
        // Each before and after string gives the four flags in the order INSS, PREV, IRRF, ISSQN,
        // one character each, with 'S' set and 'N' clear.
        QTest::addColumn<QString>("before"); // INSS PREV IRRF ISSQN
        QTest::addColumn<int>("clicked");
        QTest::addColumn<QString>("after");
        // Clicking a clear flag sets it and clears every other flag.
        QTest::newRow("RPPS over INSS") << "SNNN" << int(RetentionFlag::PREV) << "NSNN";
        // Clicking the one flag already set leaves all four clear.
        QTest::newRow("RPPS again clears all") << "NSNN" << int(RetentionFlag::PREV) << "NNNN";
        QTest::newRow("from empty flags") << "    " << int(RetentionFlag::ISSQN) << "NNNS";
        // With IRRF among two set flags, clicking it clears all four.
        QTest::newRow("two set, one clicked") << "SNSN" << int(RetentionFlag::IRRF) << "NNNN";
    }
    void retentionFlagClick()
    {
        QFETCH(QString, before);
        QFETCH(int, clicked);
        QFETCH(QString, after);
        RetentionFlagRow r;
        // A blank character trims to the empty string, the form an unfilled flag is expected to
        // take.
        for (int i = 0; i < 4; ++i)
            r.flags[i] = before.mid(i, 1).trimmed();
        const RetentionFlagRow t = toggledRetentionFlag(r, RetentionFlag(clicked));
        // The four flags are joined back into one string to compare with the expected after value.
        QCOMPARE(t.flags[0] + t.flags[1] + t.flags[2] + t.flags[3], after);
    }

    // The flag rows of the fixture, a change stored and read back by the
    // expense list (the discount of 40,00 moves from OUTROS to INSS).
    void retentionFlagsStored()
    {
        // The fixture gives two flag rows, those of 9601 and 9603, in that order.
        QList<RetentionFlagRow> rows = loadRetentionFlags(db());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].ficha, qint64(9601));
        QVERIFY(rows[0].isSet(RetentionFlag::IRRF));
        QCOMPARE(rows[0].nomre, QStringLiteral("RECEITA 1113.05.01"));
        QCOMPARE(rows[1].ficha, qint64(9603));
        QVERIFY(!rows[1].isSet(RetentionFlag::INSS));
        // 9603 is flagged INSS and stored, then read back to confirm that the flag was kept.
        saveRetentionFlags(db(), toggledRetentionFlag(rows[1], RetentionFlag::INSS));
        QVERIFY(loadRetentionFlags(db())[1].isSet(RetentionFlag::INSS));
        AnnualExpenseList l;
        l.start = d(1, 1);
        l.end = d(12, 31);
        // A new name is used because the cached "despesa" book was written before the change and
        // would still show the old figures.
        const XlsxReadBack &b = book(QStringLiteral("despesa-inss"), l);
        // The 40 retention of 9603 now appears under INSS in U2 and leaves OUTROS at 0.
        QCOMPARE(shown(b.cell(QStringLiteral("U2"))), QStringLiteral("n:40.00"));
        QCOMPARE(shown(b.cell(QStringLiteral("W2"))), QStringLiteral("n:0.00"));
        // Storing the row as first loaded puts the fixture back, so later slots see the 40 under
        // OUTROS again.
        saveRetentionFlags(db(), rows[1]);
    }

    // ---- files that cannot be written -------------------------------------
    void unwritableTargets()
    {
        QString error;
        XlsxSheet missing;
        // The parent folder does not exist, so open fails with a message that says so.
        QVERIFY(!missing.open(m_dir.filePath(QStringLiteral("nao-existe/lista.xlsx")), &error));
        QVERIFY2(error.contains(QStringLiteral("não existe")), qPrintable(error));

        XlsxSheet folder;
        // A folder given as the target path also fails, with a message.
        QVERIFY(!folder.open(m_dir.path(), &error));
        QVERIFY(!error.isEmpty());

        XlsxSheet empty;
        // A path made only of blanks is refused with this fixed message.
        QVERIFY(!empty.open(QStringLiteral("  "), &error));
        QCOMPARE(error, QStringLiteral("Caminho do Arquivo não Informado ou Inválido."));
    }

    void readOnlyFolder()
    {
        // The superuser writes into read-only folders anyway, so the check would not hold.
        if (::geteuid() == 0)
            QSKIP("permissions do not bind the superuser");
        QTemporaryDir dir;
        // Read and search rights only, so no file can be created in the folder.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        QString error;
        XlsxSheet sheet;
        QVERIFY(!sheet.open(dir.filePath(QStringLiteral("lista.xlsx")), &error));
        QVERIFY2(error.contains(QStringLiteral("permissão")), qPrintable(error));
        // Write permission is given back so QTemporaryDir can remove the folder.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The disk fills while the sheet is written (a file-size limit, with
    // SIGXFSZ ignored, makes the writes fail as a full disk does): the
    // workbook fails with the reason, and the previous file stays, with no
    // temporary file beside it.
    void diskFullKeepsPreviousFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lista.xlsx"));
        putPrevious(path);
        // The current limits are saved so they can be restored after the write.
        rlimit before{};
        ::getrlimit(RLIMIT_FSIZE, &before);
        // With SIGXFSZ ignored, a write past the limit returns an error instead of ending the test
        // process.
        const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before;
        // The cap is 256 KiB on every file this process writes.
        limit.rlim_cur = 256 * 1024;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &limit) == 0);
        QString error;
        // This starts true, so a failed open, which skips commit, also fails the !committed check
        // below instead of passing unseen.
        bool committed = true;
        {
            // The sheet is confined to this block, so it is destroyed, with whatever it left open,
            // before the limits are restored.
            XlsxSheet sheet;
            if (sheet.open(path, &error)) {
                for (int r = 0; r < 40000; ++r) {
                    sheet.writeInteger(r, 0, qint64(r) * 7919);
                    sheet.writeString(r, 1, QStringLiteral("HISTORICO %1 %2").arg(r).arg(qint64(r) * 104729));
                }
                committed = sheet.commit(&error);
            }
        }
        ::setrlimit(RLIMIT_FSIZE, &before);
        ::signal(SIGXFSZ, previousHandler);
        QVERIFY(!committed);
        QVERIFY2(error.contains(QStringLiteral("tamanho máximo")), qPrintable(error));
        QVERIFY(previousKept(path));
    }

    // A sheet far longer than what is held between the caller and the
    // writing: every cell comes back in its place, texts of every length and
    // script one after the other (a short text after a long one, accents
    // between plain ones), bold, amounts, integers and dates.
    void longSheetReadsBack()
    {
        const int rows = 12000;
        // The four cases cycle a long text, a short numeric text, a text with accents and an en
        // dash, and nothing. Column B takes text(r + 1), so on every row its kind differs from
        // column A's.
        auto text = [](int r) {
            switch (r % 4) {
            case 0:
                return QStringLiteral("FORNECEDOR %1 LTDA - MATERIAL DE CONSUMO E EXPEDIENTE").arg(r);
            case 1:
                return QString::number(r);
            case 2:
                return QStringLiteral("AÇÃO %1 – São José").arg(r);
            }
            // An empty string is passed to writeString, and the read-back below expects no cell
            // for it.
            return QString(); // nothing written
        };
        const QString path = m_dir.filePath(QStringLiteral("longa.xlsx"));
        {
            XlsxSheet sheet;
            QVERIFY(sheet.open(path));
            // setColumn counts from 0, so index 1 appears in the XML as column 2, with width 30.
            sheet.setColumn(1, 30);
            sheet.writeString(0, 0, QStringLiteral("TEXTO"), XlsxSheet::Bold);
            for (int r = 1; r <= rows; ++r) {
                sheet.writeString(r, 0, text(r));
                // Rows whose number is a multiple of 7 are bold, and the others are plain.
                sheet.writeString(r, 1, text(r + 1), r % 7 ? XlsxSheet::Plain : XlsxSheet::Bold);
                // The money value is r * 101 with two decimals. For r = 5 it is 505, that is 5.05.
                sheet.writeMoney(r, 2, Money::fromScaled(r * 101, 2));
                sheet.writeInteger(r, 3, -r);
                sheet.writeDate(r, 4, d(1, 1).addDays(r % 366));
                // A null date writes no cell, which the check on column F relies on.
                sheet.writeDate(r, 5, QDate());
            }
            QString error;
            QVERIFY2(sheet.commit(&error), qPrintable(error));
        }
        const XlsxReadBack b(path);
        QVERIFY(b.isValid());
        // The header is on row 1 and data row r lands on sheet row r + 1, so 12000 rows end on row
        // 12001.
        QCOMPARE(b.lastRow(), rows + 1);
        QVERIFY(b.cell(QStringLiteral("A1")).bold);
        QVERIFY(b.sheetXml().contains("<col min=\"2\" max=\"2\" width=\"30."));
        for (int r = 1; r <= rows; ++r) {
            const QString n = QString::number(r + 1);
            const QString a = text(r), t = text(r + 1);
            QCOMPARE(b.cells().contains(u'A' + n), !a.isEmpty());
            QCOMPARE(b.cell(u'A' + n).text, a);
            QCOMPARE(b.cell(u'B' + n).text, t);
            if (!t.isEmpty())
                QCOMPARE(b.cell(u'B' + n).bold, r % 7 == 0);
            QCOMPARE(shown(b.cell(u'C' + n)),
                     QStringLiteral("n:%1.%2").arg(r * 101 / 100).arg(r * 101 % 100, 2, 10, QChar(u'0')));
            QCOMPARE(b.cell(u'C' + n).format, QStringLiteral("#,##0.00"));
            QCOMPARE(b.cell(u'D' + n).number(), double(-r));
            QCOMPARE(b.cell(u'E' + n).date(), d(1, 1).addDays(r % 366));
            QVERIFY(!b.cells().contains(u'F' + n));
        }
    }

    // Every member of the workbook is deflated at the fast level: the zip's
    // local headers record the speed option (bits 1-2: 3 for level 1, 2 for
    // level 2, 0 for the default level), and the cells still read back.
    void membersDeflatedFast()
    {
        const QString path = m_dir.filePath(QStringLiteral("rapida.xlsx"));
        {
            XlsxSheet sheet;
            QVERIFY(sheet.open(path));
            sheet.writeString(0, 0, QStringLiteral("EMPENHO"), XlsxSheet::Bold);
            sheet.writeMoney(1, 0, Money::fromScaled(123456, 2));
            QVERIFY(sheet.commit());
        }
        const XlsxReadBack b(path);
        QVERIFY(b.isValid());
        QCOMPARE(b.cell(QStringLiteral("A1")).text, QStringLiteral("EMPENHO"));
        QCOMPARE(shown(b.cell(QStringLiteral("A2"))), QStringLiteral("n:1234.56"));
        // The expected value of bits 1 and 2 comes from the level the writer is built with: 3 for
        // level 1, 2 for level 2, and 0 otherwise.
        const int speed = XlsxDeflateLevel == 1 ? 3 : XlsxDeflateLevel == 2 ? 2 : 0;
        for (const char *member :
             {"[Content_Types].xml", "xl/workbook.xml", "xl/styles.xml", "xl/worksheets/sheet1.xml"})
            QVERIFY2((b.entryFlags(member) >> 1 & 3) == speed, member);
    }

    // Texts come back as written: XML's own characters, spaces at either end
    // (kept by xml:space), line breaks, control characters (escaped), a text
    // that looks like an escape, characters beyond the basic plane.
    void textsReadBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("preserved");
        // The second column says whether the sheet XML must carry xml:space="preserve".
        QTest::newRow("plain") << QStringLiteral("FORNECEDOR LTDA") << false;
        QTest::newRow("accents") << QStringLiteral("AQUISIÇÃO DE MATERIAL ELÉTRICO") << false;
        QTest::newRow("markup") << QStringLiteral("A & B <C> \"D\" 'E'") << false;
        // Spaces at either end call for the preserve attribute, so this row expects it.
        QTest::newRow("padded") << QStringLiteral(" 001/2012 ") << true;
        // The breaks and the tab are inside the text, so no preserve attribute is expected.
        QTest::newRow("line breaks") << QStringLiteral("PRIMEIRA\r\nSEGUNDA\tTAB") << false;
        // A break at the end counts as trailing whitespace, so this row expects preserve.
        QTest::newRow("trailing break") << QStringLiteral("HISTORICO\r\n") << true;
        QTest::newRow("control") << QStringLiteral("A\x01B\x1fC") << false;
        QTest::newRow("escape look-alike") << QStringLiteral("COD_x0041_ E _x00_") << false;
        QTest::newRow("beyond the plane") << QString::fromUtf8("NOTA \xF0\x9F\x93\x84 FIM") << false;
        // The repeated unit ends in a space, so the whole text needs preserve as well.
        QTest::newRow("longer than a batch of texts") << QStringLiteral("HISTÓRICO & ").repeated(10000) << true;
    }

    void textsReadBack()
    {
        QFETCH(QString, text);
        QFETCH(bool, preserved);
        // Every data row writes the same file anew.
        const QString path = m_dir.filePath(QStringLiteral("textos.xlsx"));
        {
            XlsxSheet sheet;
            QVERIFY(sheet.open(path));
            sheet.writeString(0, 0, text);
            QVERIFY(sheet.commit());
        }
        const XlsxReadBack b(path);
        QVERIFY(b.isValid());
        QCOMPARE(b.cell(QStringLiteral("A1")).text, text);
        QCOMPARE(b.sheetXml().contains("xml:space=\"preserve\""), preserved);
    }

    // Columns of a row may come in any order, and a cell written twice keeps
    // its last value; a cell of an earlier row is ignored. Dates are Excel's
    // day numbers (1 March 1900 is day 61, after the 29 February that never
    // was); a date before 1900 is kept as its text.
    void cellsOrderedAndDated()
    {
        const QString path = m_dir.filePath(QStringLiteral("ordem.xlsx"));
        {
            XlsxSheet sheet;
            QVERIFY(sheet.open(path));
            // Row 0 is written out of column order as C, A, B, and B is written twice. The XML
            // check below expects A1 then B1, and B1 holding its second value.
            sheet.writeString(0, 2, QStringLiteral("C"));
            sheet.writeString(0, 0, QStringLiteral("A"));
            sheet.writeString(0, 1, QStringLiteral("primeiro"));
            sheet.writeString(0, 1, QStringLiteral("B"));
            sheet.writeDate(1, 0, QDate(1900, 3, 1));
            sheet.writeDate(1, 1, QDate(2012, 1, 1));
            sheet.writeDate(1, 2, QDate(1899, 5, 17));
            // Row 1 has already been started, so this cell of row 0 is dropped and D1 is missing.
            sheet.writeString(0, 3, QStringLiteral("tarde"));
            // Index 27 counts from 0: A to Z are 0 to 25 and AA is 26, so the cell is AB, on row
            // 28.
            sheet.writeInteger(27, 27, -5);
            QVERIFY(sheet.commit());
        }
        const XlsxReadBack b(path);
        QVERIFY(b.isValid());
        QVERIFY(b.sheetXml().contains("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>A</t></is></c><c r=\"B1\""));
        QCOMPARE(b.cell(QStringLiteral("B1")).text, QStringLiteral("B"));
        QCOMPARE(b.cell(QStringLiteral("C1")).text, QStringLiteral("C"));
        QVERIFY(!b.cells().contains(QStringLiteral("D1")));
        // 1 March 1900 is day 61 and 1 January 2012 is day 40909. The date cell's text is that day
        // number, and shown() turns 40909 back into 2012-01-01.
        QCOMPARE(b.cell(QStringLiteral("A2")).text, QStringLiteral("61"));
        QCOMPARE(b.cell(QStringLiteral("B2")).text, QStringLiteral("40909"));
        QCOMPARE(shown(b.cell(QStringLiteral("B2"))), QStringLiteral("d:2012-01-01"));
        // A date before 1900 is written as text in the dd/mm/yyyy form.
        QCOMPARE(shown(b.cell(QStringLiteral("C2"))), QStringLiteral("s:17/05/1899"));
        QCOMPARE(b.cell(QStringLiteral("AB28")).number(), -5.0);
    }

    // A row beyond the 1,048,576 a sheet holds fails the workbook rather
    // than losing rows; the previous file stays.
    void rowsBeyondTheSheetFail()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lista.xlsx"));
        XlsxSheet sheet;
        QVERIFY(sheet.open(path));
        sheet.writeString(0, 0, QStringLiteral("EMPENHO"));
        // Row index 1048576 counts from 0, so it would be row 1,048,577, one past what a sheet
        // holds.
        sheet.writeString(1048576, 0, QStringLiteral("A MAIS"));
        QString error;
        QVERIFY(!sheet.commit(&error));
        QVERIFY2(error.contains(QStringLiteral("1.048.576 linhas")), qPrintable(error));
        // No previous file was placed here, so after the failed commit the folder must be empty:
        // no target and no temporary file.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // A sheet of many MB, deflated as it is written, inflates to the whole
    // sheet, whose CRC matches the zip's (the read-back checks every
    // member's), row after row in order.
    void largeSheetDeflated()
    {
        const QString path = m_dir.filePath(QStringLiteral("grande.xlsx"));
        // 60000 rows of text, integer and money make the sheet several megabytes, written through
        // the deflate stream as it goes.
        const int rows = 60000;
        {
            XlsxSheet sheet;
            QVERIFY(sheet.open(path));
            for (int r = 0; r < rows; ++r) {
                sheet.writeInteger(r, 0, r);
                sheet.writeString(r, 1,
                                  QStringLiteral("HISTORICO DO EMPENHO %1 \u00c7 & <%2>").arg(r).arg(r * 7919 % 1000));
                sheet.writeMoney(r, 2, Money::fromTicks(qint64(r) * 123457));
            }
            QVERIFY(sheet.commit());
        }
        const XlsxReadBack b(path);
        QVERIFY(b.isValid());
        QCOMPARE(b.lastRow(), rows);
        // The sampled rows include the first two, the last, and rows spread through the middle.
        for (int r : {0, 1, 4097, 29999, 45678, rows - 1}) {
            const QString n = QString::number(r + 1);
            QCOMPARE(b.cell(u'A' + n).number(), double(r));
            QCOMPARE(b.cell(u'B' + n).text,
                     QStringLiteral("HISTORICO DO EMPENHO %1 \u00c7 & <%2>").arg(r).arg(r * 7919 % 1000));
            // A money cell's text is expected to equal the plain string form of the same value.
            QCOMPARE(b.cell(u'C' + n).text, Money::fromTicks(qint64(r) * 123457).toPlainString());
        }
    }

    // A sheet dropped with many rows still waiting to be written leaves
    // nothing behind.
    void droppedLongSheetLeavesNothing()
    {
        QTemporaryDir dir;
        {
            XlsxSheet sheet;
            QVERIFY(sheet.open(dir.filePath(QStringLiteral("lista.xlsx"))));
            // 200000 cells are written and never committed. The sheet then goes out of scope.
            for (int r = 0; r < 20000; ++r)
                for (int c = 0; c < 10; ++c)
                    sheet.writeString(r, c, QStringLiteral("CELULA %1").arg(c));
        }
        // Dropping the sheet without commit leaves neither the target nor any temporary file.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // A cancelled run, or one whose rows fail, leaves the previous workbook
    // under the chosen name and no temporary file beside it.
    void cancelKeepsPreviousFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lista.xlsx"));
        putPrevious(path);
        AnnualCommitmentList l = commitments();
        qint64 seen = 0;
        QList<qint64> totals;
        // The callback returns true while fewer than two records have been reported. The run
        // therefore continues after the first record and is cancelled when the second is reported.
        const WorkbookRun run = l.write(db(), path, [&](qint64 rows, qint64 total) {
            seen = rows;
            totals << total;
            return rows < 2;
        });
        QVERIFY(run.cancelled);
        QVERIFY(!run.ok);
        QCOMPARE(seen, qint64(2));
        // the number of records is known from the first one on
        QCOMPARE(totals, (QList<qint64>{6, 6}));
        QVERIFY(previousKept(path));

        // The same run to the end replaces it.
        const WorkbookRun full = l.write(db(), path);
        QVERIFY2(full.ok, qPrintable(full.error));
        QCOMPARE(full.records, qint64(6));
        QVERIFY(XlsxReadBack(path).isValid());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"lista.xlsx"});
    }

    // Each list counts its rows in a statement of its own: the count it
    // gives from the first record on is the number of records written, and
    // the number of rows of the list's own statement. With the payment
    // apportioned twice alike, the court spreadsheet shows its rows once
    // (its statement drops repeated rows), and counts them once.
    void countsEqualRows_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("entity");
        QTest::addColumn<bool>("paymentsOnly");
        QTest::addColumn<bool>("remainders"); // the commitment list: that kind alone
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("twinPayment");
        // Every case runs twice, the second time with a second, identical apportioning of the 2
        // April payment.
        for (const bool twin : {false, true}) {
            const char *suffix = twin ? ", payment apportioned twice alike" : "";
            // The commitment, revenue and expense lists with default settings.
            for (const char *list : {"Anuais", "Anuais_II", "Anuais_III"})
                QTest::addRow("%s%s", list, suffix) << list << "" << false << false << "" << twin;
            QTest::addRow("Anuais, payables of earlier years%s", suffix) << "Anuais"
                                                                         << "" << false << true << "" << twin;
            QTest::addRow("Anuais, category%s", suffix) << "Anuais"
                                                        << "" << false << false << "3.3.90.  .  " << twin;
            QTest::addRow("court spreadsheet%s", suffix) << "Planilha"
                                                         << "" << false << false << "" << twin;
            QTest::addRow("court spreadsheet, one entity%s", suffix) << "Planilha"
                                                                     << "901" << false << false << "" << twin;
            QTest::addRow("court spreadsheet, payments only%s", suffix) << "Planilha"
                                                                        << "" << true << false << "" << twin;
            QTest::addRow("court spreadsheet, payables of earlier years%s", suffix)
                << "Planilha"
                << "901" << false << true << "" << twin;
        }
    }
    void countsEqualRows()
    {
        QFETCH(QString, list);
        QFETCH(QString, entity);
        QFETCH(bool, paymentsOnly);
        QFETCH(bool, remainders);
        QFETCH(QString, category);
        QFETCH(bool, twinPayment);
        // The destructor deletes the twin row whenever the slot returns, including through a
        // failed check. Clearing on turns it off once the row is already deleted.
        struct Twin {
            db::Connection &c;
            bool on;
            ~Twin()
            {
                if (on)
                    c.execute(QStringLiteral("DELETE FROM RATEIO_PAGAMENTO WHERE PK_ID = 9402"));
            }
        } twin{db(), twinPayment};
        // The twin repeats the 9401 apportioning with its own key, ID and item, and the same date,
        // amounts, account and cheque.
        if (twinPayment)
            db().execute(
                QStringLiteral("INSERT INTO RATEIO_PAGAMENTO (PK_ID, ID, ORDPG, ITEM, PKEMP, NEMPG, NUMSUB, DTLAN, "
                               "VALOR, DESCO, ANULA, CONTA, CHEQN, EMPRESA) "
                               "VALUES (9402, 2, 77, 2, 9301, 10, 0, ?, 1000, 100, NULL, '9001', '000123', 901)"),
                {d(4, 2)});

        std::unique_ptr<WorkbookExport> e;
        if (list == QLatin1String("Anuais")) {
            auto l = std::make_unique<AnnualCommitmentList>(commitments(category));
            if (remainders)
                l->kind = AnnualCommitmentList::Kind::Remainders;
            e = std::move(l);
        } else if (list == QLatin1String("Anuais_II")) {
            auto l = std::make_unique<AnnualRevenueList>();
            l->start = d(1, 1);
            l->end = d(12, 31);
            e = std::move(l);
        } else if (list == QLatin1String("Anuais_III")) {
            auto l = std::make_unique<AnnualExpenseList>();
            l->start = d(1, 1);
            l->end = d(12, 31);
            e = std::move(l);
        } else {
            auto s = std::make_unique<CourtSpreadsheet>(court());
            QVERIFY(CourtSpreadsheet::parseEntity(entity, &s->entity));
            s->paymentsOnly = paymentsOnly;
            s->withRemainders = remainders;
            e = std::move(s);
        }
        // readAll gives the number of rows the list's own statement returns, the figure the write
        // and its callback must agree with.
        const qint64 rows = e->readAll(db());
        QVERIFY(rows > 0);
        QSet<qint64> totals;
        qint64 last = 0;
        // The callback always continues and records every total it is given, plus the last record
        // count.
        const WorkbookRun run =
            e->write(db(), m_dir.filePath(QStringLiteral("contagem.xlsx")), [&](qint64 records, qint64 total) {
                totals.insert(total);
                last = records;
                return true;
            });
        QVERIFY2(run.ok, qPrintable(run.error));
        QCOMPARE(run.records, rows);
        QCOMPARE(last, rows);
        // Every report, from the first on, must give the same total, equal to the statement's
        // rows.
        QCOMPARE(totals, QSet<qint64>{rows});
        if (twinPayment && list == QLatin1String("Planilha")) {
            // the same rows as without the twin
            auto s = static_cast<CourtSpreadsheet *>(e.get());
            db().execute(QStringLiteral("DELETE FROM RATEIO_PAGAMENTO WHERE PK_ID = 9402"));
            twin.on = false;
            // With the twin removed, the statement returns the same number of rows, so the twin
            // added none.
            QCOMPARE(s->readAll(db()), rows);
        }
    }
};

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TstWorkbooks)
#include "tst_workbooks.moc"
