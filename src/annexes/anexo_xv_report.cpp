#include "anexo_xv_report.h"

#include "annexlayout.h"
#include "courtheader.h"
#include "reportformat.h"

#include <memory>

namespace divuv {

namespace al = annexlayout;
using report::Align;

report::Report buildAnexoXVReport(const AnexoXVResult &result)
{
    report::Report r = al::courtReport(QStringLiteral("FrmAnexo_XV"), QStringLiteral("ANEXO TC-15"),
                                       QStringLiteral("QUADRO DE DETALHAMENTO POR CONTA BANCÁRIA"),
                                       report::PaperSize::Letter, report::Orientation::Portrait);
    const double w = r.paper.contentWidth();
    report::Section &body = r.main();
    auto p = std::make_shared<report::ListPipeline>(QStringList{QStringLiteral("BANCO"), QStringLiteral("SIGLA"),
                                                                QStringLiteral("CONTA"), QStringLiteral("RECUR"),
                                                                QStringLiteral("TOTAL")});
    for (const AnexoXVRow &row : result.rows)
        p->append({row.banco, row.sigla, row.conta, row.recur, QVariant::fromValue(row.total)});
    body.pipeline = p;

    const double xParcial = 130, xTotal = 168, cw = 35;
    report::Band &ch = body.columnHeader;
    al::head(ch, QStringLiteral("lblEspecificacao"), {0, 2, 100, 4}, QStringLiteral("Especificação"), Align::Left);
    al::head(ch, QStringLiteral("lblValores"), {xParcial, 0, xTotal + cw - xParcial, 4}, QStringLiteral("VALORES"),
             Align::Center);
    al::head(ch, QStringLiteral("lblParcial"), {xParcial, 4, cw, 4}, QStringLiteral("Parcial"));
    al::head(ch, QStringLiteral("lblTotal"), {xTotal, 4, cw, 4}, QStringLiteral("Total"));
    ch.addHLine(QStringLiteral("LinhaColunas"), 0, 8.5, w);
    ch.height = 9;

    report::Group &g = body.addGroup(QStringLiteral("Banco"), QStringLiteral("BANCO"));
    g.header.addText(QStringLiteral("lblBanco"), {0, 1, 14, 4}, QStringLiteral("Banco:")).bold().size(7);
    g.header.addField(QStringLiteral("BANCO"), {14, 1, 10, 4}, QStringLiteral("BANCO")).bold().size(7);
    g.header.addField(QStringLiteral("SIGLA"), {25, 1, 60, 4}, QStringLiteral("SIGLA")).bold().size(7);
    g.header.height = 5;
    g.footer.addText(QStringLiteral("lblTotalBanco"), {10, 0.5, 14, 4}, QStringLiteral("Total:")).bold().size(7);
    g.footer.addField(QStringLiteral("SIGLA2"), {25, 0.5, 60, 4}, QStringLiteral("SIGLA")).bold().size(7);
    al::moneySum(g.footer, QStringLiteral("SumBanco"), {xTotal, 0.5, cw, 4}, QStringLiteral("TOTAL"),
                 QStringLiteral("Banco"))
        .blank(false);
    g.footer.height = 5.5;

    report::Band &d = body.detail;
    d.height = 3.8;
    d.addField(QStringLiteral("CONTA"), {10, 0, 30, 3.8}, QStringLiteral("CONTA")).size(7);
    d.addField(QStringLiteral("RECUR"), {41, 0, 80, 3.8}, QStringLiteral("RECUR")).size(7);
    al::money(d, QStringLiteral("TOTAL"), {xParcial, 0, cw, 3.8}, QStringLiteral("TOTAL"), al::Zero::Shown);

    report::Band &s = body.summary;
    s.addHLine(QStringLiteral("LinhaTotal"), 0, 1, w);
    s.addText(QStringLiteral("lblTotalGeral"), {10, 2, 60, 4}, QStringLiteral("TOTAL GERAL")).bold().size(8);
    al::moneySum(s, QStringLiteral("SumGeral"), {xTotal, 2, cw, 4}, QStringLiteral("TOTAL")).blank(false);
    s.height = 7;

    // The term, a document of its own on its own page: without the court
    // header, which the table's pages carry.
    report::Section &termo = r.addSection(QStringLiteral("Termo"));
    termo.newPage = true;
    termo.pipeline = std::make_shared<report::ListPipeline>(QStringList{QStringLiteral("TERMO")},
                                                            QList<QVariantList>{{QStringLiteral("S")}});
    r.pageHeader.beforePrint = [](report::BandContext &c) {
        if (c.hasField(QStringLiteral("TERMO")))
            c.setBandVisible(false);
    };
    report::Band &t = termo.detail;
    t.addText(QStringLiteral("lblTermo"), {0, 4, w, 6}, QStringLiteral("TERMO DE CONFERÊNCIA DE SALDO"), Align::Center)
        .bold()
        .size(12);
    t.addText(QStringLiteral("Nome2"), {0, 12, w, 5}, QString(), Align::Center).bold().size(10);
    t.addText(QStringLiteral("MesRef2"), {0, 17, w, 5}, QString(), Align::Center).size(10);
    t.addText(QStringLiteral("ppMemo1"), {10, 28, w - 20, 5}, QString()).size(10).stretch = true;
    t.addText(QStringLiteral("ppData"), {10, 50, w - 20, 5}, QString(), Align::Right).size(10);
    t.addText(QStringLiteral("reguaTR"), {0, 75, w, 4}, report::kSignatureRule, Align::Center);
    t.addText(QStringLiteral("TR"), {0, 79, w, 4}, QString(), Align::Center).bold();
    t.addText(QStringLiteral("TRC"), {0, 83, w, 4}, QString(), Align::Center);
    t.addText(QStringLiteral("reguaPR"), {0, 105, w, 4}, report::kSignatureRule, Align::Center);
    t.addText(QStringLiteral("PR"), {0, 109, w, 4}, QString(), Align::Center).bold();
    t.addText(QStringLiteral("PRC"), {0, 113, w, 4}, QString(), Align::Center);
    t.height = 118;
    return r;
}

void fillAnexoXVReport(report::Report &r, const AnexoXVResult &result, const ClientInfo &client, const QString &mesRef)
{
    al::fillHeader(r, client, mesRef);
    r.setText(QStringLiteral("Nome2"), client.entity);
    r.setText(QStringLiteral("MesRef2"), mesRef);
    r.setText(QStringLiteral("ppMemo1"), AnexoXV::termo(result.fim, result.total));
    r.setText(QStringLiteral("ppData"), QStringLiteral("QJ, ") + report::longDate(result.fim));
    r.setText(QStringLiteral("TR"), client.signatories.treasurer);
    r.setText(QStringLiteral("TRC"), client.signatories.treasurerTitle);
    r.setText(QStringLiteral("PR"), client.signatories.head);
    r.setText(QStringLiteral("PRC"), client.signatories.headTitle);
}

AnnexReport anexoXVAnnex(const AnnexInput &in)
{
    auto result =
        std::make_shared<const AnexoXVResult>(AnexoXV(*in.connection, in.tag, in.client.exerciseYear).compute());
    AnnexReport out{buildAnexoXVReport(*result), {}};
    // The month's name as the selector shows it, after "03 - ".
    const QString mesRef = in.monthText.size() > 5
        ? in.monthText.mid(5) + QLatin1Char('/') + QString::number(in.client.exerciseYear)
        : annexPeriodText(QString(), QString(), in.tag, in.client.exerciseYear);
    out.fill = [result, client = in.client, mesRef](report::Report &r) {
        fillAnexoXVReport(r, *result, client, mesRef);
    };
    return out;
}

} // namespace divuv
