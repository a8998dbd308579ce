#pragma once
// The printed reports of the monthly court files window: the error list of a
// run ("RELATORIO DE ERROS EXPORTAÇÃO SAGRES") and the budget-unit check
// ("RELAÇÃO DE PROBLEMAS ENCONTRADOS").

#include "report.h"
#include "ugeraarquivotxt.h"

namespace divuv {

// The error list (fields TIPO, ID, ERRO, SOLUCAO), grouped by TIPO and ID.
report::Report relatorioErrosSagres(const ErrorReportHeader &header, const MemTable &errors);
// The budget-unit check (fields TIPO, CHAVE, VALOR, ERRO, SOLUCAO), grouped by TIPO and CHAVE.
report::Report relatorioUnidadesSagres(const ErrorReportHeader &header, const MemTable &rows);

// Makes the window's "Imprimir Erros" and "Verificar Unidade Orçamentária"
// show these reports in the print preview, and its entity button open the
// entity lookup on the data module's connection.
void installGeraArquivoServices();

} // namespace divuv
