#include "anexo_ii_report.h"

#include "annexlayout.h"
#include "database.h"

#include <memory>

namespace divuv {

namespace al = annexlayout;
using report::Align;

report::Report buildAnexoIIReport(const AnexoIIResult &result)
{
    report::Report r = al::courtReport(QStringLiteral("FrmAnexo_II"), QStringLiteral("ANEXO TC-02"),
                                       QStringLiteral("BALANCETE ORÇAMENTÁRIO DAS RECEITAS"), report::PaperSize::A4,
                                       report::Orientation::Landscape);
    const double w = r.paper.contentWidth();
    report::Section &body = r.main();
    auto p = std::make_shared<report::ListPipeline>(QStringList{QStringLiteral("NIVEL"), QStringLiteral("NOME"),
                                                                QStringLiteral("PREVISTO"), QStringLiteral("MES"),
                                                                QStringLiteral("ATUAL"), QStringLiteral("ARRECADAR")});
    for (const AnexoIIRow &row : result.rows)
        p->append({row.nivel, row.nome, QVariant::fromValue(row.previsto), QVariant::fromValue(row.mes),
                   QVariant::fromValue(row.atual), QVariant::fromValue(row.arrecadar())});
    body.pipeline = p;

    report::Band &ch = body.columnHeader;
    al::head(ch, QStringLiteral("lblClassif"), {0, 0, 140, 4}, QStringLiteral("Classificação Orçamentária"),
             Align::Left);
    al::head(ch, QStringLiteral("lblCodigo"), {0, 4, 30, 4}, QStringLiteral("Código"), Align::Left);
    al::head(ch, QStringLiteral("lblTitulo"), {30, 4, 110, 4}, QStringLiteral("Título"), Align::Left);
    al::head(ch, QStringLiteral("lblReceita"), {140, 0, 34, 4}, QStringLiteral("Receita"));
    al::head(ch, QStringLiteral("lblPrevista"), {140, 4, 34, 4}, QStringLiteral("Prevista"));
    al::head(ch, QStringLiteral("lblArrecadacao"), {176, 0, 70, 4}, QStringLiteral("Arrecadação"), Align::Center);
    al::head(ch, QStringLiteral("lblNoMes"), {176, 4, 34, 4}, QStringLiteral("No Mês"));
    al::head(ch, QStringLiteral("lblAteMes"), {212, 4, 34, 4}, QStringLiteral("Até o Mês"));
    al::head(ch, QStringLiteral("lblPor"), {248, 0, 36, 4}, QStringLiteral("Por"));
    al::head(ch, QStringLiteral("lblArrecadar"), {248, 4, 36, 4}, QStringLiteral("Arrecadar"));
    ch.addHLine(QStringLiteral("LinhaColunas"), 0, 8.5, w);
    ch.height = 9;

    report::Band &d = body.detail;
    d.height = 3.8;
    d.addField(QStringLiteral("NIVEL"), {0, 0, 30, 3.8}, QStringLiteral("NIVEL")).size(7);
    d.addField(QStringLiteral("NOME"), {30, 0, 110, 3.8}, QStringLiteral("NOME")).size(7);
    // The amounts are blank when zero.
    al::money(d, QStringLiteral("PREVISTO"), {140, 0, 34, 3.8}, QStringLiteral("PREVISTO"), al::Zero::Blank);
    al::money(d, QStringLiteral("MES"), {176, 0, 34, 3.8}, QStringLiteral("MES"), al::Zero::Blank);
    al::money(d, QStringLiteral("ATUAL"), {212, 0, 34, 3.8}, QStringLiteral("ATUAL"), al::Zero::Blank);
    al::money(d, QStringLiteral("ARRECADAR"), {248, 0, 36, 3.8}, QStringLiteral("ARRECADAR"), al::Zero::Blank);

    report::Band &s = body.summary;
    s.addHLine(QStringLiteral("LinhaTotal"), 0, 1, w);
    s.addText(QStringLiteral("TOTAIS"), {30, 2, 60, 4}, QStringLiteral("TOTAIS")).bold().size(8);
    for (const auto &[name, x] :
         {std::pair{"lblSumPrev", 140.0}, {"lblSumMes", 176.0}, {"lblSumAtual", 212.0}, {"lblSumArrec", 248.0}})
        s.addText(QString::fromLatin1(name), {x - 4, 2, x == 248.0 ? 40.0 : 38.0, 4}, QString(), Align::Right)
            .bold()
            .size(7);
    s.height = 7;
    return r;
}

void fillAnexoIIReport(report::Report &r, const AnexoIIResult &result, const ClientInfo &client, const QString &mesRef)
{
    al::fillHeader(r, client, mesRef);
    r.setAmount(QStringLiteral("lblSumPrev"), result.sumPrevisto, al::kTotalMask);
    r.setAmount(QStringLiteral("lblSumMes"), result.sumMes, al::kTotalMask);
    r.setAmount(QStringLiteral("lblSumAtual"), result.sumAtual, al::kTotalMask);
    r.setAmount(QStringLiteral("lblSumArrec"), result.sumArrecadar(), al::kTotalMask);
}

AnnexReport anexoIIAnnex(const AnnexInput &in)
{
    auto result = std::make_shared<const AnexoIIResult>(
        AnexoII(*in.connection, in.inicio, in.fim, in.vinGrupo, in.vinCodigo).compute());
    AnnexReport out{buildAnexoIIReport(*result), {}};
    out.fill = [result, client = in.client, mesRef = in.mesRef](report::Report &r) {
        fillAnexoIIReport(r, *result, client, mesRef);
    };
    return out;
}

} // namespace divuv
