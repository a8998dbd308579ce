// Court files 29 and 30 (accounting-entry headers and items) and their entry
// keys: a small journal compared byte for byte, the keys issued again in the
// same order on a second run, other entities' keys left alone, a refused key
// insert, keys past their widths, the cash account of a court code ending in
// "00", and items that keep their headers' keys when the registry changes
// between the two files.

#include "chavelancamento.h"
#include "courtfileregistry.h"
#include "cp1252.h"
#include "entryfiles.h"
#include "errorlist.h"
#include "memtable.h"

#include "courtfilefixture.h"

#include <QBuffer>
#include <QDir>
#include <QScopeGuard>
#include <QtTest>

using namespace divuv;
using test::CourtFileFixture;

namespace {

// Six zero digits placed as the first and last field of every expected header and item record.
const QString F = QStringLiteral("000000");

// Fields are joined with no separator, encoded to CP-1252 and ended with CRLF. Each expected
// record is therefore one fixed-width line that can be compared byte for byte with what the run
// writes.
QByteArray rec(const QStringList &fields)
{
    return toCp1252(fields.join(QString())) + "\r\n";
}

// Pads with spaces up to width and, because truncate is true, cuts anything longer: pad("ab", 4)
// gives "ab  ", pad("abcdef", 4) gives "abcd".
QString pad(const QString &text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}

// Expected record of file 29. It holds the key, the fixed date 31032012 (the last day of the March
// period every run here uses), the field "1", the tipo passed in, the account list padded to 150
// columns, and the court code.
QByteArray header(const QString &chave, const QString &tipo, const QString &contas, const QString &codigo = "201001")
{
    return rec({F, chave, QStringLiteral("31032012"), QStringLiteral("1"), tipo, pad(contas, 150), codigo, F});
}

// Expected record of file 30. The amount is zero-filled on the left to 16 characters: "100,00"
// becomes ten zeros followed by "100,00". A longer amount is not cut.
QByteArray item(const QString &chave, const QString &conta, const QString &natureza, const QString &valor,
                const QString &codigo = "201001")
{
    return rec({F, chave, conta, natureza, valor.rightJustified(16, QLatin1Char('0')), codigo, F});
}

} // namespace

// Each test starts from a fixture reset in init(). It builds its journal rows, runs files 29 and
// 30 into memory and checks the bytes, the final statuses, the error list and the rows of
// TCE_LANC_CONTABIL.
class TstCourtFilesEntries : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls initTestCase once, init and cleanup around every test function, and
    // cleanupTestCase after the last one. The fixture is therefore shared and must be reset per
    // test.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void textForms_data();
    void textForms();
    void goldenFiles();
    void secondRunGivesSameKeys();
    void entriesWithoutAccount();
    void otherEntityKeysStay();
    void sameNumbersInTwoEntities();
    void refusedInsert();
    void oneRefusedKeyAmongOthers();
    void keysPastTheirWidth_data();
    void keysPastTheirWidth();
    void cashAccountOfCodeEndingIn00();
    void registryTransaction();
    void itemsKeepTheirHeadersKeys();

private:
    // One run's output: the bytes of files 29 and 30, each file's finalStatus(), and the logged
    // errors flattened to "SEQ|TIPO|ID|ERRO".
    struct Month {
        QByteArray headers, items;
        QString status29, status30;
        QStringList errors;
    };
    // Files 29 and 30 of month 3 for the typed entity, as the run writes
    // them; `between` runs after file 29.
    Month runMonth(qint64 empresa = 1, int month = 3, const std::function<void()> &between = {});
    // (EMPRESA, MES, SEQ, CHAVE, VINCULO) of every key row.
    QStringList keyRows();
    void journal();
    // Inserts one journal line of entry ie/imp for an entity. The errors later name that entry as
    // "ie/imp", e.g. "5/11".
    void line(int ie, int imp, int empresa, const QString &balco, const QString &data, double debit, double credit);

    // Created once in initTestCase and destroyed in cleanupTestCase.
    std::unique_ptr<CourtFileFixture> m_fx;
    // Next CONDIA ID; it is reset in init so every test numbers its journal lines from 1.
    int m_nextId = 1;
};

void TstCourtFilesEntries::initTestCase()
{
    m_fx = std::make_unique<CourtFileFixture>();
}

void TstCourtFilesEntries::cleanupTestCase()
{
    m_fx.reset();
}

