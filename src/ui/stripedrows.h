#pragma once
// Read-only lists painted in stripes: odd and even rows by record number in
// two colours, the selected row in a third.

#include <QColor>
#include <QStringList>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QTableView;

namespace divuv {

class DataSet;
class DataSetModel;

struct RowColours {
    QColor odd, even, selected;
};

// Paints the rows by record number. A delegate rather than a proxy model: the
// grid's model stays the data set's own, which keeps the current row and the
// title sorting tied to the data set.
class StripedDelegate : public QStyledItemDelegate {
public:
    StripedDelegate(const RowColours &colours, QObject *parent) : QStyledItemDelegate(parent), m_colours(colours) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    RowColours m_colours;
};

// The selected row of view in colour, its text black.
void paintSelection(QAbstractItemView *view, const QColor &colour);

// Fits the columns of grid to their contents and titles, now and whenever
// its rows, its model or its width change: narrow columns (codes, dates, CPF)
// keep their whole text; when the columns do not fit the grid's width the
// widest ones give up room first (never below a minimum, nor below their
// whole title), so no column needs scrolling; room left over goes to the
// widest column. A list left without
// rows (a search that found nothing) keeps the widths its rows had.
// Every grid of the windows gets it through WindowFit (windowfit.h).
void fitColumns(QTableView *grid);

// The width grid needs to show every column whole beside its frame, its row
// header and a vertical scroll bar: a window that can give its grid that
// room opens with it, rather than cutting the widest column.
int wholeColumnsWidth(QTableView *grid);

// Shows ds in grid, read-only, one row selected at a time, with the given
// columns and titles (empty: every field), painted by colours, without row
// headers and with columns fitted (fitColumns); returns the data set's model.
DataSetModel *showStripedList(QTableView *grid, DataSet &ds, const QStringList &fields, const QStringList &titles,
                              const RowColours &colours);

} // namespace divuv
