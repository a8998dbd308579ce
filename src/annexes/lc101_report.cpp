#include "lc101_report.h"

#include "annexlayout.h"
#include "courtheader.h"

#include <memory>

namespace divuv {

namespace al = annexlayout;
using report::Align;

namespace {

constexpr double kNameW = 50;
constexpr double kMonthW = 14.4;
constexpr double kTotalW = 19;
constexpr double kRowH = 3.6;

double monthX(int i) { return kNameW + i * kMonthW; } // i = 0 (oldest) .. 11

QString column(const QString &prefix, int c) { return c == 0 ? prefix : prefix + QString::number(c); }

// A month's head: small enough for "Novembro" in a month's column.
report::Item &monthHead(report::Band &band, const QString &name, const QRectF &r, const QString &text)
{
    return al::head(band, name, r, text).size(6);
}

// The annex label is longer than the court header's: give it the width of the title.
void widenAnnexLabel(report::Report &r)
{
    if (report::Item *i = r.pageHeader.item(QStringLiteral("Anexo"))) {
        const double right = i->rect.right();
        i->rect.setLeft(right - 120);
    }
}

void addLabel(report::Report &r, const QString &name, double y, const QString &text = QString())
{
    r.pageHeader.addText(name, {0, y, r.paper.contentWidth(), 4}, text, Align::Center).bold().size(8);
}

// Left to right: the head of the entity, the accountant, the treasurer.
QList<report::Signatory> dtpSignatures(const report::Signatories &s)
{
    return {{s.head, s.headTitle, QStringLiteral("nome2"), QStringLiteral("cargo2")},
            {s.accountant, s.accountantTitle, QStringLiteral("nome1"), QStringLiteral("cargo1")},
            {s.treasurer, s.treasurerTitle, QStringLiteral("nome3"), QStringLiteral("cargo3")}};
}

} // namespace

QString rclPeriodText(int bimestre, int year)
{
    return QString::number(bimestre) + QStringLiteral("º BIMESTRE DE ") + QString::number(year);
}

report::Report buildRclReport(const RclResult &result)
{
    report::Report r = al::courtReport(QStringLiteral("ImpAnexo3"), QStringLiteral("- Modelo 3 -"),
                                       QStringLiteral("RECEITA CORRENTE LÍQUIDA"), report::PaperSize::Letter,
                                       report::Orientation::Landscape);
    const double w = r.paper.contentWidth();
    double y = r.pageHeader.height;
    addLabel(r, QStringLiteral("ppcli4"), y);
    addLabel(r, QStringLiteral("lblArtigo"), y + 4, QStringLiteral("Artigo 2º, Incisos IV e 53, Inciso I  da LC. 101/00"));
    addLabel(r, QStringLiteral("lblAdministracao"), y + 8, QStringLiteral("ADMINISTRAÇÃO DIRETA, INDIRETA E FUNDACIONAL"));
    addLabel(r, QStringLiteral("ppmuni4"), y + 12);
    addLabel(r, QStringLiteral("pperi4"), y + 16);
    r.pageHeader.height = y + 21;

    QStringList fields{QStringLiteral("NOME"), QStringLiteral("ID")};
    for (int c = 0; c < 14; ++c)
        fields << column(QStringLiteral("MES"), c);
    fields << QStringLiteral("TOTAL") << QStringLiteral("APURACAO");
    auto p = std::make_shared<report::ListPipeline>(fields);
    for (const RclLine &l : result.lines) {
        QVariantList row{l.nome, l.id};
        for (int c = 0; c < 14; ++c)
            row << QVariant::fromValue(l.amount[c]);
        row << QVariant::fromValue(l.total()) << QVariant::fromValue(l.apuracao());
        p->append(row);
    }
    report::Section &body = r.main();
    body.pipeline = p;

    report::Band &ch = body.columnHeader;
    al::head(ch, QStringLiteral("lblReceitas"), {0, 1, kNameW, 4}, QStringLiteral("Receitas Correntes"), Align::Left);
    for (int i = 0; i < 12; ++i) {
        const int c = 11 - i;
        monthHead(ch, column(QStringLiteral("M"), c), {monthX(i), 1, kMonthW, 4}, result.monthName[c]);
    }
    al::head(ch, QStringLiteral("lblMesRef"), {monthX(11), 5, kMonthW, 4}, QStringLiteral("Mes ref."));
    const double tx = monthX(12);
    al::head(ch, QStringLiteral("lblTotal"), {tx, 1, kTotalW, 4}, QStringLiteral("Total"));
    al::head(ch, QStringLiteral("lblApuracao"), {tx + kTotalW, 1, kTotalW, 4}, QStringLiteral("Apuracao"));
    al::head(ch, QStringLiteral("lblBimAnterior"), {tx + kTotalW, 5, kTotalW, 4}, QStringLiteral("Bim Anterior"));
    ch.addHLine(QStringLiteral("LinhaColunas"), 0, 9.5, w);
    ch.height = 10;

    report::Band &d = body.detail;
    d.height = kRowH;
    d.addField(QStringLiteral("NOME"), {0, 0, kNameW, kRowH}, QStringLiteral("NOME")).size(6);
    for (int i = 0; i < 12; ++i) {
        const QString f = column(QStringLiteral("MES"), 11 - i);
        al::money(d, f, {monthX(i), 0, kMonthW, kRowH}, f).size(6);
    }
    al::money(d, QStringLiteral("ppVariable1"), {tx, 0, kTotalW, kRowH}, QStringLiteral("TOTAL")).size(6);
    al::money(d, QStringLiteral("ppVariable2"), {tx + kTotalW, 0, kTotalW, kRowH}, QStringLiteral("APURACAO")).size(6);
    // Titles and totals in bold.
    d.beforePrint = [](report::BandContext &c) {
        const QString id = c.value(QStringLiteral("ID")).toString();
        const bool bold = id == QLatin1String("00060") || id == QLatin1String("00140") ||
                          id == QLatin1String("00300") || id == QLatin1String("00070");
        if (report::Item *i = c.item(QStringLiteral("NOME")))
            i->font.bold = bold;
    };
    return r;
}

void fillRclReport(report::Report &r, const RclResult &result, const ClientInfo &client)
{
    r.setText(QStringLiteral("ppcli4"), client.entity);
    r.setText(QStringLiteral("ppmuni4"), QStringLiteral("MUNICIPIO: ") + client.city);
    r.setText(QStringLiteral("pperi4"), rclPeriodText(result.bimestre, result.year));
}

report::Report buildDtpReport(const DtpResult &result)
{
    report::Report r = al::courtReport(QStringLiteral("ImpAnexo10"), QStringLiteral("Anexo I - Modelo 10 - RGF"),
                                       QStringLiteral("DEMONSTRATIVO DAS DESPESAS COM PESSOAL E PREVIDENCIÁRIAS"),
                                       report::PaperSize::Letter, report::Orientation::Landscape);
    widenAnnexLabel(r);
    const double w = r.paper.contentWidth();
    double y = r.pageHeader.height;
    // The header's own entity, municipality and period items change with the
    // page; they are set by the band below.
    addLabel(r, QStringLiteral("cli1"), y);
    addLabel(r, QStringLiteral("lblArtigo"), y + 4);
    addLabel(r, QStringLiteral("muni"), y + 8);
    addLabel(r, QStringLiteral("peri"), y + 12);
    r.pageHeader.height = y + 17;
    const QString artigo1 = QStringLiteral("( Artigo 22 ; Artigo  59, § 1º, Incisos II e IV e § 2º da Lei Complementar "
                                           "101/00; §§ 1º e 2º do Artigo 2º da Lei Federal nº 9717/98)");
    const QString artigo2 = QStringLiteral("( Artigos 22 e  59, Inciso II e IV, da Lei Complementar 101/00 )");
    r.pageHeader.beforePrint = [artigo1, artigo2](report::BandContext &c) {
        if (report::Item *i = c.item(QStringLiteral("lblArtigo")))
            i->text = c.page() == 1 ? artigo1 : artigo2;
        if (report::Item *i = c.item(QStringLiteral("Pagina")))
            i->text = c.page() == 1 ? QStringLiteral("Página 01 de 02") : QStringLiteral("Página 02 de 02");
    };

    const QStringList titles = result.monthTitles();
    const auto addPage = [&](report::Section &s, bool second) {
        QStringList fields{QStringLiteral("NOME"), QStringLiteral("TITULO")};
        for (int i = 0; i < 12; ++i)
            fields << QStringLiteral("V%1").arg(i);
        fields << QStringLiteral("TOTAL");
        auto p = std::make_shared<report::ListPipeline>(fields);
        for (const DtpLine &l : result.lines) {
            if ((l.seq < 30) == second)
                continue;
            QVariantList row{l.nome, l.titulo};
            for (int i = 0; i < 12; ++i)
                row << QVariant::fromValue(l.valor[result.month + i]);
            row << QVariant::fromValue(l.total(result.month));
            p->append(row);
        }
        s.pipeline = p;
        const QString th = second ? QStringLiteral("TiMes") : QStringLiteral("TMes");
        const QString cm = second ? QStringLiteral("CiMes") : QStringLiteral("CMes");
        report::Band &ch = s.columnHeader;
        for (int i = 0; i < 12; ++i) {
            const int c = 11 - i;
            const QString ord = c == 0 ? QStringLiteral("Mes") : QString::number(c) + QStringLiteral("º mes");
            al::head(ch, column(QStringLiteral("lblOrdem") + (second ? QStringLiteral("i") : QString()), c),
                     {monthX(i), 1, kMonthW, 4}, ord);
            monthHead(ch, column(th, c), {monthX(i), 5, kMonthW, 4}, titles.at(i));
        }
        al::head(ch, second ? QStringLiteral("lblTotais2") : QStringLiteral("lblTotais"), {monthX(12), 1, kTotalW, 4},
                 QStringLiteral("Totais"));
        ch.addHLine(second ? QStringLiteral("LinhaColunas2") : QStringLiteral("LinhaColunas"), 0, 9.5, w);
        ch.height = 10;
        report::Band &d = s.detail;
        d.height = kRowH;
        d.addField(second ? QStringLiteral("NOME2") : QStringLiteral("NOME"), {0, 0, kNameW, kRowH},
                   QStringLiteral("NOME"))
            .size(6);
        for (int i = 0; i < 12; ++i)
            al::money(d, column(cm, 11 - i), {monthX(i), 0, kMonthW, kRowH}, QStringLiteral("V%1").arg(i)).size(6);
        al::money(d, second ? QStringLiteral("ppVariable1") : QStringLiteral("Totais"),
                  {monthX(12), 0, kTotalW, kRowH}, QStringLiteral("TOTAL"))
            .size(6);
    };
    addPage(r.main(), false);
    report::Section &page2 = r.addSection(QStringLiteral("Pagina2"));
    page2.newPage = true;
    addPage(page2, true);
    report::addSignatureBlock(page2.summary, 10, w, dtpSignatures({}));
    return r;
}

void fillDtpReport(report::Report &r, const DtpResult &result, const ClientInfo &client)
{
    const QString muni = QStringLiteral("MUNICIPIO: ") + client.city;
    r.setText(QStringLiteral("cli1"), client.entity);
    r.setText(QStringLiteral("muni"), muni);
    r.setText(QStringLiteral("peri"), result.periodo);
    for (const report::Signatory &s : dtpSignatures(client.signatories)) {
        r.setText(s.nameItem, s.name);
        r.setText(s.titleItem, s.title);
    }
}

} // namespace divuv
