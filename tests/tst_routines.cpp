// Shared routines: text and number utilities, month lengths, the SQL filter
// builders (also against a real table), grid sorting by title, browse and
// edit modes, and the help opener.

#include "database.h"
#include "dataset.h"
#include "datasetmodel.h"
#include "browseedit.h"
#include "checklistfilter.h"
#include "dates.h"
#include "dialogs.h"
#include "gridsorting.h"
#include "help.h"
#include "numbers.h"
#include "sqlfilters.h"
#include "text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

#include <memory>

using namespace divuv;

// Qt Test fixture whose private slots QtTest runs in declaration order. Each slot named with a
// _data suffix fills a table, and QtTest then calls the slot of the same name once per row. m_dir
// holds the database file used by the SQL filter rows.
class TestRoutines : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Stays null until the first filtersAgainstDatabase row runs. That row creates it, and every
    // later row reuses the same connection and table. It is reset in cleanupTestCase while the
    // temporary folder still exists.
    std::unique_ptr<db::Connection> m_db;

    // Rows of a small register: names with apostrophes and accents, and
    // types with a null.
    void createNamesDb(db::Connection &c)
    {
        // The database file goes inside m_dir, so it disappears with the fixture. The second
        // argument of createDatabase is passed as the text NONE.
        db::ConnectParams p;
        p.database = m_dir.filePath(QStringLiteral("routines.fdb"));
        c.createDatabase(p, QStringLiteral("NONE"));
        // NOME and TIPO are nullable, so a row can carry a null type for the IS NULL branch of the
        // check-list filter.
        c.executeScript(QStringLiteral(
            "CREATE TABLE NOMES (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), TIPO VARCHAR(20));"));
        // Row 3 has a lower-case accented name and a null TIPO, because a default QVariant is
        // bound as null. Row 5 has an apostrophe in both columns. The filter rows below rely on
        // exactly these five ids.
        const QList<std::tuple<int, QString, QVariant>> rows = {
            {1, QStringLiteral("SANT'ANA DO SUL"), QStringLiteral("FM")},
            {2, QStringLiteral("SANTA RITA"), QStringLiteral("FO")},
            {3, QStringLiteral("d'ávila"), QVariant()},
            {4, QStringLiteral("CONCEIÇÃO"), QStringLiteral("EI")},
            {5, QStringLiteral("O'BRIEN"), QStringLiteral("O'")},
        };
        // Every value is bound to a placeholder, so the apostrophes in the names never have to be
        // quoted.
        for (const auto &[id, nome, tipo] : rows)
            c.execute(QStringLiteral("INSERT INTO NOMES (ID, NOME, TIPO) VALUES (?, ?, ?)"), {id, nome, tipo});
    }

    // Runs the filter against NOMES and returns the matching ids in ascending order, so results
    // can be compared as exact lists.
    QList<int> idsWhere(db::Connection &c, const BoundSql &f)
    {
        // The filter text is appended right after WHERE with no space added. FiltroLike text
        // starts with a space. FiltroCheckList text starts with a parenthesis, which SQL accepts
        // directly after WHERE.
        db::Query q(c, QStringLiteral("SELECT ID FROM NOMES WHERE") + f.sql + QStringLiteral(" ORDER BY ID"));
        // The bound values fill the placeholders in the order the builder produced them.
        q.exec(f.values);
        QList<int> ids;
        while (q.next())
            ids.append(int(q.integer(0)));
        return ids;
    }

private slots:
    // If the temporary folder cannot be created, the whole fixture stops here, before any test
    // that writes files.
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    // Closes the shared connection before the temporary folder and its database file are removed.
    void cleanupTestCase() { m_db.reset(); }

    void soNumeros_data();
    void soNumeros();
    void tiraPontos_data();
    void tiraPontos();
    void soEspacos_data();
    void soEspacos();
    void arredondaValor_data();
    void arredondaValor();
    void numeroComZeros_data();
    void numeroComZeros();
    void ultimoDiaMes_data();
    void ultimoDiaMes();

    void filtroLike_data();
    void filtroLike();
    void filtroCheckList_data();
    void filtroCheckList();
    void filtroCheckListFromBox();
    void filtersAgainstDatabase_data();
    void filtersAgainstDatabase();

    void sortByTitle();
    void sortNeedsProxy();
    void sortDataSetByTitle();
    void sortDataSetPostsPendingRow();

    void browseAndEditModes_data();
    void browseAndEditModes();
    void editModeLocksMainWindow();

    void helpFileMissing();
    void helpFileFound();
};

// ---------------------------------------------------------------------------

void TestRoutines::soNumeros_data()
{
    // Input text and the expected digits-only result.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Dots, slash and dash are removed, leaving the 14 digits in their original order.
    QTest::newRow("CNPJ") << QStringLiteral("12.345.678/0001-95") << QStringLiteral("12345678000195");
    // A null input gives an empty result. QCOMPARE treats null and empty QString as equal.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("no digits") << QStringLiteral("abc -./") << QString();
    // Only ASCII digits count: other scripts' digits are dropped.
    QTest::newRow("non-ASCII digits") << QStringLiteral("1\u0661\uFF12 3") << QStringLiteral("13");
}

