#pragma once
// The reports of the pension fund's statements (letter portrait): the
// classification rows with the amounts of the period ("No Mês") and of the
// year ("Até o Mês"), each as debit or credit balance, and three signatures.
//
// Budget execution ("FrmFunPrev_I"): the revenue rows (section "Receita",
// credit columns), then the expense rows (section "Despesa", debit columns);
// a rule ("ppLine8", "ppLine16") over each TOTAL row.
// Accounting statement ("FrmFunPrev_II"): assets (with the label "ATIVO" on
// the first page), "PASSIVO", "VARIAÇÕES PATRIMONIAIS" and the passive
// variations; a rule ("ppLine8", "ppLine4") over the "SOMA: " lines.
//
// Item names of each row: "CONTA"/"BALCO", "NOME"/"TITCO", "DevMes",
// "CreMes", "DevAcu", "CreAcu".

#include "annex.h"
#include "funprev.h"
#include "report.h"

namespace divuv {

report::Report buildFunPrevIReport(const FunPrevIResult &result);
AnnexReport funPrevIAnnex(const AnnexInput &in);

report::Report buildFunPrevIIReport(const FunPrevIIResult &result);
AnnexReport funPrevIIAnnex(const AnnexInput &in);

} // namespace divuv
