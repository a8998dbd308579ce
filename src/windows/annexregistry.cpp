#include "annexregistry.h"

#include "frmanexo_i.h"
#include "frmanexo_oficio.h"
#include "frmanexos_execucao.h"
#include "frmextrato.h"
#include "frmfunprev.h"
#include "frmanexos_receita_despesa.h"

#include <QHash>

namespace divuv {

namespace {

AnnexEntry row(const char *anexo, const char *demonstrativo, const char *cls, bool needsMonth, bool period,
               AnnexRun run, AnnexTag tag = AnnexTag::Month, bool shownDates = false)
{
    AnnexEntry e;
    e.anexo = QString::fromUtf8(anexo);
    e.demonstrativo = QString::fromUtf8(demonstrativo);
    e.windowClass = QString::fromUtf8(cls);
    e.needsMonth = needsMonth;
    e.period = period;
    e.run = run;
    e.tag = tag;
    e.shownDates = shownDates;
    return e;
}

// The annex windows that exist, by class name: one line per window.
const QHash<QString, AnnexFactory> &factories()
{
    static const QHash<QString, AnnexFactory> table = {
        {QStringLiteral("TFrmAnexo_I"), [](QWidget *p) -> AnnexWindow * { return new TFrmAnexo_I(p); }},
        {QStringLiteral("TFrmAnexo_II"), annexWindowFactory(anexoIIDefinition())},
        {QStringLiteral("TFrmAnexo_III"), annexWindowFactory(anexoIIIDefinition())},
        {QStringLiteral("TFrmAnexo_IV"), annexWindowFactory(anexoIVDefinition())},
        {QStringLiteral("TFrmAnexo_V"), annexWindowFactory(anexoVDefinition())},
        {QStringLiteral("TFrmAnexo_VI"), annexWindowFactory(anexoVIDefinition())},
        {QStringLiteral("TFrmAnexo_VII"), annexWindowFactory(anexoVIIDefinition())},
        {QStringLiteral("TFrmAnexo_VIII"), annexWindowFactory(anexoVIIIDefinition())},
        {QStringLiteral("TFrmAnexo_IX"), annexWindowFactory(anexoIXDefinition())},
        {QStringLiteral("TFrmAnexo_X"), annexWindowFactory(anexoXDefinition())},
        {QStringLiteral("TFrmAnexo_XI"), annexWindowFactory(anexoXIDefinition())},
        {QStringLiteral("TFrmAnexo_XII"), annexWindowFactory(anexoXIIDefinition())},
        {QStringLiteral("TFrmAnexo_XIII"), annexWindowFactory(anexoXIIIDefinition())},
        {QStringLiteral("TfrmAnexo_XIV"), annexWindowFactory(anexoXIVDefinition())},
        {QStringLiteral("TFrmAnexo_XV"), annexWindowFactory(anexoXVDefinition())},
        {QStringLiteral("TFrmAnexo_XVI"), annexWindowFactory(anexoXVIDefinition())},
        {QStringLiteral("TFrmAnexo_Oficio"), [](QWidget *p) -> AnnexWindow * { return new TFrmAnexo_Oficio(p); }},
        {QStringLiteral("TFrmFunPrev_I"), annexWindowFactory(funPrevIDefinition())},
        {QStringLiteral("TFrmFunPrev_II"), annexWindowFactory(funPrevIIDefinition())},
        {QStringLiteral("TFrmextrato"), [](QWidget *p) -> AnnexWindow * { return new TFrmextrato(p); }},
        {QStringLiteral("TFrmAnexo_XVII"),
         [](QWidget *p) -> AnnexWindow * { return new TFrmAnexo_XVII(AnexoXVIIKind::Receita, p); }},
        {QStringLiteral("TFrmAnexo_XVIII"),
         [](QWidget *p) -> AnnexWindow * { return new TFrmAnexo_XVII(AnexoXVIIKind::Despesa, p); }},
    };
    return table;
}

} // namespace

const QList<AnnexEntry> &annexEntries()
{
    using R = AnnexRun;
    static const QList<AnnexEntry> rows = {
        row("ANEXO I", "Balancete Financeiro", "TFrmAnexo_I", false, true, R::Dialog),
        row("ANEXO II", "Balancete da Receita", "TFrmAnexo_II", false, true, R::Batch),
        row("ANEXO III", "Balancete de Metas de Arrecadação", "TFrmAnexo_III", true, true, R::Batch,
            AnnexTag::Bimester),
        row("ANEXO IV", "Balancete Extra-Orçamentário", "TFrmAnexo_IV", false, true, R::Batch),
        row("ANEXO V", "Demonstrativo da Despesa Realizada Por Categoria Econômica", "TFrmAnexo_V", true, true,
            R::Batch),
        row("ANEXO VI", "Balancete da Despesa", "TFrmAnexo_VI", true, false, R::Batch),
        row("ANEXO VII", "Razão de Banco/Caixa", "TFrmAnexo_VII", false, true, R::Batch),
        row("ANEXO VIII", "Comparativo da Receita Orçada com a Arrecadada", "TFrmAnexo_VIII", false, true, R::Batch),
        row("ANEXO IX", "Comparativo da Despesa Autorizada com a Realizada", "TFrmAnexo_IX", false, true, R::Batch),
        row("ANEXO X", "Suplementações e Reduções Orçamentárias", "TFrmAnexo_X", true, false, R::Batch),
        row("ANEXO XI", "Demonstrativo da Evolução e Execução Orçamentária", "TFrmAnexo_XI", true, false, R::Batch),
        row("ANEXO XII", "Relação dos Pagamentos Efetuados no Mês", "TFrmAnexo_XII", false, true, R::Batch),
        row("ANEXO XIII", "Relação dos Pagamentos Efetuados no Mês", "TFrmAnexo_XIII", false, true, R::Batch),
        row("ANEXO XIV", "Quadro Demonstrativo da Despesa com Pessoal", "TfrmAnexo_XIV", true, false, R::Batch),
        row("ANEXO XV", "Quadro de Detalhamento por Conta Bancária", "TFrmAnexo_XV", true, false, R::Batch),
        row("ANEXO XVI", "Quadro de Detalhamento de Créditos Adicionais", "TFrmAnexo_XVI", true, false, R::Batch),
        row("ANEXO XVII", "Relação Analítica de Receita Extra-Orçamentária", "TFrmAnexo_XVII", false, true,
            R::Dialog),
        row("...", "...", "TFrmAnexo_XVIII", false, true, R::Dialog),
        // The letter names the reference month.
        row("...", "OFÍCIO DE ENCAMINHAMENTO", "TFrmAnexo_Oficio", true, false, R::Dialog),
        row("Fundo Previdência", "Execução Orçamentária", "TFrmFunPrev_I", false, true, R::Batch),
        row("Fundo Previdência", "Acompanhamento Contábil", "TFrmFunPrev_II", false, true, R::Batch),
        row("Extrato Bancário", "Extrato de Conta Corrente", "TFrmextrato", false, false, R::Dialog,
            AnnexTag::Month, true),
    };
    return rows;
}

AnnexFactory annexFactory(const QString &windowClass)
{
    return factories().value(windowClass);
}

bool annexAvailable(const QString &windowClass)
{
    return factories().contains(windowClass);
}

} // namespace divuv