void TestRoutines::soNumeros()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(SoNumeros(text), expected);
}

void TestRoutines::tiraPontos_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Only dots are removed. The digits stay in their original order.
    QTest::newRow("account") << QStringLiteral("3.1.1.1.01.99") << QStringLiteral("31110199");
    // The decimal comma survives, so only the thousands dots are lost.
    QTest::newRow("amount keeps comma") << QStringLiteral("1.234.567,89") << QStringLiteral("1234567,89");
    QTest::newRow("only dots") << QStringLiteral("...") << QString();
    // Spaces are kept, because this routine removes dots and nothing else.
    QTest::newRow("none") << QStringLiteral("12 34") << QStringLiteral("12 34");
}

void TestRoutines::tiraPontos()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TiraPontos(text), expected);
}

void TestRoutines::soEspacos_data()
{
    QTest::addColumn<QString>("text");
    // True when the text contains nothing but the space character.
    QTest::addColumn<bool>("expected");
    QTest::newRow("three spaces") << QStringLiteral("   ") << true;
    QTest::newRow("space and letter") << QStringLiteral(" a") << false;
    // Empty text counts as only spaces.
    QTest::newRow("empty") << QString() << true;
    // The length has no effect here: 300 spaces are still all spaces.
    QTest::newRow("300 spaces") << QString(300, u' ') << true;
    // Only U+0020 counts, so a tab gives false.
    QTest::newRow("tab is not a space") << QStringLiteral("\t") << false;
}

void TestRoutines::soEspacos()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(SoEspacos(text), expected);
}

void TestRoutines::arredondaValor_data()
{
    // Number of decimal places, input value, and the exact double that is expected.
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    // Ties on the decimal value go away from zero (binary rounding gives
    // 10.12, 2.67, 1.00 and -0.00 for the first four).
    QTest::newRow("10.125") << 2 << 10.125 << 10.13;
    QTest::newRow("2.675") << 2 << 2.675 << 2.68;
    QTest::newRow("1.005") << 2 << 1.005 << 1.01;
    QTest::newRow("-0.005") << 2 << -0.005 << -0.01;
    QTest::newRow("-2.675") << 2 << -2.675 << -2.68;
    // Zero places rounds to units. The tie goes away from zero, so 2.5 gives 3. It is not rounded
    // to the even 2.
    QTest::newRow("2.5 to units") << 0 << 2.5 << 3.0;
    QTest::newRow("-2.5 to units") << 0 << -2.5 << -3.0;
    // Just below the tie: 1.2349999 stays at 1.23 instead of rising.
    QTest::newRow("below the tie") << 2 << 1.2349999 << 1.23;
    QTest::newRow("four places") << 4 << 1.23455 << 1.2346;
    // The rounding carries through every digit: 9.995 becomes 10.00.
    QTest::newRow("carry into units") << 2 << 9.995 << 10.0;
    // With eight integer digits, the decimal tie at the third place still rounds up to .91.
    QTest::newRow("large amount") << 2 << 12345678.905 << 12345678.91;
    QTest::newRow("zero") << 2 << 0.0 << 0.0;
}

void TestRoutines::arredondaValor()
{
    QFETCH(int, digits);
    QFETCH(double, value);
    QFETCH(double, expected);
    // Exact equality: the result must be the double nearest the decimal.
    QCOMPARE(ArredondaValor(digits, value), expected);
}

void TestRoutines::numeroComZeros_data()
{
    // Source text, output width n, and the expected zero-padded digits.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    // One digit padded on the left to width 2: "7" becomes "07".
    QTest::newRow("pad") << QStringLiteral("7") << 2 << QStringLiteral("07");
    // Non-digits are dropped first, leaving 1234. Only the rightmost two digits are kept, so the
    // result is "34".
    QTest::newRow("cut to the right") << QStringLiteral("1.234") << 2 << QStringLiteral("34");
    // No digits at all gives n zeros.
    QTest::newRow("empty") << QString() << 3 << QStringLiteral("000");
    QTest::newRow("no digits") << QStringLiteral("abc") << 2 << QStringLiteral("00");
    // A width of zero gives an empty result, whatever the input.
    QTest::newRow("zero width") << QStringLiteral("123") << 0 << QString();
    // "12-3" reduces to 123, which already fills width 3, so nothing is padded or cut.
    QTest::newRow("exact") << QStringLiteral("12-3") << 3 << QStringLiteral("123");
    // Texts count up to 255 characters.
    QTest::newRow("beyond 255") << QString(255, u'1') + QStringLiteral("999") << 3 << QStringLiteral("111");
    // A width of 300 acts as 255: 254 zeros, then the single digit 5.
    QTest::newRow("width capped at 255") << QStringLiteral("5") << 300 << QString(254, u'0') + u'5';
}

void TestRoutines::numeroComZeros()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(NumeroComZeros(text, n), expected);
}

