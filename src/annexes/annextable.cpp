#include "annextable.h"

#include "anexo_i_report.h"
#include "anexo_ii_report.h"
#include "anexo_iii_report.h"
#include "anexo_iv_report.h"
#include "anexo_ix_report.h"
#include "anexo_v_report.h"
#include "anexo_vi_report.h"
#include "anexo_vii_report.h"
#include "anexo_viii_report.h"
#include "anexo_xii_report.h"
#include "anexo_xiv_report.h"
#include "anexo_xv_report.h"
#include "anexo_xvii_report.h"
#include "annexperiod.h"
#include "extrato_report.h"
#include "funprev_report.h"
#include "lc101_report.h"
#include "mainvalues.h"
#include "oficio_report.h"
#include "regionais_report.h"

#include <QHash>

#include <memory>

namespace divuv {

namespace {

// TC-01 in one of its variants.
AnnexBuilder anexoI(AnexoIVariant variant)
{
    return [variant](const AnnexInput &in) { return anexoIAnnex(in, variant); };
}

// TC-17 or TC-18 with one of the window's options.
AnnexBuilder anexoXVII(AnexoXVIIKind kind, AnexoXVIIOption option)
{
    return [kind, option](const AnnexInput &in) { return anexoXVIIAnnex(in, kind, option); };
}

// The cover letter as its window starts: no number, dated the last day of
// the month, to the usual addressee.
AnnexBuilder oficio(bool timbrado)
{
    return [timbrado](const AnnexInput &in) {
        OficioInput o;
        o.data = lastDayOfMonth(qMax(in.tag, 1), in.client.exerciseYear);
        o.destinatario = oficioDestinatarioPadrao();
        o.monthText = in.monthText;
        o.mes = in.tag;
        o.timbrado = timbrado;
        AnnexReport out{buildOficioReport(), {}};
        out.fill = [o, client = in.client](report::Report &r) { fillOficioReport(r, o, client); };
        return out;
    };
}

// The bank statement of every account of every bank over the dates, as the
// window opens (by cheque), or with every option turned: by amount, without
// the cash accounts and the discounts, each account on a page of its own.
AnnexBuilder extrato(bool options)
{
    return [options](const AnnexInput &in) {
        ExtratoArgs a{QStringLiteral("%"), QStringLiteral("%"), in.inicio, in.fim};
        if (options) {
            a.ordem = u'V';
            a.semCaixa = true;
            a.semDescontos = true;
        }
        AnnexReport out{buildExtratoReport(Extrato(*in.connection, a).compute(), options), {}};
        out.fill = [client = in.client, a](report::Report &r) { fillExtratoReport(r, client, a.inicio, a.fim); };
        return out;
    };
}

AnnexReport lc101Rcl(const AnnexInput &in)
{
    auto result = std::make_shared<const RclResult>(
        Lc101Rcl(*in.connection, in.previousYear, in.tag, in.client.exerciseYear, in.dataFolder).compute(in.progress));
    AnnexReport out{buildRclReport(*result), {}};
    out.fill = [result, client = in.client](report::Report &r) { fillRclReport(r, *result, client); };
    return out;
}

AnnexReport lc101Dtp(const AnnexInput &in)
{
    auto result =
        std::make_shared<const DtpResult>(Lc101Dtp(*in.connection, in.previousYear, in.tag, in.client.exerciseYear,
                                                   in.client.entity, QString(), in.dataFolder)
                                              .compute());
    AnnexReport out{buildDtpReport(*result), {}};
    out.fill = [result, client = in.client](report::Report &r) { fillDtpReport(r, *result, client); };
    return out;
}

AnnexBuilder anexoExtra(AnexoExtraKind kind)
{
    return [kind](const AnnexInput &in) { return anexoExtraAnnex(in, kind); };
}

AnnexEntry row(const char *anexo, const char *demonstrativo, const char *cls, const char *name, const char *caption,
               AnnexBuilder build, bool needsMonth, bool period, AnnexRun run, AnnexTag tag = AnnexTag::Month)
{
    AnnexEntry e;
    e.anexo = QString::fromUtf8(anexo);
    e.demonstrativo = QString::fromUtf8(demonstrativo);
    e.windowClass = QString::fromUtf8(cls);
    e.reportName = QString::fromUtf8(name);
    e.caption = QString::fromUtf8(caption);
    e.build = std::move(build);
    e.needsMonth = needsMonth;
    e.period = period;
    e.run = run;
    e.tag = tag;
    return e;
}

AnnexChoice choice(const char *name, AnnexBuilder build)
{
    return {QString::fromUtf8(name), std::move(build)};
}

QList<AnnexEntry> makeTable()
{
    using R = AnnexRun;
    using V = AnexoIVariant;
    using K = AnexoXVIIKind;
    using O = AnexoXVIIOption;
    QList<AnnexEntry> t;
    // The monthly selector's rows, in their order.
    t << row("ANEXO I", "Balancete Financeiro", "TFrmAnexo_I", "FrmAnexo_I", "ANEXO TC-01", anexoI(V::Orcamentario),
             false, true, R::Dialog);
    t.last().choices = {choice("FrmAnexo_I", anexoI(V::Orcamentario)), choice("FrmAnexo_I_Funcao", anexoI(V::Funcao)),
                        choice("FrmAnexo_I_Grupo", anexoI(V::Grupo))};
    t << row("ANEXO II", "Balancete da Receita", "TFrmAnexo_II", "FrmAnexo_II", "ANEXO TC-02", &anexoIIAnnex, false,
             true, R::Batch);
    t << row("ANEXO III", "Balancete de Metas de Arrecadação", "TFrmAnexo_III", "FrmAnexo_III", "ANEXO TC-03",
             &anexoIIIAnnex, true, true, R::Batch, AnnexTag::Bimester);
    t << row("ANEXO IV", "Balancete Extra-Orçamentário", "TFrmAnexo_IV", "FrmAnexo_IV", "ANEXO TC-04", &anexoIVAnnex,
             false, true, R::Batch);
    t << row("ANEXO V", "Demonstrativo da Despesa Realizada Por Categoria Econômica", "TFrmAnexo_V", "FrmAnexo_V",
             "ANEXO TC-05", &anexoVAnnex, true, true, R::Batch);
    t << row("ANEXO VI", "Balancete da Despesa", "TFrmAnexo_VI", "FrmAnexo_VI", "ANEXO TC-06", &anexoVIAnnex, true,
             false, R::Batch);
    t.last().progressBar = true;
    t << row("ANEXO VII", "Razão de Banco/Caixa", "TFrmAnexo_VII", "FrmAnexo_VII", "ANEXO TC-07", &anexoVIIAnnex, false,
             true, R::Batch);
    t.last().progressBar = true;
    t << row("ANEXO VIII", "Comparativo da Receita Orçada com a Arrecadada", "TFrmAnexo_VIII", "FrmAnexo_VIII",
             "ANEXO TC-08", &anexoVIIIAnnex, false, true, R::Batch);
    t << row("ANEXO IX", "Comparativo da Despesa Autorizada com a Realizada", "TFrmAnexo_IX", "FrmAnexo_IX",
             "ANEXO TC-09", &anexoIXAnnex, false, true, R::Batch);
    t << row("ANEXO X", "Suplementações e Reduções Orçamentárias", "TFrmAnexo_X", "FrmAnexo_X", "ANEXO TC-10",
             &anexoXAnnex, true, false, R::Batch);
    t << row("ANEXO XI", "Demonstrativo da Evolução e Execução Orçamentária", "TFrmAnexo_XI", "FrmAnexo_XI",
             "ANEXO TC-11", &anexoXIAnnex, true, false, R::Batch);
    t << row("ANEXO XII", "Relação dos Pagamentos Efetuados no Mês", "TFrmAnexo_XII", "FrmAnexo_XII", "ANEXO TC-12",
             &anexoXIIAnnex, false, true, R::Batch);
    t << row("ANEXO XIII", "Relação dos Pagamentos Efetuados no Mês", "TFrmAnexo_XIII", "FrmAnexo_XIII", "ANEXO TC-13",
             &anexoXIIIAnnex, false, true, R::Batch);
    // Lower-case "frm": also the name of its report template.
    t << row("ANEXO XIV", "Quadro Demonstrativo da Despesa com Pessoal", "TfrmAnexo_XIV", "frmAnexo_XIV", "ANEXO TC-14",
             &anexoXIVAnnex, true, false, R::Batch);
    t << row("ANEXO XV", "Quadro de Detalhamento por Conta Bancária", "TFrmAnexo_XV", "FrmAnexo_XV", "ANEXO TC-15",
             &anexoXVAnnex, true, false, R::Batch);
    t << row("ANEXO XVI", "Quadro de Detalhamento de Créditos Adicionais", "TFrmAnexo_XVI", "FrmAnexo_XVI",
             "ANEXO TC-16", &anexoXVIAnnex, true, false, R::Batch);
    // TC-17 and TC-18 start on "Inscrição e Baixa".
    t << row("ANEXO XVII", "Relação Analítica de Receita Extra-Orçamentária", "TFrmAnexo_XVII", "FrmAnexo_XVII",
             "ANEXO TC-17", anexoXVII(K::Receita, O::InscricaoEBaixa), false, true, R::Dialog);
    t.last().choices = {choice("FrmAnexo_XVII", anexoXVII(K::Receita, O::InscricaoEBaixa)),
                        choice("FrmAnexo_XVII_SoInscricao", anexoXVII(K::Receita, O::SoInscricao))};
    t << row("...", "...", "TFrmAnexo_XVIII", "FrmAnexo_XVIII", "ANEXO TC-18",
             anexoXVII(K::Despesa, O::InscricaoEBaixa), false, true, R::Dialog);
    t.last().choices = {choice("FrmAnexo_XVIII", anexoXVII(K::Despesa, O::InscricaoEBaixa)),
                        choice("FrmAnexo_XVIII_SoInscricao", anexoXVII(K::Despesa, O::SoInscricao))};
    // The letter names the reference month; it starts on pre-printed paper.
    t << row("...", "OFÍCIO DE ENCAMINHAMENTO", "TFrmAnexo_Oficio", "FrmAnexo_Oficio", "OFÍCIO DE ENCAMINHAMENTO",
             oficio(true), true, false, R::Dialog);
    t.last().choices = {choice("FrmAnexo_Oficio", oficio(true)), choice("FrmAnexo_Oficio_Timbre", oficio(false))};
    t << row("Fundo Previdência", "Execução Orçamentária", "TFrmFunPrev_I", "FrmFunPrev_I",
             "FUNDO DE PREVIDÊNCIA - EXECUÇÃO ORÇAMENTÁRIA", &funPrevIAnnex, false, true, R::Batch);
    t << row("Fundo Previdência", "Acompanhamento Contábil", "TFrmFunPrev_II", "FrmFunPrev_II",
             "FUNDO DE PREVIDÊNCIA - ACOMPANHAMENTO CONTÁBIL", &funPrevIIAnnex, false, true, R::Batch);
    t.last().progressBar = true;
    t << row("Extrato Bancário", "Extrato de Conta Corrente", "TFrmextrato", "Frmextrato", "Extrato Bancário",
             extrato(false), false, false, R::Dialog);
    t.last().shownDates = true;
    t.last().loadsTemplate = false;
    t.last().choices = {choice("Frmextrato", extrato(false)), choice("Frmextrato_Opcoes", extrato(true))};

    // The LC 101 statements (they also read the previous exercise).
    t << row("ANEXO I", "RCL - Receita Corrente Líquida", "TImpAnexo3", "ImpAnexo3", "", &lc101Rcl, true, false,
             R::Batch);
    t.last().progressBar = true;
    t.last().selector = AnnexSelector::Lc101;
    t << row("ANEXO II", "DTP - Despesa Total com Pessoal", "TImpAnexo10", "ImpAnexo10", "Anexo I Modelo 10", &lc101Dtp,
             true, false, R::Batch);
    t.last().selector = AnnexSelector::Lc101;
    // The regional tables and the extra annex, in its three kinds (table III
    // prints the bidding processes the user keeps, not the database's).
    t << row("TABELA I", "Informações Gerais", "TTabela", "Tabela_I", "Tabela I", &tabelaIAnnex, true, false,
             R::Dialog);
    t.last().selector = AnnexSelector::Regional;
    t << row("TABELA II", "Relatório de Empenhos", "TTabela", "Tabela_II", "Tabela II", &tabelaIIAnnex, true, false,
             R::Dialog);
    t.last().selector = AnnexSelector::Regional;
    t << row("ANEXO ", "Empenhos/Liquidações/Pagamentos", "TFRMANEXO_EXTRA", "FRMANEXO_EXTRA", "Anexo Extra",
             anexoExtra(AnexoExtraKind::Orcamentarios), true, false, R::Dialog);
    t.last().selector = AnnexSelector::Regional;
    t.last().loadsTemplate = false;
    t.last().choices = {choice("FRMANEXO_EXTRA", anexoExtra(AnexoExtraKind::Orcamentarios)),
                        choice("FRMANEXO_EXTRA_ExtraOrcamentarios", anexoExtra(AnexoExtraKind::ExtraOrcamentarios)),
                        choice("FRMANEXO_EXTRA_RestosAPagar", anexoExtra(AnexoExtraKind::RestosAPagar))};
    return t;
}

} // namespace

QList<AnnexChoice> AnnexEntry::reports() const
{
    if (!choices.isEmpty())
        return choices;
    return {{reportName, build}};
}

const QList<AnnexEntry> &annexTable()
{
    static const QList<AnnexEntry> table = makeTable();
    return table;
}

const QList<AnnexEntry> &monthlyAnnexEntries()
{
    static const QList<AnnexEntry> rows = [] {
        QList<AnnexEntry> out;
        for (const AnnexEntry &e : annexTable())
            if (e.selector == AnnexSelector::Monthly)
                out << e;
        return out;
    }();
    return rows;
}

const AnnexEntry *annexEntry(const QString &windowClass)
{
    for (const AnnexEntry &e : annexTable())
        if (e.windowClass == windowClass)
            return &e;
    return nullptr;
}

const AnnexEntry *annexEntryOfReport(const QString &reportName)
{
    for (const AnnexEntry &e : annexTable())
        if (e.reportName == reportName)
            return &e;
    return nullptr;
}

QString annexTemplateName(const AnnexEntry &entry)
{
    return entry.loadsTemplate ? entry.reportName : QString();
}

int annexTagFor(const AnnexEntry &entry, int month)
{
    return entry.tag == AnnexTag::Bimester ? bimesterOf(month) : month;
}

AnnexInput annexInputFor(const AnnexEntry &entry, int month, const AnnexPeriod &period, const ClientInfo &client)
{
    AnnexInput in;
    in.tag = annexTagFor(entry, month);
    QString inicio, fim;
    if (entry.shownDates) {
        in.inicio = period.shownStart;
        in.fim = period.shownEnd;
    } else if (entry.period) {
        inicio = period.inicio;
        fim = period.fim;
        in.inicio = annexDate(inicio);
        in.fim = annexDate(fim);
    }
    if (month >= 1 && month <= 12)
        in.monthText = QStringLiteral("%1 - %2").arg(month, 2, 10, QLatin1Char('0')).arg(Meses.at(month - 1));
    in.client = client;
    in.mesRef = annexPeriodText(inicio, fim, in.tag, client.exerciseYear);
    return in;
}

} // namespace divuv
