#include "anexo_xii_report.h"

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

const QString kTitulo = QStringLiteral("RELAÇÃO DOS PAGAMENTOS EFETUADOS NO MÊS");

void summary(report::Report &r, double valorX, double valorW)
{
    const double w = r.paper.contentWidth();
    report::Band &s = r.main().summary;
    s.addHLine(QStringLiteral("LinhaTotal"), 0, 1, w);
    s.addText(QStringLiteral("lblTotalGeral"), {valorX - 60, 2, 58, 4}, QStringLiteral("TOTAL GERAL"), Align::Right)
        .bold()
        .size(8);
    al::moneySum(s, QStringLiteral("TotVAPAG"), {valorX, 2, valorW, 4}, QStringLiteral("VAPAG")).bold();
    report::addCityDateSignatures(s, 12, w, QString(), QString(), report::twoSignatures({}));
}

} // namespace

report::Report buildAnexoXIIReport(const AnexoXIIResult &result)
{
    report::Report r = al::courtReport(QStringLiteral("FrmAnexo_XII"), QStringLiteral("ANEXO TC-12"), kTitulo,
                                       report::PaperSize::Letter, report::Orientation::Landscape);
    const double w = r.paper.contentWidth();
    report::Section &body = r.main();
    auto p = std::make_shared<report::ListPipeline>(
        QStringList{QStringLiteral("DIA"), QStringLiteral("PROC"), QStringLiteral("NEMPG"), QStringLiteral("DATAE"),
                    QStringLiteral("CATEC"), QStringLiteral("PROJATIV"), QStringLiteral("CONTA"),
                    QStringLiteral("VENCI"), QStringLiteral("DTPAG"), QStringLiteral("NOME"), QStringLiteral("VAPAG")});
    for (const AnexoXIIRow &x : result.rows)
        p->append({x.dia, x.proc, x.nempg, x.datae, x.catec, x.projativ, x.conta, x.venci, x.dtpag, x.credor,
                   QVariant::fromValue(x.vapag)});
    body.pipeline = p;

    // Columns: x, width.
    struct Col {
        const char *field;
        double x, w;
        const char *format;
    };
    const Col cols[] = {
        {"DIA", 0, 8, "00"},    {"PROC", 8, 20, ""},      {"NEMPG", 28, 14, ""}, {"DATAE", 42, 17, ""},
        {"CATEC", 59, 20, ""},  {"PROJATIV", 79, 14, ""}, {"CONTA", 93, 22, ""}, {"VENCI", 115, 17, ""},
        {"DTPAG", 132, 17, ""}, {"NOME", 149, 80, ""},
    };
    const double valorX = w - 32, valorW = 32;

    report::Band &ph = body.columnHeader;
    const double y = 1;
    al::head(ph, QStringLiteral("lblDia"), {0, y + 4, 8, 4}, QStringLiteral("DIA"), Align::Left);
    al::head(ph, QStringLiteral("lblProcesso"), {8, y + 4, 20, 4}, QStringLiteral("PROCESSO"), Align::Left);
    al::head(ph, QStringLiteral("lblEmpenho"), {28, y, 65, 4}, QStringLiteral("E M P E N H O"), Align::Center);
    al::head(ph, QStringLiteral("lblNo"), {28, y + 4, 14, 4}, QStringLiteral("No."), Align::Left);
    al::head(ph, QStringLiteral("lblData"), {42, y + 4, 17, 4}, QStringLiteral("Data"), Align::Left);
    al::head(ph, QStringLiteral("lblElemento"), {59, y + 4, 20, 4}, QStringLiteral("Elem.Desp."), Align::Left);
    al::head(ph, QStringLiteral("lblProjAtiv"), {79, y + 4, 14, 4}, QStringLiteral("Proj./Ativ."), Align::Left);
    al::head(ph, QStringLiteral("lblFonte"), {93, y, 22, 4}, QStringLiteral("Fonte dos"), Align::Left);
    al::head(ph, QStringLiteral("lblRecursos"), {93, y + 4, 22, 4}, QStringLiteral("Recursos"), Align::Left);
    al::head(ph, QStringLiteral("lblDataLiq"), {115, y, 17, 4}, QStringLiteral("Data"), Align::Left);
    al::head(ph, QStringLiteral("lblLiquidacao"), {115, y + 4, 17, 4}, QStringLiteral("Liquidação"), Align::Left);
    al::head(ph, QStringLiteral("lblDataPag"), {132, y, 17, 4}, QStringLiteral("Data"), Align::Left);
    al::head(ph, QStringLiteral("lblPagamento"), {132, y + 4, 17, 4}, QStringLiteral("Pagamento"), Align::Left);
    al::head(ph, QStringLiteral("lblCredor"), {149, y + 4, 80, 4}, QStringLiteral("CREDOR"), Align::Left);
    al::head(ph, QStringLiteral("lblValor"), {valorX, y + 4, valorW, 4}, QStringLiteral("VALOR (R$)"));
    ph.addHLine(QStringLiteral("LinhaHeads"), 0, y + 8.5, w);
    ph.height = y + 9;

    report::Band &d = body.detail;
    d.height = 3.8;
    for (const Col &c : cols)
        d.addField(QString::fromLatin1(c.field), {c.x, 0, c.w, 3.8}, QString::fromLatin1(c.field),
                   QString::fromLatin1(c.format))
            .size(7);
    al::money(d, QStringLiteral("VAPAG"), {valorX, 0, valorW, 3.8}, QStringLiteral("VAPAG"), al::Zero::Shown);
    summary(r, valorX, valorW);
    return r;
}

