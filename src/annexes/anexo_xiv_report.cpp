#include "anexo_xiv_report.h"

#include "anexo_ix_report.h"
#include "annexlayout.h"
#include "courtheader.h"
#include "pipeline.h"

#include <memory>

namespace divuv {

namespace al = annexlayout;
using report::Align;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

constexpr const char *kXIVFields[] = {"EMP_NO_MES", "EMP_ATE_MES", "PAG_NO_MES", "PAG_ATE_MES"};
constexpr double kXIVX[] = {140, 174, 208, 242};
constexpr double kXIVW = 34;

// The three amounts fill the right of the Letter page's 203.2 mm.
constexpr const char *kXVIFields[] = {"VALOR", "SUPLEMENTAR", "ESPECIAL"};
constexpr double kXVIX[] = {128.2, 153.2, 178.2};
constexpr double kXVIW = 25;

} // namespace

report::Report buildAnexoXIVReport(const AnexoXIVResult &result)
{
    report::Report r =
        al::courtReport(s("frmAnexo_XIV"), s("ANEXO TC-14"), s("QUADRO DEMONSTRATIVO DA DESPESA COM PESSOAL"),
                        report::PaperSize::A4, report::Orientation::Landscape);
    const double w = r.paper.contentWidth();
    report::Section &body = r.main();
    QStringList fields{s("ORGAO"), s("NOME")};
    for (const char *f : kXIVFields)
        fields << s(f);
    auto p = std::make_shared<report::ListPipeline>(fields);
    // An amount the body has no row for is empty.
    const auto amount = [](const std::optional<Money> &m) { return m ? QVariant::fromValue(*m) : QVariant(); };
    for (const AnexoXIVRow &x : result.rows)
        p->append({x.orgao, x.nome, amount(x.empNoMes), amount(x.empAteMes), amount(x.pagNoMes), amount(x.pagAteMes)});
    body.pipeline = p;

    report::Band &ch = body.columnHeader;
    al::head(ch, s("lblOrgao"), {0, 5, 130, 4}, s(" O R G Ã O"), Align::Left);
    al::head(ch, s("lblEmpenhado"), {kXIVX[0], 1, 2 * kXIVW, 4}, s("EMPENHADO / CONTABILIZADO"), Align::Center);
    al::head(ch, s("lblPago"), {kXIVX[2], 1, 2 * kXIVW, 4}, s("P A G O"), Align::Center);
    const char *const sub[] = {"NO MÊS", "ATÉ O MÊS", "NO MÊS", "ATÉ O MÊS"};
    for (int i = 0; i < 4; ++i)
        al::head(ch, s("lbl") + s(kXIVFields[i]), {kXIVX[i], 5, kXIVW, 4}, s(sub[i]));
    ch.addHLine(s("LinhaHeads"), 0, 9.5, w);
    ch.height = 10;

    report::Band &d = body.detail;
    d.height = 4;
    d.addField(s("ORGAO"), {0, 0, 16, 4}, s("ORGAO")).size(7);
    d.addField(s("NOME"), {16, 0, 120, 4}, s("NOME")).size(7);
    // Zero prints "0,00"; a month without commitments leaves its column empty.
    for (int i = 0; i < 4; ++i)
        al::money(d, s(kXIVFields[i]), {kXIVX[i], 0, kXIVW, 4}, s(kXIVFields[i]), al::Zero::Shown);

    report::Band &sm = body.summary;
    sm.addHLine(s("LinhaTotal"), 0, 1, w);
    sm.addText(s("lblTotal"), {16, 2, 100, 4}, s("TOTAL")).bold().size(8);
    for (int i = 0; i < 4; ++i)
        al::moneySum(sm, s("Tot") + s(kXIVFields[i]), {kXIVX[i], 2, kXIVW, 4}, s(kXIVFields[i])).bold();
    report::addCityDateSignatures(sm, 12, w, QString(), QString(), report::twoSignatures({}));
    return r;
}

AnnexReport anexoXIVAnnex(const AnnexInput &in)
{
    const AnexoXIVResult result = AnexoXIV(*in.connection, in.tag).compute();
    AnnexReport out{buildAnexoXIVReport(result), {}};
    // The selector's month name from its sixth character ("03 - Março").
    const QString mesRef = in.monthText.mid(5) + QLatin1Char('/') + QString::number(in.client.exerciseYear);
    out.fill = [client = in.client, mesRef](report::Report &r) {
        fillCityDateReport(r, client, mesRef, QDate::currentDate());
    };
    return out;
}

