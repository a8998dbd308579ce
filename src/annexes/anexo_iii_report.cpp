#include "anexo_iii_report.h"

#include "annexlayout.h"
#include "courtheader.h"

#include <memory>

namespace divuv {

namespace al = annexlayout;
using report::Align;

namespace {

constexpr double kW = 36;
struct Amount {
    const char *field;
    double x;
    int line;
};
constexpr Amount kAmounts[] = {
    {"Previsto", 130, 0}, {"MetaBim", 168, 0}, {"MetaAno", 168, 1}, {"ArrecBim", 206, 0},
    {"ArrecAno", 206, 1}, {"DifBim", 244, 0},  {"DifAno", 244, 1},
};

QString formatOf(const char *field)
{
    return QByteArray(field).startsWith("Dif") ? report::kMoneyParens : report::kMoney;
}

} // namespace

QString anexoIIIPeriodText(int bimestre, int year)
{
    return QString::number(bimestre) + QStringLiteral("º Bimestre de ") + QString::number(year);
}

report::Report buildAnexoIIIReport(const AnexoIIIResult &result)
{
    report::Report r = al::courtReport(QStringLiteral("FrmAnexo_III"), QStringLiteral("ANEXO TC-03"),
                                       QStringLiteral("BALANCETE DE METAS DE ARRECADAÇÃO"), report::PaperSize::A4,
                                       report::Orientation::Landscape);
    const double w = r.paper.contentWidth();
    report::Section &body = r.main();
    QStringList fields{QStringLiteral("codre"), QStringLiteral("nomre")};
    for (const Amount &a : kAmounts)
        fields << QString::fromLatin1(a.field);
    auto p = std::make_shared<report::ListPipeline>(fields);
    // A line whose collections have no row shows them blank; its
    // differences count them 0.
    const auto collected = [](const AnexoIIIRow &row, Money m) {
        return row.collectionsFound ? QVariant::fromValue(m) : QVariant();
    };
    for (const AnexoIIIRow &row : result.rows)
        p->append({row.codre, row.nomre, QVariant::fromValue(row.previsto), QVariant::fromValue(row.metaBim),
                   QVariant::fromValue(row.metaAno), collected(row, row.arrecBim), collected(row, row.arrecAno),
                   QVariant::fromValue(row.difBim()), QVariant::fromValue(row.difAno())});
    body.pipeline = p;

    report::Band &ch = body.columnHeader;
    al::head(ch, QStringLiteral("lblCodigo"), {0, 2, 28, 4}, QStringLiteral("Código"), Align::Left);
    al::head(ch, QStringLiteral("lblDescricao"), {28, 2, 100, 4}, QStringLiteral("Descrição da Receita"), Align::Left);
    al::head(ch, QStringLiteral("lblPrevisto"), {130, 2, kW, 4}, QStringLiteral("Valor Previsto"));
    al::head(ch, QStringLiteral("lblMetaBim"), {168, 0, kW, 4}, QStringLiteral("Meta Bimestre"));
    al::head(ch, QStringLiteral("lblMetaAno"), {168, 4, kW, 4}, QStringLiteral("Meta no Ano"));
    al::head(ch, QStringLiteral("lblArrecBim"), {206, 0, kW, 4}, QStringLiteral("Arrec. Bimestre"));
    al::head(ch, QStringLiteral("lblArrecAno"), {206, 4, kW, 4}, QStringLiteral("Arrec. no Ano"));
    al::head(ch, QStringLiteral("lblDifBim"), {244, 0, kW, 4}, QStringLiteral("Dif. Bimestre"));
    al::head(ch, QStringLiteral("lblDifAno"), {244, 4, kW, 4}, QStringLiteral("Dif. no Ano"));
    ch.addHLine(QStringLiteral("LinhaColunas"), 0, 8.5, w);
    ch.height = 9;

    report::Band &d = body.detail;
    d.height = 7.8;
    d.addField(QStringLiteral("codre"), {0, 0, 28, 3.8}, QStringLiteral("codre")).size(7);
    d.addField(QStringLiteral("nomre"), {28, 0, 100, 3.8}, QStringLiteral("nomre")).size(7);
    // Zero prints as the masks say: "0,00".
    for (const Amount &a : kAmounts)
        al::money(d, QString::fromLatin1(a.field), {a.x, a.line * 3.8, kW, 3.8}, QString::fromLatin1(a.field),
                  al::Zero::Shown, formatOf(a.field));
    // A first-level category prints its code and name only.
    d.beforePrint = [](report::BandContext &c) {
        const bool categoria = c.value(QStringLiteral("codre")).toString().mid(1) == QLatin1String("000.00.00.00");
        for (const Amount &a : kAmounts)
            if (report::Item *i = c.item(QString::fromLatin1(a.field)))
                i->visible = !categoria;
    };

    report::Band &s = body.summary;
    s.addHLine(QStringLiteral("LinhaTotal"), 0, 1, w);
    s.addText(QStringLiteral("lblTotal"), {28, 2, 80, 4}, QStringLiteral("Total ..................")).bold().size(8);
    for (const Amount &a : kAmounts)
        al::moneySum(s, QStringLiteral("Tot") + QString::fromLatin1(a.field), {a.x, 2 + a.line * 3.8, kW, 3.8},
                     QString::fromLatin1(a.field), QString(), formatOf(a.field));
    s.height = 10;

    // The summary per bimester.
    report::Section &resumo = r.addSection(QStringLiteral("Resumo"));
    auto rp = std::make_shared<report::ListPipeline>(
        QStringList{QStringLiteral("BIMESTRE"), QStringLiteral("MetaBim1"), QStringLiteral("ArrecBim1"),
                    QStringLiteral("Diferenca"), QStringLiteral("Acumulada")});
    for (const AnexoIIIResumo &b : result.resumo)
        rp->append({b.bimestre, QVariant::fromValue(b.meta), QVariant::fromValue(b.arrecadado),
                    QVariant::fromValue(b.diferenca()), QVariant::fromValue(b.acumulada)});
    resumo.pipeline = rp;
    const double rx[] = {60, 100, 140, 180, 220};
    report::Band &rt = resumo.title;
    rt.addText(QStringLiteral("lblResumo"), {0, 3, 60, 5}, QStringLiteral("Resumo")).bold().size(9);
    al::head(rt, QStringLiteral("lblPeriodo"), {rx[0], 12, 38, 4}, QStringLiteral("Período"), Align::Left);
    al::head(rt, QStringLiteral("lblMeta"), {rx[1], 12, 38, 4}, QStringLiteral("Meta"));
    al::head(rt, QStringLiteral("lblArrecadado"), {rx[2], 12, 38, 4}, QStringLiteral("Arrecadado"));
    al::head(rt, QStringLiteral("lblDifPeriodo1"), {rx[3], 8, 38, 4}, QStringLiteral("Diferença "));
    al::head(rt, QStringLiteral("lblDifPeriodo2"), {rx[3], 12, 38, 4}, QStringLiteral("do Período"));
    al::head(rt, QStringLiteral("lblDifAcum1"), {rx[4], 8, 38, 4}, QStringLiteral("Diferença "));
    al::head(rt, QStringLiteral("lblDifAcum2"), {rx[4], 12, 38, 4}, QStringLiteral("Acumulada"));
    rt.addHLine(QStringLiteral("LinhaResumo"), rx[0], 16.5, rx[4] + 38 - rx[0]);
    rt.height = 17;
    report::Band &rd = resumo.detail;
    rd.height = 3.8;
    rd.addField(QStringLiteral("BIMESTRE"), {rx[0], 0, 38, 3.8}, QStringLiteral("BIMESTRE")).size(7);
    const char *rf[] = {"MetaBim1", "ArrecBim1", "Diferenca", "Acumulada"};
    for (int i = 0; i < 4; ++i)
        al::money(rd, QString::fromLatin1(rf[i]), {rx[i + 1], 0, 38, 3.8}, QString::fromLatin1(rf[i]), al::Zero::Shown,
                  i >= 2 ? report::kMoneyParens : report::kMoney);
    report::Band &rs = resumo.summary;
    rs.addHLine(QStringLiteral("LinhaTotalResumo"), rx[0], 0.5, rx[4] + 38 - rx[0]);
    rs.addText(QStringLiteral("lblTotalResumo"), {rx[0], 1, 38, 4}, QStringLiteral("Total .....")).bold().size(7);
    al::moneySum(rs, QStringLiteral("TotMeta"), {rx[1], 1, 38, 4}, QStringLiteral("MetaBim1"));
    al::moneySum(rs, QStringLiteral("TotArrecadado"), {rx[2], 1, 38, 4}, QStringLiteral("ArrecBim1"));
    al::moneySum(rs, QStringLiteral("TotDiferenca"), {rx[3], 1, 38, 4}, QStringLiteral("Diferenca"), QString(),
                 report::kMoneyParens);
    // The accumulated column's total is the sum of the differences.
    al::moneySum(rs, QStringLiteral("TotAcumulada"), {rx[4], 1, 38, 4}, QStringLiteral("Diferenca"), QString(),
                 report::kMoneyParens);
    report::addSignatureBlock(rs, 6, w, report::threeSignatures({}));
    return r;
}

void fillAnexoIIIReport(report::Report &r, const AnexoIIIResult &result, const ClientInfo &client)
{
    al::fillHeader(r, client, anexoIIIPeriodText(result.bimestre, client.exerciseYear));
    al::fillThreeSignatures(r, client);
}

AnnexReport anexoIIIAnnex(const AnnexInput &in)
{
    auto result =
        std::make_shared<const AnexoIIIResult>(AnexoIII(*in.connection, in.tag, in.client.exerciseYear).compute());
    AnnexReport out{buildAnexoIIIReport(*result), {}};
    out.fill = [result, client = in.client](report::Report &r) { fillAnexoIIIReport(r, *result, client); };
    return out;
}

} // namespace divuv
