#include "anexo_ix_report.h"

#include "annexlayout.h"
#include "courtheader.h"
#include "pipeline.h"
#include "reportformat.h"

#include <memory>

namespace divuv {

namespace al = annexlayout;
using report::Align;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// The month's name of a date and the exercise year ("Março/2012").
QString monthOf(const QDate &date, int exerciseYear)
{
    return annexPeriodText(QString(), QString(), date.isValid() ? date.month() : 0, exerciseYear);
}

// ---------------------------------------------------------------------------
// TC-09

constexpr const char *kIXFields[] = {"Orcamentario", "Extraorcamentario", "Total", "Realizada", "Diferenca"};
constexpr double kIXX[] = {120, 152, 184, 216, 248};
constexpr double kIXW = 32;

void ixSums(report::Band &b, const QString &prefix, double y, const QString &group)
{
    for (int i = 0; i < 5; ++i)
        al::moneySum(b, prefix + s(kIXFields[i]), {kIXX[i], y, kIXW, 3.8}, s(kIXFields[i]), group);
}

} // namespace

report::Report buildAnexoIXReport(const AnexoIXResult &result)
{
    report::Report r =
        al::courtReport(s("FrmAnexo_IX"), s("ANEXO TC-09"), s("COMPARATIVO DA DESPESA AUTORIZADA COM A REALIZADA"),
                        report::PaperSize::A4, report::Orientation::Landscape);
    const double w = r.paper.contentWidth();
    report::Section &body = r.main();
    QStringList fields{s("ORG"),   s("ORGAO"),           s("UNID"),  s("UNIDADE"),  s("CODLO"), s("LOCAL"),
                       s("CFPRO"), s("TITULOFUNCIONAL"), s("CATEC"), s("CATEGORIA")};
    for (const char *f : kIXFields)
        fields << s(f);
    auto p = std::make_shared<report::ListPipeline>(fields);
    for (const AnexoIXRow &x : result.rows)
        p->append({x.org, x.orgao, x.unid, x.unidade, x.codlo, x.local, x.cfpro, x.tituloFuncional(), x.catec,
                   x.categoria, QVariant::fromValue(x.orcamentario()), QVariant::fromValue(x.extraorcamentario()),
                   QVariant::fromValue(x.total()), QVariant::fromValue(x.realizada),
                   QVariant::fromValue(x.diferenca())});
    body.pipeline = p;

    report::Band &ch = body.columnHeader;
    al::head(ch, s("lblCodigo"), {0, 1, 30, 4}, s("Código"), Align::Left);
    al::head(ch, s("lblTitulo"), {30, 1, 80, 4}, s("Título"), Align::Left);
    al::head(ch, s("lblAutorizada"), {kIXX[0], 1, 3 * kIXW, 4}, s("Autorizada"), Align::Center);
    al::head(ch, s("lblOrcamentario"), {kIXX[0], 5, kIXW, 4}, s("Orçamentário e"));
    al::head(ch, s("lblSuplementares"), {kIXX[0], 9, kIXW, 4}, s("Suplementares"));
    al::head(ch, s("lblEspeciais"), {kIXX[1], 5, kIXW, 4}, s("Especiais e"));
    al::head(ch, s("lblExtra"), {kIXX[1], 9, kIXW, 4}, s("Extraorçamentário"));
    al::head(ch, s("lblTotal"), {kIXX[2], 9, kIXW, 4}, s("Total"));
    al::head(ch, s("lblRealizada"), {kIXX[3], 9, kIXW, 4}, s("Realizada"));
    al::head(ch, s("lblDiferenca"), {kIXX[4], 9, kIXW, 4}, s("Diferença"));
    ch.addHLine(s("LinhaHeads"), 0, 13.5, w);
    ch.height = 14;

    struct G {
        const char *name, *field, *title, *footer, *prefix;
    };
    const G groups[] = {
        {"Org", "ORG", "ORGAO", "Total Orgão", "Org"},
        {"Unid", "UNID", "UNIDADE", nullptr, nullptr},
        {"Local", "CODLO", "LOCAL", "Total Local", "Loc"},
        {"Funcional", "CFPRO", "TITULOFUNCIONAL", "Total Funcional (Projeto/Atividade)", "Fun"},
    };
    for (const G &g : groups) {
        report::Group &grp = body.addGroup(s(g.name), s(g.field));
        // The code box holds a whole programme classification ("01.031.0001.2001.0000").
        grp.header.addField(s(g.field), {0, 0.5, 36, 3.8}, s(g.field)).bold().size(7);
        const QString titleItem =
            QLatin1String(g.title) == QLatin1String("TITULOFUNCIONAL") ? s("ppVariable1") : s(g.title);
        grp.header.addField(titleItem, {36, 0.5, 164, 3.8}, s(g.title)).bold().size(7);
        grp.header.height = 4.5;
        if (g.footer) {
            grp.footer.addText(s("lblTotal") + s(g.name), {30, 0.5, 88, 3.8}, s(g.footer), Align::Right).bold().size(7);
            ixSums(grp.footer, s(g.prefix), 0.5, s(g.name));
            grp.footer.height = 5;
        }
    }

    report::Band &d = body.detail;
    d.height = 3.8;
    d.addField(s("CATEC"), {0, 0, 30, 3.8}, s("CATEC")).size(7);
    d.addField(s("CATEGORIA"), {30, 0, 88, 3.8}, s("CATEGORIA")).size(7);
    // Zero prints "0,00": a line without commitments shows "Realizada" 0.
    for (int i = 0; i < 5; ++i)
        al::money(d, s(kIXFields[i]), {kIXX[i], 0, kIXW, 3.8}, s(kIXFields[i]), al::Zero::Shown);

    report::Band &sm = body.summary;
    sm.addHLine(s("LinhaTotal"), 0, 1, w);
    sm.addText(s("lblTotalOrcamentario"), {30, 2, 88, 4}, s("Total Orçamentário"), Align::Right).bold().size(8);
    ixSums(sm, s("Tot"), 2, QString());
    report::addSignatureBlock(sm, 12, w, report::threeSignatures({}));
    return r;
}