report::Report buildAnexoXIIIReport(const AnexoXIIIResult &result)
{
    report::Report r = al::courtReport(QStringLiteral("FrmAnexo_XIII"), QStringLiteral("ANEXO TC-13"), kTitulo,
                                       report::PaperSize::Letter, report::Orientation::Landscape);
    const double w = r.paper.contentWidth();
    report::Section &body = r.main();
    auto p = std::make_shared<report::ListPipeline>(
        QStringList{QStringLiteral("DTPAG"), QStringLiteral("ORDPG"), QStringLiteral("CONTA"), QStringLiteral("CHEQN"),
                    QStringLiteral("PRODU"), QStringLiteral("NOME"), QStringLiteral("VAPAG")});
    for (const AnexoXIIIRow &x : result.rows)
        p->append({x.dtpag, x.ordpg, x.conta, x.cheqn, x.produ, x.credor, QVariant::fromValue(x.vapag)});
    body.pipeline = p;
    const double valorX = w - 32, valorW = 32;

    report::Band &ph = body.columnHeader;
    const double y = 1;
    al::head(ph, QStringLiteral("lblDia"), {0, y + 4, 18, 4}, QStringLiteral("DIA"), Align::Left);
    al::head(ph, QStringLiteral("lblOrdem"), {18, y, 22, 4}, QStringLiteral("No. Processo/"), Align::Left);
    al::head(ph, QStringLiteral("lblOrdem2"), {18, y + 4, 22, 4}, QStringLiteral("Ordem Pg"), Align::Left);
    al::head(ph, QStringLiteral("lblConta"), {40, y, 24, 4}, QStringLiteral("Conta /"), Align::Left);
    al::head(ph, QStringLiteral("lblCheque"), {40, y + 4, 24, 4}, QStringLiteral("Cheque"), Align::Left);
    al::head(ph, QStringLiteral("lblObjeto"), {64, y + 4, 100, 4}, QStringLiteral("O B J E T O"), Align::Left);
    al::head(ph, QStringLiteral("lblCredor"), {166, y + 4, valorX - 168, 4}, QStringLiteral("CREDOR"), Align::Left);
    al::head(ph, QStringLiteral("lblValor"), {valorX, y + 4, valorW, 4}, QStringLiteral("VALOR (R$)"));
    ph.addHLine(QStringLiteral("LinhaHeads"), 0, y + 8.5, w);
    ph.height = y + 9;

    report::Band &d = body.detail;
    d.height = 8;
    d.addField(QStringLiteral("DTPAG"), {0, 0, 18, 3.8}, QStringLiteral("DTPAG")).size(7);
    d.addField(QStringLiteral("ORDPG"), {18, 0, 22, 3.8}, QStringLiteral("ORDPG")).size(7);
    d.addField(QStringLiteral("CONTA"), {40, 0, 24, 3.8}, QStringLiteral("CONTA")).size(7);
    d.addField(QStringLiteral("CHEQN"), {40, 3.8, 24, 3.8}, QStringLiteral("CHEQN")).size(7);
    report::Item &produ = d.addField(QStringLiteral("PRODU"), {64, 0, 100, 3.8}, QStringLiteral("PRODU"));
    produ.size(7);
    produ.stretch = true;
    d.addField(QStringLiteral("NOME"), {166, 0, valorX - 168, 3.8}, QStringLiteral("NOME")).size(7);
    al::money(d, QStringLiteral("VAPAG"), {valorX, 0, valorW, 3.8}, QStringLiteral("VAPAG"), al::Zero::Shown);
    summary(r, valorX, valorW);
    return r;
}

AnnexReport anexoXIIAnnex(const AnnexInput &in)
{
    const AnexoXIIResult result = AnexoXII(*in.connection, in.inicio, in.fim).compute();
    AnnexReport out{buildAnexoXIIReport(result), {}};
    out.fill = [client = in.client, mesRef = in.mesRef](report::Report &r) {
        fillCityDateReport(r, client, mesRef, QDate::currentDate());
    };
    return out;
}

AnnexReport anexoXIIIAnnex(const AnnexInput &in)
{
    const AnexoXIIIResult result = AnexoXIII(*in.connection, in.inicio, in.fim).compute();
    AnnexReport out{buildAnexoXIIIReport(result), {}};
    out.fill = [client = in.client, mesRef = in.mesRef](report::Report &r) {
        fillCityDateReport(r, client, mesRef, QDate::currentDate());
    };
    return out;
}

} // namespace divuv
