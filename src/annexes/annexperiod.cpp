#include "annexperiod.h"

#include "dates.h"

namespace divuv {

QDate lastDayOfMonth(int month, int exerciseYear)
{
    return monthPeriod(exerciseYear, month).last;
}

AnnexPeriodCheck computeAnnexPeriod(int month, int exerciseYear, const QDate &typedStart, const QDate &typedEnd,
                                    AnnexPeriod *period)
{
    AnnexPeriod p;
    if (month >= 1 && month <= 12) {
        const MonthPeriod chosen = monthPeriod(exerciseYear, month);
        p.shownStart = chosen.first;
        p.shownEnd = chosen.last;
    } else {
        if (!typedStart.isValid())
            return AnnexPeriodCheck::NoStart;
        if (!typedEnd.isValid())
            return AnnexPeriodCheck::NoEnd;
        p.shownStart = typedStart;
        p.shownEnd = typedEnd;
    }
    p.inicio =
        p.shownStart.month() == 1 ? annexDateText(QDate(p.shownStart.year(), 1, 2)) : annexDateText(p.shownStart);
    p.fim = annexDateText(p.shownEnd);
    if (period)
        *period = p;
    return AnnexPeriodCheck::Ok;
}

int bimesterOf(int month)
{
    if (month < 1 || month > 12)
        return 0;
    return (month + 1) / 2;
}

QString annexDateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QDate annexDate(const QString &text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
}

} // namespace divuv
