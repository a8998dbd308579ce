#pragma once
// The report of the bank statement (A4 landscape): a group per account
// (optionally on a new page) with the account, its bank and branch and the
// balance before the period, a line per movement with its running balance,
// the account's sums and its closing balance; "Total Geral" with the sums of
// all accounts.
//
// Item names: header "Nome", "TITPERIODO"; group header "Conta", "titco",
// "Banco", "BANCONOME", "AGENCIA", "SALDOA"; detail "NLANC", "DATA",
// "ORDEM", "CHEQN", "HISTO", "DEBIT", "CREDIT", "SALDO"; group footer
// "ContaDEBIT", "ContaCREDIT", "SaldoAtual"; summary "TotDEBIT", "TotCREDIT".

#include "annex.h"
#include "extrato.h"
#include "report.h"

namespace divuv {

// newPage: each account on a new page.
report::Report buildExtratoReport(const ExtratoResult &result, bool newPage);
// TITPERIODO: "Periodo de 01/03/2012 ate 31/03/2012".
void fillExtratoReport(report::Report &r, const ClientInfo &client, const QDate &inicio, const QDate &fim);

} // namespace divuv
