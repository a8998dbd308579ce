#pragma once
// A calendar date box that may be empty: "dd/MM/yyyy", shown as
// "00/00/0000" while empty. Delete or Backspace with the whole text selected
// empties it.

#include <QDate>
#include <QDateEdit>

namespace divuv {

class OptionalDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit OptionalDateEdit(QWidget *parent = nullptr);

    // The date, or a null date while empty.
    QDate value() const;
    void setValue(const QDate &date); // a null date empties the box
    void clear() override;
    bool isEmpty() const { return !value().isValid(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    static QDate emptyDate();
};

} // namespace divuv
