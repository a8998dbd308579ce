#pragma once
// The state images of the selectors' lists (monthly annexes, LC 101,
// regional reports): a row whose window has run shows the "produced" mark;
// the regional selector marks a row clicked without the month it needs with
// a warning until its window runs.

class QTreeWidgetItem;

namespace divuv {

enum class RowMark { None, Produced, MonthMissing };

void setRowMark(QTreeWidgetItem *item, RowMark mark);
RowMark rowMark(const QTreeWidgetItem *item);

} // namespace divuv