void TestRoutines::ultimoDiaMes_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("expected");
    // 2012 is divisible by 4, so February has 29 days.
    QTest::newRow("Feb 2012 leap") << 2 << 2012 << 29;
    QTest::newRow("Dec 2011") << 12 << 2011 << 31;
    QTest::newRow("Feb 2023") << 2 << 2023 << 28;
    // Century years are leap only when divisible by 400. So 2000 gives 29 and 2100 gives 28.
    QTest::newRow("Feb 2000 leap (400)") << 2 << 2000 << 29;
    QTest::newRow("Feb 2100 not leap (100)") << 2 << 2100 << 28;
    QTest::newRow("Apr") << 4 << 2024 << 30;
    QTest::newRow("Jan") << 1 << 2024 << 31;
}

void TestRoutines::ultimoDiaMes()
{
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(int, expected);
    QCOMPARE(UltimoDiaMes(month, year), expected);
}

// ---------------------------------------------------------------------------

void TestRoutines::filtroLike_data()
{
    // Field name, typed text, the expected SQL fragment, and the expected bound values as strings.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("values");
    // One clause per part of the text, separated by ";". The field is upper-cased on the SQL side.
    // The placeholder is cast to VARCHAR(1024), which gives it a declared type and length.
    const QString one = QStringLiteral(" (Upper(DESCON.CONTA) like CAST(? AS VARCHAR(1024)))");
    // Two parts produce two clauses joined by AND, each with its own placeholder.
    const QString two = one + QStringLiteral(" AND ") + one;
    // The first part only matches the start ("12%"). Later parts match anywhere ("%AB%"). Values
    // are upper-cased.
    QTest::newRow("two parts") << "DESCON.CONTA" << "12;ab" << two << QStringList{"12%", "%AB%"};
    // The apostrophe stays inside the bound value. The SQL text is the same as for any single
    // part.
    QTest::newRow("apostrophe stays a value") << "DESCON.CONTA" << "sant'ana" << one << QStringList{"SANT'ANA%"};
    // A trailing ";" still adds a clause. Its empty part becomes "%%", which matches any non-null
    // value.
    QTest::newRow("trailing ;") << "DESCON.CONTA" << "x;" << two << QStringList{"X%", "%%"};
    // The first part is trimmed (" a " becomes "A%"). The last part keeps its spaces, giving "% B
    // %".
    QTest::newRow("last part not trimmed") << "DESCON.CONTA" << " a ; b " << two << QStringList{"A%", "% B %"};
    // Only ASCII letters are upper-cased: "ação" gives "AçãO%".
    QTest::newRow("accents keep their case") << "DESCON.CONTA" << "ação" << one << QStringList{"AçãO%"};
    // Empty text still yields one clause with the value "%", not an empty filter.
    QTest::newRow("empty") << "DESCON.CONTA" << "" << one << QStringList{"%"};
    // Text that looks like SQL changes only the value. The fragment is identical to the plain
    // single-part case.
    QTest::newRow("SQL in the text")
        << "DESCON.CONTA" << "x') OR (1=1" << one << QStringList{"X') OR (1=1%"};
}

void TestRoutines::filtroLike()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, sql);
    QFETCH(QStringList, values);
    const BoundSql f = FiltroLike(field, text);
    QCOMPARE(f.sql, sql);
    // Values are compared as strings, which keeps the expected column a plain QStringList.
    QStringList got;
    for (const QVariant &v : f.values)
        got.append(v.toString());
    QCOMPARE(got, values);
}

void TestRoutines::filtroCheckList_data()
{
    // Ticked item texts, the expected fragment, and the values bound for it.
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("values");
    // Nothing ticked gives empty SQL and no values, so the caller can leave the filter out.
    QTest::newRow("nothing ticked") << QStringList() << QString() << QStringList();
    // An empty item becomes IS NULL with no placeholder and no value. The two spaces before the
    // field are part of the expected text.
    QTest::newRow("empty item") << QStringList{""} << QStringLiteral("(  DESCON.TIPO IS NULL)") << QStringList();
    // Each item becomes "= ?" joined by " or ". Values are bound in the order the items were
    // ticked.
    QTest::newRow("two items") << QStringList{"FM", "EF"}
                               << QStringLiteral("(  DESCON.TIPO = ? or   DESCON.TIPO = ?)") << QStringList{"FM", "EF"};
    // Items can mix: "O'" becomes a placeholder and the empty item becomes IS NULL, so only one
    // value is bound.
    QTest::newRow("apostrophe and null")
        << QStringList{"O'", ""} << QStringLiteral("(  DESCON.TIPO = ? or   DESCON.TIPO IS NULL)")
        << QStringList{"O'"};
    // More than fifteen ticked items are all combined.
    QStringList many;
    QString manySql;
    for (int i = 0; i < 17; ++i) {
        many.append(QString::number(i));
        // Builds the expected text: " or " goes before every clause except the first.
        manySql += (i ? QStringLiteral(" or ") : QString()) + QStringLiteral("  DESCON.TIPO = ?");
    }
    // The whole chain is wrapped in one pair of parentheses. The 17 texts are also the 17 bound
    // values.
    QTest::newRow("seventeen") << many << u'(' + manySql + u')' << many;
}