AnnexReport anexoIXAnnex(const AnnexInput &in)
{
    const AnexoIXResult result = AnexoIX(*in.connection, in.fim).compute();
    AnnexReport out{buildAnexoIXReport(result), {}};
    // The month of the period's end.
    const QString mesRef = monthOf(in.fim, in.client.exerciseYear);
    out.fill = [client = in.client, mesRef](report::Report &r) {
        al::fillHeader(r, client, mesRef);
        al::fillThreeSignatures(r, client);
    };
    return out;
}

// ---------------------------------------------------------------------------
// TC-10

namespace {

constexpr const char *kXFields[] = {"SuplePosPer", "SuplePosAtu", "SupleNegPer", "SupleNegAtu"};
// The four amounts at the right of the Letter page (203.2 mm), wide enough
// for the dashed heads over each pair.
constexpr double kXX[] = {85.2, 114.7, 144.2, 173.7};
constexpr double kXW = 29.5;

void xSums(report::Band &b, const QString &prefix, double y, const QString &group)
{
    for (int i = 0; i < 4; ++i)
        al::moneySum(b, prefix + s(kXFields[i]), {kXX[i], y, kXW, 3.8}, s(kXFields[i]), group, s(",0.00"));
}

} // namespace

report::Report buildAnexoXReport(const AnexoXResult &result)
{
    report::Report r = al::courtReport(s("FrmAnexo_X"), s("ANEXO TC-10"), s("SUPLEMENTAÇÕES E REDUÇÕES ORÇAMENTÁRIAS"),
                                       report::PaperSize::Letter, report::Orientation::Portrait);
    const double w = r.paper.contentWidth();
    report::Section &body = r.main();
    QStringList fields{s("PODER"),       s("NOMEPODER"), s("ORGAO"), s("NOMEORGAO"), s("CODLO"),
                       s("NOMEUNIDADE"), s("FICHA"),     s("CATEC"), s("CATEGORIA")};
    for (const char *f : kXFields)
        fields << s(f);
    auto p = std::make_shared<report::ListPipeline>(fields);
    for (const AnexoXRow &x : result.rows)
        p->append({x.poder, x.nomePoder, x.orgao, x.nomeOrgao, x.codlo, x.nomeUnidade, x.ficha, x.catec, x.categoria,
                   QVariant::fromValue(x.suplePosPer), QVariant::fromValue(x.suplePosAtu),
                   QVariant::fromValue(x.supleNegPer), QVariant::fromValue(x.supleNegAtu)});
    body.pipeline = p;

    report::Group &g = body.addGroup(s("Unidade"), s("CODLO"));
    report::Band &gh = g.header;
    const char *const lines[][2] = {{"PODER", "NOMEPODER"}, {"ORGAO", "NOMEORGAO"}, {"CODLO", "NOMEUNIDADE"}};
    for (int i = 0; i < 3; ++i) {
        gh.addField(s(lines[i][0]), {0, 1 + 4.0 * i, 16, 4}, s(lines[i][0])).bold().size(7);
        gh.addField(s(lines[i][1]), {16, 1 + 4.0 * i, 150, 4}, s(lines[i][1])).bold().size(7);
    }
    al::head(gh, s("lblSuplementacoes"), {kXX[0], 14, 2 * kXW, 4},
             s("----------------- Suplementações ---------------"), Align::Center);
    al::head(gh, s("lblReducoes"), {kXX[2], 14, 2 * kXW, 4}, s("----------------- Reduções ---------------"),
             Align::Center);
    al::head(gh, s("lblSupPeriodo"), {kXX[0], 18, kXW, 4}, s("No Período"));
    al::head(gh, s("lblSupAno"), {kXX[1], 18, kXW, 4}, s("No Ano"));
    al::head(gh, s("lblRedPeriodo"), {kXX[2], 18, kXW, 4}, s("No Período"));
    al::head(gh, s("lblRedAno"), {kXX[3], 18, kXW, 4}, s("No Ano"));
    gh.addHLine(s("LinhaGrupo"), 0, 22.5, w);
    gh.height = 23;

    report::Band &d = body.detail;
    d.height = 3.8;
    d.addField(s("FICHA"), {0, 0, 12, 3.8}, s("FICHA")).size(7);
    d.addField(s("CATEC"), {12, 0, 22, 3.8}, s("CATEC")).size(7);
    d.addField(s("CATEGORIA"), {34, 0, kXX[0] - 35, 3.8}, s("CATEGORIA")).size(7).stretch = true;
    for (int i = 0; i < 4; ++i)
        al::money(d, s(kXFields[i]), {kXX[i], 0, kXW, 3.8}, s(kXFields[i]), al::Zero::Shown, s(",0.00"));

    report::Band &gf = g.footer;
    gf.addHLine(s("LinhaUnidade"), 0, 0.5, w);
    gf.addText(s("lblTotalUnidade"), {34, 1, kXX[0] - 35, 4}, s("Total ")).bold().size(7);
    xSums(gf, s("Uni"), 1, s("Unidade"));
    gf.height = 7;

    report::Band &sm = body.summary;
    sm.addHLine(s("LinhaTotal"), 0, 1, w);
    sm.addText(s("lblTotalGeral"), {34, 2, kXX[0] - 35, 4}, s("TOTAL GERAL")).bold().size(8);
    xSums(sm, s("Tot"), 2, QString());
    report::addSignatureBlock(sm, 12, w, report::threeSignatures({}));
    return r;
}

