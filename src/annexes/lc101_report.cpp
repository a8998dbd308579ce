#include "lc101_report.h"

#include "annexlayout.h"
#include "courtheader.h"

#include <algorithm>
#include <memory>

namespace divuv {

namespace al = annexlayout;
using report::Align;

namespace {

// Letter paper, portrait: 203.2 mm between the margins. The twelve months and
// the two totals print as two tables of the same lines: the oldest months in
// the detail band, the others with the totals in a sub-report of the summary.
constexpr double kNameW = 55;
constexpr double kRowH = 3.6;
constexpr double kGap = 4; // between the two tables
constexpr double kFont = 6.5;

QString column(const QString &prefix, int c)
{
    return c == 0 ? prefix : prefix + QString::number(c);
}

// A head of one or two lines (the second at y 4.5); every head is bold.
report::Item &head(report::Band &band, const QString &name, double x, double y, double width, const QString &text,
                   Align align = Align::Right)
{
    return al::head(band, name, {x, y, width, 4}, text, align).size(kFont);
}

// The annex label is longer than the court header's box: widen it to the
// left, and end the court's name where it begins.
void widenAnnexLabel(report::Report &r, double width)
{
    report::Item *label = r.pageHeader.item(QStringLiteral("Anexo"));
    if (!label)
        return;
    label->rect.setLeft(label->rect.right() - width);
    for (const char *n : {"Tribunal", "Estado"})
        if (report::Item *i = r.pageHeader.item(QLatin1String(n)))
            i->rect.setRight(std::min(i->rect.right(), label->rect.left()));
}

void addLabel(report::Report &r, const QString &name, double y, const QString &text = QString())
{
    r.pageHeader.addText(name, {0, y, r.paper.contentWidth(), 4}, text, Align::Center).bold().size(8);
}

// The line's caption: wraps when a line model carries a longer one.
report::Item &nameCell(report::Band &band, const QString &name)
{
    report::Item &i = band.addField(name, {0, 0, kNameW, kRowH}, QStringLiteral("NOME"));
    i.size(kFont);
    i.stretch = true;
    return i;
}

// Zero prints "0,00" (a month without revenue or expense is a sum over no
// rows, 0); a line that holds no amounts (a title) prints none, nor totals.
report::Item &moneyCell(report::Band &band, const QString &name, double x, double width, const QString &field)
{
    return al::money(band, name, {x, 0, width, kRowH}, field, al::Zero::Shown).size(kFont);
}

QVariant amountOf(bool filled, Money m)
{
    return filled ? QVariant::fromValue(m) : QVariant();
}

// Left to right: the head of the entity, the accountant, the treasurer.
QList<report::Signatory> dtpSignatures(const report::Signatories &s)
{
    return {{s.head, s.headTitle, QStringLiteral("nome2"), QStringLiteral("cargo2")},
            {s.accountant, s.accountantTitle, QStringLiteral("nome1"), QStringLiteral("cargo1")},
            {s.treasurer, s.treasurerTitle, QStringLiteral("nome3"), QStringLiteral("cargo3")}};
}

// The second table of a section: a sub-report of its summary over the same rows.
report::Section &addSummaryTable(report::Section &body, const QString &name, double width)
{
    auto sub = std::make_shared<report::Section>(name);
    sub->pipeline = body.pipeline;
    body.summary.height = kGap;
    body.summary.addSubReport(name, 0, width, sub);
    return *sub;
}

// Titles and totals of the net current revenue in bold.
void boldRclTotals(report::Band &detail)
{
    detail.beforePrint = [](report::BandContext &c) {
        const QString id = c.value(QStringLiteral("ID")).toString();
        const bool bold = id == QLatin1String("00060") || id == QLatin1String("00140") ||
            id == QLatin1String("00300") || id == QLatin1String("00070");
        for (const char *n : {"NOME", "NOME_R"})
            if (report::Item *i = c.item(QLatin1String(n)))
                i->font.bold = bold;
    };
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
                                       report::Orientation::Portrait);
    const double w = r.paper.contentWidth();
    double y = r.pageHeader.height;
    addLabel(r, QStringLiteral("ppcli4"), y);
    addLabel(r, QStringLiteral("lblArtigo"), y + 4,
             QStringLiteral("Artigo 2º, Incisos IV e 53, Inciso I  da LC. 101/00"));
    addLabel(r, QStringLiteral("lblAdministracao"), y + 8,
             QStringLiteral("ADMINISTRAÇÃO DIRETA, INDIRETA E FUNDACIONAL"));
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
            row << amountOf(l.filled, l.amount[c]);
        row << amountOf(l.filled, l.total()) << amountOf(l.filled, l.apuracao());
        p->append(row);
    }
    report::Section &body = r.main();
    body.pipeline = p;

    // The seven oldest months, columns 11 down to 5.
    const double mw1 = (w - kNameW) / 7;
    report::Band &ch = body.columnHeader;
    head(ch, QStringLiteral("lblReceitas"), 0, 4.5, kNameW, QStringLiteral("Receitas Correntes"), Align::Left);
    report::Band &d = body.detail;
    d.height = kRowH;
    nameCell(d, QStringLiteral("NOME"));
    for (int i = 0; i < 7; ++i) {
        const int c = 11 - i;
        const double x = kNameW + i * mw1;
        head(ch, column(QStringLiteral("M"), c), x, 4.5, mw1, result.monthName[c]);
        moneyCell(d, column(QStringLiteral("MES"), c), x, mw1, column(QStringLiteral("MES"), c));
    }
    ch.addHLine(QStringLiteral("LinhaColunas"), 0, 9.5, w);
    ch.height = 10;
    boldRclTotals(d);

