#pragma once
// Chart-of-accounts rules shared by the court files that write accounts
// (the chart of accounts, the bank accounts, the accounting entries and the
// COP groups).

#include <QString>

namespace divuv {

// Parent account and level of a chart account of an entity (entity 0 is the
// consolidated chart): the parent as 8 characters, the level "1" to "6".
struct ContaPaiNivel {
    QString pai;
    QString nivel;
};
ContaPaiNivel contaPaiNivel(const QString &balco, qint64 empresa);

// The January cash account of an entity court code: "311101", then 100 minus
// the last two digits of the six-digit code as two digits, then twelve zeros
// (20 characters). Empty for a code ending in "00", which has no such account.
QString contaCaixaSagres(qint64 codaudesp);

// The entity number as the files write it: at least two digits.
QString empresaDoisDigitos(qint64 empresa);

} // namespace divuv

#include "money.h"

namespace divuv {

// The amount of the COP layout file: the sign ("+" for zero or more, "-"
// below zero), then the amount in hundredths (rounded half away from zero)
// as 17 digits: 1234.5 gives "+00000000000123450". An amount that rounds to
// zero is "+". An amount of a quadrillion or more does not fit in 17 digits:
// *ok is then false and the text longer than 18 characters.
QString ValorCOP(Money valor, bool *ok = nullptr);

// The account level of the COP groups "C", "T" and "M": "6" for an entity's
// account ("5" for entity 0), "4" when characters 5-6 are "00", "3" when
// 4-6 are "000", "2" when 3-6 are "0000", "1" when 2-6 are "00000".
QString nivelContaCOP(const QString &balco, qint64 empresa);

} // namespace divuv
