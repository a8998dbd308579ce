#pragma once
// Digits and numbers written as text, and the rounding of amounts.

#include <QChar>
#include <QString>
#include <QStringView>

namespace divuv {

// True when ch is one of "0123456789".
bool EhDigito(QChar ch);
// True when text is not empty and every character is one of "0123456789"
// (no sign, no spaces, no separators).
bool allDigits(QStringView text);
// The digits of text, left-padded with "0" to n and cut to the rightmost n
// (n 0 to 255; the text is taken up to 255 characters).
QString NumeroComZeros(const QString &text, int n);
// value rounded to digits decimals, halves away from zero, on the decimal
// value as written (10.125 -> 10.13, 2.675 -> 2.68).
double ArredondaValor(int digits, double value);

} // namespace divuv
