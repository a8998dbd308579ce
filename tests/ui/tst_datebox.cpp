// The date box: typed and pasted dates give exactly the date typed or show as
// invalid; never another date (today's month and year filling in, separators
// landing in the wrong section). Selected text is replaced by what is typed,
// Tab leaves the box in one press, and the calendar opens on the box's date or
// in the exercise year.

#include "datebox.h"
#include "mainvalues.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

using namespace divuv;

// Tests parseTypedDate on its own. It then drives a DateBox with simulated keys, paste, Tab and
// mouse, checking value(), text(), hasInvalidText() and the valueChanged signal.
class TestDateBox : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void typed_data();
    void typed();
    void pasted_data();
    void pasted();
    void retyped_data();
    void retyped();
    void tabbedBackIntoInvalidText();
    void tabLeavesInOnePress_data();
    void tabLeavesInOnePress();
    void calendarOpens_data();
    void calendarOpens();
    void leavingTakesTheTypedDate();
    void escapeAndDelete();
    void readOnlyIgnoresTyping();
    void emptyShownAsZeros();
};

namespace {
// A period box: empty as 01/01/1900, shown "00/00/0000".
class PeriodBox : public DateBox {
public:
    // Only emptyShownAsZeros uses this box.
    PeriodBox() : DateBox(QDate(1900, 1, 1), QStringLiteral("00/00/0000"), nullptr) {}
};
// Keys as a user types them: text, or one key between "<" and ">" such as
// <Ctrl+A>, <Shift+Home>, <Return> (read as a key sequence).
void typeSteps(QWidget *w, const QStringList &steps)
{
    // Steps run in order, so text, selection keys and more text mix as a user would type them.
    for (const QString &step : steps) {
        if (step.startsWith(QLatin1Char('<')) && step.endsWith(QLatin1Char('>'))) {
            // Strips the angle brackets and lets QKeySequence parse the name, so "<Shift+Home>"
            // becomes Key_Home with ShiftModifier. Only the sequence's first key is sent.
            const QKeyCombination k = QKeySequence(step.mid(1, step.size() - 2))[0];
            QTest::keyClick(w, k.key(), k.keyboardModifiers());
        } else {
            // Any other step is typed one character at a time.
            QTest::keyClicks(w, step);
        }
    }
}
} // namespace

// The accepted shapes are day, month and a four-digit year, in that order, with one kind of
// separator, or else eight bare digits. Every other shape must give a null QDate.
void TestDateBox::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    const QDate mar15(2012, 3, 15);
    QTest::newRow("slashes") << "15/03/2012" << mar15;
    QTest::newRow("digits only") << "15032012" << mar15;
    QTest::newRow("one-digit month") << "15/3/2012" << mar15;
    QTest::newRow("one-digit day and month") << "1/3/2012" << QDate(2012, 3, 1);
    QTest::newRow("dashes") << "15-03-2012" << mar15;
    QTest::newRow("dots") << "15.03.2012" << mar15;
    QTest::newRow("blanks around") << "  15/03/2012 " << mar15;
    QTest::newRow("29 February, leap year") << "29/02/2012" << QDate(2012, 2, 29);
    // 2013 is a common year, so this must give a null date.
    QTest::newRow("29 February, common year") << "29/02/2013" << QDate();
    QTest::newRow("31 February") << "31/02/2012" << QDate();
    QTest::newRow("month 13") << "15/13/2012" << QDate();
    QTest::newRow("day 0") << "00/03/2012" << QDate();
    // Short years are rejected in both forms: with separators here, and as six bare digits in the
    // next row.
    QTest::newRow("two-digit year") << "15/03/12" << QDate();
    QTest::newRow("six digits") << "150312" << QDate();
    QTest::newRow("mixed separators") << "15/03-2012" << QDate();
    // Year-first order is rejected even though its numbers form a real date.
    QTest::newRow("year first") << "2012-03-15" << QDate();
    QTest::newRow("letters") << "15/mar/2012" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TestDateBox::parse()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(parseTypedDate(text), date);
}

