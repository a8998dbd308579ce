/*
 * Keeps a row's mark in column 0 under a private role and shows it as that column's standard style
 * icon, so rowMark reads back what setRowMark stored.
 */
#include "selectormarks.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidgetItem>

namespace divuv {

namespace {

constexpr int MarkRole = Qt::UserRole + 1;

} // namespace

void setRowMark(QTreeWidgetItem *item, RowMark mark)
{
    if (!item)
        return;
    item->setData(0, MarkRole, int(mark));
    const QStyle *st = QApplication::style();
    switch (mark) {
    case RowMark::None:
        item->setIcon(0, QIcon());
        break;
    case RowMark::Produced:
        item->setIcon(0, st->standardIcon(QStyle::SP_DialogApplyButton));
        break;
    case RowMark::MonthMissing:
        item->setIcon(0, st->standardIcon(QStyle::SP_MessageBoxWarning));
        break;
    }
}

RowMark rowMark(const QTreeWidgetItem *item)
{
    // A null item, or one never marked, reads as None, because a missing value converts to 0.
    return item ? RowMark(item->data(0, MarkRole).toInt()) : RowMark::None;
}

} // namespace divuv
