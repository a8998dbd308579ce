#pragma once
// Court data files 26 to 28: the bank and cash accounts of the entities --
// the bank reconciliation items of the month, the opening balances of the
// year and the balances at the end of the month. Each file is a record
// layout and a writer, listed in the court file registry
// (courtfileregistry.cpp).

#include "courtfile.h"

namespace divuv {

// Record layouts, by file.
const RecordLayout &conciliacaoBancariaLayout(); // 26
const RecordLayout &saldoInicialLayout(); // 27
const RecordLayout &saldoMensalLayout(); // 28 (bank accounts and the cash record)

// Writers, by file.
void writeConciliacaoBancaria(CourtFile &file);
void writeSaldoInicial(CourtFile &file);
void writeSaldoMensal(CourtFile &file);

} // namespace divuv
