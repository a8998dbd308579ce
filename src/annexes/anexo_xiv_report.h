#pragma once
// The reports of annexes TC-14 and TC-16.
//
// TC-14 (A4 landscape): detail "ORGAO", "NOME", "EMP_NO_MES", "EMP_ATE_MES",
// "PAG_NO_MES", "PAG_ATE_MES"; summary sums "Tot..." of the four, "cidade",
// "nomedata" and two signatures.
//
// TC-16 (letter): one printed line per group of alterations (see
// anexo_xiv.h): "LEI", "DTLEI", "DECRETO", "DTLAN", "ppVariable3" (the kind
// of funding), "VALOR", "SUPLEMENTAR", "ESPECIAL"; summary sums "Tot...",
// "ppVariable2" ("Sem Movimento no Período" when nothing is listed),
// "cidade", "nomedata" and two signatures.

#include "anexo_xiv.h"
#include "annex.h"
#include "report.h"

namespace divuv {

report::Report buildAnexoXIVReport(const AnexoXIVResult &result);
AnnexReport anexoXIVAnnex(const AnnexInput &in);

report::Report buildAnexoXVIReport(const AnexoXVIResult &result);
AnnexReport anexoXVIAnnex(const AnnexInput &in);

} // namespace divuv
