#pragma once
// A calendar date box that may be empty, shown as "00/00/0000" while empty.
// Typing follows the date box of the registers: "15/03/2012", "15032012",
// "15/3/2012" and pasted text give that date, and text that is no date is
// shown as invalid, never as another date.

#include "datebox.h"

namespace divuv {

class OptionalDateEdit : public DateBox {
    Q_OBJECT
public:
    explicit OptionalDateEdit(QWidget *parent = nullptr);

    // value(): the date, or a null date while empty; setValue(null) empties.
    void clear() override { setValue(QDate()); }
    bool isEmpty() const { return !value().isValid(); }
};

} // namespace divuv