void TstCourtFilesEntries::init()
{
    m_fx->reset();
    m_nextId = 1;
}

void TstCourtFilesEntries::cleanup()
{
    // end() rolls back what begin() opened: registryTransaction shows a key row written inside it
    // gone afterwards. A test that stops midway therefore leaves nothing open for the next.
    m_fx->end();
}

TstCourtFilesEntries::Month TstCourtFilesEntries::runMonth(qint64 empresa, int month,
                                                           const std::function<void()> &between)
{
    // Opens the fixture transaction that the run's key rows are written into.
    m_fx->begin();
    ErrorList errors;
    errors.setFileName(QDir(m_fx->product().productDir()).filePath(QStringLiteral("LOG_ERROS.XML")));
    // The error log is reset before the run, so the rows read at the end are taken as this run's
    // errors.
    errors.reset();

    RunState st;
    // The run gets the connection through a callable that returns the fixture's db each time.
    st.connection = [this]() -> db::Connection & { return m_fx->db(); };
    st.params.mes = month;
    st.params.empresa = QString::number(empresa);
    st.ano = QStringLiteral("2012");
    const MonthPeriod period = monthPeriod(2012, month);
    st.dtIni = period.first;
    st.dtFim = period.last;
    st.entityFilter = m_fx->entities;
    // Court code plus the month and year of the period's last day: month 3 gives "201001032012".
    st.prefix = QStringLiteral("201001") + st.dtFim.toString(QStringLiteral("MMyyyy"));
    st.folder = m_fx->product().productDir();
    st.folderText = st.folder + QLatin1Char('/');
    st.errors = &errors;

    Month out;
    // Looks up the definition by file number and writes through a CourtFile into an in-memory
    // QBuffer. It then keeps the buffer's bytes and the file's final status.
    const auto write = [&](int number, QByteArray *bytes, QString *status) {
        const CourtFileDef &def = *courtFile(number);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        CourtFile file(st, def, &buffer);
        def.write(file);
        *status = file.finalStatus();
        *bytes = buffer.data();
    };
    // File 29 must come first: it issues the entry keys that file 30 needs. `between` runs in the
    // gap so a test can disturb the registry there.
    write(29, &out.headers, &out.status29);
    if (between)
        between();
    write(30, &out.items, &out.status30);
    // Each error row becomes one string with every column right-trimmed, e.g. "29|LANCAMENTO
    // CONTABIL|5/11|" followed by the error text.
    for (int r = 0; r < errors.count(); ++r)
        out.errors << QStringList{trimRight(errors.text(r, QStringLiteral("SEQ"))),
                                  trimRight(errors.text(r, QStringLiteral("TIPO"))),
                                  trimRight(errors.text(r, QStringLiteral("ID"))),
                                  trimRight(errors.text(r, QStringLiteral("ERRO")))}
                          .join(QLatin1Char('|'));
    return out;
}

QStringList TstCourtFilesEntries::keyRows()
{
    QStringList rows;
    db::Query q(m_fx->db());
    // Ordering by EMPRESA, MES, SEQ makes the list comparable as a whole. Each row reads like "1
    // 03 1 01030001 03010010".
    q.prepare(QStringLiteral("SELECT EMPRESA, MES, SEQ, CHAVE, VINCULO FROM TCE_LANC_CONTABIL "
                             "ORDER BY EMPRESA, MES, SEQ"));
    q.exec();
    while (q.next())
        rows << QStringList{q.string(0), q.string(1), q.string(2), q.string(3), q.string(4)}.join(QLatin1Char(' '));
    return rows;
}

void TstCourtFilesEntries::line(int ie, int imp, int empresa, const QString &balco, const QString &data, double debit,
                                double credit)
{
    // Every line gets TITCO 'CONTA'. The date is parsed from ISO text, so a malformed date is
    // stored as an invalid QDate.
    m_fx->exec(QStringLiteral("INSERT INTO CONDIA (ID, IE, IMP, EMPRESA, BALCO, TITCO, DATAE, DEBIT, CREDI) "
                              "VALUES (?, ?, ?, ?, ?, 'CONTA', ?, ?, ?)"),
               {m_nextId++, ie, imp, empresa, balco, QDate::fromString(data, Qt::ISODate), debit, credit});
}