void TestRoutines::filtroCheckList()
{
    QFETCH(QStringList, ticked);
    QFETCH(QString, sql);
    QFETCH(QStringList, values);
    const BoundSql f = FiltroCheckList(ticked, QStringLiteral("DESCON.TIPO"));
    QCOMPARE(f.sql, sql);
    // The filter is empty exactly when nothing is ticked. A single empty item still produces the
    // IS NULL filter.
    QCOMPARE(f.isEmpty(), ticked.isEmpty());
    QStringList got;
    for (const QVariant &v : f.values)
        got.append(v.toString());
    QCOMPARE(got, values);
}

void TestRoutines::filtroCheckListFromBox()
{
    QListWidget box;
    for (const char *t : {"FM", "FO", "EI", "EF"}) {
        // Each item is parented to the box and made checkable, starting unchecked.
        auto *item = new QListWidgetItem(QString::fromLatin1(t), &box);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // EF is ticked before FO, but the values below come out in list order, FO then EF.
    box.item(3)->setCheckState(Qt::Checked);
    box.item(1)->setCheckState(Qt::Checked);
    const BoundSql f = FiltroCheckList(&box, QStringLiteral("DESCON.TIPO"));
    QCOMPARE(f.values, (QVariantList{QStringLiteral("FO"), QStringLiteral("EF")})); // list order
    // The cast picks the QListWidget overload. A null box gives an empty filter.
    QVERIFY(FiltroCheckList(static_cast<const QListWidget *>(nullptr), QStringLiteral("X")).isEmpty());
}

void TestRoutines::filtersAgainstDatabase_data()
{
    QTest::addColumn<int>("kind"); // 0 FiltroLike over NOME, 1 FiltroCheckList over TIPO
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("ids");
    // "SANT'ANA%" matches only row 1.
    QTest::newRow("SANT'ANA found") << 0 << QStringLiteral("SANT'ANA") << QList<int>{1};
    // Lower-case input is upper-cased into "SANT'A%", and the column is upper-cased in SQL, so row
    // 1 matches.
    QTest::newRow("lower case typed") << 0 << QStringLiteral("sant'a") << QList<int>{1};
    // "SANT%" AND "%SUL%" together match only row 1.
    QTest::newRow("two parts") << 0 << QStringLiteral("SANT;SUL") << QList<int>{1};
    // "SANTA%" matches SANTA RITA, but not SANT'ANA, whose fifth character is an apostrophe.
    QTest::newRow("starts with") << 0 << QStringLiteral("SANTA") << QList<int>{2};
    // The text is searched as a literal value, and no name starts with it.
    QTest::newRow("injection finds nothing") << 0 << QStringLiteral("X') OR (1=1") << QList<int>{};
    // "'%" needs a name starting with an apostrophe. Row 3 starts with d, so nothing matches.
    QTest::newRow("quote alone") << 0 << QStringLiteral("'") << QList<int>{};
    // Sixty characters against a VARCHAR(40) column: the test expects an empty result, not an
    // error.
    QTest::newRow("longer than the column") << 0 << QString(60, u'S') << QList<int>{};
    // The second part becomes "%" plus 40 A's plus "%", 42 characters in all. It matches nothing,
    // and the query still runs.
    QTest::newRow("column-wide second part")
        << 0 << QStringLiteral("S;") + QString(40, u'A') << QList<int>{};
    // Far beyond the 1024 cast length. An empty result is still expected.
    QTest::newRow("absurdly long") << 0 << QString(5000, u'S') << QList<int>{};
    // "O'B%" matches O'BRIEN, row 5.
    QTest::newRow("apostrophe inside") << 0 << QStringLiteral("O'B") << QList<int>{5};
    // Splitting on "|" gives "FM", "" and "O'". So TIPO = 'FM' OR TIPO IS NULL OR TIPO = 'O''
    // matches rows 1, 3 and 5.
    QTest::newRow("check list with null") << 1 << QStringLiteral("FM||O'") << QList<int>{1, 3, 5};
    // The whole text is one value compared with =, so no row matches.
    QTest::newRow("check list quote injection") << 1 << QStringLiteral("x' or '1'='1") << QList<int>{};
}

void TestRoutines::filtersAgainstDatabase()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QList<int>, ids);
    // The database is built once, on the first row, and every later row queries the same five
    // records.
    if (!m_db) {
        m_db = std::make_unique<db::Connection>();
        createNamesDb(*m_db);
    }
    // kind 0 searches NOME with FiltroLike. Otherwise the text is split on "|" into check-list
    // items for TIPO.
    const BoundSql f = kind == 0 ? FiltroLike(QStringLiteral("NOME"), text)
                                  : FiltroCheckList(text.split(QStringLiteral("|")), QStringLiteral("TIPO"));
    QCOMPARE(idsWhere(*m_db, f), ids);
}

// ---------------------------------------------------------------------------

namespace {

// A two-column item model seen through a sort proxy in a table view. connectTitleSorting makes
// header clicks sort. The members are built in order, so the model exists before the proxy and
// view, and is destroyed after them.
struct Grid {
    QStandardItemModel model{0, 2};
    QSortFilterProxyModel proxy;
    QTableView view;

