#pragma once
// The report of annexes TC-17 and TC-18 (Letter portrait): code and name of
// each account, the previous month, the entries and settlements of the
// period (the settlements hidden with "Só Inscrição"), the current month;
// "TOTAIS", "Sem Movimento no Período" when nothing is listed, then the city
// and the date, and two signatures (the head of the entity and the
// accountant).
//
// Item names: detail "balco", "titco", "Anterior", "Inscricao", "Baixa",
// "Atual"; column head "lblBaixa"; summary "TotAnterior", "TotInscricao",
// "TotBaixa", "TotAtual", "ppVariable1", "cidade", "nomedata".

#include "anexo_xvii.h"
#include "annex.h"
#include "report.h"

#include <QDate>

namespace divuv {

report::Report buildAnexoXVIIReport(const AnexoXVIIResult &result, AnexoXVIIKind kind);
// today: the date printed under the city.
void fillAnexoXVIIReport(report::Report &r, const AnexoXVIIResult &result, AnexoXVIIOption option,
                         const ClientInfo &client, const QString &mesRef, const QDate &today);
AnnexReport anexoXVIIAnnex(const AnnexInput &in, AnexoXVIIKind kind, AnexoXVIIOption option);

} // namespace divuv