void TestDateBox::typed_data()
{
    QTest::addColumn<QDate>("before"); // null: an empty box
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("enter"); // Enter after the keys
    QTest::addColumn<QDate>("date"); // null with invalid: shown as invalid
    QTest::addColumn<bool>("invalid");
    const QDate mar15(2012, 3, 15);
    const QDate held(2020, 7, 1);
    QTest::newRow("empty, slashes") << QDate() << "15/03/2012" << false << mar15 << false;
    QTest::newRow("empty, digits") << QDate() << "15032012" << false << mar15 << false;
    QTest::newRow("empty, one-digit month") << QDate() << "15/3/2012" << false << mar15 << false;
    QTest::newRow("empty, one-digit day, Enter") << QDate() << "1/3/2012" << true << QDate(2012, 3, 1) << false;
    QTest::newRow("filled, slashes") << held << "15/03/2012" << false << mar15 << false;
    QTest::newRow("filled, digits") << held << "15032012" << false << mar15 << false;
    QTest::newRow("no such day") << QDate() << "31/02/2012" << false << QDate() << true;
    QTest::newRow("no such day over a date") << held << "31022012" << false << QDate() << true;
    QTest::newRow("two-digit year, Enter") << QDate() << "15/03/12" << true << QDate() << true;
    QTest::newRow("half a date, Enter") << held << "15/03" << true << QDate() << true;
}

void TestDateBox::typed()
{
    QFETCH(QDate, before);
    QFETCH(QString, keys);
    QFETCH(bool, enter);
    QFETCH(QDate, date);
    QFETCH(bool, invalid);

    DateBox box;
    box.setValue(before);
    // The spy is attached after setValue, so it records only emissions caused by typing.
    QSignalSpy changed(&box, &DateBox::valueChanged);
    QTest::keyClicks(&box, keys);
    if (enter)
        QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.value(), date);
    QCOMPARE(box.hasInvalidText(), invalid);
    if (date.isValid()) {
        QCOMPARE(box.text(), date.toString(QStringLiteral("dd/MM/yyyy")));
        // The last emission must carry the typed date.
        QCOMPARE(changed.last().at(0).toDate(), date);
    }
    // Typing goes through partial texts, and any date emitted on the way must be the final one.
    // For example, typing 15/03/2012 over 01/07/2020 must not emit a day of July 2020 while only
    // "15/0" is in the box.
    for (const QList<QVariant> &signal : std::as_const(changed)) {
        const QDate d = signal.at(0).toDate();
        QVERIFY2(!d.isValid() || d == date, qPrintable(d.toString(Qt::ISODate))); // never another date
    }
    // The value after an invalid entry is null, not the date held before.
    if (invalid) {
        QVERIFY(box.isNull());
        QVERIFY(!box.text().trimmed().isEmpty()); // what was typed stays shown
    }
}

void TestDateBox::pasted_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QDate>("date");
    QTest::newRow("slashes") << "15/03/2012" << QDate(2012, 3, 15);
    QTest::newRow("one-digit month, blanks") << " 15/3/2012\n" << QDate(2012, 3, 15);
    QTest::newRow("digits") << "15032012" << QDate(2012, 3, 15);
    QTest::newRow("not a date") << "amanhã" << QDate();
}

void TestDateBox::pasted()
{
    QFETCH(QString, clip);
    QFETCH(QDate, date);
    // The clipboard is set before the box exists. The paste then goes over the held date
    // 01/07/2020.
    QGuiApplication::clipboard()->setText(clip);
    DateBox box;
    box.setValue(QDate(2020, 7, 1));
    QTest::keySequence(&box, QKeySequence(QKeySequence::Paste));
    QCOMPARE(box.value(), date);
    // A clip that is not a date makes the box invalid; the held date is not kept.
    QCOMPARE(box.hasInvalidText(), !date.isValid());
}

void TestDateBox::retyped_data()
{
    QTest::addColumn<QDate>("before"); // null: an empty box
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QDate>("date"); // null: shown as invalid
    const QDate mar15(2012, 3, 15);
    const QDate held(2020, 7, 1);
    // Each row reaches a valid date only if the selected text is replaced wholesale. Typing
    // appended after it would give an over-long text and a null value.
    QTest::newRow("invalid date, Ctrl+A, a new one")
        << QDate() << QStringList{"31/02/2012", "<Ctrl+A>", "15/03/2012"} << mar15;
    QTest::newRow("invalid date, Ctrl+A, digits only")
        << QDate() << QStringList{"31022012", "<Ctrl+A>", "15032012"} << mar15;
    QTest::newRow("invalid date over a date, Shift+Home, a new one")
        << held << QStringList{"31/02/2012", "<Shift+Home>", "15/03/2012"} << mar15;
    // Home and two Shift+Right select the day "31". Typing 28 then gives 28/02/2012, written here
    // as the day before 29 February.
    QTest::newRow("invalid day selected and corrected, Enter")
        << QDate() << QStringList{"31/02/2012", "<Home>", "<Shift+Right>", "<Shift+Right>", "28", "<Return>"}
        << QDate(2012, 2, 29).addDays(-1);
    QTest::newRow("half a date, Ctrl+A, a whole one")
        << held << QStringList{"15/0", "<Ctrl+A>", "01/04/2012"} << QDate(2012, 4, 1);
    QTest::newRow("a date held, Ctrl+A, a new one") << held << QStringList{"<Ctrl+A>", "15/03/2012"} << mar15;
    // 30 February is invalid too, so the box must show exactly the last text typed.
    QTest::newRow("invalid date, Ctrl+A, another invalid one")
        << QDate() << QStringList{"31/02/2012", "<Ctrl+A>", "30/02/2012"} << QDate();
    // 29/02/2013 is invalid. Two Backspaces remove "13", and "12" makes 29/02/2012, a leap day.
    QTest::newRow("invalid date, Backspace twice, a new year")
        << QDate() << QStringList{"29/02/2013", "<Backspace>", "<Backspace>", "12"} << QDate(2012, 2, 29);
}

