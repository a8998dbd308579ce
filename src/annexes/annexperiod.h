#pragma once
// The period of the monthly annexes. The user either picks a reference month
// (which fills both dates: day 1 to the month's last day of the exercise
// year) or types a start and an end date. The annex windows receive the
// period as "dd.mm.yyyy" texts; a period whose start lies in January starts on
// 2 January, whatever the day chosen or typed (1 January holds the opening
// entries of the exercise, which belong to the balance brought forward). The
// bank statement receives the dates as shown instead.

#include <QDate>
#include <QString>

namespace divuv {

struct AnnexPeriod {
    QDate shownStart; // the start date box after the click
    QDate shownEnd; // the end date box after the click
    QString inicio; // handed to the annex windows as DTAINICIO ("dd.mm.yyyy")
    QString fim; // handed to the annex windows as DTAFIM
};

enum class AnnexPeriodCheck {
    Ok,
    NoStart, // no month and no start date
    NoEnd, // no month and no end date
};

// month 0 (none) to 12; exerciseYear the client's MEXER; typed dates may be
// null. A month wins over typed dates.
AnnexPeriodCheck computeAnnexPeriod(int month, int exerciseYear, const QDate &typedStart, const QDate &typedEnd,
                                    AnnexPeriod *period);

// The last day of month in the exercise year (the end date filled in when
// the start date box is left with a month in it).
QDate lastDayOfMonth(int month, int exerciseYear);

// Bimester 1 to 6 of a month 1 to 12 (0 for none).
int bimesterOf(int month);

// "dd.mm.yyyy" and back (an invalid date for any other text).
QString annexDateText(const QDate &date);
QDate annexDate(const QString &text);

} // namespace divuv
