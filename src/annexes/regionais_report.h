#pragma once
// The reports of the regional tables and of the extra annex.
//   Table 1 (Letter landscape): "Razão Social", "Endereço Completo" (growing),
//     "CNPJ / CGC / CPF", "Nº do Processo Licitatório de Origem".
//   Table 2 (Letter portrait): "Razão Social", the list of commitment numbers
//     (growing), the committed, liquidated and paid totals.
//   Table 3 (Letter landscape): the bidding processes as the user keeps them.
//   Extra annex (A4 landscape): commitment, dates, supplier, appropriation,
//     amounts and description per row; the three totals and the signatures.
// No totals nor signatures in the tables. The header prints the entity
// ("Nome") and the month ("MesRef": "03/2012" for the tables, the selector's
// month text for the extra annex).

#include "annex.h"
#include "memtable.h"
#include "regionais.h"
#include "report.h"

namespace divuv {

// "03/2012".
QString regionalMesRef(int month, int year);

report::Report buildTabelaIReport(const QList<TabelaIRow> &rows);
report::Report buildTabelaIIReport(const QList<TabelaIIRow> &rows);
report::Report buildTabelaIIIReport(const MemTable &processos);
report::Report buildAnexoExtraReport(const AnexoExtraResult &result);

// Runs over AnnexInput: tag is the month, monthText the selector's month.
AnnexReport tabelaIAnnex(const AnnexInput &in);
AnnexReport tabelaIIAnnex(const AnnexInput &in);
AnnexReport tabelaIIIAnnex(const AnnexInput &in, const MemTable &processos);
AnnexReport anexoExtraAnnex(const AnnexInput &in, AnexoExtraKind kind);

} // namespace divuv
