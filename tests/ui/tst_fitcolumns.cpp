// Columns of the grids fit their contents: short columns (code, CPF, dates)
// whole, the name cut only when the grid is too narrow, and never a column
// beyond the grid's width; a list left without rows keeps its columns. The
// rule reaches every grid the windows create, and every dialog shows its
// whole title.

#include "annexregistry.h"
#include "dialogs.h"
#include "dm.h"
#include "principal.h"
#include "productfixture.h"
#include "qj_anexos.h"
#include "stripedrows.h"
#include "windowfit.h"
#include "workbookwindows.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

using namespace divuv;

class TestFitColumns : public QObject {
    Q_OBJECT
private slots:
    void fitsTheGrid_data();
    void fitsTheGrid();
    void followsNewRows();
    void emptyListKeepsItsColumns();
    void everyGridOfTheWindows();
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

// Why the columns of grid do not follow the rule; empty when they do. A
// column may be cut only when the grid cannot hold every column whole, and
// then no column is wider than a cut one (the widest give up room first).
QString howColumnsFail(QTableView &grid)
{
    const QHeaderView *header = grid.horizontalHeader();
    const int room = grid.viewport()->width();
    if (header->length() > room)
        return QStringLiteral("columns %1 px wide in %2 px").arg(header->length()).arg(room);
    int total = 0;
    QList<int> cut;
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const int whole = wholeWidth(grid, c);
        total += whole;
        if (header->sectionSize(c) < whole)
            cut << c;
    }
    auto title = [&](int c) { return grid.model()->headerData(c, Qt::Horizontal).toString(); };
    if (!cut.isEmpty() && total <= room)
        return QStringLiteral("\"%1\" cut with room to spare").arg(title(cut.first()));
    for (int c : cut)
        for (int d = 0; d < header->count(); ++d)
            if (!header->isSectionHidden(d) && header->sectionSize(d) > header->sectionSize(c))
                return QStringLiteral("\"%1\" cut while \"%2\" takes %3 px")
                    .arg(title(c), title(d))
                    .arg(header->sectionSize(d));
    return {};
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

void TestFitColumns::emptyListKeepsItsColumns()
{
    QStandardItemModel model(0, Columns);
    model.setHorizontalHeaderLabels({"COD", "NOME", "CPF", "DTINI", "DTFIM"});
    addRow(model, QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOSÉ DA CONCEIÇÃO"));
    QTableView grid;
    grid.setModel(&model);
    grid.resize(1400, 300);
    fitColumns(&grid);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTest::qWait(20);
    QList<int> before;
    for (int c = 0; c < Columns; ++c)
        before << grid.horizontalHeader()->sectionSize(c);
    model.removeRows(0, model.rowCount()); // a search that found nothing
    QTest::qWait(20);
    for (int c = 0; c < Columns; ++c) // (the row numbers' column gives its room to the widest)
        QVERIFY(grid.horizontalHeader()->sectionSize(c) >= before[c]);
}

// Every command of the main window opened as the user opens it, and the
// dialogs the selectors open from their lists: each grid they show follows
// the rule, and each dialog is wide enough for its title.
void TestFitColumns::everyGridOfTheWindows()
{
    test::ProductFixture fx;
    RecordingDialogs dialogs; // boxes answered at once
    Tdm module;
    WindowFit fit; // as the program installs it
    qApp->installEventFilter(&fit);
    const auto uninstall = qScopeGuard([&] { qApp->removeEventFilter(&fit); });

    QStringList checked, failures;
    auto check = [&](QWidget *window) {
        const QString name = window->windowTitle().isEmpty() ? window->objectName() : window->windowTitle();
        for (QTableView *grid : window->findChildren<QTableView *>()) {
            if (!grid->isVisible() || grid->objectName().startsWith(QLatin1String("qt_")))
                continue;
            const QString where = name + QStringLiteral(" / ") + grid->objectName();
            checked << where;
            const QString why = howColumnsFail(*grid);
            if (!why.isEmpty())
                failures << where + QStringLiteral(": ") + why;
        }
        if (auto *dialog = qobject_cast<QDialog *>(window); dialog && !dialog->windowTitle().isEmpty() &&
            !(dialog->windowFlags() & Qt::FramelessWindowHint) && dialog->width() < WindowFit::titleWidth(dialog))
            failures << name + QStringLiteral(": title cut at %1 px").arg(dialog->width());
    };
    // A modal window, once it has been on screen a moment, is looked at and
    // closed as the user closes it.
    QPointer<QDialog> modal;
    int ticks = 0;
    QTimer user;
    connect(&user, &QTimer::timeout, this, [&] {
        // (a dialog's dimmed backdrop is modal too: its dialog comes next)
        auto *now = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (now != modal) {
            modal = now;
            ticks = 0;
            return;
        }
        if (!modal || ++ticks < 4)
            return;
        check(modal);
        static_cast<QDialog *>(modal.data())->reject();
        modal = nullptr;
    });
    user.start(25);
    auto clickRow = [](QTreeWidget *list, int row) {
        const QRect r = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    };
    auto chooseMarch = [](QComboBox *month) {
        month->setFocus();
        while (month->currentIndex() < 3)
            QTest::keyClick(month, Qt::Key_Down);
    };

    TFrmPrincipalQJ2012 main({QStringLiteral("zv"), QStringLiteral("TESTE")});
    main.resize(1366, 768);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTest::qWait(100);
    QList<std::function<void()>> commands;
    for (QAction *a : main.findChildren<QAction *>())
        if (a->isVisible() && a->isEnabled() && windowAvailable(a->objectName()))
            commands << [a] { a->trigger(); };
    for (QPushButton *b : main.findChildren<QPushButton *>())
        if (b->objectName().startsWith(QLatin1String("btn_")) && b->isEnabled())
            commands << [b] { QTest::mouseClick(b, Qt::LeftButton); };
    QVERIFY(!commands.isEmpty());
    for (const auto &command : commands) {
        command(); // a modal window returns once looked at and closed
        QTest::qWait(100);
        QWidget *child = main.activeChild();
        if (!child)
            continue;
        check(child);
        if (auto *regional = qobject_cast<TfrmQJ_REGIONAIS *>(child)) {
            chooseMarch(regional->cbMesRef);
            for (int row = 0; row < regional->ListView3->topLevelItemCount(); ++row)
                clickRow(regional->ListView3, row);
        } else if (auto *annexes = qobject_cast<TfrmQJ_ANEXOS *>(child)) {
            chooseMarch(annexes->cbMesRef);
            for (int row = 0; row < annexEntries().size(); ++row)
                if (annexEntries().at(row).run == AnnexRun::Dialog &&
                    annexAvailable(annexEntries().at(row).windowClass))
                    clickRow(annexes->ListView1, row);
        }
        main.sair();
        QTest::qWait(50);
    }
    user.stop();
    qInfo().noquote() << "grids looked at:" << checked.join(QStringLiteral("; "));
    QVERIFY(!checked.isEmpty());
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestFitColumns)
#include "tst_fitcolumns.moc"
