#pragma once
// The reports of the two LC 101 statements (letter paper, landscape): one
// line per statement line, the twelve months oldest first, and the totals.
//
// Net current revenue ("ImpAnexo3"): items "ppcli4" (entity), "ppmuni4"
// ("MUNICIPIO: " + city), "pperi4" ("2º BIMESTRE DE 2012"); month heads
// "M11" .. "M" (column 0 headed "Mes ref."); detail "NOME", "MES11" .. "MES",
// "ppVariable1" (the twelve months, "Total") and "ppVariable2" (the twelve
// months of the previous bimester, "Apuracao").
//
// Personnel expense ("ImpAnexo10"): page 1 the lines up to TOTAL, page 2 the
// inactive and pension lines and the signatures (head, accountant,
// treasurer), both under the header items "cli1", "muni", "peri"; month heads
// "TMes11" .. "TMes" and "TiMes11" .. "TiMes", detail "CMes11" .. "CMes" and
// "CiMes11" .. "CiMes", totals "Totais" and "ppVariable1".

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
