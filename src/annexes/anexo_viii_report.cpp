#include "anexo_viii_report.h"

#include "annexlayout.h"
#include "courtheader.h"

#include <memory>

namespace divuv {

namespace al = annexlayout;
using report::Align;

report::Report buildAnexoVIIIReport(const AnexoVIIIResult &result)
{
    report::Report r = al::courtReport(QStringLiteral("FrmAnexo_VIII"), QStringLiteral("ANEXO TC-08"),
                                       QStringLiteral("COMPARATIVO DA RECEITA ORÇADA COM A ARRECADADA"),
                                       report::PaperSize::A4, report::Orientation::Landscape);
    const double w = r.paper.contentWidth();
    report::Section &body = r.main();
    auto p = std::make_shared<report::ListPipeline>(
        QStringList{QStringLiteral("NIVEL"), QStringLiteral("NOME"), QStringLiteral("PREVISTO"), QStringLiteral("MES"),
                    QStringLiteral("ATUAL"), QStringLiteral("DIFMAIS"), QStringLiteral("DIFMENOS")});
    for (const AnexoVIIIRow &row : result.rows)
        p->append({row.nivel, row.nome, QVariant::fromValue(row.previsto), QVariant::fromValue(row.mes),
                   QVariant::fromValue(row.atual), QVariant::fromValue(row.difMais),
                   QVariant::fromValue(row.difMenos)});
    body.pipeline = p;

    // Columns: title 0..110, then five amounts of 34 mm.
    const double x[] = {112, 146, 180, 214, 248};
    report::Band &ch = body.columnHeader;
    al::head(ch, QStringLiteral("lblTitulos"), {0, 2, 110, 4}, QStringLiteral("TÍTULOS"), Align::Left);
    al::head(ch, QStringLiteral("lblOrcada"), {x[0], 2, 34, 4}, QStringLiteral("ORÇADA (R$)"));
    al::head(ch, QStringLiteral("lblArrecadada"), {x[1], 0, 68, 4}, QStringLiteral("ARRECADADA (R$)"), Align::Center);
    al::head(ch, QStringLiteral("lblNoMes"), {x[1], 4, 34, 4}, QStringLiteral("NO MÊS"));
    al::head(ch, QStringLiteral("lblAteMes"), {x[2], 4, 34, 4}, QStringLiteral("ATÉ O MÊS"));
    al::head(ch, QStringLiteral("lblDiferencas"), {x[3], 0, 68, 4}, QStringLiteral("DIFERENÇAS (R$)"), Align::Center);
    al::head(ch, QStringLiteral("lblMais"), {x[3], 4, 34, 4}, QStringLiteral("PARA (+)"));
    al::head(ch, QStringLiteral("lblMenos"), {x[4], 4, 34, 4}, QStringLiteral("PARA (-)"));
    ch.addHLine(QStringLiteral("LinhaColunas"), 0, 8.5, w);
    ch.height = 9;

    report::Band &d = body.detail;
    d.height = 3.8;
    d.addField(QStringLiteral("NOME"), {0, 0, 110, 3.8}, QStringLiteral("NOME")).size(7);
    const char *fields[] = {"PREVISTO", "MES", "ATUAL", "DIFMAIS", "DIFMENOS"};
    // The amounts are blank when zero.
    for (int i = 0; i < 5; ++i)
        al::money(d, QString::fromLatin1(fields[i]), {x[i], 0, 34, 3.8}, QString::fromLatin1(fields[i]),
                  al::Zero::Blank);

    report::Band &s = body.summary;
    s.addHLine(QStringLiteral("LinhaTotal"), 0, 1, w);
    s.addText(QStringLiteral("TOTAIS"), {0, 2, 60, 4}, QStringLiteral("TOTAIS")).bold().size(8);
    const char *labels[] = {"lblSumPrev", "lblSumMes", "lblSumAtu", "lblSumDifMais", "lblSumDifMenos"};
    for (int i = 0; i < 5; ++i)
        s.addText(QString::fromLatin1(labels[i]), {x[i], 2, 34, 4}, QString(), Align::Right).bold().size(7);
    report::addSignatureBlock(s, 8, w, report::threeSignatures({}));
    return r;
}

void fillAnexoVIIIReport(report::Report &r, const AnexoVIIIResult &result, const ClientInfo &client,
                         const QString &mesRef)
{
    al::fillHeader(r, client, mesRef);
    al::fillThreeSignatures(r, client);
    r.setAmount(QStringLiteral("lblSumPrev"), result.sumPrevisto, al::kTotalMask);
    r.setAmount(QStringLiteral("lblSumMes"), result.sumMes, al::kTotalMask);
    r.setAmount(QStringLiteral("lblSumAtu"), result.sumAtual, al::kTotalMask);
    r.setText(QStringLiteral("lblSumDifMais"), result.sumDifMais);
    r.setText(QStringLiteral("lblSumDifMenos"), result.sumDifMenos);
}

AnnexReport anexoVIIIAnnex(const AnnexInput &in)
{
    auto result = std::make_shared<const AnexoVIIIResult>(AnexoVIII(*in.connection, in.inicio, in.fim).compute());
    AnnexReport out{buildAnexoVIIIReport(*result), {}};
    out.fill = [result, client = in.client, mesRef = in.mesRef](report::Report &r) {
        fillAnexoVIIIReport(r, *result, client, mesRef);
    };
    return out;
}

} // namespace divuv
