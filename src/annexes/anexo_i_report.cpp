#include "anexo_i_report.h"

#include "annexlayout.h"
#include "courtheader.h"
#include "reportformat.h"

#include <memory>

namespace divuv {

namespace {

constexpr double kHalf = 100.0; // width of each side
constexpr double kRightX = 103.2; // left edge of the expenditure side (Letter, 6.35 mm margins)
constexpr double kTitleW = 40.0; // "Títulos"
constexpr double kValueW = 20.0; // each value column
constexpr double kRowH = 3.6;

std::shared_ptr<report::Section> sideSection(const QString &name, const QString &prefix, const QList<AnexoIRow> &rows)
{
    auto s = std::make_shared<report::Section>(name);
    auto p = std::make_shared<report::ListPipeline>(QStringList{QStringLiteral("BALCO"), QStringLiteral("NOME_CONTA"),
                                                                QStringLiteral("VALOR1"), QStringLiteral("VALOR2"),
                                                                QStringLiteral("VALOR3")});
    for (const AnexoIRow &r : rows)
        p->append({r.balco, r.nomeConta, QVariant::fromValue(r.valor1), QVariant::fromValue(r.valor2),
                   QVariant::fromValue(r.valor3)});
    s->pipeline = p;
    report::Band &d = s->detail;
    d.height = kRowH;
    // A title longer than its column wraps; the row grows.
    d.addField(prefix + QStringLiteral("Nome_Conta"), QRectF(0, 0, kTitleW, kRowH), QStringLiteral("NOME_CONTA"))
        .size(7)
        .stretch = true;
    // Rows with no movement, and the titles, print no values.
    for (int i = 1; i <= 3; ++i)
        annexlayout::money(d, prefix + QStringLiteral("Valor") + QString::number(i),
                           QRectF(kTitleW + (i - 1) * kValueW, 0, kValueW, kRowH),
                           QStringLiteral("VALOR") + QString::number(i), annexlayout::Zero::Blank);
    return s;
}

void columnHeads(report::Band &b, double x, const QString &side, const QString &titulos, const QStringList &heads)
{
    b.addText(side, QRectF(x, 0, kHalf, 4), side, report::Align::Center).bold().size(8);
    b.addText(titulos, QRectF(x, 4.5, kTitleW, 4), QStringLiteral("Títulos")).bold().size(7);
    for (int i = 0; i < 3; ++i)
        b.addText(heads.at(i), QRectF(x + kTitleW + i * kValueW, 4.5, kValueW, 4), QStringLiteral("R$"),
                  report::Align::Right)
            .bold()
            .size(7);
}

} // namespace

QString anexoITitle(AnexoIVariant variant)
{
    switch (variant) {
    case AnexoIVariant::Funcao:
        return QStringLiteral("BALANCETE FINANCEIRO POR FUNÇÃO");
    case AnexoIVariant::Grupo:
        return QStringLiteral("BALANCETE FINANCEIRO");
    case AnexoIVariant::Orcamentario:
        break;
    }
    return QStringLiteral("BALANCETE FINANCEIRO E ORÇAMENTÁRIO");
}

report::Report buildAnexoIReport(const AnexoIResult &result)
{
    using namespace report;
    Report r;
    r.name = QStringLiteral("FrmAnexo_I");
    r.title = QStringLiteral("ANEXO TC-01");
    r.paper = Paper{PaperSize::Letter, Orientation::Portrait};
    addCourtHeader(r,
                   {QStringLiteral("ANEXO TC-01"), QStringLiteral("BALANCETE FINANCEIRO"), QString(), QString(), {}});
    const double width = r.paper.contentWidth();

    Section &body = r.main();
    Band &ch = body.columnHeader;
    columnHeads(ch, 0, QStringLiteral("RECEITA"), QStringLiteral("TitulosRec"),
                {QStringLiteral("ppLabel3"), QStringLiteral("ppLabel4"), QStringLiteral("ppLabel5")});
    columnHeads(ch, kRightX, QStringLiteral("DESPESA"), QStringLiteral("TitulosDes"),
                {QStringLiteral("ppLabel7"), QStringLiteral("ppLabel8"), QStringLiteral("ppLabel9")});
    ch.addHLine(QStringLiteral("LinhaColunas"), 0, 9, width);
    ch.height = 10;

    body.detail.addSubReport(QStringLiteral("SubReceita"), 0, kHalf,
                             sideSection(QStringLiteral("Receita"), QStringLiteral("Rec"), result.receita));
    body.detail.addSubReport(QStringLiteral("SubDespesa"), kRightX, kHalf,
                             sideSection(QStringLiteral("Despesa"), QStringLiteral("Des"), result.despesa));

    Band &s = body.summary;
    s.addHLine(QStringLiteral("LinhaTotal"), 0, 1, width);
    s.addText(QStringLiteral("TotalRec"), QRectF(0, 2, kTitleW, 4), QStringLiteral("TOTAL")).bold().size(8);
    s.addText(QStringLiteral("ppLabel14"), QRectF(kHalf - 2 * kValueW, 2, 2 * kValueW, 4), QString(), Align::Right)
        .bold()
        .size(8);
    s.addText(QStringLiteral("TotalDes"), QRectF(kRightX, 2, kTitleW, 4), QStringLiteral("TOTAL")).bold().size(8);
    s.addText(QStringLiteral("ppLabel15"), QRectF(kRightX + kHalf - 2 * kValueW, 2, 2 * kValueW, 4), QString(),
              Align::Right)
        .bold()
        .size(8);
    addSignatureBlock(s, 8, width, threeSignatures({}));
    return r;
}

void fillAnexoIReport(report::Report &r, AnexoIVariant variant, const AnexoIResult &result, const ClientInfo &client,
                      const QString &mesRef)
{
    r.setText(QStringLiteral("Titulo"), anexoITitle(variant));
    // The function and group variants fill only the second and third value
    // columns: the heads over the first ones show in the budgetary variant
    // alone, whatever a template says.
    const bool firstColumn = variant == AnexoIVariant::Orcamentario;
    r.setVisible(QStringLiteral("ppLabel3"), firstColumn);
    r.setVisible(QStringLiteral("ppLabel7"), firstColumn);
    r.setText(QStringLiteral("Nome"), client.entity);
    r.setText(QStringLiteral("MesRef"), mesRef);
    for (const report::Signatory &s : report::threeSignatures(client.signatories)) {
        r.setText(s.nameItem, s.name);
        r.setText(s.titleItem, s.title);
    }
    r.setAmount(QStringLiteral("ppLabel14"), result.totalReceita, report::kMoney);
    r.setAmount(QStringLiteral("ppLabel15"), result.totalDespesa, report::kMoney);
}

AnnexReport anexoIAnnex(const AnnexInput &in, AnexoIVariant variant, AnexoIResult *computed)
{
    AnexoI calc(*in.connection, in.inicio, in.fim, in.tag);
    auto result = std::make_shared<const AnexoIResult>(calc.compute(variant));
    if (computed)
        *computed = *result;
    AnnexReport out{buildAnexoIReport(*result), {}};
    out.fill = [result, variant, client = in.client, mesRef = in.mesRef](report::Report &r) {
        fillAnexoIReport(r, variant, *result, client, mesRef);
    };
    return out;
}

} // namespace divuv
