#include "extrato_report.h"

#include "annexlayout.h"
#include "courtheader.h"
#include "pipeline.h"
#include "reportformat.h"

#include <memory>

namespace divuv {

namespace al = annexlayout;
using report::Align;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

constexpr double kDebitX = 190, kCreditX = 220, kSaldoX = 250, kW = 30;

} // namespace

report::Report buildExtratoReport(const ExtratoResult &result, bool newPage)
{
    report::Report r = al::courtReport(s("Frmextrato"), QString(), s("EXTRATO DE CONTAS CORRENTES"),
                                       report::PaperSize::A4, report::Orientation::Landscape);
    r.title = s("Extrato Bancário");
    const double w = r.paper.contentWidth();
    // The period in the place of the header's month.
    if (report::Item *mesRef = r.item(s("MesRef"))) {
        report::Item periodo = *mesRef;
        periodo.name = s("TITPERIODO");
        mesRef->visible = false;
        r.pageHeader.add(periodo);
    }
    report::Section &body = r.main();
    auto p = std::make_shared<report::ListPipeline>(
        QStringList{s("CONTA"), s("TITCO"), s("BANCO"), s("BANCONOME"), s("AGENCIA"), s("SALDOA"), s("NLANC"),
                    s("DATA"), s("ORDEM"), s("CHEQN"), s("HISTO"), s("DEBIT"), s("CREDIT"), s("SALDO")});
    for (const ExtratoRow &x : result.rows)
        p->append({x.conta, x.titco, x.banco, x.bancoNome, x.agencia, QVariant::fromValue(x.saldoAnterior), x.nlanc,
                   x.data, x.ordem, x.cheqn, x.histo, QVariant::fromValue(x.debit), QVariant::fromValue(x.credit),
                   QVariant::fromValue(x.saldo)});
    body.pipeline = p;

    report::Group &g = body.addGroup(s("Conta"), s("CONTA"));
    g.newPage = newPage;
    report::Band &gh = g.header;
    gh.addText(s("lblConta"), {0, 1, 16, 4}, s("Conta:")).bold().size(8);
    gh.addField(s("Conta"), {16, 1, 26, 4}, s("CONTA")).bold().size(8);
    gh.addText(s("lblTraco"), {42, 1, 4, 4}, s("-")).size(8);
    gh.addField(s("titco"), {46, 1, 120, 4}, s("TITCO")).size(8);
    gh.addText(s("lblBanco"), {0, 5, 16, 4}, s("Banco:")).bold().size(8);
    gh.addField(s("Banco"), {16, 5, 12, 4}, s("BANCO")).size(8);
    gh.addField(s("BANCONOME"), {28, 5, 100, 4}, s("BANCONOME")).size(8);
    gh.addText(s("lblAgencia"), {130, 5, 18, 4}, s("Agência:")).bold().size(8);
    gh.addField(s("AGENCIA"), {148, 5, 30, 4}, s("AGENCIA")).size(8);
    gh.addText(s("lblSaldoAnterior"), {190, 5, 60, 4}, s("Saldo Anterior . . . "), Align::Right).bold().size(8);
    al::money(gh, s("SALDOA"), {kSaldoX, 5, kW, 4}, s("SALDOA"), al::Zero::Shown).size(8);
    const struct {
        const char *name, *text;
        double x, w;
        Align a;
    } heads[] = {
        {"lblNLanc", "NLanc", 0, 14, Align::Left},
        {"lblDtlan", "Dtlan", 14, 20, Align::Left},
        {"lblOrdem", "Ordem", 34, 20, Align::Left},
        {"lblCheque", "Cheque", 54, 16, Align::Left},
        {"lblHistorico", "Histórico", 70, 118, Align::Left},
        {"lblDebito", "Debito", kDebitX, kW, Align::Right},
        {"lblCredito", "Crédito", kCreditX, kW, Align::Right},
        {"lblSaldo", "Saldo", kSaldoX, kW, Align::Right},
    };
    for (const auto &h : heads)
        al::head(gh, s(h.name), {h.x, 10, h.w, 4}, s(h.text), h.a);
    gh.addHLine(s("LinhaConta"), 0, 14.5, w);
    gh.height = 15;

    report::Band &d = body.detail;
    d.height = 3.8;
    d.addField(s("NLANC"), {0, 0, 14, 3.8}, s("NLANC"), s("00000")).size(7);
    d.addField(s("DATA"), {14, 0, 20, 3.8}, s("DATA")).size(7);
    d.addField(s("ORDEM"), {34, 0, 20, 3.8}, s("ORDEM")).size(7);
    d.addField(s("CHEQN"), {54, 0, 16, 3.8}, s("CHEQN")).size(7);
    d.addField(s("HISTO"), {70, 0, 118, 3.8}, s("HISTO")).size(7);
    // Zero prints "0,00": a credit shows 0,00 under "Debito", and the other way round.
    al::money(d, s("DEBIT"), {kDebitX, 0, kW, 3.8}, s("DEBIT"), al::Zero::Shown);
    al::money(d, s("CREDIT"), {kCreditX, 0, kW, 3.8}, s("CREDIT"), al::Zero::Shown);
    al::money(d, s("SALDO"), {kSaldoX, 0, kW, 3.8}, s("SALDO"), al::Zero::Shown);

    report::Band &gf = g.footer;
    gf.addHLine(s("LinhaTotalConta"), kDebitX, 0.5, w - kDebitX);
    gf.addText(s("lblTotal"), {130, 1, 58, 4}, s("Total . . "), Align::Right).bold().size(8);
    al::moneySum(gf, s("ContaDEBIT"), {kDebitX, 1, kW, 4}, s("DEBIT"), s("Conta")).size(8);
    al::moneySum(gf, s("ContaCREDIT"), {kCreditX, 1, kW, 4}, s("CREDIT"), s("Conta")).size(8);
    gf.addText(s("lblSaldoAtual"), {130, 5, 118, 4}, s("Saldo Atual . . . "), Align::Right).bold().size(8);
    gf.addCalc(s("SaldoAtual"), {kSaldoX, 5, kW, 4}, report::CalcKind::Last, s("SALDO"), report::kMoney, Align::Right,
               report::ResetScope::Group, s("Conta"))
        .bold()
        .size(8);
    gf.height = 11;

    report::Band &sm = body.summary;
    sm.addHLine(s("LinhaTotalGeral"), 0, 1, w);
    sm.addText(s("lblTotalGeral"), {130, 2, 58, 4}, s("Total Geral . . "), Align::Right).bold().size(8);
    al::moneySum(sm, s("TotDEBIT"), {kDebitX, 2, kW, 4}, s("DEBIT")).bold().size(8);
    al::moneySum(sm, s("TotCREDIT"), {kCreditX, 2, kW, 4}, s("CREDIT")).bold().size(8);
    sm.height = 8;
    return r;
}

void fillExtratoReport(report::Report &r, const ClientInfo &client, const QDate &inicio, const QDate &fim)
{
    r.setText(s("Nome"), client.entity);
    r.setText(s("TITPERIODO"), s("Periodo de ") + report::formatDate(inicio) + s(" ate ") + report::formatDate(fim));
}

} // namespace divuv
