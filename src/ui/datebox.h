#pragma once
// A date box that may be empty (a null date), typed as a whole date.
//
// Digits typed into the box are taken as the whole date, not as the section
// under the cursor: "15/03/2012", "15032012", "15/3/2012" and "15-03-2012" all
// give 15 March 2012, and pasted text is read the same way. The date is taken
// as soon as it is complete (eight digits, or a four-digit year after two
// separators) or when the box is left, Enter is pressed or the arrows move.
// Text that is not a date (31/02/2012, a two-digit year, ...) empties the box
// and stays shown in red, to be corrected; the box never holds another date
// than the one typed. Delete empties the box; Esc gives back the date shown
// before typing. The arrows, the wheel and the calendar change the date as in
// any date box. Typing over selected text (Ctrl+A, the mouse, Shift and the
// arrows) replaces it, also after a date shown as invalid. Tab leaves the box
// in one press. The calendar opens on the box's date, or, for an empty box, in
// the exercise year (AnoExercicio).

#include <QDate>
#include <QDateEdit>
#include <QString>

namespace divuv {

// The date of text typed or pasted in a date box: day, month and four-digit
// year, either as eight digits (ddMMyyyy) or with "/", "-" or "." between
// them (day and month with one or two digits). Blanks around are ignored. An
// invalid date for anything else.
QDate parseTypedDate(const QString &text);

class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr);
    bool isNull() const;
    QDate value() const; // an invalid date when empty
    // Shows date (a null date empties the box) and ends any typing.
    void setValue(const QDate &date);
    // The box shows typed text that is not a date (and holds no date).
    bool hasInvalidText() const { return m_invalid; }
    // Takes what is being typed now (as leaving the box does); a save that
    // does not move the focus (a shortcut key) calls it first.
    void commit() { commitTyped(); }
    // Room for a whole date in the box's text field (the toolkit's own
    // size leaves it a few pixels short, scrolling the date's first digit
    // out of sight).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The text being typed (empty when not typing).
    QString typedText() const { return m_typing ? m_typed : QString(); }
    // Takes text as if it had been typed: its date, or the text shown as
    // invalid (a grid's cell opened again on the text it kept).
    void retype(const QString &text);

signals:
    void valueChanged(const QDate &date);

protected:
    // A box whose empty state is held as emptyDate (the lowest date it takes)
    // and shown as emptyText; the public one uses 01/01/1800 shown blank.
    DateBox(const QDate &emptyDate, const QString &emptyText, QWidget *parent);

    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QValidator::State validate(QString &input, int &pos) const override;
    QDateTime dateTimeFromText(const QString &text) const override;
    void fixup(QString &input) const override;

private:
    // Shows the text being typed, the cursor at cursor (-1: at its end).
    void showTyped(int cursor = -1);
    // Where the next typed character goes; with removeSelection the
    // selected part of the typed text is taken out first.
    int typedCursor(bool removeSelection);
    void typeChar(const QString &text);
    void eraseChar();
    // The calendar's page when it opens.
    QDate calendarDate() const;
    // Watches the calendar (made on first use) to set its page as it opens.
    void openingCalendar();
    // Takes the typed text: its date, an empty box, or the invalid mark.
    void commitTyped();
    void endTyping();
    void setInvalid(bool invalid);
    // Writes the date held again (after typed text was shown).
    void redisplay();
    bool acceptable(const QDate &date) const;
    // How much wider than size the box must be for its text field to hold
    // a whole date.
    int shortOfADate(const QSize &size) const;

    QDate m_empty;
    bool m_typing = false;
    bool m_invalid = false;
    bool m_calendarWatched = false;
    QString m_typed;
};

} // namespace divuv
