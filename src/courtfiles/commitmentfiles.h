#pragma once
// Court data files 14 to 18: the month's commitments, commitment reversals,
// liquidations, payments and retentions on payments. Each file is a record
// layout and a writer, listed in the court file registry
// (courtfileregistry.cpp); the rules they share with the files of remainders
// to pay are in commitmentrules.h.

#include "commitmentrules.h"
#include "courtfile.h"

namespace divuv {

// Record layouts, by file.
const RecordLayout &empenhosLayout(); // 14
const RecordLayout &empenhoEstornoLayout(); // 15
const RecordLayout &liquidacaoLayout(); // 16
const RecordLayout &pagamentosLayout(); // 17
const RecordLayout &retencaoLayout(); // 18

// Writers, by file.
void writeEmpenhos(CourtFile &file);
void writeEmpenhoEstorno(CourtFile &file);

// The queries of files 14 and 15.
BoundSql empenhosSql(const CourtFile &file);
BoundSql empenhoEstornoSql(const CourtFile &file);
void writeLiquidacao(CourtFile &file);
void writePagamentos(CourtFile &file);
void writeRetencao(CourtFile &file);

} // namespace divuv
