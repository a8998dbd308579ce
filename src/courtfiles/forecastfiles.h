#pragma once
// Court data files 11 to 13: the revenue forecast of the exercise, the
// month's budget updates (additional credits and reductions) and the decrees
// that authorised them.

#include "courtfile.h"

#include "money.h"

namespace divuv {

// Record layouts, by file.
const RecordLayout &previsaoReceitaLayout(); // 11
const RecordLayout &atualizacaoOrcamentariaLayout(); // 12
const RecordLayout &normaAtualizacaoLayout(); // 13

// Writers, by file.
void writePrevisaoReceita(CourtFile &file);
void writeAtualizacaoOrcamentaria(CourtFile &file);
void writeNormaAtualizacao(CourtFile &file);

// The update type of a budget change from its kind `ie`, whether the line
// had an initial appropriation (`dotacao`) and the summed change `valor`:
//   kind        without appropriation      with appropriation
//   "1"         "8" (>0), "11" otherwise   "4" (>0), "11" otherwise
//   "2"         "9"                        "3"
//   "3"         "7"                        "2"
//   "4"         "6"                        "1"
//   "5"         "2"                        "2"
//   "8", "9"    "13" (>0), "12" (<0)       the same
// Empty for any other kind (and for a kind "8" or "9" that sums to zero).
QString tipoAtualizacao(const QString &ie, bool dotacao, Money valor);

} // namespace divuv
