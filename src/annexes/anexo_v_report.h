#pragma once
// The report of annex TC-05 (A4 landscape): a group per budget unit (power,
// organ and unit in its header, "Total Unidade" in its footer), a line per
// category with two amounts stacked in the last three columns, "TOTAL GERAL"
// and the signatures.
//
// Item names: group header "PODER", "NOMEPODER", "ORGAO", "NOMEORGAO",
// "CODLO", "NOMEUNIDADE"; detail "catec", "NOMECATEC", "DotacaoAtu",
// "EmpMes", "PagosMes", "EmpAcu", "PagosAcu", "SaldoDisponivel",
// "EmpReserva"; sums "Uni..." (group footer) and "Tot..." (summary) of each.

#include "anexo_v.h"
#include "annex.h"
#include "report.h"

namespace divuv {

report::Report buildAnexoVReport(const AnexoVResult &result);
void fillAnexoVReport(report::Report &r, const ClientInfo &client, const QString &mesRef);
AnnexReport anexoVAnnex(const AnnexInput &in);

} // namespace divuv
