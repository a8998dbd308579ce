#pragma once
// Court data files 22 to 25: the remainders to pay (commitments of earlier
// years still open when the year began) registered in January, their
// cancellations, payments and the retentions on those payments. Each file is
// a record layout and a writer, listed in the court file registry
// (courtfileregistry.cpp); the rules they share with the commitment files
// are in commitmentrules.h.

#include "commitmentrules.h"
#include "courtfile.h"

namespace divuv {

// Record layouts, by file.
const RecordLayout &restosInscritosLayout(); // 22
const RecordLayout &estornoRestosLayout(); // 23
const RecordLayout &pagamentosRestosLayout(); // 24
const RecordLayout &retencaoRestosLayout(); // 25

// Writers, by file.
void writeRestosInscritos(CourtFile &file);
void writeEstornoRestos(CourtFile &file);
void writePagamentosRestos(CourtFile &file);
void writeRetencaoRestos(CourtFile &file);

} // namespace divuv
