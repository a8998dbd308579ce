#pragma once
// The report of annex TC-04 (A4 landscape): a line per account with the
// balance before the period, the movement and the balance after it, "Total
// Geral" and the signatures.
//
// Item names: detail "titco", "AntCre", "AntDeb", "Inscricao", "Baixa",
// "AtuCred", "AtuDev"; summary "Tot..." of each amount.

#include "anexo_iv.h"
#include "annex.h"
#include "report.h"

namespace divuv {

report::Report buildAnexoIVReport(const AnexoIVResult &result);
void fillAnexoIVReport(report::Report &r, const ClientInfo &client, const QString &mesRef);
AnnexReport anexoIVAnnex(const AnnexInput &in);

} // namespace divuv
