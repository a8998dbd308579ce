// Sorting a grid by a click on a column title: a data set's own order, or a
// proxy's over another model.

#include "dataset.h"
#include "datasetmodel.h"
#include "dialogs.h"
#include "gridsorting.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

using namespace divuv;

// Two fixtures are covered: a standard model behind a QSortFilterProxyModel, and a DataSet shown
// through a DataSetModel. In both, connectTitleSorting wires the header to the sorting code.
class TestGridSorting : public QObject {
    Q_OBJECT

private slots:
    void sortByTitle();
    void sortNeedsProxy();
    void sortDataSetByTitle();
    void sortDataSetPostsPendingRow();
};

namespace {

// A two-column model with codes 3, 1, 2 named BETA, GAMA, ALFA, seen through a proxy in a table
// view that sorts by title.
struct Grid {
    QStandardItemModel model{0, 2};
    QSortFilterProxyModel proxy;
    QTableView view;

    Grid()
    {
        model.setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nome")});
        // Column 0 gets the field name "CODIGO", so its index names read "idxCODIGO…". Column 1
        // falls back to its title, so its index names read "idxNome…".
        model.setHeaderData(0, Qt::Horizontal, QStringLiteral("CODIGO"), FieldNameRole);
        // Column 1 has no field name: its title stands for it.
        const QList<std::pair<int, QString>> rows = {
            {3, QStringLiteral("BETA")}, {1, QStringLiteral("GAMA")}, {2, QStringLiteral("ALFA")}};
        for (const auto &[code, name] : rows) {
            auto *c = new QStandardItem;
            // The code is stored as an int, not as text. The 10 appended at the end of sortByTitle
            // must sort after 3 because of this.
            c->setData(code, Qt::DisplayRole);
            model.appendRow({c, new QStandardItem(name)});
        }
        proxy.setSourceModel(&model);
        view.setModel(&proxy);
        connectTitleSorting(&view);
    }

    // Reads each cell's display text through the proxy, which gives the rows in sorted order.
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 0; r < proxy.rowCount(); ++r)
            out.append(proxy.index(r, col).data().toString());
        return out;
    }
    // Emits sectionClicked for the column, the signal a title click sends, so the connected
    // sorting runs without any mouse events.
    void clickTitle(int col) { emit view.horizontalHeader()->sectionClicked(col); }
};

} // namespace

void TestGridSorting::sortByTitle()
{
    Grid g;
    // Proxy row 2 is made current so that the check after sorting shows the current row moved to
    // 0.
    g.view.setCurrentIndex(g.proxy.index(2, 1));

    g.clickTitle(1);
    QCOMPARE(g.column(1), (QStringList{"ALFA", "BETA", "GAMA"}));
    QCOMPARE(selectedIndexName(&g.proxy), QStringLiteral("idxNomeAsc"));
    QCOMPARE(g.view.currentIndex().row(), 0);

    g.view.setCurrentIndex(g.proxy.index(2, 1));
    g.clickTitle(1); // same title: toggles
    QCOMPARE(g.column(1), (QStringList{"GAMA", "BETA", "ALFA"}));
    QCOMPARE(selectedIndexName(&g.proxy), QStringLiteral("idxNomeDec"));
    QCOMPARE(g.view.currentIndex().row(), 0);

    g.clickTitle(1); // and back
    QCOMPARE(selectedIndexName(&g.proxy), QStringLiteral("idxNomeAsc"));

    // Index names follow the pattern "idx", then the field name, then "Asc" or "Dec". Choosing a
    // different column always starts ascending, whatever the previous direction was.
    g.clickTitle(0); // another title: that column, ascending
    QCOMPARE(g.column(0), (QStringList{"1", "2", "3"}));
    QCOMPARE(selectedIndexName(&g.proxy), QStringLiteral("idxCODIGOAsc"));

    // Numbers sort as numbers, not as text.
    auto *c = new QStandardItem;
    c->setData(10, Qt::DisplayRole);
    g.model.appendRow({c, new QStandardItem(QStringLiteral("DELTA"))});
    // The row appended to the source after sorting is placed by the proxy's active sort. It lands
    // after 3 because 10 is compared as a number.
    QCOMPARE(g.column(0), (QStringList{"1", "2", "3", "10"}));
}

