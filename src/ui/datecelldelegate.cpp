#include "datecelldelegate.h"

#include "datebox.h"
#include "dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace divuv {

bool DateCellDelegate::isDateCell(const QModelIndex &index)
{
    return index.isValid() && index.data(Qt::EditRole).userType() == QMetaType::QDate;
}

std::vector<DateCellDelegate::Kept> &DateCellDelegate::kept() const
{
    std::erase_if(m_kept, [](const Kept &k) { return !k.index.isValid() || k.index.data(Qt::EditRole) != k.held; });
    return m_kept;
}

void DateCellDelegate::keep(const QModelIndex &index, const QString &text) const
{
    forget(index);
    m_kept.push_back({QPersistentModelIndex(index), text, index.data(Qt::EditRole)});
}

void DateCellDelegate::forget(const QModelIndex &index) const
{
    std::erase_if(m_kept, [&](const Kept &k) { return k.index == index; });
}

QString DateCellDelegate::invalidText(const QModelIndex &index) const
{
    for (const Kept &k : kept())
        if (k.index == index)
            return k.text;
    return {};
}

bool DateCellDelegate::datesReady(QAbstractItemView *view)
{
    const QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!model)
        return true;
    QList<DateCellDelegate *> delegates;
    const auto add = [&](QAbstractItemDelegate *d) {
        if (auto *dates = qobject_cast<DateCellDelegate *>(d); dates && !delegates.contains(dates))
            delegates << dates;
    };
    add(view->itemDelegate());
    for (int c = 0; c < model->columnCount(view->rootIndex()); ++c)
        add(view->itemDelegateForColumn(c));
    // The cell being typed into (a save by its key leaves the focus there)
    // is taken as leaving it would take it.
    for (DateCellDelegate *d : std::as_const(delegates)) {
        const QList<const QWidget *> open = d->m_editors.keys();
        for (const QWidget *editor : open) {
            auto *box = const_cast<QWidget *>(editor);
            emit d->commitData(box);
            emit d->closeEditor(box, QAbstractItemDelegate::NoHint);
        }
    }
    const Kept *first = nullptr;
    for (DateCellDelegate *d : std::as_const(delegates))
        for (const Kept &k : d->kept())
            if (!first ||
                std::pair(k.index.row(), k.index.column()) < std::pair(first->index.row(), first->index.column()))
                first = &k;
    if (!first)
        return true;
    const QPersistentModelIndex index = first->index;
    const QString column = model->headerData(index.column(), Qt::Horizontal).toString().trimmed();
    ShowMessage(QStringLiteral("Data Inválida!\r\rLinha %1, coluna %2: %3\rDigite dia, mês e ano, como 15/03/2012.")
                    .arg(index.row() + 1)
                    .arg(column, first->text));
    if (!index.isValid()) // (the list was read again meanwhile)
        return false;
    view->setCurrentIndex(index);
    view->scrollTo(index);
    view->setFocus(Qt::OtherFocusReason);
    view->edit(index);
    if (auto *box = qobject_cast<DateBox *>(view->indexWidget(index)))
        box->selectAll();
    return false;
}

QWidget *DateCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    if (!isDateCell(index))
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *box = new DateBox(parent);
    box->setFrame(false);
    box->setAutoFillBackground(true);
    m_editors.insert(box, QPersistentModelIndex(index));
    return box;
}

void DateCellDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    m_editors.remove(editor);
    QStyledItemDelegate::destroyEditor(editor, index);
}

void DateCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = qobject_cast<DateBox *>(editor);
    if (!box) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    // The row shown again while the box is being typed into keeps what is
    // typed, and text shown as invalid stays to be corrected.
    if (box->hasInvalidText())
        return;
    if (const QString text = invalidText(index); !text.isEmpty()) {
        box->retype(text);
        return;
    }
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
        // The cell keeps its date and shows the text, until corrected.
        keep(index, box->typedText());
        return;
    }
    forget(index);
    const QDate date = box->value();
    if (date == index.data(Qt::EditRole).toDate())
        return;
    model->setData(index, date.isValid() ? QVariant(date) : QVariant(), Qt::EditRole);
}

void DateCellDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    // A column narrowed by hand: the box still shows the whole date.
    if (qobject_cast<DateBox *>(editor) && editor->width() < editorWidth(option.font))
        editor->resize(editorWidth(option.font), editor->height());
}

int DateCellDelegate::editorWidth(const QFont &font) const
{
    const QString key = font.key();
    if (const auto it = m_editorWidths.constFind(key); it != m_editorWidths.constEnd())
        return *it;
    DateBox probe; // as createEditor makes it, never shown
    probe.setFrame(false);
    probe.setFont(font);
    const int width = probe.sizeHint().width();
    m_editorWidths.insert(key, width);
    return width;
}

QSize DateCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (isDateCell(index))
        size.setWidth(std::max(size.width(), editorWidth(option.font)));
    return size;
}

void DateCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString text = invalidText(index);
    if (text.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The text that is no date, in red, in the cell's own colours.
    QStyleOptionViewItem shown = option;
    initStyleOption(&shown, index);
    shown.text = text;
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::HighlightedText})
        shown.palette.setColor(role, Qt::red);
    const QWidget *widget = shown.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &shown, painter, widget);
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
            } else if (key == Qt::Key_Escape) {
                forget(m_editors.value(box)); // the cell's date back, the text gone
            }
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

} // namespace divuv
