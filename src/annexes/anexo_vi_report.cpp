#include "anexo_vi_report.h"

#include "annexlayout.h"
#include "courtheader.h"

#include <memory>

namespace divuv {

namespace al = annexlayout;
using report::Align;

namespace {

constexpr double kLeft = 48; // the amounts start here
constexpr double kW = 31; // each amount column
constexpr double kLine = 3.4; // each of the three lines

QRectF amountRect(int i, double y)
{
    return {kLeft + (i / 3) * kW, y + (i % 3) * kLine, kW, kLine};
}

void heads(report::Band &b, double y)
{
    const QStringList texts{
        QStringLiteral("Saldo Inicial"),    QStringLiteral("Empenhado no Mês"), QStringLiteral("Empenhado no Ano"),
        QStringLiteral("Suplementações"),   QStringLiteral("Liquidado no Mês"), QStringLiteral("Liquidado no Ano"),
        QStringLiteral("Reduções"),         QStringLiteral("Anulado no Mês"),   QStringLiteral("Anulado no Ano"),
        QStringLiteral("Total Créditos"),   QStringLiteral("Pago no Mês"),      QStringLiteral("Pago no Ano"),
        QStringLiteral("Saldo Disponível"), QStringLiteral("A Pagar do Mês"),   QStringLiteral("A Pagar do Ano")};
    al::head(b, QStringLiteral("lblDotacao"), {0, y, kLeft, kLine}, QStringLiteral("Dotação"), Align::Left);
    for (int i = 0; i < 15; ++i)
        al::head(b, QStringLiteral("lblCol%1").arg(i + 1), amountRect(i, y), texts.at(i));
}

void sums(report::Band &b, const QString &prefix, double y, const QString &resetGroup)
{
    const QStringList names = anexoVIAmountNames();
    for (int i = 0; i < 15; ++i)
        al::moneySum(b, prefix + names.at(i), amountRect(i, y), names.at(i), resetGroup).size(6.5);
}

} // namespace

report::Report buildAnexoVIReport(const AnexoVIResult &result)
{
    report::Report r = al::courtReport(QStringLiteral("FrmAnexo_VI"), QStringLiteral("ANEXO TC-06"),
                                       QStringLiteral("BALANCETE DA DESPESA"), report::PaperSize::Letter,
                                       report::Orientation::Portrait);
    const double w = r.paper.contentWidth();
    report::Section &body = r.main();
    const QStringList names = anexoVIAmountNames();
    QStringList fields{QStringLiteral("CODLO"),     QStringLiteral("PODER"),
                       QStringLiteral("NOMEPODER"), QStringLiteral("ORGAO"),
                       QStringLiteral("NOMEORGAO"), QStringLiteral("NOMEUNIDADE"),
                       QStringLiteral("CFPRO"),     QStringLiteral("projetoatividade"),
                       QStringLiteral("catec"),     QStringLiteral("categoria"),
                       QStringLiteral("ficha")};
    fields += names;
    auto p = std::make_shared<report::ListPipeline>(fields);
    for (const AnexoVIRow &row : result.rows) {
        QVariantList v{row.codlo,     row.poder,       row.nomePoder, row.orgao,
                       row.nomeOrgao, row.nomeUnidade, row.cfpro,     row.projetoAtividade,
                       row.catec,     row.categoria,   row.ficha};
        for (const Money &m : anexoVIAmounts(row))
            v << QVariant::fromValue(m);
        p->append(v);
    }
    body.pipeline = p;

    report::Band &ch = body.columnHeader;
    heads(ch, 0);
    ch.addHLine(QStringLiteral("LinhaColunas"), 0, 3 * kLine + 0.5, w);
    ch.height = 3 * kLine + 1;

    report::Group &g = body.addGroup(QStringLiteral("Unidade"), QStringLiteral("CODLO"));
    g.keepTogether = true;
    report::Band &gh = g.header;
    const std::pair<const char *, const char *> lines[] = {
        {"PODER", "NOMEPODER"}, {"ORGAO", "NOMEORGAO"}, {"CODLO", "NOMEUNIDADE"}};
    const char *captions[] = {"Poder:", "Órgão:", "Unidade:"};
    for (int i = 0; i < 3; ++i) {
        gh.addText(QStringLiteral("lbl%1").arg(QString::fromLatin1(lines[i].first)), {0, 1 + i * 4.0, 16, 4},
                   QString::fromUtf8(captions[i]))
            .bold()
            .size(7);
        gh.addField(QString::fromLatin1(lines[i].first), {16, 1 + i * 4.0, 14, 4}, QString::fromLatin1(lines[i].first))
            .size(7);
        gh.addField(QString::fromLatin1(lines[i].second), {30, 1 + i * 4.0, 170, 4},
                    QString::fromLatin1(lines[i].second))
            .size(7);
    }
    gh.height = 13.5;
    report::Band &gf = g.footer;
    gf.addHLine(QStringLiteral("LinhaUnidade"), 0, 0.5, w);
    gf.addText(QStringLiteral("lblTotais"), {0, 1, kLeft, 4}, QStringLiteral("TOTAIS")).bold().size(7);
    sums(gf, QStringLiteral("Uni"), 1, QStringLiteral("Unidade"));
    gf.height = 1 + 3 * kLine + 1.5;

    report::Group &g2 = body.addGroup(QStringLiteral("Programa"), QStringLiteral("CFPRO"));
    g2.header.addField(QStringLiteral("CFPRO"), {0, 0.5, 40, 4}, QStringLiteral("CFPRO")).bold().size(7);
    g2.header.addField(QStringLiteral("projetoatividade"), {40, 0.5, 160, 4}, QStringLiteral("projetoatividade"))
        .bold()
        .size(7);
    g2.header.height = 4.5;

    report::Band &d = body.detail;
    d.height = 3 * kLine + 0.6;
    d.addField(QStringLiteral("catec"), {0, 0, 16, kLine}, QStringLiteral("catec")).size(6.5);
    // A long category name wraps in its column (the row grows); the
    // allocation number stays under the category code.
    d.addField(QStringLiteral("categoria"), {16, 0, kLeft - 17, kLine}, QStringLiteral("categoria")).size(6.5).stretch =
        true;
    d.addField(QStringLiteral("ficha"), {0, kLine, 16, kLine}, QStringLiteral("ficha")).size(6.5);
    // Zero prints "0,00", except under "A Pagar do Mês", blank when nothing
    // is left to pay of the month.
    for (int i = 0; i < 15; ++i) {
        const al::Zero zero = names.at(i) == QLatin1String("RestosPagar") ? al::Zero::Blank : al::Zero::Shown;
        al::money(d, names.at(i), amountRect(i, 0), names.at(i), zero).size(6.5);
    }

    report::Band &s = body.summary;
    s.addHLine(QStringLiteral("LinhaTotal"), 0, 1, w);
    s.addText(QStringLiteral("lblTotalGeral"), {0, 2, kLeft, 4}, QStringLiteral("TOTAL GERAL")).bold().size(8);
    sums(s, QStringLiteral("Tot"), 2, QString());
    report::addSignatureBlock(s, 2 + 3 * kLine + 2, w, report::threeSignatures({}));
    return r;
}

void fillAnexoVIReport(report::Report &r, const ClientInfo &client, const QString &mesRef)
{
    al::fillHeader(r, client, mesRef);
    al::fillThreeSignatures(r, client);
}

AnnexReport anexoVIAnnex(const AnnexInput &in)
{
    const AnexoVIResult result = AnexoVI(*in.connection, in.tag).compute(in.progress);
    AnnexReport out{buildAnexoVIReport(result), {}};
    const QString mesRef = annexPeriodText(QString(), QString(), in.tag, in.client.exerciseYear);
    out.fill = [client = in.client, mesRef](report::Report &r) { fillAnexoVIReport(r, client, mesRef); };
    return out;
}

} // namespace divuv