    // The other five months, the reference month last, and the two totals:
    // seven columns again, under those of the first table.
    report::Section &sub = addSummaryTable(body, QStringLiteral("Resumo"), w);
    const double mw2 = mw1;
    report::Band &sh = sub.columnHeader;
    head(sh, QStringLiteral("lblReceitas_R"), 0, 4.5, kNameW, QStringLiteral("Receitas Correntes"), Align::Left);
    report::Band &sd = sub.detail;
    sd.height = kRowH;
    nameCell(sd, QStringLiteral("NOME_R"));
    for (int i = 0; i < 5; ++i) {
        const int c = 4 - i;
        const double x = kNameW + i * mw2;
        head(sh, column(QStringLiteral("M"), c), x, 4.5, mw2, result.monthName[c]);
        moneyCell(sd, column(QStringLiteral("MES"), c), x, mw2, column(QStringLiteral("MES"), c));
    }
    head(sh, QStringLiteral("lblMesRef"), kNameW + 4 * mw2, 0, mw2, QStringLiteral("Mes ref."));
    const double tx = kNameW + 5 * mw2;
    head(sh, QStringLiteral("lblTotal"), tx, 4.5, mw2, QStringLiteral("Total"));
    head(sh, QStringLiteral("lblApuracao"), tx + mw2, 0, mw2, QStringLiteral("Apuracao"));
    head(sh, QStringLiteral("lblBimAnterior"), tx + mw2, 4.5, mw2, QStringLiteral("Bim Anterior"));
    sh.addHLine(QStringLiteral("LinhaColunas_R"), 0, 9.5, w);
    sh.height = 10;
    moneyCell(sd, QStringLiteral("ppVariable1"), tx, mw2, QStringLiteral("TOTAL"));
    moneyCell(sd, QStringLiteral("ppVariable2"), tx + mw2, mw2, QStringLiteral("APURACAO"));
    boldRclTotals(sd);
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
                                       report::PaperSize::Letter, report::Orientation::Portrait);
    widenAnnexLabel(r, 70);
    const double w = r.paper.contentWidth();
    double y = r.pageHeader.height;
    // The header's own entity, municipality and period items change with the
    // page; they are set by the band below.
    addLabel(r, QStringLiteral("cli1"), y);
    report::Item &artigo =
        r.pageHeader.addText(QStringLiteral("lblArtigo"), {0, y + 4, w, 4}, QString(), Align::Center);
    artigo.size(7);
    artigo.stretch = true;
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

    // Seven columns: the six oldest months in the detail band; the five
    // newer months, the reference month ("Mes") and the total in the
    // summary's sub-report.
    const double mw = (w - kNameW) / 7;
    const QStringList titles = result.monthTitles(); // oldest first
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
                row << amountOf(l.filled, l.valor[result.month + i]);
            row << amountOf(l.filled, l.total(result.month));
            p->append(row);
        }
        s.pipeline = p;
        const QString suffix = second ? QStringLiteral("i") : QString();
        const QString th = second ? QStringLiteral("TiMes") : QStringLiteral("TMes");
        const QString cm = second ? QStringLiteral("CiMes") : QStringLiteral("CMes");
        report::Section &sub = addSummaryTable(s, second ? QStringLiteral("Resumo2") : QStringLiteral("Resumo"), w);
        // Month i of the twelve (0 the oldest) goes to column i of the first
        // table or column i - 6 of the second.
        for (int i = 0; i < 12; ++i) {
            const bool first = i < 6;
            report::Band &ch = first ? s.columnHeader : sub.columnHeader;
            report::Band &d = first ? s.detail : sub.detail;
            const int c = 11 - i;
            const double x = kNameW + (first ? i : i - 6) * mw;
            const QString ord = c == 0 ? QStringLiteral("Mes") : QString::number(c) + QStringLiteral("º mes");
            head(ch, column(QStringLiteral("lblOrdem") + suffix, c), x, 0, mw, ord);
            head(ch, column(th, c), x, 4.5, mw, titles.at(i));
            moneyCell(d, column(cm, c), x, mw, QStringLiteral("V%1").arg(i));
        }
        head(sub.columnHeader, second ? QStringLiteral("lblTotais2") : QStringLiteral("lblTotais"), kNameW + 6 * mw,
             4.5, mw, QStringLiteral("Totais"));
        moneyCell(sub.detail, second ? QStringLiteral("ppVariable1") : QStringLiteral("Totais"), kNameW + 6 * mw, mw,
                  QStringLiteral("TOTAL"));
        nameCell(s.detail, second ? QStringLiteral("NOME2") : QStringLiteral("NOME"));
        nameCell(sub.detail, second ? QStringLiteral("NOME2_R") : QStringLiteral("NOME_R"));
        for (report::Section *t : {&s, &sub}) {
            const bool inner = t == &sub;
            t->columnHeader.addHLine(QStringLiteral("LinhaColunas") + (second ? QStringLiteral("2") : QString()) +
                                         (inner ? QStringLiteral("_R") : QString()),
                                     0, 9.5, w);
            t->columnHeader.height = 10;
            t->detail.height = kRowH;
        }
        return &sub;
    };
    addPage(r.main(), false);
    report::Section &page2 = r.addSection(QStringLiteral("Pagina2"));
    page2.newPage = true;
    report::Section *last = addPage(page2, true);
    report::addSignatureBlock(last->summary, 10, w, dtpSignatures({}));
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