    Grid()
    {
        model.setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nome")});
        // Column 0 carries the field name CODIGO under FieldNameRole, so its index is named
        // "idxCODIGOAsc". Column 1 uses its title, giving "idxNomeAsc".
        model.setHeaderData(0, Qt::Horizontal, QStringLiteral("CODIGO"), FieldNameRole);
        // Column 1 has no field name: its title stands for it.
        const QList<std::pair<int, QString>> rows = {
            {3, QStringLiteral("BETA")}, {1, QStringLiteral("GAMA")}, {2, QStringLiteral("ALFA")}};
        for (const auto &[code, name] : rows) {
            auto *c = new QStandardItem;
            // The code is stored as an integer display value, so the proxy compares numbers rather
            // than text.
            c->setData(code, Qt::DisplayRole);
            model.appendRow({c, new QStandardItem(name)});
        }
        proxy.setSourceModel(&model);
        view.setModel(&proxy);
        connectTitleSorting(&view);
    }

    // Reads through the proxy, so the list shows the current sorted order, not the insertion
    // order.
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 0; r < proxy.rowCount(); ++r)
            out.append(proxy.index(r, col).data().toString());
        return out;
    }
    // Emits the header signal directly, as a mouse click would, without needing an event loop.
    void clickTitle(int col) { emit view.horizontalHeader()->sectionClicked(col); }
};

} // namespace

void TestRoutines::sortByTitle()
{
    Grid g;
    // Row 2 is ALFA before sorting.
    g.view.setCurrentIndex(g.proxy.index(2, 1));

    g.clickTitle(1);
    QCOMPARE(g.column(1), (QStringList{"ALFA", "BETA", "GAMA"}));
    // The name is "idx", then the column's field name or title, then Asc or Dec.
    QCOMPARE(selectedIndexName(&g.proxy), QStringLiteral("idxNomeAsc"));
    // In both checks, the row chosen before the click ends up first after the sort. So row 0 holds
    // whether the current index follows the item or returns to the top.
    QCOMPARE(g.view.currentIndex().row(), 0);

    g.view.setCurrentIndex(g.proxy.index(2, 1));
    g.clickTitle(1); // same title: toggles
    QCOMPARE(g.column(1), (QStringList{"GAMA", "BETA", "ALFA"}));
    QCOMPARE(selectedIndexName(&g.proxy), QStringLiteral("idxNomeDec"));
    QCOMPARE(g.view.currentIndex().row(), 0);

    g.clickTitle(1); // and back
    QCOMPARE(selectedIndexName(&g.proxy), QStringLiteral("idxNomeAsc"));

    g.clickTitle(0); // another title: that column, ascending
    QCOMPARE(g.column(0), (QStringList{"1", "2", "3"}));
    QCOMPARE(selectedIndexName(&g.proxy), QStringLiteral("idxCODIGOAsc"));

    // Numbers sort as numbers, not as text.
    auto *c = new QStandardItem;
    c->setData(10, Qt::DisplayRole);
    g.model.appendRow({c, new QStandardItem(QStringLiteral("DELTA"))});
    // The proxy keeps the active sort as rows arrive. The new 10 is compared numerically and lands
    // after 3, not between 1 and 2.
    QCOMPARE(g.column(0), (QStringList{"1", "2", "3", "10"}));
}

void TestRoutines::sortNeedsProxy()
{
    QStandardItemModel model(2, 2);
    QTableView view;
    view.setModel(&model);
    // A view whose model is not a sort proxy cannot be sorted, so the call returns false.
    QVERIFY(!OrdenaPelaColuna(&view, 0));
    QVERIFY(!OrdenaPelaColuna(nullptr, 0));
    Grid g;
    // A column beyond the two that exist is refused, and no index name is recorded.
    QVERIFY(!OrdenaPelaColuna(&g.view, 5));
    QVERIFY(selectedIndexName(&g.proxy).isEmpty());
}

namespace {

// The same sorting, but driven by a DataSet behind a DataSetModel instead of a proxy. Sort state
// lives in the data set's index name and record number.
struct DataSetGrid {
    DataSet ds{QStringLiteral("cdsAGENTE")};
    DataSetModel model{&ds};
    QTableView view;

    DataSetGrid()
    {
        // CODIGO is an integer. NOME is 40 characters, and sortDataSetPostsPendingRow relies on
        // NOME being required.
        ds.setFieldDefs({DataField::integer(QStringLiteral("CODIGO")),
                         DataField::text(QStringLiteral("NOME"), 40, true)});
        // The data set has to be created before rows can be loaded into it.
        ds.createDataSet();
        ds.loadRow({3, QStringLiteral("BETA")});
        ds.loadRow({1, QStringLiteral("GAMA")});
        ds.loadRow({2, QStringLiteral("ALFA")});
        view.setModel(&model);
        // Links the view to the data set, so the current row and the current record follow each
        // other.
        model.connectView(&view);
        connectTitleSorting(&view);
    }
    // Reads NOME record by record in the data set's current order, which reflects the active
    // index.
    QStringList names()
    {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out.append(ds.valueAt(r, 1).toString());
        return out;
    }
    void clickTitle(int col) { emit view.horizontalHeader()->sectionClicked(col); }
};

} // namespace

