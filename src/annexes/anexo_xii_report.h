#pragma once
// The reports of annexes TC-12 and TC-13 (letter landscape), "RELAÇÃO DOS
// PAGAMENTOS EFETUADOS NO MÊS": a line per payment, "TOTAL GERAL" with the
// sum of the amounts, then the city and the date, and two signatures (the
// head of the entity and the accountant).
//
// Item names: TC-12 detail "DIA", "PROC", "NEMPG", "DATAE", "CATEC",
// "PROJATIV", "CONTA", "VENCI", "DTPAG", "NOME", "VAPAG"; TC-13 detail
// "DTPAG", "ORDPG", "CONTA", "CHEQN", "PRODU", "NOME", "VAPAG"; summary of
// both "TotVAPAG", "cidade", "nomedata".

#include "anexo_xii.h"
#include "annex.h"
#include "report.h"

namespace divuv {

report::Report buildAnexoXIIReport(const AnexoXIIResult &result);
report::Report buildAnexoXIIIReport(const AnexoXIIIResult &result);
AnnexReport anexoXIIAnnex(const AnnexInput &in);
AnnexReport anexoXIIIAnnex(const AnnexInput &in);

} // namespace divuv