// Two entities, their charts, and a March journal of entity 1: a cash
// payment, a revenue over two cash accounts, an entry netting to zero and an
// entry of type 36; a February entry outside the month. Lines are inserted
// out of their entries' order.
void TstCourtFilesEntries::journal()
{
    // Entity 1 has court code 201001 and entity 2 has 201002; the expected account numbers and
    // court codes differ between them.
    m_fx->exec(
        QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO) VALUES (1, 'PREFEITURA', 201001, 1)"));
    m_fx->exec(
        QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO) VALUES (2, 'CAMARA', 201002, 2)"));
    // Both entities get the same four accounts, so either one can be run on its own.
    for (int e : {1, 2})
        for (const char *balco : {"311101", "311102", "412100", "521100"})
            m_fx->exec(QStringLiteral("INSERT INTO CONPLA_DRUX (EMPRESA, BALCO, TITCO) VALUES (?, ?, 'CONTA')"),
                       {e, QString::fromLatin1(balco)});
    // Entry 36/13 is inserted first, yet goldenFiles expects it to get the third key, after 1/10
    // and 5/11.
    line(36, 13, 1, "521100", "2012-03-30", 5.0, 0);
    line(36, 13, 1, "412100", "2012-03-30", 0, 5.0);
    line(5, 11, 1, "521100", "2012-03-01", 50.25, 0);
    line(5, 11, 1, "311101", "2012-03-02", 0, 30.25);
    line(5, 11, 1, "311102", "2012-03-02", 0, 20.0);
    line(1, 10, 1, "311101", "2012-03-15", 100.0, 0);
    line(1, 10, 1, "412100", "2012-03-15", 0, 100.0);
    // Both lines of 35/12 sit on 412100, debit 10 and credit 10, on different days.
    line(35, 12, 1, "412100", "2012-03-20", 10.0, 0);
    line(35, 12, 1, "412100", "2012-03-21", 0, 10.0);
    // Same type as 1/10 but dated in February, so a March run must ignore it.
    line(1, 14, 1, "412100", "2012-02-10", 0, 7.0);
    line(1, 14, 1, "311101", "2012-02-10", 7.0, 0);
}

// Worked forms: the key is entity in two digits, the month text and the number in four (1, "03", 7
// gives "01030007"). The link is "03", the type in two digits and the number in four (5, 11 gives
// "03050011"). Wider values keep all their digits, and signs are dropped.
void TstCourtFilesEntries::textForms_data()
{
    QTest::addColumn<qint64>("empresa");
    QTest::addColumn<int>("mes");
    QTest::addColumn<qint64>("seq");
    QTest::addColumn<QString>("chave");
    // What an entry of type ie and number imp stands for in March.
    QTest::addColumn<qint64>("ie");
    QTest::addColumn<qint64>("imp");
    QTest::addColumn<QString>("vinculo");
    QTest::newRow("entity 1, March, seventh key")
        << qint64(1) << 3 << qint64(7) << "01030007" << qint64(5) << qint64(11) << "03050011";
    QTest::newRow("last key of the width")
        << qint64(99) << 12 << qint64(9999) << "99129999" << qint64(99) << qint64(9999) << "03999999";
    QTest::newRow("entity 100 is longer")
        << qint64(100) << 1 << qint64(1) << "100010001" << qint64(100) << qint64(1) << "031000001";
    QTest::newRow("key 10000 is longer") << qint64(1) << 1 << qint64(10000) << "010110000" << qint64(0) << qint64(10000)
                                         << "030010000";
    QTest::newRow("negative entity loses its sign")
        << qint64(-7) << 3 << qint64(7) << "07030007" << qint64(5) << qint64(11) << "03050011";
    QTest::newRow("negative type and number lose their sign")
        << qint64(1) << 3 << qint64(7) << "01030007" << qint64(-4) << qint64(-12) << "03040012";
}

// Checks the text builders alone, with no database; the run itself refuses the over-wide forms, as
// keysPastTheirWidth shows.
void TstCourtFilesEntries::textForms()
{
    QFETCH(qint64, empresa);
    QFETCH(int, mes);
    QFETCH(qint64, seq);
    QFETCH(QString, chave);
    QFETCH(qint64, ie);
    QFETCH(qint64, imp);
    QFETCH(QString, vinculo);
    QCOMPARE(ChaveLancamento::chave(empresa, ChaveLancamento::mesTexto(mes), seq), chave);
    QCOMPARE(ChaveLancamento::vinculo(QStringLiteral("03"), ie, imp), vinculo);
}

