#include "regionais_report.h"

#include "annexlayout.h"
#include "courtheader.h"
#include "reportformat.h"

#include <memory>

namespace divuv {

namespace al = annexlayout;
using report::Align;

namespace {

QVariant moneyValue(Money m)
{
    return QVariant::fromValue(m);
}

// An amount of the bidding-process file as the page prints it: the Money; a
// number of the file that no amount holds, as the number it is (not as zero);
// no amount, zero.
QVariant processAmount(const MemTable &t, int row, QStringView field)
{
    const QVariant v = t.value(row, field);
    if (v.isValid() && !v.isNull() && v.metaType() != QMetaType::fromType<Money>())
        return v;
    return moneyValue(t.money(row, field));
}

// Zero prints "0,00".
report::Item &amount(report::Band &band, const QString &name, const QRectF &r, const QString &field)
{
    return al::money(band, name, r, field, al::Zero::Shown);
}

AnnexReport tableRun(report::Report report, const AnnexInput &in)
{
    AnnexReport out{std::move(report), {}};
    const QString mesRef = regionalMesRef(in.tag, in.client.exerciseYear);
    out.fill = [client = in.client, mesRef](report::Report &r) { al::fillHeader(r, client, mesRef); };
    return out;
}

} // namespace

QString regionalMesRef(int month, int year)
{
    return QStringLiteral("%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(year);
}

report::Report buildTabelaIReport(const QList<TabelaIRow> &rows)
{
    report::Report r = al::courtReport(QStringLiteral("Tabela_I"), QStringLiteral("TABELA 1 - INFORMAÇÕES GERAIS"),
                                       QString(), report::PaperSize::Letter, report::Orientation::Landscape);
    const double w = r.paper.contentWidth();
    report::Section &body = r.main();
    auto p = std::make_shared<report::ListPipeline>(QStringList{
        QStringLiteral("NOME"), QStringLiteral("cpEndereco"), QStringLiteral("INSMF"), QStringLiteral("cpLicitacao")});
    for (const TabelaIRow &x : rows)
        p->append({x.nome, x.endereco, x.insmf, x.licitacao});
    body.pipeline = p;

    const double x1 = 75, x2 = 175, x3 = 210, w3 = w - x3;
    report::Band &ch = body.columnHeader;
    al::head(ch, QStringLiteral("lblRazao"), {0, 4, x1, 4}, QStringLiteral("Razão Social"), Align::Left);
    al::head(ch, QStringLiteral("lblEndereco"), {x1, 4, x2 - x1, 4}, QStringLiteral("Endereço Completo"), Align::Left);
    al::head(ch, QStringLiteral("lblInsmf"), {x2, 4, x3 - x2, 4}, QStringLiteral("CNPJ / CGC / CPF"), Align::Left);
    al::head(ch, QStringLiteral("lblProcesso"), {x3, 0, w3, 4}, QStringLiteral("Nº do Processo"), Align::Left);
    al::head(ch, QStringLiteral("lblOrigem"), {x3, 4, w3, 4}, QStringLiteral("Licitatório de Origem"), Align::Left);
    ch.addHLine(QStringLiteral("LinhaColunas"), 0, 8.5, w);
    ch.height = 9;

    report::Band &d = body.detail;
    d.height = 3.8;
    d.addField(QStringLiteral("NOME"), {0, 0, x1 - 1, 3.8}, QStringLiteral("NOME")).size(7);
    report::Item &end =
        d.addField(QStringLiteral("cpEndereco"), {x1, 0, x2 - x1 - 1, 3.8}, QStringLiteral("cpEndereco"));
    end.size(7);
    end.stretch = true;
    d.addField(QStringLiteral("INSMF"), {x2, 0, x3 - x2 - 1, 3.8}, QStringLiteral("INSMF")).size(7);
    d.addField(QStringLiteral("cpLicitacao"), {x3, 0, w3, 3.8}, QStringLiteral("cpLicitacao")).size(7);
    return r;
}

report::Report buildTabelaIIReport(const QList<TabelaIIRow> &rows)
{
    report::Report r = al::courtReport(QStringLiteral("Tabela_II"), QStringLiteral("TABELA 2 - RELATÓRIO DE EMPENHOS"),
                                       QString(), report::PaperSize::Letter, report::Orientation::Portrait);
    const double w = r.paper.contentWidth();
    report::Section &body = r.main();
    auto p = std::make_shared<report::ListPipeline>(QStringList{QStringLiteral("NOME"), QStringLiteral("LISTA"),
                                                                QStringLiteral("EMPENHADO"),
                                                                QStringLiteral("LIQUIDADO"), QStringLiteral("PAGO")});
    for (const TabelaIIRow &x : rows)
        p->append({x.nome, x.lista, moneyValue(x.empenhado), moneyValue(x.liquidado), moneyValue(x.pago)});
    body.pipeline = p;

    const double kW = 24, xv = w - 3 * kW;
    report::Band &ch = body.columnHeader;
    al::head(ch, QStringLiteral("lblRazao"), {0, 4, 60, 4}, QStringLiteral("Razão Social"), Align::Left);
    al::head(ch, QStringLiteral("lblLista"), {60, 0, xv - 60, 4}, QStringLiteral("Listagem com o Número dos "),
             Align::Left);
    al::head(ch, QStringLiteral("lblEmpenhos"), {60, 4, xv - 60, 4}, QStringLiteral("Empenhos"), Align::Left);
    const char *const under[] = {"Empenhado", "Liquidado", "Pago"};
    for (int i = 0; i < 3; ++i) {
        al::head(ch, QStringLiteral("lblValor%1").arg(i + 1), {xv + i * kW, 0, kW, 4}, QStringLiteral("Valor Total"));
        al::head(ch, QStringLiteral("lbl%1").arg(QString::fromLatin1(under[i])), {xv + i * kW, 4, kW, 4},
                 QString::fromLatin1(under[i]));
    }
    ch.addHLine(QStringLiteral("LinhaColunas"), 0, 8.5, w);
    ch.height = 9;

    report::Band &d = body.detail;
    d.height = 3.8;
    d.addField(QStringLiteral("NOME"), {0, 0, 59, 3.8}, QStringLiteral("NOME")).size(7).stretch = true;
    report::Item &lista = d.addField(QStringLiteral("LISTA"), {60, 0, xv - 61, 3.8}, QStringLiteral("LISTA"));
    lista.size(7);
    lista.stretch = true;
    const char *const fields[] = {"EMPENHADO", "LIQUIDADO", "PAGO"};
    for (int i = 0; i < 3; ++i)
        amount(d, QString::fromLatin1(fields[i]), {xv + i * kW, 0, kW, 3.8}, QString::fromLatin1(fields[i]));
    return r;
}

report::Report buildTabelaIIIReport(const MemTable &processos)
{
    report::Report r = al::courtReport(QStringLiteral("Tabela_III"), QStringLiteral("TABELA 3 - PROCESSO LICITATÓRIO"),
                                       QString(), report::PaperSize::Letter, report::Orientation::Landscape);
    const double w = r.paper.contentWidth();
    report::Section &body = r.main();
    const MemTable t = licitProcessoOrdered(processos);
    auto p = std::make_shared<report::ListPipeline>(
        QStringList{QStringLiteral("PROCESSO"), QStringLiteral("MODALIDADE"), QStringLiteral("PARTICIPANTES"),
                    QStringLiteral("VENCEDORA"), QStringLiteral("INICIAL"), QStringLiteral("ADITIVOS")});
    for (int i = 0; i < t.rowCount(); ++i)
        p->append({trimRight(t.text(i, u"PROCESSO")), trimRight(t.text(i, u"MODALIDADE")), t.text(i, u"PARTICIPANTES"),
                   t.text(i, u"VENCEDORA"), processAmount(t, i, u"INICIAL"), processAmount(t, i, u"ADITIVOS")});
    body.pipeline = p;

    const double kW = 30, xv = w - 2 * kW;
    const double xs[] = {0, 30, 75, (75 + xv) / 2, xv, xv + kW};
    const char *const top[] = {"Nº do",       "Modalidade",        "Empresas",
                               "Empresa (s)", "Valor do Contrato", "Valor de Termos"};
    const char *const bottom[] = {"Processo", "da Licitação", "Participantes", "Vencedora (s)", "Inicial", "Aditivos"};
    const char *const fields[] = {"PROCESSO", "MODALIDADE", "PARTICIPANTES", "VENCEDORA", "INICIAL", "ADITIVOS"};
    report::Band &ch = body.columnHeader;
    report::Band &d = body.detail;
    d.height = 3.8;
    for (int i = 0; i < 6; ++i) {
        const double wi = (i < 5 ? xs[i + 1] : w) - xs[i];
        const Align a = i >= 4 ? Align::Right : Align::Left;
        al::head(ch, QStringLiteral("lblTopo%1").arg(i + 1), {xs[i], 0, wi, 4}, QString::fromUtf8(top[i]), a);
        al::head(ch, QStringLiteral("lblBase%1").arg(i + 1), {xs[i], 4, wi, 4}, QString::fromUtf8(bottom[i]), a);
        const QString f = QString::fromLatin1(fields[i]);
        if (i >= 4) {
            amount(d, f, {xs[i], 0, wi, 3.8}, f);
        } else {
            report::Item &it = d.addField(f, {xs[i], 0, wi - 1, 3.8}, f);
            it.size(7);
            it.stretch = i >= 2;
        }
    }
    ch.addHLine(QStringLiteral("LinhaColunas"), 0, 8.5, w);
    ch.height = 9;
    return r;
}

report::Report buildAnexoExtraReport(const AnexoExtraResult &result)
{
    report::Report r = al::courtReport(QStringLiteral("FRMANEXO_EXTRA"), QStringLiteral("ANEXO EXTRA"),
                                       QStringLiteral("RELAÇÃO DE EMPENHOS - LIQUIDAÇÕES - PAGAMENTOS"),
                                       report::PaperSize::A4, report::Orientation::Landscape);
    const double w = r.paper.contentWidth();
    // The month at the right, under the label and the page number, with its
    // caption over it.
    if (report::Item *anexo = r.item(QStringLiteral("Anexo")); anexo && r.item(QStringLiteral("MesRef"))) {
        const double x = anexo->rect.x(), width = anexo->rect.width();
        r.pageHeader
            .addText(QStringLiteral("lblMesReferente"), {x, 11, width, 4}, QStringLiteral("MES REFERENTE"),
                     Align::Right)
            .bold()
            .size(8);
        report::Item *mes = r.item(QStringLiteral("MesRef"));
        mes->rect = {x, 15, width, 4.5};
        mes->align = Align::Right;
    }
    report::Section &body = r.main();
    const QStringList fields{"NEMPG",    "NUMSUB",   "TPEM",  "EMISSAO", "LIQUIDACAO", "PAGTO",    "INSMF",
                             "NOME",     "PODER",    "ORGAO", "FUNCAO",  "SUBFUNCAO",  "PROGRAMA", "PROJATIV",
                             "ELEMENTO", "DESDOBRO", "FONTE", "V",       "L",          "P",        "PRODU"};
    auto p = std::make_shared<report::ListPipeline>(fields);
    const auto dateIf = [](Money m, const QDate &dt) {
        return m.isZero() ? QString() : dt.toString(QStringLiteral("dd/MM/yyyy"));
    };
    for (const AnexoExtraRow &x : result.rows)
        p->append({x.nempg,
                   x.numsub,
                   x.tpem,
                   dateIf(x.v, x.datae),
                   dateIf(x.l, x.datae),
                   dateIf(x.p, x.datae),
                   x.insmf,
                   x.nome,
                   x.poder,
                   x.orgao,
                   x.funcao,
                   x.subfuncao,
                   x.programa,
                   x.projativ,
                   x.elemento,
                   x.desdobro,
                   x.vingrupo + x.vincodigo,
                   moneyValue(x.v),
                   moneyValue(x.l),
                   moneyValue(x.p),
                   x.produ});
    body.pipeline = p;

    // Column widths in millimetres, left to right; the description takes
    // what is left at the right end. The supplier's name and the
    // description wrap in their columns and the row grows to hold them.
    const double widths[] = {10, 6, 7, 14, 17, 14, 25, 32, 7, 7, 8, 6, 9, 9, 8, 9, 10, 17, 17, 17, 0};
    const char *const heads[] = {"EMP",  "SUB",  "TIPO",  "EMISSÃO",   "LIQUIDAÇÃO", "PAGTO", "CPF/CNPJ",
                                 "NOME", "ÓRG",  "UNID",  "FUNÇ",      "SUB",        "PROG.", "PROJ.",
                                 "ELEM", "DESD", "FONTE", "EMPENHADO", "LIQUIDADO",  "PAGO",  ""};
    report::Band &ch = body.columnHeader;
    report::Band &d = body.detail;
    d.height = 3.8;
    double x = 0, xs[21];
    for (int i = 0; i < 21; ++i) {
        xs[i] = x;
        const double wi = widths[i] > 0 ? widths[i] : w - x;
        const bool money = i >= 17 && i <= 19;
        al::head(ch, QStringLiteral("lblCol%1").arg(i + 1), {x, 4, wi - 0.5, 4}, QString::fromUtf8(heads[i]),
                 money ? Align::Right : Align::Left)
            .size(6);
        if (money) {
            al::money(d, fields[i], {x, 0, wi - 0.5, 3.8}, fields[i], al::Zero::Shown, QStringLiteral("#,##0.00"))
                .size(6);
        } else {
            report::Item &it =
                d.addField(fields[i], {i == 20 ? x + 1 : x, 0, wi - (i == 20 ? 1 : 0.5), 3.8}, fields[i]);
            it.size(6);
            it.stretch = i == 7 || i == 20;
        }
        x += wi;
    }
    const struct {
        const char *name, *text;
        int from, to;
    } groups[] = {
        {"lblEmpenho", "EMPENHO", 0, 2},  {"lblData", "DATA", 3, 5},         {"lblFornecedor", "FORNECEDOR", 6, 7},
        {"lblDotacao", "DOTAÇÃO", 8, 16}, {"lblValores", "VALORES", 17, 19},
    };
    for (const auto &g : groups)
        al::head(ch, QString::fromLatin1(g.name), {xs[g.from], 0, xs[g.to] + widths[g.to] - xs[g.from], 4},
                 QString::fromUtf8(g.text), Align::Center);
    ch.addHLine(QStringLiteral("LinhaColunas"), 0, 8.5, w);
    ch.height = 9;

    report::Band &s = body.summary;
    s.addHLine(QStringLiteral("LinhaTotal"), 0, 1, w);
    const char *const labels[] = {"Total Empenhado:", "Total Liquidado:", "Total Pago:"};
    const char *const sums[] = {"V", "L", "P"};
    for (int i = 0; i < 3; ++i) {
        s.addText(QStringLiteral("lblTotal%1").arg(i + 1), {xs[7], 2 + i * 4.0, 40, 4}, QString::fromLatin1(labels[i]))
            .bold()
            .size(7);
        al::moneySum(s, QStringLiteral("Tot") + QString::fromLatin1(sums[i]), {xs[17], 2 + i * 4.0, 54, 4},
                     QString::fromLatin1(sums[i]));
    }
    report::addSignatureBlock(s, 20, w, report::threeSignatures({}));
    Q_UNUSED(result);
    return r;
}

AnnexReport tabelaIAnnex(const AnnexInput &in)
{
    return tableRun(buildTabelaIReport(tabelaI(*in.connection, regionalDate(in.tag, in.client.exerciseYear))), in);
}

AnnexReport tabelaIIAnnex(const AnnexInput &in)
{
    return tableRun(buildTabelaIIReport(tabelaII(*in.connection, regionalDate(in.tag, in.client.exerciseYear))), in);
}

AnnexReport tabelaIIIAnnex(const AnnexInput &in, const MemTable &processos)
{
    return tableRun(buildTabelaIIIReport(processos), in);
}

AnnexReport anexoExtraAnnex(const AnnexInput &in, AnexoExtraKind kind)
{
    QDate inicio, fim;
    anexoExtraPeriod(in.tag, in.client.exerciseYear, &inicio, &fim);
    AnnexReport out{buildAnexoExtraReport(anexoExtra(*in.connection, inicio, fim, kind)), {}};
    out.fill = [client = in.client, month = in.monthText](report::Report &r) {
        al::fillHeader(r, client, month);
        al::fillThreeSignatures(r, client);
    };
    return out;
}

} // namespace divuv
