#include "datecelldelegate.h"

#include "datebox.h"
#include "dialogs.h"

#include <QDate>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace divuv {

bool DateCellDelegate::isDateCell(const QModelIndex &index)
{
    return index.isValid() && index.data(Qt::EditRole).userType() == QMetaType::QDate;
}

QWidget *DateCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    if (!isDateCell(index))
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *box = new DateBox(parent);
    box->setFrame(false);
    box->setAutoFillBackground(true);
    return box;
}

void DateCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = qobject_cast<DateBox *>(editor);
    if (!box) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    // The row shown again while the box is being typed into keeps what is typed.
    const QDate date = index.data(Qt::EditRole).toDate();
    if (box->value() != date)
        box->setValue(date);
}

void DateCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *box = qobject_cast<DateBox *>(editor);
    if (!box) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    box->commit();
    if (box->hasInvalidText()) {
        // The cell keeps its date; said once the editor has gone.
        QTimer::singleShot(0, [] { ShowMessage(QStringLiteral("Data Inválida!")); });
        return;
    }
    const QDate date = box->value();
    if (date == index.data(Qt::EditRole).toDate())
        return;
    model->setData(index, date.isValid() ? QVariant(date) : QVariant(), Qt::EditRole);
}

bool DateCellDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        if (auto *box = qobject_cast<DateBox *>(watched)) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                box->commit();
                if (box->hasInvalidText())
                    return true; // stays open, to be corrected
            }
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

} // namespace divuv