AnnexReport anexoXAnnex(const AnnexInput &in)
{
    const AnexoXResult result = AnexoX(*in.connection, in.tag).compute();
    AnnexReport out{buildAnexoXReport(result), {}};
    const QString mesRef = annexPeriodText(QString(), QString(), in.tag, in.client.exerciseYear);
    out.fill = [client = in.client, mesRef](report::Report &r) {
        al::fillHeader(r, client, mesRef);
        al::fillThreeSignatures(r, client);
    };
    return out;
}

// ---------------------------------------------------------------------------
// TC-11

namespace {

constexpr const char *kXIFields[] = {"DOTAC",  "SupleMes",        "SuplementacaoAcu", "DotacaoAtu", "EmpMes",
                                     "EmpAcu", "SaldoDisponivel", "PagosMes",         "PagosAcu",   "RestosPagar"};
constexpr double kXIX0 = 54;
constexpr double kXIW = 20.5;

double xiX(int i)
{
    return kXIX0 + i * kXIW;
}

void xiHeads(report::Band &b, double y)
{
    const auto h = [&](const char *name, double x, double yy, double wd, const char *text) {
        al::head(b, s(name), {x, y + yy, wd, 3.5}, s(text), Align::Center).size(6);
    };
    h("lblFuncao", 0, 7, 10, "Função");
    h("lblPrograma", 10, 0, 14, "Programa");
    h("lblSub", 10, 3.5, 14, "Sub-");
    h("lblPrograma2", 10, 7, 14, "Programa");
    h("lblProjeto", 24, 3.5, 12, "Projeto/");
    h("lblAtividade", 24, 7, 12, "Atividade");
    h("lblNatureza", 36, 3.5, 18, "Natureza");
    h("lblDaDespesa", 36, 7, 18, "da Despesa");
    h("lblDotacao", xiX(0), 3.5, kXIW, "Dotação");
    h("lblInicial", xiX(0), 7, kXIW, "Inicial");
    h("lblOrcamento", xiX(1), 0, 2 * kXIW, "O R Ç A M E N T O");
    h("lblAlteracoes", xiX(1), 3.5, 2 * kXIW, "Alterações");
    h("lblAltMes", xiX(1), 7, kXIW, "No Mês");
    h("lblAltAteMes", xiX(2), 7, kXIW, "Até o Mês");
    h("lblDotacaoAtu", xiX(3), 3.5, kXIW, "Dotação");
    h("lblAtualizada", xiX(3), 7, kXIW, "Atualizada");
    h("lblEmpenhada", xiX(4), 3.5, 2 * kXIW, "Despesa Empenhada");
    h("lblEmpMes", xiX(4), 7, kXIW, "No Mês");
    h("lblEmpAteMes", xiX(5), 7, kXIW, "Até o Mês");
    h("lblSaldoDe", xiX(6), 3.5, kXIW, "Saldo de");
    h("lblSaldoDotacao", xiX(6), 7, kXIW, "Dotação");
    h("lblPaga", xiX(7), 3.5, 2 * kXIW, "Despesa Paga");
    h("lblPagMes", xiX(7), 7, kXIW, "No Mês");
    h("lblPagAteMes", xiX(8), 7, kXIW, "Até o Mês");
    h("lblDespesas", xiX(9), 3.5, kXIW, "Despesas");
    h("lblAPagar", xiX(9), 7, kXIW, "à Pagar");
}

void xiSums(report::Band &b, const QString &prefix, double y, const QString &group)
{
    for (int i = 0; i < 10; ++i)
        al::moneySum(b, prefix + s(kXIFields[i]), {xiX(i), y, kXIW, 3.5}, s(kXIFields[i]), group).size(6);
}

} // namespace

