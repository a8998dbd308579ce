#pragma once
// Court files 29 and 30: the month's accounting entries, one header per entry
// ("LancamentoContabil.txt") and one item per account of the entry
// ("LancamentoContabilItem.txt"), linked by the entry key of ChaveLancamento.

#include "courtfile.h"

namespace divuv {

const RecordLayout &lancamentoContabilLayout();
const RecordLayout &lancamentoContabilItemLayout();

// Before file 29: the month's keys of the typed entity are deleted, so the
// run issues them again from 1.
void apagaChavesDoMes(const RunState &run);

void writeLancamentoContabil(CourtFile &file);     // 29: issues the keys
void writeLancamentoContabilItem(CourtFile &file); // 30: finds them again

} // namespace divuv
