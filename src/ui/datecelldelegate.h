#pragma once
// The delegate of grids with date cells: a cell whose edit value is a date
// (QDate, a null one for an empty cell) is edited in a DateBox, with the date
// box's rules: "15/03/2012", "15032012" and "15/3/2012" give that date, text
// that is no date is never taken as another date. Delete empties the cell.
// The column is at least as wide as the box, so the whole date shows while
// it is typed.
//
// Enter and Tab take the date typed; while the box shows text that is not a
// date they leave the editor open, the text in red, to be corrected (Esc
// gives the cell's date back). Leaving the cell another way (a click
// elsewhere, the save button) with such text keeps the cell's date in the
// data and the text on screen, in red: the cell holds no date until it is
// corrected, and the window's save refuses to go on meanwhile:
//
//   bool Window::Salvar()
//   {
//       if (!DateCellDelegate::datesReady(grid))
//           return false; // said; the cell is open on its text
//       return saveCounted(...);
//   }
//
// Other cells are edited as by QStyledItemDelegate. Grids that paint their
// own colours derive their delegate from this one:
//
//   class ColourDelegate : public DateCellDelegate { ... initStyleOption ... };
//   grid->setItemDelegate(new ColourDelegate(grid));

#include <QHash>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

#include <vector>

class QAbstractItemView;

namespace divuv {

class DateCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The cell's edit value is a date.
    static bool isDateCell(const QModelIndex &index);

    // Before a save: true when no date cell of view holds text that is not a
    // date (the cell being typed into is taken first). Otherwise the first
    // such cell is said, by its row and its column's title, and opened on its
    // text, selected, to be corrected; false.
    static bool datesReady(QAbstractItemView *view);

    // The text that index holds instead of a date (empty when none).
    QString invalidText(const QModelIndex &index) const;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A cell left with text that is no date: the text, and the date the cell
    // held then (a date put into the cell since, by "Alterar Todas" say,
    // replaces the text).
    struct Kept {
        QPersistentModelIndex index;
        QString text;
        QVariant held;
    };
    // The cells that hold such text, the ones whose rows are gone dropped.
    std::vector<Kept> &kept() const;
    void keep(const QModelIndex &index, const QString &text) const;
    void forget(const QModelIndex &index) const;
    // The width of a date box in font, buttons included.
    int editorWidth(const QFont &font) const;

    mutable std::vector<Kept> m_kept;
    mutable QHash<const QWidget *, QPersistentModelIndex> m_editors;
    mutable QHash<QString, int> m_editorWidths;
};

} // namespace divuv
