#include "optionaldateedit.h"

namespace divuv {

OptionalDateEdit::OptionalDateEdit(QWidget *parent) : DateBox(QDate(1900, 1, 1), QStringLiteral("00/00/0000"), parent)
{
    setCalendarPopup(true);
}

} // namespace divuv
