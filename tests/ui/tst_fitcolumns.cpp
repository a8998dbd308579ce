// Columns of the lookup and register grids fit their contents: short columns
// (code, CPF, dates) whole, the name cut only when the grid is too narrow,
// and never a column beyond the grid's width.

#include "stripedrows.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

using namespace divuv;

class TestFitColumns : public QObject {
    Q_OBJECT
private slots:
    void fitsTheGrid_data();
    void fitsTheGrid();
    void followsNewRows();
};

namespace {

enum { ColCodigo, ColNome, ColCpf, ColInicio, ColFim, Columns };

void addRow(QStandardItemModel &m, const QString &nome)
{
    m.appendRow({new QStandardItem(QString::number(m.rowCount() + 1)), new QStandardItem(nome),
                 new QStandardItem(QStringLiteral("529.982.247-25")), new QStandardItem(QStringLiteral("01/01/2012")),
                 new QStandardItem(QStringLiteral("31/12/2012"))});
}

int wholeWidth(QTableView &grid, int column)
{
    return qMax(static_cast<QAbstractItemView &>(grid).sizeHintForColumn(column),
                grid.horizontalHeader()->sectionSizeHint(column));
}

} // namespace

void TestFitColumns::fitsTheGrid_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("nameWhole");
    QTest::newRow("wide: room to spare") << 1600 << true;
    QTest::newRow("narrow: the name gives up room") << 560 << false;
}

void TestFitColumns::fitsTheGrid()
{
    QFETCH(int, width);
    QFETCH(bool, nameWhole);
    QStandardItemModel model(0, Columns);
    model.setHorizontalHeaderLabels({"COD", "NOME", "CPF", "DTINI", "DTFIM"});
    addRow(model, QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOSÉ DA CONCEIÇÃO DO RIO PARDO"));
    addRow(model, QStringLiteral("CÂMARA MUNICIPAL"));
    QTableView grid;
    grid.setModel(&model);
    grid.resize(width, 300);
    fitColumns(&grid);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTest::qWait(20); // the fit after showing

    const QHeaderView *header = grid.horizontalHeader();
    for (int c : {ColCodigo, ColCpf, ColInicio, ColFim})
        QVERIFY2(header->sectionSize(c) >= wholeWidth(grid, c), qPrintable(QString::number(c)));
    QCOMPARE(header->sectionSize(ColNome) >= wholeWidth(grid, ColNome), nameWhole);
    QVERIFY(header->length() <= grid.viewport()->width());
    QCOMPARE(grid.horizontalScrollBar()->maximum(), 0);
}

void TestFitColumns::followsNewRows()
{
    QStandardItemModel model(0, Columns);
    addRow(model, QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOSÉ DA CONCEIÇÃO"));
    QTableView grid;
    grid.setModel(&model);
    grid.resize(1400, 300);
    fitColumns(&grid);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTest::qWait(20);
    const int cpf = grid.horizontalHeader()->sectionSize(ColCpf);
    // a longer CPF column text comes with new rows
    model.appendRow({new QStandardItem(QStringLiteral("2")), new QStandardItem(QStringLiteral("FUNDO")),
                     new QStandardItem(QStringLiteral("529.982.247-25 / 111.444.777-35")),
                     new QStandardItem(QStringLiteral("01/01/2012")), new QStandardItem(QString())});
    QTest::qWait(20);
    QVERIFY(grid.horizontalHeader()->sectionSize(ColCpf) > cpf);
    QVERIFY(grid.horizontalHeader()->sectionSize(ColCpf) >= wholeWidth(grid, ColCpf));
}

QTEST_MAIN(TestFitColumns)
#include "tst_fitcolumns.moc"
