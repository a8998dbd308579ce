#include "courtfileregistry.h"

#include "balancefiles.h"
#include "budgetfiles.h"
#include "commitmentfiles.h"
#include "entryfiles.h"
#include "forecastfiles.h"
#include "registerfiles.h"
#include "relationshipfiles.h"
#include "remainderfiles.h"
#include "revenuefiles.h"
#include "supplierfiles.h"
#include "transferfiles.h"

namespace divuv {

namespace {

QList<CourtFileDef> makeCourtFiles()
{
    using D = CourtFileDef;
    const auto s = [](const char *text) { return QString::fromUtf8(text); };
    return {
        {.number = 1, .name = s("Orcamento.txt"), .caption = s("1. ORCAMENTO"), .skip = D::Iniciais,
         .layouts = {{&orcamentoLayout(), 67, 9}}, .write = writeOrcamento},
        {.number = 2, .name = s("UnidadeOrcamentaria.txt"), .caption = s("2. UNIDADE ORCAMENTARIA"),
         .layouts = {{&unidadeOrcamentariaLayout(), 78, 5}}, .write = writeUnidadeOrcamentaria},
        {.number = 3, .name = s("Programas.txt"), .caption = s("3. PROGRAMAS"),
         .layouts = {{&programasLayout(), 236, 5}}, .write = writeProgramas},
        {.number = 4, .name = s("Acao.txt"), .caption = s("4. AÇÃO"), .layouts = {{&acaoLayout(), 89, 5}},
         .write = writeAcao},
        {.number = 5, .name = s("Dotacao.txt"), .caption = s("5. DOTAÇÃO"), .layouts = {{&dotacaoLayout(), 104, 16}},
         .write = writeDotacao},
        {.number = 6, .name = s("ElencoContas.txt"), .caption = s("6. ELENCO CONTA CONTABIL"), .skip = D::Elenco,
         .layouts = {{&elencoContasLayout(), 470, 14}, {&caixaSagresLayout(), 470, 14}}, .write = writeElencoContas},
        {.number = 7, .name = s("CadastroContas.txt"), .caption = s("7. CADASTRO DE CONTA BANCÁRIA"),
         .layouts = {{&cadastroContasLayout(), 120, 9}}, .write = writeCadastroContas},
        {.number = 8, .name = s("RelacionamentoReceitaOrcamentaria.txt"),
         .caption = s("8. RELACIONAMENTO RECEITA ORÇAMENTÁRIA"),
         .layouts = {{&relacionamentoReceitaOrcamentariaLayout(), 130, 6}}, .gate = relacionamentoReceitaOrcamentaria,
         .write = writeRelacionamentoReceitaOrcamentaria},
        {.number = 9, .name = s("RelacionamentoReceitaExtra.txt"), .caption = s("9. RELACIONAMENTO RECEITA EXTRA"),
         .layouts = {{&relacionamentoReceitaExtraLayout(), 40, 4}}, .gate = relacionamentoReceitaExtra,
         .write = writeRelacionamentoReceitaExtra},
        {.number = 10, .name = s("RelacionamentoDespesaExtra.txt"), .caption = s("10. RELACIONAMENTO DESPESA EXTRA"),
         .layouts = {{&relacionamentoDespesaExtraLayout(), 40, 4}}, .gate = relacionamentoDespesaExtra,
         .write = writeRelacionamentoDespesaExtra},
        {.number = 11, .name = s("PrevisaoReceita.txt"), .caption = s("11. RECEITA PREVISTA "), .skip = D::Iniciais,
         .layouts = {{&previsaoReceitaLayout(), 47, 6}}, .write = writePrevisaoReceita},
        {.number = 12, .name = s("AtualizacaoOrcamentaria.txt"), .caption = s("12. ATUALIZACAO ORCAMENTARIA "),
         .layouts = {{&atualizacaoOrcamentariaLayout(), 84, 19}}, .write = writeAtualizacaoOrcamentaria},
        {.number = 13, .name = s("NormaAtualizacao.txt"), .caption = s("13. NORMA ATUALIZAÇÃO "),
         .layouts = {{&normaAtualizacaoLayout(), 43, 7}}, .write = writeNormaAtualizacao},
        {.number = 14, .name = s("Empenhos.txt"), .caption = s("14. EMPENHOS "),
         .layouts = {{&empenhosLayout(), 646, 27}}, .write = writeEmpenhos},
        {.number = 15, .name = s("EmpenhoEstorno.txt"), .caption = s("15. EMPENHO ESTORNO "),
         .layouts = {{&empenhoEstornoLayout(), 214, 9}}, .write = writeEmpenhoEstorno},
        {.number = 16, .name = s("Liquidacao.txt"), .caption = s("16. LIQUIDACAO "),
         .layouts = {{&liquidacaoLayout(), 602, 13}}, .write = writeLiquidacao},
        {.number = 17, .name = s("Pagamentos.txt"), .caption = s("17. PAGAMENTOS "),
         .layouts = {{&pagamentosLayout(), 124, 17}}, .write = writePagamentos},
        {.number = 18, .name = s("Retencao.txt"), .caption = s("18. RETENCAO "),
         .layouts = {{&retencaoLayout(), 65, 9}}, .write = writeRetencao},
        {.number = 19, .name = s("ReceitaOrcamentaria.txt"), .caption = s("19. RECEITAORCAMENTARIA"),
         .layouts = {{&receitaOrcamentariaLayout(), 44, 6}}, .write = writeReceitaOrcamentaria},
        {.number = 20, .name = s("ReceitaExtra.txt"), .caption = s("20. RECEITAEXTRA"),
         .layouts = {{&receitaExtraLayout(), 55, 6}}, .write = writeReceitaExtra},
        {.number = 21, .name = s("DespesaExtra.txt"), .caption = s("21. DESPESAEXTRA"),
         .layouts = {{&despesaExtraLayout(), 55, 6}}, .write = writeDespesaExtra},
        {.number = 22, .name = s("RestosInscritos.txt"), .caption = s("22. RESTOSINSCRITOS"),
         .layouts = {{&restosInscritosLayout(), 686, 30}}, .rereadYearAndEntities = true, .write = writeRestosInscritos},
        {.number = 23, .name = s("EstornoRestos.txt"), .caption = s("23. CANCELAMENTORESTO"),
         .layouts = {{&estornoRestosLayout(), 185, 10}}, .write = writeEstornoRestos},
        {.number = 24, .name = s("PagamentosRestos.txt"), .caption = s("24. PAGAMENTOSRESTOS"),
         .layouts = {{&pagamentosRestosLayout(), 124, 17}}, .write = writePagamentosRestos},
        {.number = 25, .name = s("RetencaoRestos.txt"), .caption = s("25. RETENCAORESTOS"),
         .layouts = {{&retencaoRestosLayout(), 65, 9}}, .write = writeRetencaoRestos},
        {.number = 26, .name = s("ConciliacaoBancaria.txt"), .caption = s("26. CONCILIACAOBANCARIA"),
         .layouts = {{&conciliacaoBancariaLayout(), 220, 11}}, .write = writeConciliacaoBancaria},
        {.number = 27, .name = s("SaldoInicial.txt"), .caption = s("27. SALDOINICIAL"), .skip = D::Iniciais,
         .layouts = {{&saldoInicialLayout(), 41, 5}}, .write = writeSaldoInicial},
        {.number = 28, .name = s("SaldoMensal.txt"), .caption = s("28. SALDOMENSAL"),
         .layouts = {{&saldoMensalLayout(), 41, 5}}, .write = writeSaldoMensal},
        {.number = 29, .name = s("LancamentoContabil.txt"), .caption = s("29. LANCAMENTO CONTABIL"),
         .layouts = {{&lancamentoContabilLayout(), 186, 8}}, .write = writeLancamentoContabil},
        {.number = 30, .name = s("LancamentoContabilItem.txt"), .caption = s("30. LANCAMENTO CONTABIL ITEM"),
         .layouts = {{&lancamentoContabilItemLayout(), 63, 7}}, .write = writeLancamentoContabilItem},
        {.number = 31, .name = s("Fornecedores.txt"), .caption = s("31. FORNECEDORES"),
         .layouts = {{&fornecedoresLayout(), 169, 7}}, .write = writeFornecedores},
        {.number = 34, .name = s("PagamentoEstorno.txt"), .caption = s("34. PAGAMENTO ESTORNO"),
         .layouts = {{&pagamentoEstornoLayout(), 214, 9}}, .write = writePagamentoEstorno},
        {.number = 35, .name = s("LiquidacaoEstorno.txt"), .caption = s("35. LIQUIDACAO ESTORNO"),
         .layouts = {{&liquidacaoEstornoLayout(), 214, 9}}, .write = writeLiquidacaoEstorno},
        {.number = 37, .name = s("PagamentoRestoEstorno.txt"), .caption = s("37. PAGAMENTOS RESTO ESTORNO"),
         .layouts = {{&pagamentoRestoEstornoLayout(), 214, 9}}, .write = writePagamentoRestoEstorno},
        {.number = 38, .name = s("AgentePolitico.txt"), .caption = s("38. AGENTE POLITICO"),
         .layouts = {{&agentePoliticoLayout(), 217, 10}}, .rereadYearAndEntities = true, .write = writeAgentePolitico},
        {.number = 39, .name = s("Ordenador.txt"), .caption = s("39. ORDENADOR"),
         .layouts = {{&ordenadorLayout(), 42, 6}}, .write = writeOrdenador},
        {.number = 40, .name = s("Gestor.txt"), .caption = s("40. GESTOR"),
         .layouts = {{&gestorLayout(), 42, 6}}, .write = writeGestor},
        {.number = 41, .name = s("TecnicoResponsavel.txt"), .caption = s("41. TÉCNICO RESPONSÁVEL"),
         .layouts = {{&tecnicoResponsavelLayout(), 520, 20}}, .write = writeTecnicoResponsavel},
        {.number = 42, .name = s("TransferenciaRecebida.txt"), .caption = s("42. TRANSFERENCIAS RECEBIDAS"),
         .layouts = {{&transferenciaRecebidaLayout(), 41, 6}},
         .write = [](CourtFile &file) { writeTransferenciaRecebida(file); }},
        {.number = 43, .name = s("TransferenciaConcedida.txt"), .caption = s("43. TRANSFERENCIAS CONCEDIDAS"),
         .layouts = {{&transferenciaConcedidaLayout(), 41, 6}},
         .write = [](CourtFile &file) { writeTransferenciaConcedida(file); }},
    };
}

} // namespace

const QList<CourtFileDef> &courtFiles()
{
    static const QList<CourtFileDef> files = makeCourtFiles();
    return files;
}

const CourtFileDef *courtFile(int number)
{
    for (const CourtFileDef &def : courtFiles())
        if (def.number == number)
            return &def;
    return nullptr;
}

} // namespace divuv
