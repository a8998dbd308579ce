// The court codes of the allocations over the tiny product and a few rows of
// its own: the default code taken from the revenue code, dotted codes
// corrected, the automatic classification, the marks, the entity and
// chamber-transfer filters (bound values, entities of three digits), a save
// the database refuses, and the window's variants and colours.

#include "allocationmapping.h"
#include "courtcodetables.h"
#include "datapacket.h"
#include "dbgen.h"
#include "dialogs.h"
#include "dm.h"
#include "fm9.h"
#include "productfixture.h"
#include "savepattern.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace divuv;

namespace {

void exec(Tdm &d, const QString &sql, const QVariantList &values = {})
{
    d.Conexao.db().execute(sql, values);
}

QVariant scalar(Tdm &d, const QString &sql, const QVariantList &values = {})
{
    return d.Conexao.db().scalar(sql, values);
}

// Seeds one revenue allocation. The revenue code is first upserted into RECTAB, matching on CODRE,
// so seeding two rows with one code keeps a single RECTAB row. Then the RECDIS row is inserted
// with the given court code, which may be a null QVariant, and the export mark, which defaults to
// "S".
void revenueRow(Tdm &d, int ficha, int empresa, const QString &extra, const QString &codre, const QString &balco,
                const QVariant &codTce, const QString &exp = QStringLiteral("S"))
{
    exec(d, QStringLiteral("UPDATE OR INSERT INTO RECTAB (CODRE, NOMRE) VALUES (?, ?) MATCHING (CODRE)"),
         {codre, QStringLiteral("RECEITA ") + codre});
    exec(d,
         QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, BALCO, COD_TCE, EXP_TCE) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?)"),
         {ficha, empresa, extra, codre, balco, codTce, exp});
}

// Upserts an entity by EMPRESA. CODAUDESP defaults to a null QVariant, so an entity made without a
// code starts with none.
void entity(Tdm &d, int empresa, const QString &nome, const QVariant &codaudesp = {})
{
    exec(d,
         QStringLiteral("UPDATE OR INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (?, ?, ?) "
                        "MATCHING (EMPRESA)"),
         {empresa, nome, codaudesp});
}

// The court table of list "11" with the given codes, in folder.
void writeRevenueTable(const QString &folder, const QStringList &codes)
{
    // Each code becomes a row of the code and a description built from it: "1112" gives "DESCRICAO
    // 1112", which is the text the description strip later shows after the code.
    MemTable t(codeTableFields());
    for (const QString &c : codes)
        t.appendRow({c, QStringLiteral("DESCRICAO ") + c});
    QString error;
    // The file name comes from kReceitaOrcFile, inside the same temporary folder the tests hand to
    // the mapping. On failure QVERIFY2 returns from this helper only; QTest still records the
    // failure, but the caller runs on.
    QVERIFY2(DataPacket::save(QDir(folder).filePath(QString::fromUtf16(kReceitaOrcFile)), t, &error),
             qPrintable(error));
}

// Collects the FICHA of every row now in the mapping's list, so the filter cases test presence and
// absence without depending on row order.
QSet<int> fichasListed(const AllocationMapping &m)
{
    QSet<int> s;
    const int f = m.list.fieldIndex(QStringLiteral("FICHA"));
    for (int r = 0; r < m.list.recordCount(); ++r)
        s.insert(m.list.valueAt(r, f).toInt());
    return s;
}

// Returns the list row that holds the FICHA, or -1 when it is not listed.
int rowOf(const AllocationMapping &m, int ficha)
{
    const int f = m.list.fieldIndex(QStringLiteral("FICHA"));
    for (int r = 0; r < m.list.recordCount(); ++r)
        if (m.list.valueAt(r, f).toInt() == ficha)
            return r;
    return -1;
}

} // namespace

// init gives each test a fresh product fixture and an empty table folder, and cleanup drops both.
// Faults applied and tables written in one test therefore do not reach the next.
class TestAllocationMapping : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void codesFromRevenueCodes_data();
    void codesFromRevenueCodes();
    void openingFillsAndCorrectsBudgetCodes();
    void classificationTakesTheLowestCode();
    void filters_data();
    void filters();
    void filterRefusesABadEntity_data();
    void filterRefusesABadEntity();
    void marksAndRefusedSave();
    void closingLosesTheEdits();
    void windowVariants_data();
    void windowVariants();

