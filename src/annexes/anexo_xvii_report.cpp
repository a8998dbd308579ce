#include "anexo_xvii_report.h"

#include "annexlayout.h"
#include "courtheader.h"
#include "reportformat.h"

#include <memory>

namespace divuv {

namespace al = annexlayout;
using report::Align;

namespace {

constexpr double kX[] = {103, 128, 153, 178};
constexpr double kW = 25;
const char *const kFields[] = {"Anterior", "Inscricao", "Baixa", "Atual"};

} // namespace

report::Report buildAnexoXVIIReport(const AnexoXVIIResult &result, AnexoXVIIKind kind)
{
    const bool receita = kind == AnexoXVIIKind::Receita;
    report::Report r = al::courtReport(receita ? QStringLiteral("FrmAnexo_XVII") : QStringLiteral("FrmAnexo_XVIII"),
                                       receita ? QStringLiteral("ANEXO TC-17") : QStringLiteral("ANEXO TC-18"),
                                       receita ? QStringLiteral("RELAÇÃO ANALÍTICA DE RECEITA EXTRA-ORÇAMENTÁRIA")
                                               : QStringLiteral("RELAÇÃO ANALÍTICA DE DESPESA EXTRA-ORÇAMENTÁRIA"),
                                       report::PaperSize::Letter, report::Orientation::Portrait);
    const double w = r.paper.contentWidth();
    report::Section &body = r.main();
    auto p = std::make_shared<report::ListPipeline>(QStringList{
        QStringLiteral("balco"), QStringLiteral("titco"), QStringLiteral("empresa"), QStringLiteral("Anterior"),
        QStringLiteral("Inscricao"), QStringLiteral("Baixa"), QStringLiteral("Atual")});
    for (const AnexoXVIIRow &row : result.rows)
        p->append({row.balco, row.titco, row.empresa, QVariant::fromValue(row.anterior),
                   QVariant::fromValue(row.inscricao), QVariant::fromValue(row.baixa), QVariant::fromValue(row.atual)});
    body.pipeline = p;

    report::Band &ch = body.columnHeader;
    al::head(ch, QStringLiteral("lblEspecificacao"), {0, 0, 100, 4}, QStringLiteral("Especificação"), Align::Center);
    al::head(ch, QStringLiteral("lblCodigo"), {0, 4, 16, 4}, QStringLiteral("Código"), Align::Left);
    al::head(ch, QStringLiteral("lblNomeConta"), {16, 4, 84, 4}, QStringLiteral("Nome da Conta"), Align::Left);
    al::head(ch, QStringLiteral("lblAnterior"), {kX[0], 4, kW, 4}, QStringLiteral("Mês Anterior"));
    al::head(ch, QStringLiteral("lblVariacao"), {kX[1], 0, 2 * kW, 4}, QStringLiteral("Variação"), Align::Center);
    al::head(ch, QStringLiteral("lblInscricao"), {kX[1], 4, kW, 4}, QStringLiteral("Inscrição"));
    al::head(ch, QStringLiteral("lblBaixa"), {kX[2], 4, kW, 4}, QStringLiteral("Baixa"));
    al::head(ch, QStringLiteral("lblAtual"), {kX[3], 4, kW, 4}, QStringLiteral("Mês Atual"));
    ch.addHLine(QStringLiteral("LinhaColunas"), 0, 8.5, w);
    ch.height = 9;

    report::Band &d = body.detail;
    d.height = 3.8;
    d.addField(QStringLiteral("balco"), {0, 0, 16, 3.8}, QStringLiteral("balco")).size(7);
    d.addField(QStringLiteral("titco"), {16, 0, 86, 3.8}, QStringLiteral("titco")).size(7);
    // The amounts are blank when zero.
    for (int i = 0; i < 4; ++i)
        al::money(d, QString::fromLatin1(kFields[i]), {kX[i], 0, kW, 3.8}, QString::fromLatin1(kFields[i]),
                  al::Zero::Blank);

    report::Band &s = body.summary;
    s.addHLine(QStringLiteral("LinhaTotal"), 0, 1, w);
    s.addText(QStringLiteral("lblTotais"), {16, 2, 60, 4}, QStringLiteral("TOTAIS")).bold().size(8);
    for (int i = 0; i < 4; ++i)
        al::moneySum(s, QStringLiteral("Tot") + QString::fromLatin1(kFields[i]), {kX[i], 2, kW, 4},
                     QString::fromLatin1(kFields[i]));
    s.addText(QStringLiteral("ppVariable1"), {0, 7, w, 4}, QString(), Align::Center).bold().size(8);
    report::addCityDateSignatures(s, 12, w, QString(), QString(), report::twoSignatures({}));
    return r;
}

void fillAnexoXVIIReport(report::Report &r, const AnexoXVIIResult &result, AnexoXVIIOption option,
                         const ClientInfo &client, const QString &mesRef, const QDate &today)
{
    al::fillHeader(r, client, mesRef);
    r.setText(QStringLiteral("cidade"), client.city);
    r.setText(QStringLiteral("nomedata"), report::longDate(today));
    for (const report::Signatory &s : report::twoSignatures(client.signatories)) {
        r.setText(s.nameItem, s.name);
        r.setText(s.titleItem, s.title);
    }
    const bool baixa = option == AnexoXVIIOption::InscricaoEBaixa;
    for (const char *name : {"lblBaixa", "Baixa", "TotBaixa"})
        r.setVisible(QString::fromLatin1(name), baixa);
    r.setText(QStringLiteral("ppVariable1"),
              result.rows.isEmpty() ? QStringLiteral("Sem Movimento no Período") : QString());
}

AnnexReport anexoXVIIAnnex(const AnnexInput &in, AnexoXVIIKind kind, AnexoXVIIOption option)
{
    auto result =
        std::make_shared<const AnexoXVIIResult>(AnexoXVII(*in.connection, in.inicio, in.fim, kind, option).compute());
    AnnexReport out{buildAnexoXVIIReport(*result, kind), {}};
    out.fill = [result, option, client = in.client, mesRef = in.mesRef](report::Report &r) {
        fillAnexoXVIIReport(r, *result, option, client, mesRef, QDate::currentDate());
    };
    return out;
}

} // namespace divuv
