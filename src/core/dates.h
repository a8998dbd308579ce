#pragma once
// Calendar utilities.

#include <QDate>
#include <QString>

namespace divuv {

// Number of days of month (1 to 12) in year; 0 for another month.
int UltimoDiaMes(int month, int year);

// The first and the last day of month (1 to 12) in year, the period that a
// reference month stands for wherever the user picks one (the court files,
// the annex selector, the court spreadsheet); both invalid for another month.
struct MonthPeriod {
    QDate first;
    QDate last;
};
MonthPeriod monthPeriod(int year, int month);

// The period of a run: both dates given win; otherwise the month (1 to 12)
// of the year, from its first to its last day. False when there is neither.
bool runPeriod(int month, int year, const QDate &typedStart, const QDate &typedEnd, QDate *start, QDate *end);

// What a run's period controls hold: a pair of date boxes and the reference
// month beside them.
struct PeriodInput {
    QDate start; // the boxes' dates; null when a box holds none
    QDate end;
    // Text typed into a box that is no date (the box then holds none);
    // empty when the box holds a date or is empty.
    QString startText;
    QString endText;
    int month = 0; // month chosen (1 to 12); another value when none is
    int exerciseYear = 0; // the year the books hold
};

// The period of a run, or why there is none.
struct PeriodCheck {
    enum class Control { None, Start, End, Month };

    QString message; // what to tell the user; empty when the period holds
    Control focus = Control::None; // the control to correct
    QDate start; // the period of the run (valid when the message is empty)
    QDate end;

    bool ok() const { return message.isEmpty(); }
};

// The period the controls give, checked before anything is queried. A text
// typed that is no date is refused (never replaced by the month chosen); a
// final date before the initial one is refused; both dates given are the
// period, otherwise the month chosen of the exercise year; neither is
// refused; a period not within the exercise year is refused.
PeriodCheck checkPeriod(const PeriodInput &input);

} // namespace divuv
