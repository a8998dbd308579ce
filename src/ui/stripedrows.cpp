#include "stripedrows.h"

#include "datasetmodel.h"

#include <QBrush>
#include <QHeaderView>
#include <QTableView>

namespace divuv {

void StripedDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->backgroundBrush = QBrush((index.row() + 1) % 2 ? m_colours.odd : m_colours.even);
    option->palette.setColor(QPalette::Text, Qt::black);
}

void paintSelection(QAbstractItemView *view, const QColor &colour)
{
    QPalette p = view->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Highlight, colour);
        p.setColor(g, QPalette::HighlightedText, Qt::black);
    }
    view->setPalette(p);
}

DataSetModel *showStripedList(QTableView *grid, DataSet &ds, const QStringList &fields, const QStringList &titles,
                              const RowColours &colours)
{
    auto *model = new DataSetModel(&ds, grid);
    model->setColumns(fields, titles);
    model->setEditable(false);
    model->connectView(grid); // the grid shows the model
    grid->setItemDelegate(new StripedDelegate(colours, grid));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    paintSelection(grid, colours.selected);
    return model;
}

} // namespace divuv
