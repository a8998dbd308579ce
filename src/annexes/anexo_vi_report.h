#pragma once
// The report of annex TC-06 (Letter portrait): a group per budget unit
// (kept together on a page, "TOTAIS" in its footer) and within it a group
// per programme classification; a block of three lines per allocation, five
// amount columns; "TOTAL GERAL" and the signatures.
//
// Item names: group headers "PODER", "NOMEPODER", "ORGAO", "NOMEORGAO",
// "CODLO", "NOMEUNIDADE", "CFPRO", "projetoatividade"; detail "catec",
// "categoria", "ficha" and the amounts by the names of anexoVIAmountNames();
// sums "Uni..." (unit footer) and "Tot..." (summary).

#include "anexo_vi.h"
#include "annex.h"
#include "report.h"

namespace divuv {

report::Report buildAnexoVIReport(const AnexoVIResult &result);
void fillAnexoVIReport(report::Report &r, const ClientInfo &client, const QString &mesRef);
AnnexReport anexoVIAnnex(const AnnexInput &in);

} // namespace divuv