private:
    std::unique_ptr<test::ProductFixture> m_fx;
    // Folder passed to every mapping and window as its court-table folder. It stays empty until a
    // test writes a table into it.
    std::unique_ptr<QTemporaryDir> m_tables;
};

void TestAllocationMapping::init()
{
    m_fx = std::make_unique<test::ProductFixture>();
    m_tables = std::make_unique<QTemporaryDir>();
}

void TestAllocationMapping::cleanup()
{
    m_tables.reset();
    m_fx.reset();
}

// Each row gives a dotted revenue code, its court code and its classification key. The court code
// is the digits cut to eight: "1.7.2.1.01.32.99" has the digits 1721013299, giving 17210132. The
// key is the first six digits ("172101"), or all of them when there are fewer ("172").
void TestAllocationMapping::codesFromRevenueCodes_data()
{
    QTest::addColumn<QString>("codre");
    QTest::addColumn<QString>("court");
    QTest::addColumn<QString>("key");
    QTest::newRow("dotted") << "1.1.1.2.02.00"
                            << "11120200"
                            << "111202";
    QTest::newRow("short") << "1.7.2"
                           << "172"
                           << "172";
    QTest::newRow("long") << "1.7.2.1.01.32.99"
                          << "17210132"
                          << "172101";
}

void TestAllocationMapping::codesFromRevenueCodes()
{
    QFETCH(QString, codre);
    QFETCH(QString, court);
    QFETCH(QString, key);
    QCOMPARE(courtCodeFromRevenue(codre), court);
    QCOMPARE(classificationKey(codre), key);
}

// A null court code takes the first eight digits of the revenue code; a
// dotted one is rewritten and the notice shows; both are saved at once.
void TestAllocationMapping::openingFillsAndCorrectsBudgetCodes()
{
    RecordingDialogs dialogs;
    Tdm d;
    // Row 9001 has no court code, so opening fills it from its revenue code: 1.1.1.2.02.00 gives
    // 11120200.
    revenueRow(d, 9001, 1, QStringLiteral("N"), QStringLiteral("1.1.1.2.02.00"), QStringLiteral("111111"), {});
    // Row 9002 holds the dotted revenue code as its court code, and it is rewritten to the digits
    // 11120300.
    revenueRow(d, 9002, 1, QStringLiteral("N"), QStringLiteral("1.1.1.2.03.00"), QStringLiteral("111112"),
               QStringLiteral("1.1.1.2.03.00"));
    // Row 9003 already holds an eight-digit code that differs from its revenue code. The
    // comparisons below show it is kept as it is.
    revenueRow(d, 9003, 1, QStringLiteral("N"), QStringLiteral("1.1.1.2.04.00"), QStringLiteral("111113"),
               QStringLiteral("11120499"));
    AllocationMapping m(d, AllocationKind::BudgetRevenue, m_tables->path());
    // open() corrects and stores the codes by itself. No save() call follows, yet the database
    // holds the new codes and the list has no pending change.
    m.open();
    QVERIFY(m.corrected);
    // RecordingDialogs collects boxes instead of showing them. The saved notice is among them
    // because open() stored its corrections.
    QVERIFY(dialogs.texts().contains(SavedMessage));
    const QString sql = QStringLiteral("SELECT COD_TCE FROM RECDIS WHERE FICHA = ?");
    QCOMPARE(scalar(d, sql, {9001}).toString(), QStringLiteral("11120200"));
    QCOMPARE(scalar(d, sql, {9002}).toString(), QStringLiteral("11120300"));
    QCOMPARE(scalar(d, sql, {9003}).toString(), QStringLiteral("11120499"));
    QCOMPARE(m.list.changeCount(), 0);
    // No budget row, EXTRA 'N', is left with a null court code after opening.
    QCOMPARE(scalar(d, QStringLiteral("SELECT COUNT(*) FROM RECDIS WHERE EXTRA = 'N' AND COD_TCE IS NULL")).toInt(), 0);
}

