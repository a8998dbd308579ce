#include "anexo_v_report.h"

#include "annexlayout.h"
#include "courtheader.h"

#include <memory>

namespace divuv {

namespace al = annexlayout;
using report::Align;

namespace {

constexpr double kCol[] = {134, 172, 210, 248};
constexpr double kW = 36;
// The amounts: field, column, line (0 upper, 1 lower).
struct Amount {
    const char *field;
    int column;
    int line;
};
constexpr Amount kAmounts[] = {
    {"DotacaoAtu", 0, 0}, {"EmpMes", 1, 0},          {"PagosMes", 1, 1},   {"EmpAcu", 2, 0},
    {"PagosAcu", 2, 1},   {"SaldoDisponivel", 3, 0}, {"EmpReserva", 3, 1},
};

void heads(report::Band &b, double y)
{
    al::head(b, QStringLiteral("lblCategoria"), {0, y, 60, 4}, QStringLiteral("Categoria"), Align::Left);
    al::head(b, QStringLiteral("lblCreditos"), {kCol[0], y, kW, 4}, QStringLiteral("Total de Créditos"));
    al::head(b, QStringLiteral("lblEmpMes"), {kCol[1], y, kW, 4}, QStringLiteral("Empenhado Mês"));
    al::head(b, QStringLiteral("lblPagoMes"), {kCol[1], y + 4, kW, 4}, QStringLiteral("Pago Mês"));
    al::head(b, QStringLiteral("lblEmpAno"), {kCol[2], y, kW, 4}, QStringLiteral("Empenhado Ano"));
    al::head(b, QStringLiteral("lblPagoAno"), {kCol[2], y + 4, kW, 4}, QStringLiteral("Pago Ano"));
    al::head(b, QStringLiteral("lblSaldo"), {kCol[3], y, kW, 4}, QStringLiteral("Saldo Disponível"));
    al::head(b, QStringLiteral("lblReservado"), {kCol[3], y + 4, kW, 4}, QStringLiteral("Valor Reservado"));
}

void sums(report::Band &b, const QString &prefix, double y, const QString &resetGroup)
{
    for (const Amount &a : kAmounts)
        al::moneySum(b, prefix + QString::fromLatin1(a.field), {kCol[a.column], y + a.line * 3.8, kW, 3.8},
                     QString::fromLatin1(a.field), resetGroup);
}

} // namespace

report::Report buildAnexoVReport(const AnexoVResult &result)
{
    report::Report r = al::courtReport(QStringLiteral("FrmAnexo_V"), QStringLiteral("ANEXO TC-05"),
                                       QStringLiteral("DEMONSTRATIVO DA DESPESA REALIZADA POR CATEGORIA ECONOMICA"),
                                       report::PaperSize::A4, report::Orientation::Landscape);
    const double w = r.paper.contentWidth();
    report::Section &body = r.main();
    QStringList fields{QStringLiteral("CODLO"), QStringLiteral("PODER"),     QStringLiteral("NOMEPODER"),
                       QStringLiteral("ORGAO"), QStringLiteral("NOMEORGAO"), QStringLiteral("NOMEUNIDADE"),
                       QStringLiteral("catec"), QStringLiteral("NOMECATEC")};
    for (const Amount &a : kAmounts)
        fields << QString::fromLatin1(a.field);
    auto p = std::make_shared<report::ListPipeline>(fields);
    for (const AnexoVRow &row : result.rows)
        p->append({row.codlo, row.poder, row.nomePoder, row.orgao, row.nomeOrgao, row.nomeUnidade, row.catec,
                   row.nomeCatec, QVariant::fromValue(row.dotacaoAtu()), QVariant::fromValue(row.empMes),
                   QVariant::fromValue(row.pagosMes()), QVariant::fromValue(row.empAcu),
                   QVariant::fromValue(row.pagosAcu()), QVariant::fromValue(row.saldoDisponivel()),
                   QVariant::fromValue(row.empReserva)});
    body.pipeline = p;

    report::Group &g = body.addGroup(QStringLiteral("Unidade"), QStringLiteral("CODLO"));
    report::Band &gh = g.header;
    gh.addText(QStringLiteral("lblPoder"), {0, 1, 18, 4}, QStringLiteral("Poder:")).bold().size(7);
    gh.addField(QStringLiteral("PODER"), {18, 1, 14, 4}, QStringLiteral("PODER")).size(7);
    gh.addField(QStringLiteral("NOMEPODER"), {32, 1, 150, 4}, QStringLiteral("NOMEPODER")).size(7);
    gh.addText(QStringLiteral("lblOrgao"), {0, 5, 18, 4}, QStringLiteral("Órgão:")).bold().size(7);
    gh.addField(QStringLiteral("ORGAO"), {18, 5, 14, 4}, QStringLiteral("ORGAO")).size(7);
    gh.addField(QStringLiteral("NOMEORGAO"), {32, 5, 150, 4}, QStringLiteral("NOMEORGAO")).size(7);
    gh.addText(QStringLiteral("lblUnidade"), {0, 9, 18, 4}, QStringLiteral("Unidade:")).bold().size(7);
    gh.addField(QStringLiteral("CODLO"), {18, 9, 14, 4}, QStringLiteral("CODLO")).size(7);
    gh.addField(QStringLiteral("NOMEUNIDADE"), {32, 9, 150, 4}, QStringLiteral("NOMEUNIDADE")).size(7);
    heads(gh, 14);
    gh.addHLine(QStringLiteral("LinhaGrupo"), 0, 22.5, w);
    gh.height = 23;

    report::Band &d = body.detail;
    d.height = 8;
    d.addField(QStringLiteral("catec"), {0, 0, 22, 3.8}, QStringLiteral("catec")).size(7);
    d.addField(QStringLiteral("NOMECATEC"), {22, 0, 110, 3.8}, QStringLiteral("NOMECATEC")).size(7);
    // The amounts are blank when zero.
    for (const Amount &a : kAmounts)
        al::money(d, QString::fromLatin1(a.field), {kCol[a.column], a.line * 3.8, kW, 3.8},
                  QString::fromLatin1(a.field), al::Zero::Blank);

    report::Band &gf = g.footer;
    gf.addHLine(QStringLiteral("LinhaUnidade"), 0, 0.5, w);
    gf.addText(QStringLiteral("lblTotalUnidade"), {22, 1, 60, 4}, QStringLiteral("Total Unidade")).bold().size(7);
    sums(gf, QStringLiteral("Uni"), 1, QStringLiteral("Unidade"));
    gf.height = 10;

    report::Band &s = body.summary;
    s.addHLine(QStringLiteral("LinhaTotal"), 0, 1, w);
    heads(s, 2);
    s.addText(QStringLiteral("lblTotalGeral"), {22, 10, 60, 4}, QStringLiteral("TOTAL GERAL")).bold().size(8);
    sums(s, QStringLiteral("Tot"), 10, QString());
    report::addSignatureBlock(s, 18, w, report::threeSignatures({}));
    return r;
}

void fillAnexoVReport(report::Report &r, const ClientInfo &client, const QString &mesRef)
{
    al::fillHeader(r, client, mesRef);
    al::fillThreeSignatures(r, client);
}

AnnexReport anexoVAnnex(const AnnexInput &in)
{
    const AnexoVResult result = AnexoV(*in.connection, in.tag).compute();
    AnnexReport out{buildAnexoVReport(result), {}};
    // The month's name, even though the window also receives the period.
    const QString mesRef = annexPeriodText(QString(), QString(), in.tag, in.client.exerciseYear);
    out.fill = [client = in.client, mesRef](report::Report &r) { fillAnexoVReport(r, client, mesRef); };
    return out;
}

} // namespace divuv
