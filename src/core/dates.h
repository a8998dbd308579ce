#pragma once
// Calendar utilities.

#include <QDate>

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

} // namespace divuv