void TestRoutines::sortDataSetByTitle()
{
    DataSetGrid g;
    // Record 2 is ALFA before the sort.
    g.ds.setRecNo(2);

    g.clickTitle(1);
    QCOMPARE(g.names(), (QStringList{"ALFA", "BETA", "GAMA"}));
    // Index names use the field name as defined (NOME), while the item grid used the column title
    // "Nome".
    QCOMPARE(g.ds.indexName(), QStringLiteral("idxNOMEAsc"));
    QCOMPARE(g.ds.indexDefs().size(), 2);
    QCOMPARE(g.ds.recNo(), 0);

    g.ds.setRecNo(2);
    g.clickTitle(1);
    QCOMPARE(g.names(), (QStringList{"GAMA", "BETA", "ALFA"}));
    QCOMPARE(g.ds.indexName(), QStringLiteral("idxNOMEDec"));
    QCOMPARE(g.ds.recNo(), 0);
    QCOMPARE(g.view.currentIndex().row(), 0);

    g.clickTitle(0);
    QCOMPARE(g.ds.indexName(), QStringLiteral("idxCODIGOAsc"));
    // Sorted by CODIGO: GAMA has 1, ALFA 2, BETA 3.
    QCOMPARE(g.names(), (QStringList{"GAMA", "ALFA", "BETA"}));

    // Sorted by field names (no index yet): a click on that field sorts it
    // descending, on another field ascending.
    DataSetGrid h;
    // A sort set by field names counts as ascending on NOME, so sorting NOME again flips it to
    // descending.
    h.ds.setIndexFieldNames(QStringLiteral("NOME"));
    QVERIFY(OrdenaPelaColuna(&h.ds, QStringLiteral("NOME")));
    QCOMPARE(h.ds.indexName(), QStringLiteral("idxNOMEDec"));
    DataSetGrid k;
    k.ds.setIndexFieldNames(QStringLiteral("CODIGO"));
    // A different field from the current field-name sort starts ascending.
    QVERIFY(OrdenaPelaColuna(&k.ds, QStringLiteral("NOME")));
    QCOMPARE(k.ds.indexName(), QStringLiteral("idxNOMEAsc"));

    // A data set that was never created cannot be sorted.
    DataSet closed;
    QVERIFY(!OrdenaPelaColuna(&closed, QStringLiteral("NOME")));
}

void TestRoutines::sortDataSetPostsPendingRow()
{
    // Records the messages the routines would show, so the test can count them without opening a
    // dialog.
    RecordingDialogs dialogs;
    DataSetGrid g;
    g.ds.append(); // NOME is required and still empty
    g.clickTitle(1);
    // The pending row could not be posted, so the sort did not happen.
    QVERIFY(g.ds.indexName().isEmpty()); // not sorted
    QCOMPARE(dialogs.messages.size(), 1); // the post error was shown

    g.ds.setValue(QStringLiteral("NOME"), QStringLiteral("DELTA"));
    g.clickTitle(1); // posts, then sorts
    // The new row was posted and sorted with the others: DELTA lands between BETA and GAMA.
    QCOMPARE(g.names(), (QStringList{"ALFA", "BETA", "DELTA", "GAMA"}));
}

// ---------------------------------------------------------------------------

namespace {

// A register window with one control of every kind the modes know.
struct RegisterForm {
    QWidget form;
    RegisterForm()
    {
        form.setObjectName(QStringLiteral("FrmRegistro"));
        // Parents each control to the form and names it. It optionally sets the "tag" property and
        // marks the control as bound through "dataField". Line edits and the memo get text, so
        // clearing can be seen.
        auto add = [this](QWidget *w, const char *name, int tag = 0, bool bound = false) {
            w->setParent(&form);
            w->setObjectName(QString::fromLatin1(name));
            if (tag)
                w->setProperty("tag", tag);
            if (bound)
                w->setProperty("dataField", QStringLiteral("NOME"));
            if (auto *e = qobject_cast<QLineEdit *>(w))
                e->setText(QStringLiteral("texto"));
            if (auto *m = qobject_cast<QPlainTextEdit *>(w))
                m->setPlainText(QStringLiteral("texto"));
        };
        add(new QLineEdit, "edNome", 0, true);
        add(new QLineEdit, "edBusca");
        add(new QPlainTextEdit, "mmObs");
        add(new QDateEdit, "dtInicio", 0, true);
        add(new QCheckBox, "ckAtivo", 0, true);
        add(new QComboBox, "cbUnidade", 0, true);
        add(new QComboBox, "cbFixo", 99);
        add(new QComboBox, "cbPesquisa", 66);
        add(new QComboBox, "cbTipo");
        add(new QToolButton, "sbLocaliza", 99);
        add(new QToolButton, "sbOutro");
        add(new QPushButton, "btnOk");
        add(new QPushButton, "BTNCANCELAR");
        add(new QPushButton, "btnPasta2");
        add(new QPushButton, "btnIncluir");
        add(new QPushButton, "btnGravarTudo", 55);
        add(new QPushButton, "btnNunca", 66);
        // An editable combo exists on the form but has no row in the table, so only its presence
        // is exercised.
        auto *editable = new QComboBox(&form);
        editable->setObjectName(QStringLiteral("cbEditavel"));
        editable->setEditable(true);
    }
    // Looks a control up by object name among the form's descendants.
    template <typename T> T *get(const QString &name) { return form.findChild<T *>(name); }
};

} // namespace

