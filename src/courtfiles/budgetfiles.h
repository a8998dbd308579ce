#pragma once
// Court data files 1 to 7: the budget, planning and guidelines laws, the
// budget units, the programmes, the actions, the budget lines with their
// initial appropriation, the chart of accounts of the entities and the bank
// accounts. Each file is a record layout and a writer, listed in the court
// file registry (courtfileregistry.cpp).

#include "courtfile.h"

namespace divuv {

// Record layouts, by file.
const RecordLayout &orcamentoLayout(); // 1, one record, no line end
const RecordLayout &unidadeOrcamentariaLayout(); // 2
const RecordLayout &programasLayout(); // 3
const RecordLayout &acaoLayout(); // 4
const RecordLayout &dotacaoLayout(); // 5, ends with 38 zeros
const RecordLayout &elencoContasLayout(); // 6, an account
const RecordLayout &caixaSagresLayout(); // 6, a January cash account
const RecordLayout &cadastroContasLayout(); // 7

// Writers, by file.
void writeOrcamento(CourtFile &file);
void writeUnidadeOrcamentaria(CourtFile &file);
void writeProgramas(CourtFile &file);
void writeAcao(CourtFile &file);
void writeDotacao(CourtFile &file);
void writeElencoContas(CourtFile &file);
void writeCadastroContas(CourtFile &file);

} // namespace divuv
