#pragma once
// Court files 29 and 30: the month's accounting entries, one header per entry
// ("LancamentoContabil.txt") and one item per account of the entry
// ("LancamentoContabilItem.txt"), linked by the entry key of ChaveLancamento.

#include "courtfile.h"

namespace divuv {

const RecordLayout &lancamentoContabilLayout();
const RecordLayout &lancamentoContabilItemLayout();

// 29: issues the month's keys again, from 1, and keeps them in the run's
// state; 30: writes its items under the keys file 29 was given in the same
// run (the registry's, when file 29 has not run).
void writeLancamentoContabil(CourtFile &file);
void writeLancamentoContabilItem(CourtFile &file);

} // namespace divuv