// OrdenaPelaColuna returns false in three cases: a view whose model is not a proxy, a null view,
// and column 5 of a two-column model. In the last case no index name is set.
void TestGridSorting::sortNeedsProxy()
{
    QStandardItemModel model(2, 2);
    QTableView view;
    view.setModel(&model);
    QVERIFY(!OrdenaPelaColuna(&view, 0));
    QVERIFY(!OrdenaPelaColuna(nullptr, 0));
    Grid g;
    QVERIFY(!OrdenaPelaColuna(&g.view, 5));
    QVERIFY(selectedIndexName(&g.proxy).isEmpty());
}

namespace {

// A data set named "cdsAGENTE" with an integer CODIGO and a required NOME of 40 characters. It
// holds the rows 3/BETA, 1/GAMA, 2/ALFA and is shown in a table view that sorts by title.
struct DataSetGrid {
    DataSet ds{QStringLiteral("cdsAGENTE")};
    DataSetModel model{&ds};
    QTableView view;

    DataSetGrid()
    {
        ds.setFieldDefs(
            {DataField::integer(QStringLiteral("CODIGO")), DataField::text(QStringLiteral("NOME"), 40, true)});
        ds.createDataSet();
        ds.loadRow({3, QStringLiteral("BETA")});
        ds.loadRow({1, QStringLiteral("GAMA")});
        ds.loadRow({2, QStringLiteral("ALFA")});
        view.setModel(&model);
        model.connectView(&view);
        connectTitleSorting(&view);
    }
    // Reads NOME at each record position, in the data set's current order.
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

void TestGridSorting::sortDataSetByTitle()
{
    DataSetGrid g;
    // Record 2 is ALFA. After the ascending sort ALFA comes first, so recNo 0 shows that the
    // current record moved with its row.
    g.ds.setRecNo(2);

    g.clickTitle(1);
    QCOMPARE(g.names(), (QStringList{"ALFA", "BETA", "GAMA"}));
    QCOMPARE(g.ds.indexName(), QStringLiteral("idxNOMEAsc"));
    QCOMPARE(g.ds.indexDefs().size(), 2);
    QCOMPARE(g.ds.recNo(), 0);

    // In ALFA, BETA, GAMA, record 2 is GAMA. The descending sort puts GAMA first, so the current
    // record again ends at 0.
    g.ds.setRecNo(2);
    g.clickTitle(1);
    QCOMPARE(g.names(), (QStringList{"GAMA", "BETA", "ALFA"}));
    QCOMPARE(g.ds.indexName(), QStringLiteral("idxNOMEDec"));
    QCOMPARE(g.ds.recNo(), 0);
    QCOMPARE(g.view.currentIndex().row(), 0);

    g.clickTitle(0);
    QCOMPARE(g.ds.indexName(), QStringLiteral("idxCODIGOAsc"));
    // Sorting by code 1, 2, 3 gives the names GAMA, ALFA, BETA.
    QCOMPARE(g.names(), (QStringList{"GAMA", "ALFA", "BETA"}));

    // Sorted by field names (no index yet): a click on that field sorts it
    // descending, on another field ascending.
    DataSetGrid h;
    h.ds.setIndexFieldNames(QStringLiteral("NOME"));
    QVERIFY(OrdenaPelaColuna(&h.ds, QStringLiteral("NOME")));
    QCOMPARE(h.ds.indexName(), QStringLiteral("idxNOMEDec"));
    DataSetGrid k;
    k.ds.setIndexFieldNames(QStringLiteral("CODIGO"));
    QVERIFY(OrdenaPelaColuna(&k.ds, QStringLiteral("NOME")));
    QCOMPARE(k.ds.indexName(), QStringLiteral("idxNOMEAsc"));

    // A data set that was never created cannot be sorted, and the call reports false.
    DataSet closed;
    QVERIFY(!OrdenaPelaColuna(&closed, QStringLiteral("NOME")));
}

void TestGridSorting::sortDataSetPostsPendingRow()
{
    RecordingDialogs dialogs;
    DataSetGrid g;
    // When a title is clicked, the pending row is posted first. Here the post fails, so the sort
    // is skipped and the error is shown once.
    g.ds.append(); // NOME is required and still empty
    g.clickTitle(1);
    QVERIFY(g.ds.indexName().isEmpty()); // not sorted
    QCOMPARE(dialogs.messages.size(), 1); // the post error was shown

    g.ds.setValue(QStringLiteral("NOME"), QStringLiteral("DELTA"));
    g.clickTitle(1); // posts, then sorts
    // The row now posts, and DELTA takes its place in the ascending order.
    QCOMPARE(g.names(), (QStringList{"ALFA", "BETA", "DELTA", "GAMA"}));
}

QTEST_MAIN(TestGridSorting)
#include "tst_gridsorting.moc"