void TstCourtFilesEntries::goldenFiles()
{
    journal();
    // runMonth defaults to entity 1 in March. 5/11 credits 30.25 and 20.00 to 311101 and 311102,
    // and the items expect a single cash line of 50,25 on 31110199. Accounts 412100 and 521100
    // become 41210001 and 52110001 under code 201001.
    const Month m = runMonth();

    // Keys in the order of entry type and number; the entry netting to zero
    // (35/12) has neither header nor key.
    QCOMPARE(m.headers,
             header("01030001", "1", "CONTAS: 31110199, 41210001, ") +
                 header("01030002", "2", "CONTAS: 31110199, 52110001, ") +
                 header("01030003", "3", "CONTAS: 41210001, 52110001, "));
    // Debits with nature "1", credits "2", amounts without sign; the two cash
    // accounts of 5/11 as one cash account of court code 201001.
    QCOMPARE(m.items,
             item("01030001", "31110199000000000000", "1", "100,00") +
                 item("01030001", "41210001000000000000", "2", "100,00") +
                 item("01030002", "31110199000000000000", "2", "50,25") +
                 item("01030002", "52110001000000000000", "1", "50,25") +
                 item("01030003", "41210001000000000000", "2", "5,00") +
                 item("01030003", "52110001000000000000", "1", "5,00"));
    // Status "1" here goes with a run that wrote records and logged nothing. Other tests expect
    // "3" for an empty month and "0" after errors.
    QCOMPARE(m.status29, QStringLiteral("1"));
    QCOMPARE(m.status30, QStringLiteral("1"));
    QVERIFY(m.errors.isEmpty());
    // Keys follow type and number: 1/10 gets seq 1, 5/11 seq 2, 36/13 seq 3. Neither 35/12 nor
    // February's 1/14 gets a row.
    QCOMPARE(keyRows(),
             (QStringList{"1 03 1 01030001 03010010", "1 03 2 01030002 03050011", "1 03 3 01030003 03360013"}));
}

void TstCourtFilesEntries::secondRunGivesSameKeys()
{
    journal();
    const Month first = runMonth();
    const QStringList keys = keyRows();
    // The second run finds the first run's rows for the month and must end with the same rows and
    // the same bytes.
    const Month second = runMonth();
    QCOMPARE(second.headers, first.headers);
    QCOMPARE(second.items, first.items);
    QCOMPARE(keyRows(), keys);
}

void TstCourtFilesEntries::entriesWithoutAccount()
{
    journal();
    // Month 4 has no journal lines. Both files stay empty with status "3", and no key row is
    // written.
    const Month m = runMonth(1, 4);
    QVERIFY(m.headers.isEmpty());
    QVERIFY(m.items.isEmpty());
    QCOMPARE(m.status29, QStringLiteral("3"));
    QCOMPARE(m.status30, QStringLiteral("3"));
    QVERIFY(keyRows().isEmpty());
}

void TstCourtFilesEntries::otherEntityKeysStay()
{
    journal();
    // Keys issued earlier: entity 2 in March, entity 1 in February.
    m_fx->exec(QStringLiteral("INSERT INTO TCE_LANC_CONTABIL VALUES (2, '03', 1, '02030001', '03010010')"));
    m_fx->exec(QStringLiteral("INSERT INTO TCE_LANC_CONTABIL VALUES (1, '02', 1, '01020001', '02010014')"));
    // Entity 1's own old March keys, in another order: issued again from 1.
    m_fx->exec(QStringLiteral("INSERT INTO TCE_LANC_CONTABIL VALUES (1, '03', 1, '01030001', '03360013')"));
    m_fx->exec(QStringLiteral("INSERT INTO TCE_LANC_CONTABIL VALUES (1, '03', 2, '01030002', '03990099')"));
    // Entity 1's old March rows are overwritten by this run: seq 1 was bound to 03360013 before
    // and is bound to 03010010 after.
    const Month m = runMonth();
    QVERIFY(m.headers.startsWith(header("01030001", "1", "CONTAS: 31110199, 41210001, ")));
    // The February row of entity 1 and the March row of entity 2 come through unchanged.
    QCOMPARE(keyRows(),
             (QStringList{"1 02 1 01020001 02010014", "1 03 1 01030001 03010010", "1 03 2 01030002 03050011",
                          "1 03 3 01030003 03360013", "2 03 1 02030001 03010010"}));
}

