#include "anexo_vii_report.h"

#include "annexlayout.h"
#include "courtheader.h"

#include <memory>

namespace divuv {

namespace al = annexlayout;
using report::Align;

namespace {

const QString kValue = QStringLiteral("#,0.00");
QString sign(Money m)
{
    return m < Money() ? QStringLiteral("-") : QStringLiteral("+");
}

} // namespace

report::Report buildAnexoVIIReport(const AnexoVIIResult &result)
{
    report::Report r = al::courtReport(QStringLiteral("FrmAnexo_VII"), QStringLiteral("ANEXO TC-07"),
                                       QStringLiteral("RAZÃO DE BANCO/CAIXA"), report::PaperSize::Letter,
                                       report::Orientation::Portrait);
    const double w = r.paper.contentWidth();
    report::Section &body = r.main();
    auto p = std::make_shared<report::ListPipeline>(QStringList{
        QStringLiteral("CONTA"),         QStringLiteral("BANCO"),         QStringLiteral("BANCONOME"),
        QStringLiteral("RECUR"),         QStringLiteral("REG"),           QStringLiteral("DTLAN"),
        QStringLiteral("DIA"),           QStringLiteral("NOME"),          QStringLiteral("DOCUM"),
        QStringLiteral("EMPSUB"),        QStringLiteral("FORNECEDOR"),    QStringLiteral("DEBIT"),
        QStringLiteral("CREDI"),         QStringLiteral("VALOR"),         QStringLiteral("SINAL"),
        QStringLiteral("SALDOANTERIOR"), QStringLiteral("SALDOANTABS"),   QStringLiteral("SALDOANTSINAL"),
        QStringLiteral("SALDOATUAL"),    QStringLiteral("SALDOATUALABS"), QStringLiteral("SALDOATUALSINAL")});
    for (const AnexoVIIRow &row : result.rows) {
        const bool debit = row.debit > Money();
        p->append({row.conta,
                   row.banco,
                   row.bancoNome,
                   row.recur,
                   row.reg,
                   row.dtlan,
                   row.dtlan.date(),
                   row.nome,
                   row.docum,
                   row.empSub,
                   row.fornecedor,
                   QVariant::fromValue(row.debit),
                   QVariant::fromValue(row.credi),
                   QVariant::fromValue(debit ? row.debit : row.credi),
                   debit ? QStringLiteral("-") : QStringLiteral("+"),
                   QVariant::fromValue(row.saldoAnterior),
                   QVariant::fromValue(row.saldoAnterior.abs()),
                   sign(row.saldoAnterior),
                   QVariant::fromValue(row.saldoAtual),
                   QVariant::fromValue(row.saldoAtual.abs()),
                   sign(row.saldoAtual)});
    }
    body.pipeline = p;

    report::Band &ch = body.columnHeader;
    al::head(ch, QStringLiteral("lblNumero"), {0, 0, 14, 4}, QStringLiteral("Número"), Align::Left);
    al::head(ch, QStringLiteral("lblHistorico"), {15, 0, 55, 4}, QStringLiteral("Histórico"), Align::Left);
    al::head(ch, QStringLiteral("lblDocumento"), {71, 0, 34, 4}, QStringLiteral("Documento"), Align::Left);
    al::head(ch, QStringLiteral("lblEmpSub"), {106, 0, 22, 4}, QStringLiteral("Emp/Sub"), Align::Left);
    al::head(ch, QStringLiteral("lblContrapartida"), {129, 0, 45, 4}, QStringLiteral("Contrapartida"), Align::Left);
    al::head(ch, QStringLiteral("lblValor"), {175, 0, 24, 4}, QStringLiteral("Valor"));
    ch.addHLine(QStringLiteral("LinhaColunas"), 0, 4.5, w);
    ch.height = 5;

    report::Group &ga = body.addGroup(QStringLiteral("Conta"), QStringLiteral("CONTA"));
    report::Band &ah = ga.header;
    ah.addText(QStringLiteral("lblConta"), {0, 1, 12, 4}, QStringLiteral("Conta: ")).bold().size(7);
    ah.addField(QStringLiteral("CONTA"), {12, 1, 22, 4}, QStringLiteral("CONTA")).bold().size(7);
    ah.addField(QStringLiteral("BANCO"), {35, 1, 8, 4}, QStringLiteral("BANCO")).size(7);
    ah.addField(QStringLiteral("BANCONOME"), {44, 1, 60, 4}, QStringLiteral("BANCONOME")).size(7);
    ah.addField(QStringLiteral("RECUR"), {105, 1, 30, 4}, QStringLiteral("RECUR")).size(7);
    ah.addText(QStringLiteral("lblSaldoAnterior"), {140, 1, 30, 4}, QStringLiteral("Saldo Anterior:"), Align::Right)
        .bold()
        .size(7);
    // A balance brought forward of zero (an account without earlier movements) prints "0,00".
    al::money(ah, QStringLiteral("ppVariable3"), {170, 1, 29, 4}, QStringLiteral("SALDOANTABS"), al::Zero::Shown,
              kValue);
    ah.addField(QStringLiteral("ppVariable4"), {199, 1, 4, 4}, QStringLiteral("SALDOANTSINAL")).size(7);
    ah.height = 5.5;
    report::Band &af = ga.footer;
    af.addText(QStringLiteral("lblResumo"), {0, 1, 15, 4}, QStringLiteral("Resumo:")).bold().size(7);
    af.addText(QStringLiteral("lblResAnterior"), {15, 1, 22, 4}, QStringLiteral("Saldo Anterior =")).size(7);
    al::money(af, QStringLiteral("SALDOANTERIOR"), {37, 1, 25, 4}, QStringLiteral("SALDOANTERIOR"), al::Zero::Shown);
    af.addText(QStringLiteral("lblResDebitos"), {64, 1, 15, 4}, QStringLiteral("Débitos =")).size(7);
    al::moneySum(af, QStringLiteral("SumDebit"), {79, 1, 25, 4}, QStringLiteral("DEBIT"), QStringLiteral("Conta"));
    af.addText(QStringLiteral("lblResCreditos"), {106, 1, 16, 4}, QStringLiteral("Créditos = ")).size(7);
    al::moneySum(af, QStringLiteral("SumCredi"), {122, 1, 25, 4}, QStringLiteral("CREDI"), QStringLiteral("Conta"));
    af.addText(QStringLiteral("lblResAtual"), {149, 1, 20, 4}, QStringLiteral("Saldo Atual =")).size(7);
    al::money(af, QStringLiteral("SALDOATUAL"), {169, 1, 30, 4}, QStringLiteral("SALDOATUAL"), al::Zero::Shown);
    af.addHLine(QStringLiteral("LinhaConta"), 0, 5.5, w);
    af.height = 7;

    report::Group &gd = body.addGroup(QStringLiteral("Dia"), QStringLiteral("DIA"));
    gd.header.addField(QStringLiteral("DTLAN"), {0, 0.5, 30, 4}, QStringLiteral("DIA"), QStringLiteral("dd/mm/yyyy"))
        .bold()
        .size(7);
    gd.header.height = 4.5;
    gd.footer.addText(QStringLiteral("lblSaldoAtual"), {140, 0, 30, 4}, QStringLiteral("Saldo Atual:"), Align::Right)
        .bold()
        .size(7);
    al::money(gd.footer, QStringLiteral("ppVariable5"), {170, 0, 29, 4}, QStringLiteral("SALDOATUALABS"),
              al::Zero::Shown, kValue);
    gd.footer.addField(QStringLiteral("ppVariable2"), {199, 0, 4, 4}, QStringLiteral("SALDOATUALSINAL")).size(7);
    gd.footer.height = 4.5;

    report::Band &d = body.detail;
    d.height = 3.8;
    d.addField(QStringLiteral("REG"), {0, 0, 14, 3.8}, QStringLiteral("REG")).size(7);
    // Histories and counterparts wrap in their columns; the row grows.
    d.addField(QStringLiteral("NOME"), {15, 0, 55, 3.8}, QStringLiteral("NOME")).size(7).stretch = true;
    d.addField(QStringLiteral("DOCUM"), {71, 0, 34, 3.8}, QStringLiteral("DOCUM")).size(7).stretch = true;
    d.addField(QStringLiteral("EMPSUB"), {106, 0, 22, 3.8}, QStringLiteral("EMPSUB")).size(7).stretch = true;
    d.addField(QStringLiteral("FORNECEDOR"), {129, 0, 45, 3.8}, QStringLiteral("FORNECEDOR")).size(7).stretch = true;
    al::money(d, QStringLiteral("ppVariable6"), {175, 0, 24, 3.8}, QStringLiteral("VALOR"), al::Zero::Shown, kValue);
    d.addField(QStringLiteral("ppVariable1"), {199, 0, 4, 3.8}, QStringLiteral("SINAL")).size(7);

    report::addSignatureBlock(body.summary, 2, w, report::threeSignatures({}));
    return r;
}

void fillAnexoVIIReport(report::Report &r, const ClientInfo &client, const QString &mesRef)
{
    al::fillHeader(r, client, mesRef);
    al::fillThreeSignatures(r, client);
}

AnnexReport anexoVIIAnnex(const AnnexInput &in)
{
    const AnexoVIIResult result = AnexoVII(*in.connection, in.inicio, in.fim).compute(in.progress);
    AnnexReport out{buildAnexoVIIReport(result), {}};
    out.fill = [client = in.client, mesRef = in.mesRef](report::Report &r) { fillAnexoVIIReport(r, client, mesRef); };
    return out;
}

} // namespace divuv
