#include "datebox.h"

#include "mainvalues.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>

#include <algorithm>

namespace divuv {

namespace {

// The date that stands for "no date" (shown blank).
const QDate kNoDate(1800, 1, 1);
// Longest text taken while typing: "dd/MM/yyyy".
constexpr int kMaxTyped = 10;

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.');
}

bool isDateChar(QChar c)
{
    return c.isDigit() || isSeparator(c);
}

// The typed text is a whole date (right or wrong): eight digits, or two
// separators followed by a four-digit year.
bool isComplete(const QString &typed)
{
    static const QRegularExpression digits8(QStringLiteral("^\\d{8}$"));
    static const QRegularExpression separated(QStringLiteral("^\\d{1,2}[/.-]\\d{1,2}[/.-]\\d{4}$"));
    return digits8.match(typed).hasMatch() || separated.match(typed).hasMatch();
}

} // namespace

QDate parseTypedDate(const QString &text)
{
    static const QRegularExpression digits8(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4})$"));
    static const QRegularExpression separated(QStringLiteral("^(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{4})$"));
    const QString t = text.trimmed();
    int day = 0, month = 0, year = 0;
    if (const auto m = digits8.match(t); m.hasMatch()) {
        day = m.captured(1).toInt();
        month = m.captured(2).toInt();
        year = m.captured(3).toInt();
    } else if (const auto s = separated.match(t); s.hasMatch()) {
        day = s.captured(1).toInt();
        month = s.captured(3).toInt();
        year = s.captured(4).toInt();
    } else {
        return {};
    }
    return QDate(year, month, day); // invalid when the day or month is out of range
}

DateBox::DateBox(QWidget *parent) : DateBox(kNoDate, QStringLiteral(" "), parent) {}

DateBox::DateBox(const QDate &emptyDate, const QString &emptyText, QWidget *parent)
    : QDateEdit(parent), m_empty(emptyDate)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    setMinimumDate(m_empty);
    setSpecialValueText(emptyText);
    setDate(m_empty);
    connect(this, &QDateEdit::dateChanged, this,
            [this](const QDate &d) { emit valueChanged(d == m_empty ? QDate() : d); });
}

bool DateBox::isNull() const
{
    return date() == m_empty;
}

QDate DateBox::value() const
{
    return isNull() ? QDate() : date();
}

void DateBox::setValue(const QDate &d)
{
    endTyping();
    const QDate shown = d.isValid() && d > m_empty ? d : m_empty;
    if (date() == shown)
        redisplay();
    else
        setDate(shown);
}

int DateBox::shortOfADate(const QSize &size) const
{
    // The text field as the box lays it out at that size: a combo box's
    // with the calendar button, a spin box's without.
    QRect field;
    if (calendarPopup()) {
        QStyleOptionComboBox opt;
        opt.initFrom(this);
        opt.editable = true;
        opt.subControls = QStyle::SC_ComboBoxEditField;
        opt.rect = QRect(QPoint(), size);
        field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    } else {
        QStyleOptionSpinBox opt;
        initStyleOption(&opt);
        opt.subControls = QStyle::SC_SpinBoxEditField;
        opt.rect = QRect(QPoint(), size);
        field = style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxEditField, this);
    }
    // the date, the line edit's margins (2 pixels a side) and its cursor
    const QMargins margins = lineEdit()->textMargins();
    const int need =
        fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 6 + margins.left() + margins.right();
    return std::max(0, need - field.width());
}

QSize DateBox::sizeHint() const
{
    QSize size = QDateEdit::sizeHint();
    size.rwidth() += shortOfADate(size);
    return size;
}

QSize DateBox::minimumSizeHint() const
{
    QSize size = QDateEdit::minimumSizeHint();
    size.rwidth() += shortOfADate(size);
    return size;
}

bool DateBox::acceptable(const QDate &d) const
{
    return d.isValid() && d > m_empty && d <= maximumDate();
}

void DateBox::setInvalid(bool invalid)
{
    if (m_invalid == invalid)
        return;
    m_invalid = invalid;
    QPalette p = lineEdit()->palette();
    const QColor text = invalid ? QColor(Qt::red) : palette().color(QPalette::Active, QPalette::Text);
    for (auto group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, QPalette::Text, text);
    lineEdit()->setPalette(p);
    setToolTip(invalid ? QStringLiteral("Data inválida: digite dia, mês e ano, como 15/03/2012") : QString());
}

