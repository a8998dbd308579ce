#include "optionaldateedit.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace divuv {

QDate OptionalDateEdit::emptyDate()
{
    return QDate(1900, 1, 1);
}

OptionalDateEdit::OptionalDateEdit(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    setMinimumDate(emptyDate());
    setSpecialValueText(QStringLiteral("00/00/0000"));
    setDate(emptyDate());
}

QDate OptionalDateEdit::value() const
{
    const QDate d = date();
    return d == emptyDate() ? QDate() : d;
}

void OptionalDateEdit::setValue(const QDate &d)
{
    setDate(d.isValid() && d > emptyDate() ? d : emptyDate());
}

void OptionalDateEdit::clear()
{
    setDate(emptyDate());
}

void OptionalDateEdit::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && lineEdit()->hasSelectedText() &&
        lineEdit()->selectedText() == lineEdit()->text()) {
        clear();
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

} // namespace divuv