// After a date shown as invalid the box takes a new one: what is selected is
// replaced by what is typed.
void TestDateBox::retyped()
{
    QFETCH(QDate, before);
    QFETCH(QStringList, steps);
    QFETCH(QDate, date);
    DateBox box;
    box.setValue(before);
    typeSteps(&box, steps);
    QCOMPARE(box.value(), date);
    QCOMPARE(box.hasInvalidText(), !date.isValid());
    // A valid result is shown reformatted as dd/MM/yyyy. An invalid one shows the last step
    // exactly, so the earlier text must have been replaced.
    if (date.isValid())
        QCOMPARE(box.text(), date.toString(QStringLiteral("dd/MM/yyyy")));
    else
        QCOMPARE(box.text(), steps.last());
}

// Coming back with Tab to a date shown as invalid selects it: the date typed
// replaces it.
void TestDateBox::tabbedBackIntoInvalidText()
{
    QWidget window;
    auto *box = new DateBox(&window);
    auto *next = new QLineEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus is given as if the box were reached by Tab, the same reason the Backtab below
    // produces.
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(box, QStringLiteral("31/02/2012"));
    QVERIFY(box->hasInvalidText());
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), next);
    // Shift+Tab from next returns to box. The date typed then must replace the invalid one, not
    // join it.
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), box);
    QTest::keyClicks(box, QStringLiteral("15/03/2012"));
    QCOMPARE(box->value(), QDate(2012, 3, 15));
}

void TestDateBox::tabLeavesInOnePress_data()
{
    QTest::addColumn<QDate>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("back"); // Shift+Tab
    QTest::addColumn<QDate>("date");
    const QDate held(2020, 7, 1);
    QTest::newRow("empty box") << QDate() << "" << false << QDate();
    QTest::newRow("a date held") << held << "" << false << held;
    QTest::newRow("a date held, Shift+Tab") << held << "" << true << held;
    QTest::newRow("a date typed") << QDate() << "15/03/2012" << false << QDate(2012, 3, 15);
    // Leaving with half a date over a held date leaves the box null; the held 01/07/2020 does not
    // come back.
    QTest::newRow("half a date typed") << held << "15/03" << false << QDate();
}

void TestDateBox::tabLeavesInOnePress()
{
    QFETCH(QDate, before);
    QFETCH(QString, typed);
    QFETCH(bool, back);
    QFETCH(QDate, date);
    QWidget window;
    auto *previous = new QLineEdit(&window);
    auto *box = new DateBox(&window);
    auto *next = new QLineEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setValue(before);
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(box, typed);
    if (back)
        QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
    else
        QTest::keyClick(box, Qt::Key_Tab);
    // A single Tab or Shift+Tab must already move focus to the neighbour, whatever the box holds.
    QCOMPARE(QApplication::focusWidget(), back ? previous : next);
    QCOMPARE(box->value(), date);
}

void TestDateBox::calendarOpens_data()
{
    QTest::addColumn<QDate>("held");
    QTest::addColumn<int>("exercise"); // 0: not known
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    const QDate today = QDate::currentDate();
    QTest::newRow("on the date held") << QDate(2012, 4, 15) << 2012 << 2012 << 4;
    QTest::newRow("on the date held, another exercise") << QDate(2011, 9, 30) << 2012 << 2011 << 9;
    // For an empty box, a past exercise opens on December, the current one on today's month, and a
    // later one on January.
    QTest::newRow("empty, a past exercise: its last month") << QDate() << 2012 << 2012 << 12;
    QTest::newRow("empty, this year's exercise: this month")
        << QDate() << today.year() << today.year() << today.month();
    QTest::newRow("empty, a later exercise: its first month") << QDate() << today.year() + 1 << today.year() + 1 << 1;
    QTest::newRow("empty, no exercise known: this month") << QDate() << 0 << today.year() << today.month();
}