void TstCourtFilesEntries::sameNumbersInTwoEntities()
{
    // Entity 2 numbers its entries as entity 1 does: its run issues keys of
    // its own instead of finding entity 1's.
    journal();
    // Entity 2's entry has the same type and number, 1/10, as entity 1's first entry, with the
    // cash line credited this time.
    line(1, 10, 2, "311101", "2012-03-05", 0, 3.0);
    line(1, 10, 2, "412100", "2012-03-05", 3.0, 0);
    runMonth(1);
    // From here the runs see entity 2 only.
    m_fx->entities = EntityFilter({2}, false);
    const Month m = runMonth(2);
    // Under code 201002 the cash account becomes 31110198 and 412100 becomes 41210002. The credit
    // of 3.00 on cash carries nature "2".
    QCOMPARE(m.headers, header("02030001", "1", "CONTAS: 31110199, 41210002, ", "201002"));
    QCOMPARE(m.items,
             item("02030001", "31110198000000000000", "2", "3,00", "201002") +
                 item("02030001", "41210002000000000000", "1", "3,00", "201002"));
    // Both entities now hold link 03010010 in March, each with its own key.
    QCOMPARE(keyRows(),
             (QStringList{"1 03 1 01030001 03010010", "1 03 2 01030002 03050011", "1 03 3 01030003 03360013",
                          "2 03 1 02030001 03010010"}));
}

void TstCourtFilesEntries::refusedInsert()
{
    // A blocked database refuses every change of the key table.
    journal();
    // The CADCLI row with BLOQBANCO 'S' for entity 1 and year 2012 is what blocks the database.
    m_fx->exec(QStringLiteral("INSERT INTO CADCLI (CGC, EMPRESA, MEXER, BLOQBANCO) VALUES ('1', 1, 2012, 'S')"));
    const Month m = runMonth(1);
    QVERIFY(m.headers.isEmpty());
    QVERIFY(m.items.isEmpty());
    QCOMPARE(m.status29, QStringLiteral("0"));
    QCOMPARE(m.status30, QStringLiteral("0"));
    const QString gravacao = QStringLiteral("29|LANCAMENTO CONTABIL|%1|") + ChaveLancamento::ErroGravacao;
    const QString semChave = QStringLiteral(
        "30|LANCAMENTO CONTABIL ITEM|%1|LANCAMENTO SEM CHAVE NO ARQUIVO LANCAMENTOCONTABIL: ITEM NAO GERADO");
    // Every write error of file 29 comes first, in type-and-number order. File 30 then reports
    // each entry again as lacking a key.
    QCOMPARE(m.errors,
             (QStringList{gravacao.arg("1/10"), gravacao.arg("5/11"), gravacao.arg("36/13"), semChave.arg("1/10"),
                          semChave.arg("5/11"), semChave.arg("36/13")}));
    QVERIFY(keyRows().isEmpty());
}

void TstCourtFilesEntries::oneRefusedKeyAmongOthers()
{
    // The database refuses the key of entry 5/11 alone: that entry goes
    // without a key, the others keep theirs and the numbers after it move up.
    m_fx->end();
    const auto ddl = [this](const QString &script) {
        m_fx->db().executeScript(script);
        m_fx->product().closeConnection();
    };
    // The trigger raises its exception only for link 03050011, the link of entry 5/11, so every
    // other insert goes through.
    ddl(QStringLiteral("CREATE EXCEPTION TESTE_RECUSA 'chave recusada';\n"
                       "SET TERM ^ ;\n"
                       "CREATE TRIGGER TESTE_CHAVE_RECUSA FOR TCE_LANC_CONTABIL ACTIVE BEFORE INSERT POSITION 20 AS "
                       "BEGIN IF (NEW.VINCULO = '03050011') THEN EXCEPTION TESTE_RECUSA; END^\n"
                       "SET TERM ; ^\n"));
    // The guard drops the trigger and the exception even when a comparison fails and returns
    // early. It calls end() first so the drop also runs outside a transaction.
    const auto dropTrigger = qScopeGuard([&] {
        m_fx->end();
        ddl(QStringLiteral("DROP TRIGGER TESTE_CHAVE_RECUSA;\nDROP EXCEPTION TESTE_RECUSA;\n"));
    });

    journal();
    const Month m = runMonth(1);
    QCOMPARE(m.status29, QStringLiteral("0"));
    QCOMPARE(m.errors,
             (QStringList{QStringLiteral("29|LANCAMENTO CONTABIL|5/11|") + ChaveLancamento::ErroGravacao,
                          QStringLiteral("30|LANCAMENTO CONTABIL ITEM|5/11|LANCAMENTO SEM CHAVE NO ARQUIVO "
                                         "LANCAMENTOCONTABIL: ITEM NAO GERADO")}));
    // 5/11 takes no number, so 36/13 gets seq 2 instead of 3.
    QCOMPARE(keyRows(), (QStringList{"1 03 1 01030001 03010010", "1 03 2 01030002 03360013"}));
    QVERIFY(m.headers.contains("01030001"));
    QVERIFY(m.headers.contains("01030002"));
    QVERIFY(!m.headers.contains("01030003"));
}

