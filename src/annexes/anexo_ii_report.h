#pragma once
// The report of annex TC-02 (A4 landscape): code, title, forecast, collected
// in the period and up to its end, still to collect; totals, no signatures.
//
// Item names: detail "NIVEL", "NOME", "PREVISTO", "MES", "ATUAL",
// "ARRECADAR"; summary "TOTAIS", "lblSumPrev", "lblSumMes", "lblSumAtual",
// "lblSumArrec".

#include "anexo_ii.h"
#include "annex.h"
#include "report.h"

namespace divuv {

report::Report buildAnexoIIReport(const AnexoIIResult &result);
void fillAnexoIIReport(report::Report &r, const AnexoIIResult &result, const ClientInfo &client, const QString &mesRef);
AnnexReport anexoIIAnnex(const AnnexInput &in);

} // namespace divuv