void TestAllocationMapping::classificationTakesTheLowestCode()
{
    RecordingDialogs dialogs;
    Tdm d;
    // An empty string counts as no code for classification, as does the blank code of the next
    // row.
    revenueRow(d, 9001, 1, QStringLiteral("N"), QStringLiteral("1.1.1.2.02.00"), QStringLiteral("111111"),
               QStringLiteral(""));
    // Nothing in the table written below starts with 999999, so this row stays without a code.
    revenueRow(d, 9002, 1, QStringLiteral("N"), QStringLiteral("9.9.9.9.99.00"), QStringLiteral("111112"),
               QStringLiteral(" "));
    AllocationMapping m(d, AllocationKind::BudgetRevenue, m_tables->path());

    // without the table nothing happens
    m.open();
    // classify() returns how many rows it filled. It is zero while no table file exists, and the
    // strip is then a null string, not an empty one.
    QCOMPARE(m.classify(), 0);
    QVERIFY(m.descriptionStrip(rowOf(m, 9001)).isNull());

    // For key 111202 the candidates are the codes that start with it: 11120299 and 11120201.
    // 11130000 and 1112 do not match. The lowest candidate, 11120201, wins over the one listed
    // before it.
    writeRevenueTable(
        m_tables->path(),
        {QStringLiteral("11130000"), QStringLiteral("11120299"), QStringLiteral("11120201"), QStringLiteral("1112")});
    // Reads the file just written, so classify has candidates.
    m.reloadCourtTable();
    QCOMPARE(m.classify(), 1);
    // After classifying, the cursor is back on the first record.
    QCOMPARE(m.list.recNo(), 0);
    const int row = rowOf(m, 9001);
    QCOMPARE(m.list.valueAt(row, m.list.fieldIndex(QStringLiteral("COD_TCE"))).toString(), QStringLiteral("11120201"));
    // The strip is 17 spaces, then the code, two spaces and the table's description.
    QCOMPARE(m.descriptionStrip(row), QString(17, QLatin1Char(' ')) + QStringLiteral("11120201  DESCRICAO 11120201"));
    QVERIFY(!m.codeFlagged(row));
    // a code without a match stays empty and flagged
    QVERIFY(m.codeFlagged(rowOf(m, 9002)));
    // With a table loaded, a row without a match shows an empty strip, where it was null before
    // the table existed.
    QCOMPARE(m.descriptionStrip(rowOf(m, 9002)), QString(""));
    // pending until saved
    QCOMPARE(scalar(d, QStringLiteral("SELECT COD_TCE FROM RECDIS WHERE FICHA = 9001")).toString(), QString());
    QVERIFY(m.save());
    QCOMPARE(scalar(d, QStringLiteral("SELECT COD_TCE FROM RECDIS WHERE FICHA = 9001")).toString(),
             QStringLiteral("11120201"));
}