void TstCourtFilesEntries::keysPastTheirWidth_data()
{
    QTest::addColumn<qint64>("empresa");
    QTest::addColumn<int>("ie");
    QTest::addColumn<int>("imp");
    QTest::addColumn<QString>("erro");
    // Entity 100 overflows the two-digit entity part of the key. Number 10000 or type 100
    // overflows the link.
    QTest::newRow("entity 100") << qint64(100) << 1 << 20 << ChaveLancamento::ErroChaveLonga;
    QTest::newRow("entry number 10000") << qint64(1) << 1 << 10000 << ChaveLancamento::ErroVinculoLongo;
    QTest::newRow("entry type 100") << qint64(1) << 100 << 20 << ChaveLancamento::ErroVinculoLongo;
}

void TstCourtFilesEntries::keysPastTheirWidth()
{
    QFETCH(qint64, empresa);
    QFETCH(int, ie);
    QFETCH(int, imp);
    QFETCH(QString, erro);
    // A single entity with its own row, its two accounts and one balanced entry of 1.00, so any
    // failure belongs to this entry alone.
    m_fx->exec(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO) VALUES (?, 'E', 201001, 1)"),
               {empresa});
    m_fx->exec(QStringLiteral("INSERT INTO CONPLA_DRUX (EMPRESA, BALCO, TITCO) VALUES (?, '412100', 'CONTA')"),
               {empresa});
    m_fx->exec(QStringLiteral("INSERT INTO CONPLA_DRUX (EMPRESA, BALCO, TITCO) VALUES (?, '521100', 'CONTA')"),
               {empresa});
    line(ie, imp, int(empresa), "412100", "2012-03-10", 0, 1.0);
    line(ie, imp, int(empresa), "521100", "2012-03-10", 1.0, 0);
    m_fx->entities = EntityFilter({empresa}, false);
    const Month m = runMonth(empresa);
    QVERIFY(m.headers.isEmpty());
    QVERIFY(m.items.isEmpty());
    QCOMPARE(m.status29, QStringLiteral("0"));
    // value(0) gives an empty string when nothing was logged, so a missing error fails here, e.g.
    // the expected "29|LANCAMENTO CONTABIL|1/10000|" followed by ErroVinculoLongo.
    QCOMPARE(m.errors.value(0), QStringLiteral("29|LANCAMENTO CONTABIL|%1/%2|").arg(ie).arg(imp) + erro);
    QVERIFY(keyRows().isEmpty());
}

void TstCourtFilesEntries::cashAccountOfCodeEndingIn00()
{
    // Court code 201000 ends in "00".
    m_fx->exec(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO) VALUES (1, 'E', 201000, 1)"));
    for (const char *balco : {"311101", "412100"})
        m_fx->exec(QStringLiteral("INSERT INTO CONPLA_DRUX (EMPRESA, BALCO, TITCO) VALUES (1, ?, 'CONTA')"),
                   {QString::fromLatin1(balco)});
    line(1, 10, 1, "311101", "2012-03-15", 100.0, 0);
    line(1, 10, 1, "412100", "2012-03-15", 0, 100.0);
    const Month m = runMonth();
    // The header still lists the cash account 31110199 and gets its key.
    QCOMPARE(m.headers, header("01030001", "1", "CONTAS: 31110199, 41210001, ", "201000"));
    // Only the 412100 item is written. The cash item is dropped, so file 30 ends with status "0"
    // and one error whose ID is the court code.
    QCOMPARE(m.items, item("01030001", "41210001000000000000", "2", "100,00", "201000"));
    QCOMPARE(m.status30, QStringLiteral("0"));
    QCOMPARE(m.errors,
             QStringList{QString::fromUtf8("30|LANCAMENTO CONTABIL ITEM|201000|CÓDIGO DA UNIDADE GESTORA "
                                           "TERMINADO EM 00: CONTA CAIXA SAGRES NÃO GERADA")});
}

