#pragma once
// Decimal rounding and fixed-point text for amounts.
//
// Amounts are doubles. Both routines work on the value's shortest decimal form
// (the digits that read back as the same double: 10.125 is "10.125", 1.005 is
// "1.005", not the binary expansion 1.00499999...), and round that text half
// away from zero, as an accountant rounds on paper. The output never depends
// on the machine's locale.

#include <QChar>
#include <QString>

namespace divuv {

// value rounded to `decimals` places (0 to 18), ties away from zero.
// Non-finite values come back unchanged.
double roundHalfAwayFromZero(double value, int decimals);

// value as fixed-point text with exactly `decimals` places (0 to 18), rounded
// as above: no thousands separator, `decimalSeparator` between the integer
// and the decimal digits, a leading '-' when the rounded value is negative
// (a value that rounds to zero has no sign). NaN gives "NAN", infinities
// "INF" and "-INF".
QString formatFixed(double value, int decimals, QChar decimalSeparator = u',');

} // namespace divuv