void DateBox::endTyping()
{
    m_typing = false;
    m_typed.clear();
    setInvalid(false);
}

void DateBox::redisplay()
{
    const QDate held = date();
    const QSignalBlocker block(this);
    setDate(held == m_empty ? m_empty.addDays(1) : m_empty);
    setDate(held);
}

void DateBox::showTyped(int cursor)
{
    const QSignalBlocker block(lineEdit());
    lineEdit()->setText(m_typed);
    lineEdit()->setCursorPosition(cursor < 0 ? int(m_typed.size()) : cursor);
}

int DateBox::typedCursor(bool removeSelection)
{
    QLineEdit *edit = lineEdit();
    if (edit->text() != m_typed)
        return int(m_typed.size());
    if (removeSelection && edit->hasSelectedText()) {
        const int start = edit->selectionStart();
        m_typed.remove(start, edit->selectedText().size());
        return start;
    }
    return edit->cursorPosition();
}

void DateBox::typeChar(const QString &text)
{
    // What is typed goes where the cursor stands, over the selected text.
    int at = typedCursor(true);
    if (m_typed.size() < kMaxTyped) {
        m_typed.insert(at, text);
        ++at;
    }
    setInvalid(false);
    showTyped(at);
    // Typed to its end, a whole date is taken at once; a correction in the
    // middle is taken when the box is left or Enter is pressed.
    if (at == m_typed.size() && isComplete(m_typed))
        commitTyped();
}

void DateBox::eraseChar()
{
    QLineEdit *edit = lineEdit();
    int at = 0;
    if (edit->text() == m_typed && edit->hasSelectedText()) {
        at = typedCursor(true);
    } else {
        at = typedCursor(false);
        if (at > 0)
            m_typed.remove(--at, 1);
    }
    setInvalid(false);
    showTyped(at);
}

void DateBox::commitTyped()
{
    if (!m_typing)
        return;
    const QString typed = m_typed.trimmed();
    if (typed.isEmpty()) {
        setValue(QDate());
        return;
    }
    const QDate d = parseTypedDate(typed);
    if (acceptable(d)) {
        setValue(d);
        return;
    }
    // Not a date: the box holds none, and the text stays to be corrected.
    const QString keep = m_typed;
    setValue(QDate());
    m_typing = true;
    m_typed = keep;
    setInvalid(true);
    showTyped();
}

void DateBox::retype(const QString &text)
{
    endTyping();
    m_typing = true;
    m_typed = text.left(kMaxTyped);
    commitTyped();
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    if (isReadOnly()) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        m_typing = true;
        m_typed = QGuiApplication::clipboard()->text().trimmed();
        commitTyped();
        event->accept();
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Delete) {
        setValue(QDate());
        event->accept();
        return;
    }
    const QString text = event->text();
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    const bool dateChar = plain && text.size() == 1 && isDateChar(text.at(0));
    if (m_typing) {
        if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
            key == Qt::Key_AltGr) {
            event->accept(); // a modifier alone changes nothing yet
            return;
        }
        if (dateChar) {
            typeChar(text);
            event->accept();
            return;
        }
        if (key == Qt::Key_Backspace) {
            eraseChar();
            event->accept();
            return;
        }
        if (key == Qt::Key_Escape && !m_invalid) {
            endTyping();
            redisplay();
            event->accept();
            return;
        }
        // Selecting and moving inside the text being typed (or shown as
        // invalid), so that what is typed next replaces the selection.
        const bool moving =
            plain && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End);
        if (moving || event->matches(QKeySequence::SelectAll)) {
            if (lineEdit()->text() != m_typed)
                showTyped();
            const QSignalBlocker block(lineEdit());
            if (moving)
                QCoreApplication::sendEvent(lineEdit(), event);
            else
                lineEdit()->selectAll();
            event->accept();
            return;
        }
        commitTyped();
        if (m_invalid &&
            (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
            event->accept(); // nothing to step from
            return;
        }
    } else if (dateChar && text.at(0).isDigit()) {
        m_typing = true;
        m_typed = text;
        showTyped();
        event->accept();
        return;
    }
    openingCalendar();
    QDateEdit::keyPressEvent(event);
    if (m_invalid)
        showTyped();
}