void TestRoutines::browseAndEditModes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("browseEnabled"); // 1 enabled, 0 disabled, -1 unchanged
    QTest::addColumn<int>("editEnabled");
    QTest::addColumn<int>("browseGrey"); // 1 grey, 0 white, -1 not set
    QTest::addColumn<bool>("textCleared");
    // textCleared applies in both modes. Bound edits keep their text, while unbound line edits and
    // the memo lose it.
    QTest::newRow("bound edit") << "edNome" << 0 << 1 << 1 << false;
    QTest::newRow("plain edit") << "edBusca" << 0 << 1 << 1 << true;
    QTest::newRow("memo") << "mmObs" << 0 << 1 << 1 << true;
    QTest::newRow("date edit") << "dtInicio" << 0 << 1 << 1 << false;
    // Check boxes and bound combos are disabled in browse mode but get no grey background.
    QTest::newRow("check box") << "ckAtivo" << 0 << 1 << -1 << false;
    QTest::newRow("bound combo") << "cbUnidade" << 0 << 1 << -1 << false;
    // A combo with tag 99 keeps whatever enabled state it had, in both modes.
    QTest::newRow("combo tag 99") << "cbFixo" << -1 << -1 << -1 << false;
    // A combo with tag 66 is reversed: enabled while browsing, disabled while editing, and never
    // grey.
    QTest::newRow("combo tag 66") << "cbPesquisa" << 1 << 0 << 0 << false;
    QTest::newRow("plain combo") << "cbTipo" << 0 << 1 << 1 << false;
    // A tool button with tag 99 stays enabled in both modes. An untagged tool button is left alone
    // in browse mode and enabled in edit mode.
    QTest::newRow("tool button tag 99") << "sbLocaliza" << 1 << 1 << -1 << false;
    QTest::newRow("tool button") << "sbOutro" << -1 << 1 << -1 << false;
    // Ok, Cancelar (matched in upper case) and folder buttons are enabled only while editing.
    QTest::newRow("Ok button") << "btnOk" << 0 << 1 << -1 << false;
    QTest::newRow("Cancelar button") << "BTNCANCELAR" << 0 << 1 << -1 << false;
    QTest::newRow("folder button") << "btnPasta2" << 0 << 1 << -1 << false;
    // Other buttons are the opposite: enabled while browsing, disabled while editing.
    QTest::newRow("other button") << "btnIncluir" << 1 << 0 << -1 << false;
    // Tag 55 makes a button behave like Ok. Tag 66 keeps it disabled in both modes.
    QTest::newRow("button tag 55") << "btnGravarTudo" << 0 << 1 << -1 << false;
    QTest::newRow("button tag 66") << "btnNunca" << 0 << 0 << -1 << false;
}

void TestRoutines::browseAndEditModes()
{
    QFETCH(QString, name);
    QFETCH(int, browseEnabled);
    QFETCH(int, editEnabled);
    QFETCH(int, browseGrey);
    QFETCH(bool, textCleared);

    auto textOf = [](QWidget *w) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            return e->text();
        if (auto *m = qobject_cast<QPlainTextEdit *>(w))
            return m->toPlainText();
        return QString();
    };
    // Builds a fresh form for each mode, so the browse result cannot leak into the edit check.
    auto check = [&](bool browse, int expectEnabled) {
        RegisterForm f;
        QWidget *w = f.get<QWidget>(name);
        QVERIFY(w);
        // Start from the opposite state so "unchanged" shows.
        w->setEnabled(expectEnabled != 1);
        const bool before = w->isEnabled();
        const QString text = textOf(w);
        // browse selects ModoConsulta. Otherwise ModoEdicao runs.
        browse ? ModoConsulta(&f.form) : ModoEdicao(&f.form);
        // -1 in the table means the enabled state must match what it was before the call.
        if (expectEnabled < 0)
            QCOMPARE(w->isEnabled(), before);
        else
            QCOMPARE(w->isEnabled(), expectEnabled == 1);
        // Text is empty afterwards if the row expects clearing or if the control had no text to
        // begin with.
        QCOMPARE(textOf(w).isEmpty(), textCleared || text.isEmpty());
        // Grey controls take readOnlyColor as their base colour in browse mode and lose it in edit
        // mode. Rows marked 0 must never take it.
        if (browse && browseGrey == 1)
            QCOMPARE(w->palette().color(QPalette::Base), readOnlyColor());
        if (!browse && browseGrey == 1)
            QVERIFY(w->palette().color(QPalette::Base) != readOnlyColor());
        if (browse && browseGrey == 0)
            QVERIFY(w->palette().color(QPalette::Base) != readOnlyColor());
        // Date edits are read-only while browsing and editable while editing.
        if (auto *d = qobject_cast<QDateEdit *>(w))
            QCOMPARE(d->isReadOnly(), browse);
    };
    check(true, browseEnabled);
    check(false, editEnabled);
}

