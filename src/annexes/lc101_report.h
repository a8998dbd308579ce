#pragma once
// The reports of the two LC 101 statements (letter paper, portrait). Each
// prints its lines twice, as two tables of seven columns: the oldest months
// in the detail band, then, in a sub-report of the summary ("Resumo"), the
// newer months, the reference month and the totals.
//
// Net current revenue ("ImpAnexo3"): items "ppcli4" (entity), "ppmuni4"
// ("MUNICIPIO: " + city), "pperi4" ("2º BIMESTRE DE 2012"); month heads
// "M11" .. "M5" over detail "NOME", "MES11" .. "MES5"; in "Resumo" the heads
// "M4" .. "M" ("Mes ref." over column 0), "Total", "Apuracao" over
// "Bim Anterior", detail "NOME_R", "MES4" .. "MES", "ppVariable1" (the
// twelve months) and "ppVariable2" (the twelve months of the previous
// bimester).
//
// Personnel expense ("ImpAnexo10"): page 1 the lines up to TOTAL, page 2 the
// inactive and pension lines and the signatures (head, accountant,
// treasurer), both under the header items "cli1", "muni", "peri"; heads
// "lblOrdem11" ("11º mes") over "TMes11" (its month) .. "TMes", detail
// "CMes11" .. "CMes" and "Totais" (page 1, sub-report "Resumo"); "TiMes11" ..
// "TiMes", "CiMes11" .. "CiMes" and "ppVariable1" (page 2, "Resumo2").

#include "annex.h"
#include "lc101_dtp.h"
#include "lc101_rcl.h"
#include "report.h"

namespace divuv {

report::Report buildRclReport(const RclResult &result);
void fillRclReport(report::Report &r, const RclResult &result, const ClientInfo &client);
// "2º BIMESTRE DE 2012".
QString rclPeriodText(int bimestre, int year);

report::Report buildDtpReport(const DtpResult &result);
void fillDtpReport(report::Report &r, const DtpResult &result, const ClientInfo &client);

} // namespace divuv