// The columns are: the mapping kind; the entity combo item, written as number and name; the
// chamber-transfer prefix, passed to both prefix arguments of filter; the FICHAs that must be
// listed; and the FICHAs that must not.
void TestAllocationMapping::filters_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QList<int>>("listed");
    QTest::addColumn<QList<int>>("left");

    const int rec = int(AllocationKind::ExtraRevenue);
    const int exp = int(AllocationKind::ExtraExpense);
    const int bud = int(AllocationKind::BudgetRevenue);
    // The apostrophe in the entity name checks that a quote in the item does not break the
    // filter's query.
    const QString e123 = QStringLiteral("123 - CÂMARA D'OESTE");
    // Item 00 lists every entity, and an empty prefix removes nothing.
    QTest::newRow("revenue consolidated") << rec << "00 - CONSOLIDADO"
                                          << "" << QList<int>{9101, 9102, 9103} << QList<int>{};
    // The prefix removes the rows whose BALCO starts with it. 9101 (218810) and 9103 (218811)
    // start with 21881 and go, while 9102 (111111) stays.
    QTest::newRow("revenue chamber prefix") << rec << "00 - CONSOLIDADO"
                                            << "21881" << QList<int>{9102} << QList<int>{9101, 9103};
    // Entity 123 lists its two extra rows, 9101 and 9102, and drops 9103, which belongs to entity
    // 1.
    QTest::newRow("revenue entity of three digits") << rec << e123 << "" << QList<int>{9101, 9102} << QList<int>{9103};
    QTest::newRow("revenue entity and prefix") << rec << e123 << "21881" << QList<int>{9102} << QList<int>{9101, 9103};
    // The number must match the entity whole, not as the start of 123, so nothing is listed.
    QTest::newRow("revenue entity 12 is not 123") << rec << "12 - OUTRA"
                                                  << "" << QList<int>{} << QList<int>{9101, 9102, 9103};
    // A prefix holding a quote matches no BALCO, so no row is removed and the query still runs.
    QTest::newRow("revenue prefix with an apostrophe") << rec << "00 - CONSOLIDADO"
                                                       << "2'1" << QList<int>{9101, 9102, 9103} << QList<int>{};
    // % is taken as a character, not as a LIKE wildcard, so no BALCO matches it and nothing is
    // removed.
    QTest::newRow("revenue prefix is no pattern") << rec << "00 - CONSOLIDADO"
                                                  << "2%" << QList<int>{9101, 9102, 9103} << QList<int>{};
    // For the budget kind only 9104, the EXTRA 'N' row of entity 123, is listed. 9101, with EXTRA
    // 'S', is not.
    QTest::newRow("budget ignores the prefix") << bud << e123 << "" << QList<int>{9104} << QList<int>{9101};
    // 9201 (218815) starts with 21881 and is removed; 9202 (321100) stays.
    QTest::newRow("expense prefix") << exp << "00 - CONSOLIDADO"
                                    << "21881" << QList<int>{9202} << QList<int>{9201};
    QTest::newRow("expense entity") << exp << e123 << "" << QList<int>{9201, 9202} << QList<int>{};
    // Both expense rows belong to entity 123, so entity 01 lists none.
    QTest::newRow("expense other entity") << exp << "01 - X"
                                          << "" << QList<int>{} << QList<int>{9201, 9202};
}

void TestAllocationMapping::filters()
{
    QFETCH(int, kind);
    QFETCH(QString, item);
    QFETCH(QString, prefix);
    QFETCH(QList<int>, listed);
    QFETCH(QList<int>, left);

    RecordingDialogs dialogs;
    Tdm d;
    entity(d, 123, QStringLiteral("CÂMARA D'OESTE"));
    // BALCO 218810 falls under the prefix 21881 used in the data rows. 9102's 111111 does not.
    revenueRow(d, 9101, 123, QStringLiteral("S"), QStringLiteral("9.1.0.0.01"), QStringLiteral("218810"),
               QStringLiteral("1"));
    revenueRow(d, 9102, 123, QStringLiteral("S"), QStringLiteral("9.1.0.0.02"), QStringLiteral("111111"),
               QStringLiteral("2"));
    // It has the same prefix as 9101 but belongs to entity 1, so the entity filters drop it.
    revenueRow(d, 9103, 1, QStringLiteral("S"), QStringLiteral("9.1.0.0.03"), QStringLiteral("218811"),
               QStringLiteral("3"));
    // This row has EXTRA 'N', so of these cases only the budget kind lists it.
    revenueRow(d, 9104, 123, QStringLiteral("N"), QStringLiteral("9.1.0.0.04"), QStringLiteral("218812"),
               QStringLiteral("4"));
    // Expense rows need an existing CODLO, so the first unit is read from the database rather than
    // assumed.
    const QString unit = scalar(d, QStringLiteral("SELECT FIRST 1 CODLO FROM TABUNIDADE ORDER BY CODLO")).toString();
    // Two expense rows of entity 123: 218815 falls under the prefix, 321100 does not.
    for (const auto &[ficha, balco] : {std::pair{9201, "218815"}, std::pair{9202, "321100"}})
        exec(d,
             QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, CODLO, COD_TCE, EXP_TCE) "
                            "VALUES (?, 123, 'S', ?, ?, '1', 'S')"),
             {ficha, QString::fromLatin1(balco), unit});

    AllocationMapping m(d, AllocationKind(kind), m_tables->path());
    // An accepted entity item makes filter return true and fills the list that is checked below.
    QVERIFY(m.filter(item, prefix, prefix));
    const QSet<int> shown = fichasListed(m);
    for (int f : listed)
        QVERIFY2(shown.contains(f), qPrintable(QString::number(f)));
    for (int f : left)
        QVERIFY2(!shown.contains(f), qPrintable(QString::number(f)));
    // For entity 123 every listed row must belong to it. Outside the budget kind, BALCOEMP of the
    // first row ends with all three digits, 123.
    if (item.startsWith(QLatin1String("123"))) {
        const int e = m.list.fieldIndex(QStringLiteral("EMPRESA"));
        for (int r = 0; r < m.list.recordCount(); ++r)
            QCOMPARE(m.list.valueAt(r, e).toInt(), 123);
        if (kind != int(AllocationKind::BudgetRevenue) && !m.list.isEmpty())
            QVERIFY(m.list.valueAt(0, m.list.fieldIndex(QStringLiteral("BALCOEMP"))).toString().endsWith("123"));
    }
}