// The calendar pops up on the box's date or, for an empty box, in the
// exercise year: never on the current month of another year.
void TestDateBox::calendarOpens()
{
    QFETCH(QDate, held);
    QFETCH(int, exercise);
    QFETCH(int, year);
    QFETCH(int, month);
    // AnoExercicio is a global the box reads. Each row sets it, and it is restored after the
    // checks.
    const int saved = AnoExercicio;
    AnoExercicio = exercise;
    DateBox box;
    box.resize(140, box.sizeHint().height());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setValue(held);
    // Clicks 6 px inside the right edge at half height, which must open the calendar popup.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() - 6, box.height() / 2));
    QCalendarWidget *calendar = box.calendarWidget();
    QVERIFY(calendar->isVisible());
    QCOMPARE(calendar->yearShown(), year);
    QCOMPARE(calendar->monthShown(), month);
    // Hides the popup's window so it does not carry into the next row.
    calendar->window()->hide();
    AnoExercicio = saved;
}

// Leaving the box takes what was typed; a correction with Backspace too.
void TestDateBox::leavingTakesTheTypedDate()
{
    QWidget window;
    auto *box = new DateBox(&window);
    auto *next = new QLineEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    box->setFocus();
    // With a three-digit year the date is incomplete, and the value stays null while the box has
    // focus.
    QTest::keyClicks(box, QStringLiteral("15/3/201"));
    QVERIFY(box->isNull());
    // Leaving marks the text invalid but keeps it shown exactly as typed.
    next->setFocus();
    QVERIFY(box->hasInvalidText());
    QCOMPARE(box->text(), QStringLiteral("15/3/201"));

    box->setFocus();
    // Backspace removes the trailing "1", and "12" completes 15/3/2012. The box takes it without
    // being left.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, QStringLiteral("12"));
    QCOMPARE(box->value(), QDate(2012, 3, 15));
    QVERIFY(!box->hasInvalidText());
}

void TestDateBox::escapeAndDelete()
{
    DateBox box;
    box.setValue(QDate(2020, 7, 1));
    QTest::keyClicks(&box, QStringLiteral("15/0"));
    // Escape drops the partial typing and brings back both the held date and its text.
    QTest::keyClick(&box, Qt::Key_Escape);
    QCOMPARE(box.value(), QDate(2020, 7, 1));
    QCOMPARE(box.text(), QStringLiteral("01/07/2020"));
    // Delete empties the box, and its text turns blank rather than showing the old date.
    QTest::keyClick(&box, Qt::Key_Delete);
    QVERIFY(box.isNull());
    QCOMPARE(box.text().trimmed(), QString());
}

void TestDateBox::readOnlyIgnoresTyping()
{
    DateBox box;
    box.setValue(QDate(2020, 7, 1));
    // While read-only, neither digits nor Delete change the held value.
    box.setReadOnly(true);
    QTest::keyClicks(&box, QStringLiteral("15032012"));
    QTest::keyClick(&box, Qt::Key_Delete);
    QCOMPARE(box.value(), QDate(2020, 7, 1));
}

void TestDateBox::emptyShownAsZeros()
{
    PeriodBox box;
    QVERIFY(box.isNull());
    QCOMPARE(box.text(), QStringLiteral("00/00/0000"));
    QTest::keyClicks(&box, QStringLiteral("1/3/2012"));
    QCOMPARE(box.value(), QDate(2012, 3, 1));
    // 01/01/1900 is this box's empty value, so typing it is flagged invalid instead of taken as a
    // date.
    QTest::keyClicks(&box, QStringLiteral("01011900")); // the empty date is not a date to type
    QVERIFY(box.hasInvalidText());
    QVERIFY(box.isNull());
    // Delete clears the invalid state and shows the zeros again.
    QTest::keyClick(&box, Qt::Key_Delete);
    QVERIFY(!box.hasInvalidText());
    QCOMPARE(box.text(), QStringLiteral("00/00/0000"));
}

QTEST_MAIN(TestDateBox)
#include "tst_datebox.moc"
