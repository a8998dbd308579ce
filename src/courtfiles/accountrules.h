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