void TestRoutines::editModeLocksMainWindow()
{
    QMainWindow main;
    // The main window has one menu, a tool button outside the MDI area, and an MDI child holding
    // its own buttons.
    QMenu *file = main.menuBar()->addMenu(QStringLiteral("Cadastros"));
    QAction *agents = file->addAction(QStringLiteral("Agentes"));
    QAction *later = file->addAction(QStringLiteral("Ainda não disponível"));
    // This action starts disabled, so the test can check it is not re-enabled afterwards.
    later->setEnabled(false);
    auto *side = new QToolButton(&main);
    side->setObjectName(QStringLiteral("sbGerar"));
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    auto *child = new QWidget;
    auto *ok = new QPushButton(child);
    ok->setObjectName(QStringLiteral("btnOK"));
    auto *own = new QToolButton(child);
    own->setObjectName(QStringLiteral("sbProprio"));
    // Wrapping the child in an MDI subwindow makes it a descendant of the main window, which the
    // locking depends on.
    area->addSubWindow(child);

    // Editing the child disables the main window's menu entries, the menu itself and the outer
    // tool button.
    ModoEdicao(child);
    QVERIFY(!agents->isEnabled());
    QVERIFY(!file->menuAction()->isEnabled());
    QVERIFY(!side->isEnabled());
    QVERIFY(own->isEnabled()); // the child's own buttons follow the child's rules
    QVERIFY(ok->isEnabled());

    // Browse mode restores the main window's controls.
    ModoConsulta(child);
    QVERIFY(agents->isEnabled());
    QVERIFY(file->menuAction()->isEnabled());
    QVERIFY(side->isEnabled());
    QVERIFY(!later->isEnabled()); // disabled for its own reasons: stays so
    // btnOK, spelled in a different case from the Ok rows, is disabled in browse mode like them.
    QVERIFY(!ok->isEnabled());

    // A window that is not a child of the main window leaves it alone.
    QWidget lonely;
    // lonely has no main window above it, so editing it leaves the re-enabled menu untouched.
    ModoEdicao(&lonely);
    QVERIFY(agents->isEnabled());
}

// ---------------------------------------------------------------------------

void TestRoutines::helpFileMissing()
{
    // Catches the warning instead of showing it.
    RecordingDialogs dialogs;
    QTemporaryDir empty;
    // Points the program folder at an empty directory through DIVUV_PROGRAM_DIR, so the help file
    // cannot be found.
    qputenv("DIVUV_PROGRAM_DIR", QFile::encodeName(empty.path()));
    QList<QUrl> opened;
    // Replaces URL opening with a recorder that reports success, so nothing is launched.
    setUrlOpener([&opened](const QUrl &u) { opened.append(u); return true; });

    // With no file, AbreAjuda returns false, opens nothing and shows exactly one warning.
    QVERIFY(!AbreAjuda(QStringLiteral("::/IDH_Topic40.htm")));
    QVERIFY(opened.isEmpty());
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].caption, QStringLiteral("Arquivo de Ajuda"));
    QCOMPARE(dialogs.messages[0].icon, MsgIcon::Warning);
    QCOMPARE(dialogs.messages[0].text,
             QStringLiteral("O Arquivo de Ajuda do DRUX 8.0 (DRUX9.chm), \r\nNão foi Encontrado, Faça uma Atualização "
                            "do Item \"Arquivo de Ajuda do DRUX 8.0\"."));
    // Restores the environment and the default opener for the tests that follow.
    qunsetenv("DIVUV_PROGRAM_DIR");
    setUrlOpener(nullptr);
}

void TestRoutines::helpFileFound()
{
    RecordingDialogs dialogs;
    QTemporaryDir folder;
    // Copied from Windows with another case.
    QFile f(folder.filePath(QStringLiteral("drux9.CHM")));
    // An empty file is enough, since the test only expects the file to be found and opened.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    qputenv("DIVUV_PROGRAM_DIR", QFile::encodeName(folder.path()));
    QList<QUrl> opened;
    setUrlOpener([&opened](const QUrl &u) { opened.append(u); return true; });

    // The topic argument does not appear in the URL: the opened URL is just the local file.
    QVERIFY(AbreAjuda(QStringLiteral("::/IDH_Topic30.htm")));
    QCOMPARE(opened.size(), 1);
    // The URL keeps the file name exactly as it is spelled on disk.
    QCOMPARE(opened[0], QUrl::fromLocalFile(folder.filePath(QStringLiteral("drux9.CHM"))));
    QVERIFY(dialogs.messages.isEmpty());
    qunsetenv("DIVUV_PROGRAM_DIR");
    setUrlOpener(nullptr);
}

// QTEST_MAIN supplies main and the application object that the widget tests need.
QTEST_MAIN(TestRoutines)
#include "tst_routines.moc"