void TestAllocationMapping::filterRefusesABadEntity_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("message");
    // An empty item asks for an entity. A non-numeric number part, or a quote trick, gets the
    // invalid-entity message instead.
    QTest::newRow("empty") << ""
                           << "Selecione uma Entidade ...";
    QTest::newRow("not a number") << "AB - ENTIDADE"
                                  << "Entidade inválida: informe o número da entidade.";
    QTest::newRow("quote") << "1' OR '1'='1"
                           << "Entidade inválida: informe o número da entidade.";
}

void TestAllocationMapping::filterRefusesABadEntity()
{
    QFETCH(QString, item);
    QFETCH(QString, message);
    RecordingDialogs dialogs;
    Tdm d;
    AllocationMapping m(d, AllocationKind::ExtraRevenue, m_tables->path());
    // A refused item makes filter return false with exactly one box and leaves the list closed.
    QVERIFY(!m.filter(item, {}, {}));
    QCOMPARE(dialogs.texts(), QStringList{message});
    QVERIFY(!m.list.isActive());
}

// The marks are pending until saved; a save the database refuses rolls back,
// keeps the marks and shows the database's message, never the saved box.
void TestAllocationMapping::marksAndRefusedSave()
{
    RecordingDialogs dialogs;
    Tdm d;
    const QString unit = scalar(d, QStringLiteral("SELECT FIRST 1 CODLO FROM TABUNIDADE ORDER BY CODLO")).toString();
    // One exported ('S') expense row of entity 1, so open() lists it.
    exec(d,
         QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, CODLO, COD_TCE, EXP_TCE) "
                        "VALUES (9201, 1, 'S', '218815', ?, '1', 'S')"),
         {unit});
    AllocationMapping m(d, AllocationKind::ExtraExpense, m_tables->path());
    m.open();
    QVERIFY(m.list.recordCount() > 0);
    // The fixture's lock fault makes the database refuse the save. Later, setting CADCLI.BLOQBANCO
    // to 'N' lifts the lock.
    m_fx->applyFault(dbgen::Fault::DatabaseLocked);
    // Boxes from opening are dropped, so only the save's message is counted.
    dialogs.clear();

    // Sets EXP_TCE to 'N' on the listed rows as pending changes.
    m.markAll(false);
    QVERIFY(m.list.changeCount() > 0);
    QVERIFY(!m.save());
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY2(dialogs.messages.at(0).text.contains(QStringLiteral("bloqueado")), qPrintable(dialogs.texts().join('|')));
    QVERIFY(!dialogs.texts().contains(SavedMessage));
    // After the refused save no transaction is open, the database still holds 'S', and the list
    // row keeps 'N' for a retry.
    QVERIFY(!d.Conexao.inTransaction());
    QCOMPARE(scalar(d, QStringLiteral("SELECT EXP_TCE FROM DESDIS WHERE FICHA = 9201")).toString(),
             QStringLiteral("S"));
    const int row = rowOf(m, 9201);
    QCOMPARE(m.list.valueAt(row, m.list.fieldIndex(QStringLiteral("EXP_TCE"))).toString(), QStringLiteral("N"));

    // the same edits save once the lock is gone
    exec(d, QStringLiteral("UPDATE CADCLI SET BLOQBANCO = 'N'"));
    dialogs.clear();
    // The same pending edits are saved without being made again, and only the saved notice shows.
    QVERIFY(m.save());
    QCOMPARE(dialogs.texts(), QStringList{SavedMessage});
    QCOMPARE(scalar(d, QStringLiteral("SELECT EXP_TCE FROM DESDIS WHERE FICHA = 9201")).toString(),
             QStringLiteral("N"));

    // marking again: every listed row "S"
    m.markAll(true);
    // After marking again and saving, no exported expense row with a known unit is left without
    // 'S'.
    QVERIFY(m.save());
    QCOMPARE(scalar(d,
                    QStringLiteral("SELECT COUNT(*) FROM DESDIS WHERE EXTRA = 'S' AND EXP_TCE <> 'S' AND "
                                   "CODLO IN (SELECT CODLO FROM TABUNIDADE)"))
                 .toInt(),
             0);
}

