#pragma once
// The report of annex TC-07 (Letter portrait): a group per account (its
// balance brought forward in the header, a summary in the footer), a group
// per day within it (the balance at the end of the day in its footer), one
// line per movement; the signatures at the end.
//
// Item names: account header "CONTA", "BANCO", "BANCONOME", "RECUR",
// "ppVariable3" (balance brought forward, unsigned) and "ppVariable4" (its
// sign); account footer "SALDOANTERIOR", "SumDebit", "SumCredi",
// "SALDOATUAL"; day header "DTLAN"; day footer "ppVariable5" and
// "ppVariable2"; detail "REG", "NOME", "DOCUM", "EMPSUB", "FORNECEDOR",
// "ppVariable6" (the amount) and "ppVariable1" (its sign).

#include "anexo_vii.h"
#include "annex.h"
#include "report.h"

namespace divuv {

report::Report buildAnexoVIIReport(const AnexoVIIResult &result);
void fillAnexoVIIReport(report::Report &r, const ClientInfo &client, const QString &mesRef);
AnnexReport anexoVIIAnnex(const AnnexInput &in);

} // namespace divuv