void DateBox::focusOutEvent(QFocusEvent *event)
{
    commitTyped();
    QDateEdit::focusOutEvent(event);
    if (m_invalid)
        showTyped(); // the base writes the date held over it
}

void DateBox::showEvent(QShowEvent *event)
{
    QDateEdit::showEvent(event);
    if (m_typing)
        showTyped(); // the base writes the date held over it
}

void DateBox::focusInEvent(QFocusEvent *event)
{
    // The window active again (a box closed over it): the text being typed
    // stays as it was left, its selection too.
    QLineEdit *edit = lineEdit();
    if (m_typing && event->reason() == Qt::ActiveWindowFocusReason && edit->text() == m_typed) {
        const int start = edit->selectionStart();
        const int length = int(edit->selectedText().size());
        const int cursor = edit->cursorPosition();
        QDateEdit::focusInEvent(event);
        const QSignalBlocker block(edit);
        edit->setText(m_typed);
        if (start >= 0)
            edit->setSelection(start, length);
        else
            edit->setCursorPosition(cursor);
        return;
    }
    QDateEdit::focusInEvent(event);
    // Text shown as invalid, entered with Tab or a shortcut, is selected
    // whole (as in a line edit): the next date typed replaces it.
    if (m_typing) {
        const Qt::FocusReason why = event->reason();
        showTyped();
        if (why == Qt::TabFocusReason || why == Qt::BacktabFocusReason || why == Qt::ShortcutFocusReason)
            lineEdit()->selectAll();
    }
}

bool DateBox::focusNextPrevChild(bool next)
{
    // Tab leaves the box (the base walks day, month and year first).
    return QWidget::focusNextPrevChild(next);
}

void DateBox::mousePressEvent(QMouseEvent *event)
{
    openingCalendar();
    QDateEdit::mousePressEvent(event);
}

QDate DateBox::calendarDate() const
{
    if (!isNull())
        return date();
    // The day of the exercise year nearest today: today in the year being
    // worked on, its last month for a past year, January for a later one.
    const QDate today = QDate::currentDate();
    if (AnoExercicio <= 0)
        return today;
    return std::clamp(today, QDate(AnoExercicio, 1, 1), QDate(AnoExercicio, 12, 31));
}

void DateBox::openingCalendar()
{
    if (!calendarPopup() || m_calendarWatched)
        return;
    if (QCalendarWidget *calendar = calendarWidget()) {
        calendar->installEventFilter(this);
        m_calendarWatched = true;
    }
}

bool DateBox::eventFilter(QObject *watched, QEvent *event)
{
    // As the calendar pops up (the base has set it to the date held, the
    // blank date of an empty box): its page is the box's date, or the
    // exercise year when the box is empty.
    if (event->type() == QEvent::Show && watched == calendarWidget()) {
        const QDate page = calendarDate();
        calendarWidget()->setCurrentPage(page.year(), page.month());
    }
    return QDateEdit::eventFilter(watched, event);
}

QValidator::State DateBox::validate(QString &input, int &pos) const
{
    // While typing, the text is checked as a whole date when taken; the base
    // would pad it into sections ("15/3/2" into "15/03/2") as it is shown.
    if (m_typing)
        return acceptable(parseTypedDate(input)) ? QValidator::Acceptable : QValidator::Intermediate;
    const QValidator::State state = QDateEdit::validate(input, pos);
    if (state != QValidator::Acceptable && acceptable(parseTypedDate(input)))
        return QValidator::Acceptable;
    return state;
}

void DateBox::fixup(QString &input) const
{
    // typed text is shown as typed, not padded into sections
    if (!m_typing)
        QDateEdit::fixup(input);
}

QDateTime DateBox::dateTimeFromText(const QString &text) const
{
    const QDate d = parseTypedDate(text);
    if (acceptable(d)) {
        QDateTime dt = dateTime();
        dt.setDate(d);
        return dt;
    }
    return QDateEdit::dateTimeFromText(text);
}

} // namespace divuv
