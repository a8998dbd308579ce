#include "datebox.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>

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
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate &d) { emit valueChanged(d == m_empty ? QDate() : d); });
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

void DateBox::showTyped()
{
    const QSignalBlocker block(lineEdit());
    lineEdit()->setText(m_typed);
    lineEdit()->setCursorPosition(int(m_typed.size()));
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
        if (dateChar) {
            if (m_typed.size() < kMaxTyped)
                m_typed += text;
            showTyped();
            if (isComplete(m_typed))
                commitTyped();
            event->accept();
            return;
        }
        if (key == Qt::Key_Backspace) {
            m_typed.chop(1);
            setInvalid(false);
            showTyped();
            event->accept();
            return;
        }
        if (key == Qt::Key_Escape && !m_invalid) {
            endTyping();
            redisplay();
            event->accept();
            return;
        }
        commitTyped();
        if (m_invalid && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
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

void DateBox::mousePressEvent(QMouseEvent *event)
{
    const bool wasNull = isNull();
    QDateEdit::mousePressEvent(event);
    // An empty box opens its calendar on this month, not on the blank date.
    if (wasNull && calendarWidget())
        calendarWidget()->setCurrentPage(QDate::currentDate().year(), QDate::currentDate().month());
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
