#pragma once
// The printed reports of the monthly court files window: the error list of a
// run ("RELATORIO DE ERROS EXPORTAÇÃO SAGRES") and the budget-unit check
// ("RELAÇÃO DE PROBLEMAS ENCONTRADOS").

#include "memtable.h"
#include "report.h"

namespace divuv {

// Values of the printed reports' header.
struct ErrorReportHeader {
    QString exercicio; // "Exercício: 2012"
    QString titulo; // client's name
    QString endereco;
    QString cgc;
    QString referencia; // "Referência: 03 - Março"
};

// The error list (fields TIPO, ID, ERRO, SOLUCAO), grouped by TIPO and ID.
report::Report relatorioErrosSagres(const ErrorReportHeader &header, const MemTable &errors);
// The budget-unit check (fields TIPO, CHAVE, VALOR, ERRO, SOLUCAO), grouped by TIPO and CHAVE.
report::Report relatorioUnidadesSagres(const ErrorReportHeader &header, const MemTable &rows);

} // namespace divuv
