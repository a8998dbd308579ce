#pragma once
// The report of annex TC-01: receipts and expenditure side by side, on Letter
// paper, under the court header, with the totals and three signatures.
//
// Item names (besides the court header and the signatures): column heads
// "RECEITA"/"DESPESA", "TitulosRec"/"TitulosDes" and the value heads
// ppLabel3, ppLabel4, ppLabel5 (receipts) and ppLabel7, ppLabel8, ppLabel9
// (expenditure); detail items RecNome_Conta, RecValor1, RecValor2, RecValor3
// and DesNome_Conta, DesValor1... of the sub-reports "Receita" and "Despesa";
// summary "TotalRec", ppLabel14 (receipts total), "TotalDes", ppLabel15
// (expenditure total).

#include "anexo_i.h"
#include "annex.h"
#include "report.h"

#include <QString>

namespace divuv {

// The report of a computed result. Texts that depend on the run (title,
// entity, period, signatures, totals) are filled by fillAnexoIReport, after
// the template override.
report::Report buildAnexoIReport(const AnexoIResult &result);
void fillAnexoIReport(report::Report &report, AnexoIVariant variant, const AnexoIResult &result,
                      const ClientInfo &client, const QString &mesRef);
// "BALANCETE FINANCEIRO E ORÇAMENTÁRIO", "BALANCETE FINANCEIRO POR FUNÇÃO", "BALANCETE FINANCEIRO".
QString anexoITitle(AnexoIVariant variant);

// One run of a variant: computes it (a copy of the result goes to computed
// when given) and lays it out.
AnnexReport anexoIAnnex(const AnnexInput &in, AnexoIVariant variant, AnexoIResult *computed = nullptr);

} // namespace divuv
