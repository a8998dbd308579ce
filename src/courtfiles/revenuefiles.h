#pragma once
// Court data files 19 to 21: the month's budget revenue per revenue code and
// the extra-budgetary receipts and payments per extra-budgetary account. Each
// record carries a movement sign ("1" or "2") and the amount without its sign.

#include "courtfile.h"

#include "money.h"

namespace divuv {

// Record layouts, by file.
const RecordLayout &receitaOrcamentariaLayout(); // 19
const RecordLayout &receitaExtraLayout(); // 20
const RecordLayout &despesaExtraLayout(); // 21

// Writers, by file.
void writeReceitaOrcamentaria(CourtFile &file);
void writeReceitaExtra(CourtFile &file);
void writeDespesaExtra(CourtFile &file);

// The movement sign of a month's budget revenue: "1" for a positive amount,
// else "2"; always "1" for the revenue deductions (codes beginning "95" or
// "97").
QString sinalReceita(const QString &codre, Money valor);

} // namespace divuv
