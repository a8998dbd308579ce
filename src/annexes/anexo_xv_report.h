#pragma once
// The report of annex TC-15 (Letter portrait): the accounts per bank
// ("Parcial"), each bank's total and the grand total ("Total"); then, on a
// page of its own and without the court header, the "TERMO DE CONFERÊNCIA
// DE SALDO" with the paragraph, the place and date, and the treasurer's and
// the head's signatures.
//
// Item names: group header "BANCO", "SIGLA"; detail "CONTA", "RECUR",
// "TOTAL"; group footer "SIGLA2", "SumBanco"; summary "SumGeral"; term
// "Nome2", "MesRef2", "ppMemo1", "ppData", "TR", "TRC", "PR", "PRC".

#include "anexo_xv.h"
#include "annex.h"
#include "report.h"

namespace divuv {

report::Report buildAnexoXVReport(const AnexoXVResult &result);
// mesRef: the month's name and the exercise year ("Março/2012").
void fillAnexoXVReport(report::Report &r, const AnexoXVResult &result, const ClientInfo &client, const QString &mesRef);
AnnexReport anexoXVAnnex(const AnnexInput &in);

} // namespace divuv