void TstCourtFilesEntries::registryTransaction()
{
    // Outside any transaction the registry commits its own: the month's keys
    // replaced as a whole, a repeated VINCULO keeping its first key, other
    // months and entities untouched.
    m_fx->end();
    db::Connection &db = m_fx->db();
    const QString abril = QStringLiteral("INSERT INTO TCE_LANC_CONTABIL VALUES (7, '04', 1, '07040001', '04010001')");
    db.execute(abril);
    // The repeated 05010001 is counted once, so two keys are issued in the order given: 05010001
    // gets 07050001 and 05010002 gets 07050002.
    ChaveLancamento chaves =
        ChaveLancamento::emite(db, 7, QStringLiteral("05"),
                               {QStringLiteral("05010001"), QStringLiteral("05010002"), QStringLiteral("05010001")});
    QVERIFY(!db.inTransaction());
    QCOMPARE(chaves.emitidas(), 2);
    QCOMPARE(chaves.procura(QStringLiteral("05010002")), QStringLiteral("07050002"));
    // This replaces month 05 whole: 05010003 now gets 07050001, 05010001 gets 07050002, and
    // 05010002 is gone.
    chaves =
        ChaveLancamento::emite(db, 7, QStringLiteral("05"), {QStringLiteral("05010003"), QStringLiteral("05010001")});
    // A registry built for entity and month reads the stored keys back as link to key.
    QCOMPARE(ChaveLancamento(db, 7, QStringLiteral("05")).chaves(),
             (QHash<QString, QString>{{QStringLiteral("05010003"), QStringLiteral("07050001")},
                                      {QStringLiteral("05010001"), QStringLiteral("07050002")}}));
    QCOMPARE(keyRows(),
             (QStringList{"7 04 1 07040001 04010001", "7 05 1 07050001 05010003", "7 05 2 07050002 05010001"}));

    // Inside a transaction of the caller's, the keys go into it.
    m_fx->begin();
    ChaveLancamento::emite(db, 7, QStringLiteral("05"), {QStringLiteral("05010009")});
    QVERIFY(db.inTransaction());
    // Inside the caller's transaction the month is replaced in the same way, and the new row is
    // visible through the same connection.
    QCOMPARE(keyRows(), (QStringList{"7 04 1 07040001 04010001", "7 05 1 07050001 05010009"}));
    m_fx->end();
    // After end() the three rows committed earlier are back and the row written inside the
    // transaction is gone.
    QCOMPARE(keyRows().size(), 3);
    // These rows were committed outside the fixture's transaction, so end() cannot undo them and
    // they are deleted here.
    db.execute(QStringLiteral("DELETE FROM TCE_LANC_CONTABIL WHERE EMPRESA = 7"));
}

void TstCourtFilesEntries::itemsKeepTheirHeadersKeys()
{
    // Another run of the month issues its keys between this run's files 29
    // and 30, in another order: the items keep the keys of their headers.
    journal();
    // A plain run gives the bytes that the disturbed run must reproduce.
    const Month alone = runMonth();
    // Between the files the month's keys are issued in reverse: 03360013 gets 01030001 and
    // 03010010 gets 01030003. If file 30 looked keys up again, 1/10's items would carry 01030003
    // instead of 01030001.
    const Month m = runMonth(1, 3, [this] {
        ChaveLancamento::emite(m_fx->db(), 1, QStringLiteral("03"),
                               {QStringLiteral("03360013"), QStringLiteral("03050011"), QStringLiteral("03010010")});
    });
    QCOMPARE(m.headers, alone.headers);
    QCOMPARE(m.items, alone.items);
    QVERIFY(m.errors.isEmpty());
}

// Runs the private slots under a QCoreApplication, since no GUI is needed.
QTEST_GUILESS_MAIN(TstCourtFilesEntries)
#include "tst_courtfiles_entries.moc"