void TestAllocationMapping::closingLosesTheEdits()
{
    RecordingDialogs dialogs;
    Tdm d;
    revenueRow(d, 9101, 1, QStringLiteral("S"), QStringLiteral("9.1.0.0.01"), QStringLiteral("218810"),
               QStringLiteral("1"));
    AllocationMapping m(d, AllocationKind::ExtraRevenue, m_tables->path());
    m.open();
    // Edits the code of 9101 in the list only; it is never saved.
    m.setCode(rowOf(m, 9101), QStringLiteral("99"));
    // close() drops the pending edit: the list has no changes and the database keeps '1'.
    m.close();
    QCOMPARE(m.list.changeCount(), 0);
    QCOMPARE(scalar(d, QStringLiteral("SELECT COD_TCE FROM RECDIS WHERE FICHA = 9101")).toString(),
             QStringLiteral("1"));
}

void TestAllocationMapping::windowVariants_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("caption");
    // Each tab name is paired with the grid the window must use for it and the caption it must
    // set.
    QTest::newRow("budget") << "tabOrcamentaria"
                            << "wwDBGrid4"
                            << "Relacionamento da Receita Orçamentária";
    QTest::newRow("extra revenue") << "tReceita"
                                   << "wwDBGrid1"
                                   << "Relacionamento da Receita Extra Orçamentária";
    QTest::newRow("extra expense") << "tDespesa"
                                   << "wwDBGrid2"
                                   << "Relacionamento da Despesa Extra Orçamentária";
}

void TestAllocationMapping::windowVariants()
{
    QFETCH(QString, tab);
    QFETCH(QString, grid);
    QFETCH(QString, caption);
    RecordingDialogs dialogs;
    Tdm d;
    revenueRow(d, 9101, 1, QStringLiteral("S"), QStringLiteral("9.1.0.0.01"), QStringLiteral("218810"), {});
    TFM9 w(d, m_tables->path());
    // The caption compared below comes from the tab shown, not from this title text.
    w.setTitulo(QStringLiteral("   09 - Relacionamento da Receita Extra"));
    // Only this tab is visible and current once Abrir has run.
    w.mostraSomenteAba(tab);
    w.Abrir();
    QCOMPARE(w.windowTitle(), caption);
    QCOMPARE(w.grid->objectName(), grid);
    int visible = 0;
    for (int i = 0; i < w.tabs->count(); ++i)
        visible += w.tabs->isTabVisible(i);
    QCOMPARE(visible, 1);
    QCOMPARE(w.tabs->currentWidget()->objectName(), tab);
    // The entity combo starts with the consolidated item and has entities after it.
    QCOMPARE(w.cboEnt->itemText(0), QStringLiteral("00 - CONSOLIDADO"));
    QVERIFY(w.cboEnt->count() > 1);
    // The grid's model shows exactly the rows of the mapping's list.
    QCOMPARE(w.grid->model()->rowCount(), w.mapping()->list.recordCount());

    // colours: stripes, and the court code cell of a row without code
    QCOMPARE(w.cellColour(0, 2, false), QColor(218, 218, 197));
    // Rows 0 and 1 of column 2 get different shades, so the rows alternate.
    QCOMPARE(w.cellColour(1, 2, false), QColor(249, 249, 247));
    // 9101 is an extra revenue row without a court code, so only the tReceita variant checks its
    // code cell: a red shade, deeper when selected.
    if (tab == QLatin1String("tReceita")) {
        const int row = rowOf(*w.mapping(), 9101);
        QVERIFY(row >= 0);
        QCOMPARE(w.cellColour(row, 1, false), QColor(255, 128, 128));
        QCOMPARE(w.cellColour(row, 1, true), QColor(255, 0, 0));
    }
}

QTEST_MAIN(TestAllocationMapping)
#include "tst_allocationmapping.moc"
