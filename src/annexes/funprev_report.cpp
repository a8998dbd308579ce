#include "funprev_report.h"

#include "annexlayout.h"
#include "courtheader.h"
#include "pipeline.h"

#include <memory>

namespace divuv {

namespace al = annexlayout;
using report::Align;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

constexpr double kX[] = {110, 132, 154, 176};
constexpr double kW = 22;
const char *const kAmounts[] = {"DevMes", "CreMes", "DevAcu", "CreAcu"};

void heads(report::Band &b)
{
    const double w = 198;
    al::head(b, s("lblClassificacao"), {0, 1, 108, 4}, s("Classificação Orçamentária"), Align::Left);
    al::head(b, s("lblCodigo"), {0, 5, 24, 4}, s("Código"), Align::Left);
    al::head(b, s("lblEspecificacao"), {24, 5, 84, 4}, s("Especificação"), Align::Left);
    al::head(b, s("lblNoMes"), {kX[0], 1, 2 * kW, 4}, s("No Mês"), Align::Center);
    al::head(b, s("lblAteMes"), {kX[2], 1, 2 * kW, 4}, s("Até o Mês"), Align::Center);
    for (int i = 0; i < 4; ++i)
        al::head(b, s("lblSaldo") + QString::number(i), {kX[i], 5, kW, 4},
                 i % 2 == 0 ? s("Saldo Devedor") : s("Saldo Credor"));
    b.addHLine(s("LinhaHeads"), 0, 9.5, w);
    b.height = 10;
}

// A section of rows (code, name, four amounts) with a rule over the rows
// whose name is `ruled`.
void rows(report::Section &sec, const QString &code, const QString &name, const QList<QVariantList> &data,
          const QString &rule, const QString &ruled, double width)
{
    QStringList fields{code, name};
    for (const char *a : kAmounts)
        fields << s(a);
    sec.pipeline = std::make_shared<report::ListPipeline>(fields, data);
    report::Band &d = sec.detail;
    d.height = 4.2;
    d.addHLine(rule, kX[0], 0.1, 4 * kW);
    d.addField(code, {0, 0.3, 24, 3.8}, code).size(7);
    d.addField(name, {24, 0.3, 86, 3.8}, name).size(7);
    // Zero prints "0,00" (a sum over no rows is 0); a column a row does not
    // use stays empty.
    for (int i = 0; i < 4; ++i)
        al::money(d, s(kAmounts[i]), {kX[i], 0.3, kW, 3.8}, s(kAmounts[i]), al::Zero::Shown);
    d.beforePrint = [rule, name, ruled](report::BandContext &c) {
        if (report::Item *line = c.item(rule))
            line->visible = c.value(name).toString() == ruled;
    };
    (void)width;
}

report::Report base(const char *name, const char *title)
{
    report::Report r =
        al::courtReport(s(name), QString(), s(title), report::PaperSize::Letter, report::Orientation::Portrait);
    heads(r.main().columnHeader);
    return r;
}

QVariantList amounts(Money devMes, Money creMes, Money devAcu, Money creAcu)
{
    return {QVariant::fromValue(devMes), QVariant::fromValue(creMes), QVariant::fromValue(devAcu),
            QVariant::fromValue(creAcu)};
}

// The budget execution prints the revenue as credit balances and the expense
// as debit balances, and nothing in the other two columns.
QVariantList credits(Money valMes, Money valAcu)
{
    return {QVariant(), QVariant::fromValue(valMes), QVariant(), QVariant::fromValue(valAcu)};
}

QVariantList debits(Money valMes, Money valAcu)
{
    return {QVariant::fromValue(valMes), QVariant(), QVariant::fromValue(valAcu), QVariant()};
}

} // namespace

report::Report buildFunPrevIReport(const FunPrevIResult &result)
{
    report::Report r = base("FrmFunPrev_I", "FUNDO DE PREVIDÊNCIA SOCIAL - EXECUÇÃO ORÇAMENTÁRIA");
    const double w = r.paper.contentWidth();
    QList<QVariantList> rec, des;
    for (const FunPrevIRow &x : result.receitas)
        rec << (QVariantList{x.conta, x.nome} + credits(x.valMes, x.valAcu));
    for (const FunPrevIRow &x : result.despesas)
        des << (QVariantList{x.conta, x.nome} + debits(x.valMes, x.valAcu));
    r.main().name = s("Receita");
    rows(r.main(), s("CONTA"), s("NOME"), rec, s("ppLine8"), s("TOTAL"), w);
    report::Section &d = r.addSection(s("Despesa"));
    d.title.height = 4;
    rows(d, s("CONTA"), s("NOME"), des, s("ppLine16"), s("TOTAL"), w);
    report::addSignatureBlock(d.summary, 10, w, report::threeSignatures({}));
    return r;
}

report::Report buildFunPrevIIReport(const FunPrevIIResult &result)
{
    report::Report r = base("FrmFunPrev_II", "FUNDO DE PREVIDÊNCIA SOCIAL - ACOMPANHAMENTO CONTÁBIL");
    r.item(s("lblClassificacao"))->text = s("Classificação Contábil");
    const double w = r.paper.contentWidth();
    const auto data = [](const QList<FunPrevIIRow> &list) {
        QList<QVariantList> out;
        for (const FunPrevIIRow &x : list)
            out << (QVariantList{x.balco, x.titco} + amounts(x.devMes, x.creMes, x.devAcu, x.creAcu));
        return out;
    };
    report::Section &ativo = r.main();
    ativo.name = s("Ativo");
    // Once, at the start: on the first page only.
    ativo.title.addText(s("lblAtivo"), {0, 0.5, 60, 4.5}, s("ATIVO")).bold().size(9);
    ativo.title.height = 5.5;
    rows(ativo, s("BALCO"), s("TITCO"), data(result.ativo), s("ppLine0"), s("SOMA: "), w);
    const struct {
        const char *name, *title, *rule;
        const QList<FunPrevIIRow> *list;
    } parts[] = {
        {"Passivo", "PASSIVO", "ppLine8", &result.passivo},
        {"VarAti", "VARIAÇÕES PATRIMONIAIS", "ppLine3", &result.varAti},
        {"VarPas", nullptr, "ppLine4", &result.varPas},
    };
    report::Section *last = nullptr;
    for (const auto &p : parts) {
        report::Section &sec = r.addSection(s(p.name));
        if (p.title)
            sec.title.addText(s("lbl") + s(p.name), {0, 2, 100, 4.5}, s(p.title)).bold().size(9);
        sec.title.height = p.title ? 7 : 3;
        rows(sec, s("BALCO"), s("TITCO"), data(*p.list), s(p.rule), s("SOMA: "), w);
        last = &sec;
    }
    report::addSignatureBlock(last->summary, 10, w, report::threeSignatures({}));
    return r;
}

namespace {

AnnexReport withFill(report::Report report, const AnnexInput &in)
{
    AnnexReport out{std::move(report), {}};
    out.fill = [client = in.client, mesRef = in.mesRef](report::Report &r) {
        al::fillHeader(r, client, mesRef);
        al::fillThreeSignatures(r, client);
    };
    return out;
}

} // namespace

AnnexReport funPrevIAnnex(const AnnexInput &in)
{
    return withFill(buildFunPrevIReport(FunPrevI(*in.connection, in.inicio, in.fim).compute()), in);
}

AnnexReport funPrevIIAnnex(const AnnexInput &in)
{
    return withFill(buildFunPrevIIReport(FunPrevII(*in.connection, in.inicio, in.fim).compute(in.progress)), in);
}

} // namespace divuv