report::Report buildAnexoXVIReport(const AnexoXVIResult &result)
{
    report::Report r =
        al::courtReport(s("FrmAnexo_XVI"), s("ANEXO TC-16"), s("QUADRO DE DETALHAMENTO DE CRÉDITOS ADICIONAIS"),
                        report::PaperSize::Letter, report::Orientation::Portrait);
    const double w = r.paper.contentWidth();
    report::Section &body = r.main();
    auto p = std::make_shared<report::ListPipeline>(QStringList{
        s("LEI"), s("DTLEI"), s("DECRETO"), s("DTLAN"), s("FONTE"), s("VALOR"), s("SUPLEMENTAR"), s("ESPECIAL")});
    for (const AnexoXVILine &x : result.lines)
        p->append({x.lei, x.dtlei, x.hasDecreto ? QVariant(x.decreto) : QVariant(), x.dtlan, anexoXVIFonte(x.ie),
                   QVariant::fromValue(x.valor), QVariant::fromValue(x.suplementar), QVariant::fromValue(x.especial)});
    body.pipeline = p;

    report::Band &ch = body.columnHeader;
    al::head(ch, s("lblAutorizacao"), {0, 1, 40, 4}, s("AUTORIZAÇÃO LEGISLATIVA"), Align::Center);
    al::head(ch, s("lblLeiNumero"), {0, 5, 20, 4}, s("Número"), Align::Left);
    al::head(ch, s("lblLeiData"), {20, 5, 20, 4}, s("Data"), Align::Left);
    al::head(ch, s("lblDecreto"), {42, 1, 40, 4}, s("DECRETO DE ABERTURA"), Align::Center);
    al::head(ch, s("lblDecretoNumero"), {42, 5, 20, 4}, s("Número"), Align::Left);
    al::head(ch, s("lblDecretoData"), {62, 5, 20, 4}, s("Data"), Align::Left);
    al::head(ch, s("lblFonte"), {84, 1, kXVIX[0] - 85, 4}, s("FONTE DE RECURSOS"), Align::Left);
    al::head(ch, s("lblEspecie"), {84, 5, kXVIX[0] - 85, 4}, s("Espécie"), Align::Left);
    al::head(ch, s("lblValores"), {kXVIX[0], 1, 3 * kXVIW, 4}, s("VALORES"), Align::Center);
    const char *const sub[] = {"Valor", "Suplementar", "Especial"};
    for (int i = 0; i < 3; ++i)
        al::head(ch, s("lbl") + s(kXVIFields[i]), {kXVIX[i], 5, kXVIW, 4}, s(sub[i]));
    ch.addHLine(s("LinhaHeads"), 0, 9.5, w);
    ch.height = 10;

    report::Band &d = body.detail;
    d.height = 4;
    d.addField(s("LEI"), {0, 0, 20, 4}, s("LEI")).size(7);
    d.addField(s("DTLEI"), {20, 0, 20, 4}, s("DTLEI")).size(7);
    d.addField(s("DECRETO"), {42, 0, 20, 4}, s("DECRETO")).size(7);
    d.addField(s("DTLAN"), {62, 0, 20, 4}, s("DTLAN")).size(7);
    d.addField(s("ppVariable3"), {84, 0, kXVIX[0] - 85, 4}, s("FONTE")).size(7);
    // Zero prints "0,00": a line of supplementary credits shows "Especial" 0
    // and the other way round.
    for (int i = 0; i < 3; ++i)
        al::money(d, s(kXVIFields[i]), {kXVIX[i], 0, kXVIW, 4}, s(kXVIFields[i]), al::Zero::Shown);

    report::Band &sm = body.summary;
    sm.addHLine(s("LinhaTotal"), 0, 1, w);
    sm.addText(s("lblTotal"), {84, 2, kXVIX[0] - 85, 4}, s("TOTAL")).bold().size(8);
    for (int i = 0; i < 3; ++i)
        al::moneySum(sm, s("Tot") + s(kXVIFields[i]), {kXVIX[i], 2, kXVIW, 4}, s(kXVIFields[i])).bold();
    sm.addText(s("ppVariable2"), {0, 8, w, 4}, QString(), Align::Center).bold().size(8);
    report::addCityDateSignatures(sm, 14, w, QString(), QString(), report::twoSignatures({}));
    return r;
}

AnnexReport anexoXVIAnnex(const AnnexInput &in)
{
    const AnexoXVIResult result = AnexoXVI(*in.connection, in.tag).compute();
    const bool vazio = result.lines.isEmpty();
    AnnexReport out{buildAnexoXVIReport(result), {}};
    const QString mesRef = annexPeriodText(QString(), QString(), in.tag, in.client.exerciseYear);
    out.fill = [client = in.client, mesRef, vazio](report::Report &r) {
        fillCityDateReport(r, client, mesRef, QDate::currentDate());
        r.setText(QStringLiteral("ppVariable2"), vazio ? QStringLiteral("Sem Movimento no Período") : QString());
    };
    return out;
}

} // namespace divuv
