#pragma once
// Grid sorting by column title.
//
// A grid that shows a data set (DataSetModel) sorts the data set through its
// index definitions (datasetorder.h). Any other grid sorts through a
// QSortFilterProxyModel placed between the view and its data; the same index
// names are kept on the proxy (property "indexName"). The field name of a
// proxy's column is the header's FieldNameRole when the model gives one, else
// its display text.

#include "datasetorder.h"

#include <QString>

class QAbstractItemView;
class QSortFilterProxyModel;
class QTableView;

namespace divuv {

inline constexpr int FieldNameRole = 0x0100 + 1; // Qt::UserRole + 1

// Sorts proxy by column, ascending, under the index name of that column's
// field; returns the name of the selected index.
QString CriaIndicesColuna(QSortFilterProxyModel *proxy, int column);

// A click on the title of column of grid (a DataSetModel, directly or under a
// proxy, or another model under a QSortFilterProxyModel): sorts as above and
// makes the first row current. Does nothing for other models or a column
// that does not exist. An error (a pending row that cannot be posted) is
// shown and leaves the order as it was. Returns true when it sorted.
bool OrdenaPelaColuna(QAbstractItemView *grid, int column);

QString columnFieldName(const QSortFilterProxyModel *proxy, int column);
// The index name selected on proxy; empty when it is not sorted.
QString selectedIndexName(const QSortFilterProxyModel *proxy);

// Makes a click on a title of grid call OrdenaPelaColuna.
void connectTitleSorting(QTableView *grid);

} // namespace divuv
