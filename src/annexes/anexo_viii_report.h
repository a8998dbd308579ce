#pragma once
// The report of annex TC-08 (A4 landscape): title, forecast, collected in
// the period and up to its end, the differences; totals and signatures.
//
// Item names: detail "NOME", "PREVISTO", "MES", "ATUAL", "DIFMAIS",
// "DIFMENOS"; summary "TOTAIS", "lblSumPrev", "lblSumMes", "lblSumAtu",
// "lblSumDifMais", "lblSumDifMenos".

#include "anexo_viii.h"
#include "annex.h"
#include "report.h"

namespace divuv {

report::Report buildAnexoVIIIReport(const AnexoVIIIResult &result);
void fillAnexoVIIIReport(report::Report &r, const AnexoVIIIResult &result, const ClientInfo &client,
                         const QString &mesRef);
AnnexReport anexoVIIIAnnex(const AnnexInput &in);

} // namespace divuv
