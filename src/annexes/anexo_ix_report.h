#pragma once
// The reports of the budget execution annexes.
//
// TC-09 (A4 landscape): groups per power ("ORG", "ORGAO"; footer "Total
// Orgão", sums "Org..."), per body ("UNID", "UNIDADE"), per unit ("CODLO",
// "LOCAL"; footer "Total Local", sums "Loc..."), per functional programme
// ("CFPRO", "ppVariable1"; footer sums "Fun..."); detail "CATEC",
// "CATEGORIA", "Orcamentario", "Extraorcamentario", "Total", "Realizada",
// "Diferenca"; summary "Total Orçamentário" (sums "Tot...") and three
// signatures.
//
// TC-10 (letter): a group per unit (header "PODER", "NOMEPODER", "ORGAO",
// "NOMEORGAO", "CODLO", "NOMEUNIDADE" and the heads); detail "FICHA",
// "CATEC", "CATEGORIA", "SuplePosPer", "SuplePosAtu", "SupleNegPer",
// "SupleNegAtu"; footer sums "Uni...", summary "TOTAL GERAL" sums "Tot..."
// and three signatures.
//
// TC-11 (letter landscape): a group per unit (header "NOMEPODER",
// "NOMEORGAO", "NOMEUNIDADE", "PODER", "ORGAO", "CODLO" and the heads);
// detail "FUNCAO", "PROGRAMA", "PROJATIV", "CATEC" and the ten amounts
// ("DOTAC", "SupleMes", "SuplementacaoAcu", "DotacaoAtu", "EmpMes", "EmpAcu",
// "SaldoDisponivel", "PagosMes", "PagosAcu", "RestosPagar"); footer "TOTAIS"
// sums "Uni...", summary "TOTAL GERAL" sums "Tot...", "cidade", "nomedata"
// and two signatures.

#include "anexo_ix.h"
#include "annex.h"
#include "report.h"

#include <QDate>

namespace divuv {

report::Report buildAnexoIXReport(const AnexoIXResult &result);
AnnexReport anexoIXAnnex(const AnnexInput &in);

report::Report buildAnexoXReport(const AnexoXResult &result);
AnnexReport anexoXAnnex(const AnnexInput &in);

report::Report buildAnexoXIReport(const AnexoXIResult &result);
// Nome, MesRef, the city, today's date and two signatures.
void fillCityDateReport(report::Report &r, const ClientInfo &client, const QString &mesRef, const QDate &today);
AnnexReport anexoXIAnnex(const AnnexInput &in);

} // namespace divuv
