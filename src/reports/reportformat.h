#pragma once
// Display formats of report items, always with Brazilian separators
// ("1.234,56") whatever the machine's locale.
//
// Number formats use the usual mask language: up to three sections separated
// by ';' (positive;negative;zero), '0' a digit always shown, '#' a digit shown
// when significant, '.' the decimal point, ',' thousands grouping, text in
// single or double quotes and any other character printed as is.
//   "#,0.00;-#,0.00"   1234.5 -> "1.234,50"   -1234.5 -> "-1.234,50"
//   "#,0.00;(#,0.00)"  -0.5   -> "(0,50)"
//   "00000"            42     -> "00042"
//   "OC 00000"         42     -> "OC 00042"
// The value is rounded half away from zero at the number of decimals of the
// mask (10.125 -> "10,13"); a value that rounds to zero uses the zero section
// when there is one, else the first, and never shows a sign.
//
// Date formats: d dd ddd dddd ddddd (dd/mm/yyyy) dddddd (long date)
// m mm mmm mmmm yy yyyy, quoted text, any other character as is; month and
// weekday names in Portuguese.

#include <QDate>
#include <QString>
#include <QVariant>

#include "money.h"

namespace divuv::report {

// Number (double, integer or Money in a QVariant) through a mask. An empty
// mask prints the value with ',' as the decimal separator and no grouping.
// Money is printed from its exact decimals, never through double; an empty
// mask prints it with two decimals.
QString formatNumber(const QVariant &value, const QString &mask);
QString formatNumber(double value, const QString &mask);
QString formatNumber(Money value, const QString &mask);

// Date (or the date of a date-time) through a date mask; empty mask: dd/mm/yyyy.
QString formatDate(const QDate &date, const QString &mask = QString());

// Whatever a data item holds, as the report prints it: null -> "";
// numbers and Money through formatNumber; dates through formatDate; text as
// is. blankWhenZero prints "" for a number that rounds to zero under the mask.
QString formatValue(const QVariant &value, const QString &mask = QString(), bool blankWhenZero = false);

// True when v holds a number (integer, floating point or Money).
bool isNumeric(const QVariant &v);

// Month name 1..12 in lower case as dates print it ("março").
QString monthNameLower(int month);
// "quinta-feira, 15 de março de 2012".
QString longDate(const QDate &date);

} // namespace divuv::report
