#include "anexo_iv_report.h"

#include "annexlayout.h"
#include "courtheader.h"

#include <memory>

namespace divuv {

namespace al = annexlayout;
using report::Align;

report::Report buildAnexoIVReport(const AnexoIVResult &result)
{
    report::Report r = al::courtReport(QStringLiteral("FrmAnexo_IV"), QStringLiteral("ANEXO TC-04"),
                                       QStringLiteral("BALANCETE EXTRA ORÇAMENTARIO"), report::PaperSize::A4,
                                       report::Orientation::Landscape);
    const double w = r.paper.contentWidth();
    report::Section &body = r.main();
    const QStringList amounts{QStringLiteral("AntCre"), QStringLiteral("AntDeb"),  QStringLiteral("Inscricao"),
                              QStringLiteral("Baixa"),  QStringLiteral("AtuCred"), QStringLiteral("AtuDev")};
    auto p =
        std::make_shared<report::ListPipeline>(QStringList{QStringLiteral("balco"), QStringLiteral("titco")} + amounts);
    for (const AnexoIVRow &row : result.rows)
        p->append({row.balco, row.titco, QVariant::fromValue(row.antCre), QVariant::fromValue(row.antDeb),
                   QVariant::fromValue(row.inscricao), QVariant::fromValue(row.baixa), QVariant::fromValue(row.atuCred),
                   QVariant::fromValue(row.atuDev)});
    body.pipeline = p;

    const double x0 = 92, cw = 32;
    auto x = [&](int i) { return x0 + i * cw; };
    report::Band &ch = body.columnHeader;
    al::head(ch, QStringLiteral("lblDescricao"), {0, 8, 90, 4}, QStringLiteral("Descrição"), Align::Left);
    const QStringList groups{QStringLiteral("Saldo Anterior"), QStringLiteral("Movimento do Período"),
                             QStringLiteral("Saldo Atual")};
    const QStringList upper{QStringLiteral("Devedor"), QStringLiteral("Credor"),  QStringLiteral("Débito"),
                            QStringLiteral("Crédito"), QStringLiteral("Devedor"), QStringLiteral("Credor")};
    const QStringList lower{QStringLiteral("Ativo Realizado"), QStringLiteral("Passivo Financ."),
                            QStringLiteral("Receita"),         QStringLiteral("Despesa"),
                            QStringLiteral("Ativo Realizado"), QStringLiteral("Passivo Financ.")};
    for (int g = 0; g < 3; ++g)
        al::head(ch, QStringLiteral("lblGrupo%1").arg(g + 1), {x(2 * g), 0, 2 * cw, 4}, groups.at(g), Align::Center);
    for (int i = 0; i < 6; ++i) {
        al::head(ch, QStringLiteral("lblSup%1").arg(i + 1), {x(i), 4, cw, 4}, upper.at(i));
        al::head(ch, QStringLiteral("lblInf%1").arg(i + 1), {x(i), 8, cw, 4}, lower.at(i));
    }
    ch.addHLine(QStringLiteral("LinhaColunas"), 0, 12.5, w);
    ch.height = 13;

    report::Band &d = body.detail;
    d.height = 3.8;
    d.addField(QStringLiteral("titco"), {0, 0, 90, 3.8}, QStringLiteral("titco")).size(7);
    // The amounts are blank when zero (and the current balance's other side
    // is always empty).
    for (int i = 0; i < 6; ++i)
        al::money(d, amounts.at(i), {x(i), 0, cw, 3.8}, amounts.at(i), al::Zero::Blank);

    report::Band &s = body.summary;
    s.addHLine(QStringLiteral("LinhaTotal"), 0, 1, w);
    s.addText(QStringLiteral("lblTotalGeral"), {0, 2, 60, 4}, QStringLiteral("Total Geral")).bold().size(8);
    for (int i = 0; i < 6; ++i)
        al::moneySum(s, QStringLiteral("Tot") + amounts.at(i), {x(i), 2, cw, 4}, amounts.at(i));
    report::addSignatureBlock(s, 8, w, report::threeSignatures({}));
    return r;
}

void fillAnexoIVReport(report::Report &r, const ClientInfo &client, const QString &mesRef)
{
    al::fillHeader(r, client, mesRef);
    al::fillThreeSignatures(r, client);
}

AnnexReport anexoIVAnnex(const AnnexInput &in)
{
    const AnexoIVResult result = AnexoIV(*in.connection, in.inicio, in.fim).compute();
    AnnexReport out{buildAnexoIVReport(result), {}};
    out.fill = [client = in.client, mesRef = in.mesRef](report::Report &r) { fillAnexoIVReport(r, client, mesRef); };
    return out;
}

} // namespace divuv
