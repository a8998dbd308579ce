#include "dates.h"

#include <QDate>

namespace divuv {

int UltimoDiaMes(int month, int year)
{
    if (month < 1 || month > 12)
        return 0;
    return QDate(year, month, 1).daysInMonth();
}

MonthPeriod monthPeriod(int year, int month)
{
    if (month < 1 || month > 12)
        return {};
    return {QDate(year, month, 1), QDate(year, month, UltimoDiaMes(month, year))};
}

} // namespace divuv