report::Report buildAnexoXIReport(const AnexoXIResult &result)
{
    report::Report r =
        al::courtReport(s("FrmAnexo_XI"), s("ANEXO TC-11"), s("DEMONSTRATIVO DA EVOLUÇÃO E EXECUÇÃO ORÇAMENTÁRIA"),
                        report::PaperSize::Letter, report::Orientation::Landscape);
    const double w = r.paper.contentWidth();
    report::Section &body = r.main();
    QStringList fields{s("PODER"),       s("NOMEPODER"), s("ORGAO"),    s("NOMEORGAO"), s("CODLO"),
                       s("NOMEUNIDADE"), s("FUNCAO"),    s("PROGRAMA"), s("PROJATIV"),  s("CATEC")};
    for (const char *f : kXIFields)
        fields << s(f);
    auto p = std::make_shared<report::ListPipeline>(fields);
    for (const AnexoXIRow &x : result.rows) {
        QVariantList v{x.poder,       x.nomePoder,      x.orgao,    x.nomeOrgao, x.codlo,
                       x.nomeUnidade, x.funcao.toInt(), x.programa, x.projativ,  x.catec};
        for (const Money &a : anexoXIAmounts(x))
            v << QVariant::fromValue(a);
        p->append(v);
    }
    body.pipeline = p;

    report::Group &g = body.addGroup(s("Unidade"), s("CODLO"));
    report::Band &gh = g.header;
    al::head(gh, s("lblUnidadeOrc"), {0, 1, 120, 4}, s("Unidade Orçamentária"), Align::Left);
    al::head(gh, s("lblCodigo"), {150, 1, 40, 4}, s("Código"), Align::Left);
    const char *const lines[][2] = {{"NOMEPODER", "PODER"}, {"NOMEORGAO", "ORGAO"}, {"NOMEUNIDADE", "CODLO"}};
    for (int i = 0; i < 3; ++i) {
        gh.addField(s(lines[i][0]), {0, 5 + 3.8 * i, 148, 3.8}, s(lines[i][0])).size(7);
        gh.addField(s(lines[i][1]), {150, 5 + 3.8 * i, 40, 3.8}, s(lines[i][1])).size(7);
    }
    xiHeads(gh, 17);
    gh.addHLine(s("LinhaGrupo"), 0, 28, w);
    gh.height = 28.5;

    report::Band &d = body.detail;
    d.height = 3.5;
    d.addField(s("FUNCAO"), {0, 0, 10, 3.5}, s("FUNCAO"), s("00000")).size(6);
    d.addField(s("PROGRAMA"), {10, 0, 14, 3.5}, s("PROGRAMA")).size(6);
    d.addField(s("PROJATIV"), {24, 0, 12, 3.5}, s("PROJATIV")).size(6);
    d.addField(s("CATEC"), {36, 0, 18, 3.5}, s("CATEC")).size(6);
    // Zero prints "0,00".
    for (int i = 0; i < 10; ++i)
        al::money(d, s(kXIFields[i]), {xiX(i), 0, kXIW, 3.5}, s(kXIFields[i]), al::Zero::Shown).size(6);

    report::Band &gf = g.footer;
    gf.addHLine(s("LinhaUnidade"), 0, 0.5, w);
    gf.addText(s("lblTotais"), {0, 1, 50, 3.5}, s("TOTAIS")).bold().size(7);
    xiSums(gf, s("Uni"), 1, s("Unidade"));
    gf.height = 6;

    report::Band &sm = body.summary;
    sm.addHLine(s("LinhaTotal"), 0, 1, w);
    xiHeads(sm, 2);
    sm.addText(s("lblTotalGeral"), {0, 13, 50, 3.5}, s("TOTAL GERAL")).bold().size(7);
    xiSums(sm, s("Tot"), 13, QString());
    report::addCityDateSignatures(sm, 22, w, QString(), QString(), report::twoSignatures({}));
    return r;
}

void fillCityDateReport(report::Report &r, const ClientInfo &client, const QString &mesRef, const QDate &today)
{
    al::fillHeader(r, client, mesRef);
    r.setText(s("cidade"), client.city);
    r.setText(s("nomedata"), report::longDate(today));
    for (const report::Signatory &sg : report::twoSignatures(client.signatories)) {
        r.setText(sg.nameItem, sg.name);
        r.setText(sg.titleItem, sg.title);
    }
}

AnnexReport anexoXIAnnex(const AnnexInput &in)
{
    const AnexoXIResult result = AnexoXI(*in.connection, in.tag).compute();
    AnnexReport out{buildAnexoXIReport(result), {}};
    const QString mesRef = annexPeriodText(QString(), QString(), in.tag, in.client.exerciseYear);
    out.fill = [client = in.client, mesRef](report::Report &r) {
        fillCityDateReport(r, client, mesRef, QDate::currentDate());
    };
    return out;
}

} // namespace divuv
