#pragma once
// Court data files 1 to 7: the budget, planning and guidelines laws, the
// budget units, the programmes, the actions, the budget lines with their
// initial appropriation, the chart of accounts of the entities and the bank
// accounts. Each file is a record layout and a writer of the monthly run
// (filestep.h).

#include "courtfile.h"

#include <QString>

namespace divuv {

class LayoutRegistry;

// Record layouts, by file.
const RecordLayout &orcamentoLayout();           // 1, one record, no line end
const RecordLayout &unidadeOrcamentariaLayout(); // 2
const RecordLayout &programasLayout();           // 3
const RecordLayout &acaoLayout();                // 4
const RecordLayout &dotacaoLayout();             // 5, ends with 38 zeros
const RecordLayout &elencoContasLayout();        // 6, an account
const RecordLayout &caixaSagresLayout();         // 6, a January cash account
const RecordLayout &cadastroContasLayout();      // 7

// Writers, by file.
void writeOrcamento(CourtFile &file);
void writeUnidadeOrcamentaria(CourtFile &file);
void writeProgramas(CourtFile &file);
void writeAcao(CourtFile &file);
void writeDotacao(CourtFile &file);
void writeElencoContas(CourtFile &file);
void writeCadastroContas(CourtFile &file);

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

void registerBudgetFileLayouts(LayoutRegistry &registry);
void registerBudgetFileWriters(CourtFileWriters &writers);

} // namespace divuv
