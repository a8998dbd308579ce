#pragma once
// The delegate of grids with date cells: a cell whose edit value is a date
// (QDate, a null one for an empty cell) is edited in a DateBox, with the date
// box's rules: "15/03/2012", "15032012" and "15/3/2012" give that date, text
// that is no date is never taken as another date. Delete empties the cell.
//
// Enter and Tab take the date typed; while the box shows text that is not a
// date they leave the editor open, the text in red, to be corrected (Esc
// gives the cell's date back). Leaving the cell another way (a click
// elsewhere) with such text keeps the cell's date and says "Data Inválida!".
// Other cells are edited as by QStyledItemDelegate.
//
// Grids that paint their own colours derive their delegate from this one:
//
//   class ColourDelegate : public DateCellDelegate { ... initStyleOption ... };
//   grid->setItemDelegate(new ColourDelegate(grid));

#include <QStyledItemDelegate>

namespace divuv {

class DateCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The cell's edit value is a date.
    static bool isDateCell(const QModelIndex &index);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace divuv
