#pragma once
// The report of annex TC-03 (A4 landscape): a line per forecast line (two
// amounts stacked in the goal, collected and difference columns; a
// first-level category prints its code and name only), the totals, then the
// summary per bimester "Resumo" with the accumulated difference, and the
// signatures.
//
// Item names: detail "codre", "nomre", "Previsto", "MetaBim", "MetaAno",
// "ArrecBim", "ArrecAno", "DifBim", "DifAno"; summary "Tot..." of each;
// the summary section's detail "BIMESTRE", "MetaBim1", "ArrecBim1",
// "Diferenca", "Acumulada", and its totals "TotMeta", "TotArrecadado",
// "TotDiferenca", "TotAcumulada".

#include "anexo_iii.h"
#include "annex.h"
#include "report.h"

namespace divuv {

report::Report buildAnexoIIIReport(const AnexoIIIResult &result);
void fillAnexoIIIReport(report::Report &r, const AnexoIIIResult &result, const ClientInfo &client);
// "2º Bimestre de 2012".
QString anexoIIIPeriodText(int bimestre, int year);
AnnexReport anexoIIIAnnex(const AnnexInput &in);

} // namespace divuv
