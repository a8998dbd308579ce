#pragma once
// Court data files 14 to 18: the month's commitments, commitment reversals,
// liquidations, payments and retentions on payments. Each file is a record
// layout and a writer of the monthly run (filestep.h). The commitment rules
// below are shared with the files of remainders to pay.

#include "courtfile.h"

#include <QString>

namespace divuv {

class LayoutRegistry;

// Record layouts, by file.
const RecordLayout &empenhosLayout();       // 14
const RecordLayout &empenhoEstornoLayout(); // 15
const RecordLayout &liquidacaoLayout();     // 16
const RecordLayout &pagamentosLayout();     // 17
const RecordLayout &retencaoLayout();       // 18

// Writers, by file.
void writeEmpenhos(CourtFile &file);
void writeEmpenhoEstorno(CourtFile &file);
void writeLiquidacao(CourtFile &file);
void writePagamentos(CourtFile &file);
void writeRetencao(CourtFile &file);

// ---- Commitment rules -------------------------------------------------------

// Bidding-process number of a commitment (its PROCLIC) before the modality
// is applied: empty stays empty; without "/" the number zero-padded to nine;
// with "/" the last five characters of the number followed by the four-digit
// year, zero-padded to nine: a two-digit year beginning "0" or "1" is of the
// 2000s, one beginning "9" of the 1900s, and a year written with four digits
// is taken as it is ("15/2013" gives 000152013). Any other year part leaves
// the bare number.
QString numeroLicitacao(const QString &numlic);

// Bidding modality code from the text of LICIT: "PREG" 0, "CONCORR" 1,
// "TOMADA" 2, "CONVITE" 3, "CONCURSO" 4, "LEIL" 5, "DISPENSA" 6, "INEXI" 8,
// anything else 9 (first match in this order, letter case counts).
QString modalidadeLicitacao(const QString &licit);

// The bidding-process number as written: empty for the modalities "6" and
// "9", otherwise CampoNumerico(number, 9).
QString numeroLicitacaoGravado(const QString &numero, const QString &modalidade);

// Commitment type code from TPEM: "OR"/"AD" 1, "ES"/"RD" 2, "GL" 3; any
// other value gives an empty code.
QString tipoEmpenho(const QString &tpem);

// The history of a commitment as the files write it: line breaks removed,
// cleaned, cut to 510 characters; empty gives `seVazio`.
QString historicoEmpenho(const QString &produ, const QString &seVazio = QStringLiteral("NADA INFORMADO"));

// The element key "C.G.MM.EE" of the personnel elements whose creditor is
// written as fourteen zeros.
bool elementoDePessoal(const QString &chaveElemento);

void registerCommitmentFileLayouts(LayoutRegistry &registry);
void registerCommitmentFileWriters(CourtFileWriters &writers);

} // namespace divuv
