#include "gridsorting.h"

#include "dataset.h"
#include "datasetmodel.h"
#include "dialogs.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTableView>

namespace divuv {
namespace {
const char *const kIndexName = "indexName";
}

QString columnFieldName(const QSortFilterProxyModel *proxy, int column)
{
    if (!proxy)
        return {};
    const QVariant name = proxy->headerData(column, Qt::Horizontal, FieldNameRole);
    if (name.isValid() && !name.toString().isEmpty())
        return name.toString();
    return proxy->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

QString selectedIndexName(const QSortFilterProxyModel *proxy)
{
    if (!proxy || proxy->sortColumn() < 0)
        return {};
    return proxy->property(kIndexName).toString();
}

QString CriaIndicesColuna(QSortFilterProxyModel *proxy, int column)
{
    if (!proxy)
        return {};
    const QString name = QStringLiteral("idx") + columnFieldName(proxy, column) + QStringLiteral("Asc");
    proxy->sort(column, Qt::AscendingOrder);
    proxy->setProperty(kIndexName, name);
    return name;
}

bool OrdenaPelaColuna(QAbstractItemView *grid, int column)
{
    if (!grid || !grid->model())
        return false;
    QAbstractItemModel *model = grid->model();
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(model);

    // A data set sorts itself, under a proxy or not.
    auto *dsModel = qobject_cast<DataSetModel *>(proxy ? proxy->sourceModel() : model);
    if (dsModel) {
        if (column < 0 || column >= model->columnCount())
            return false;
        int sourceColumn = column;
        if (proxy)
            sourceColumn = proxy->mapToSource(proxy->index(0, column)).column();
        if (sourceColumn < 0)
            sourceColumn = column;
        try {
            if (!OrdenaPelaColuna(dsModel->dataSet(), dsModel->fieldAt(sourceColumn)))
                return false;
        } catch (const DataSetError &e) {
            if (!e.alreadyShown())
                MessageDlg(e.message(), MsgIcon::Error);
            return false;
        }
        if (model->rowCount() > 0) {
            const QModelIndex first = model->index(0, qMax(0, grid->currentIndex().column()));
            grid->setCurrentIndex(first);
            grid->scrollTo(first);
        }
        return true;
    }

    if (!proxy || column < 0 || column >= proxy->columnCount())
        return false;

    if (proxy->sortColumn() == column && !selectedIndexName(proxy).isEmpty()) {
        // Same column: toggle between the two indices of the pair.
        const bool ascending = proxy->sortOrder() == Qt::AscendingOrder;
        const QString field = columnFieldName(proxy, column);
        proxy->sort(column, ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
        proxy->setProperty(kIndexName,
                           QStringLiteral("idx") + field + (ascending ? QStringLiteral("Dec") : QStringLiteral("Asc")));
    } else {
        CriaIndicesColuna(proxy, column);
    }

    if (auto *table = qobject_cast<QTableView *>(grid))
        table->horizontalHeader()->setSortIndicator(proxy->sortColumn(), proxy->sortOrder());
    if (proxy->rowCount() > 0) {
        const QModelIndex first = proxy->index(0, 0);
        grid->setCurrentIndex(first);
        grid->scrollTo(first);
    }
    return true;
}

void connectTitleSorting(QTableView *grid)
{
    if (!grid)
        return;
    QHeaderView *header = grid->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    QObject::connect(header, &QHeaderView::sectionClicked, grid,
                     [grid](int section) { OrdenaPelaColuna(grid, section); });
}

} // namespace divuv
