#include "errorlistreports.h"

#include "reportpreview.h"

namespace divuv {

namespace {

using namespace report;

// Light grey of the group boxes (14211288).
const QColor kShade(0xD8, 0xD8, 0xD8);

std::shared_ptr<Pipeline> pipelineOf(const MemTable &table)
{
    QStringList fields;
    for (const FieldDef &f : table.fields())
        fields << f.name;
    auto p = std::make_shared<ListPipeline>(fields);
    for (int r = 0; r < table.rowCount(); ++r)
        p->append(table.row(r));
    return p;
}

// The framed header: client, address, tax number, exercise, title, page and
// reference.
void addHeader(Report &r, const ErrorReportHeader &h, const QString &title, bool withReference)
{
    const double w = r.paper.contentWidth();
    Band &b = r.pageHeader;
    b.height = withReference ? 32 : 27;
    b.addRect(QStringLiteral("Moldura"), {0, 0, w, b.height - 2}, 0.3);
    b.addText(QStringLiteral("ppTitulo"), {3, 2, w - 50, 5}, h.titulo).bold().size(11);
    b.addText(QStringLiteral("ppEndereco"), {3, 7, w - 50, 4}, h.endereco);
    b.addText(QStringLiteral("ppCGC"), {3, 11, w - 50, 4}, h.cgc);
    b.addText(QStringLiteral("ppExercicio"), {3, 15, w - 50, 4}, h.exercicio);
    b.addText(QStringLiteral("Titulo"), {3, 20, w - 50, 5}, title).bold().size(10);
    b.addPageNumber(QStringLiteral("Pagina"), {w - 50, 2, 47, 4});
    if (withReference)
        b.addText(QStringLiteral("ppReferencia"), {3, 25, w - 6, 4}, h.referencia).bold();
}

void addFooterLine(Report &r)
{
    r.pageFooter.height = 3;
    r.pageFooter.addHLine(QStringLiteral("LinhaRodape"), 0, 1, r.paper.contentWidth());
}

// Group 1 on the kind, group 2 on the key with its shaded box; detail with the
// error and the solution (which grows with its text).
void addBody(Section &s, double w, const QString &keyField, const QString &valueField)
{
    Group &g1 = s.addGroup(QStringLiteral("GrupoTipo"), QStringLiteral("TIPO"));
    g1.keepTogether = true;
    g1.header.height = 1;

    Group &g2 = s.addGroup(QStringLiteral("GrupoId"), keyField);
    g2.keepTogether = true;
    Band &h = g2.header;
    h.height = 8;
    h.addHLine(QStringLiteral("LinhaTopo"), 0, 1, w);
    h.addRect(QStringLiteral("Caixa"), {0, 1.5, w, 5}, 0, kShade);
    h.addText(QStringLiteral("lblTipo"), {2, 2, 10, 4}, QStringLiteral("Tipo:")).bold();
    h.addField(QStringLiteral("TIPO"), {12, 2, valueField.isEmpty() ? 100.0 : 75.0, 4}, QStringLiteral("TIPO"));
    const double idX = valueField.isEmpty() ? 115 : 90;
    h.addText(QStringLiteral("lblId"), {idX, 2, 8, 4}, QStringLiteral("ID:")).bold();
    h.addField(QStringLiteral("ID"), {idX + 8, 2, valueField.isEmpty() ? w - idX - 8 : 40, 4}, keyField);
    if (!valueField.isEmpty()) {
        h.addText(QStringLiteral("lblCampo"), {140, 2, 15, 4}, QStringLiteral("CAMPO:")).bold();
        h.addField(QStringLiteral("VALOR"), {155, 2, w - 155, 4}, valueField);
    }
    h.addHLine(QStringLiteral("LinhaBase"), 0, 7, w);

    Band &d = s.detail;
    d.height = 10;
    d.addText(QStringLiteral("lblErro"), {2, 1, 18, 4}, QStringLiteral("Erro:")).bold();
    d.addField(QStringLiteral("ERRO"), {20, 1, w - 20, 4}, QStringLiteral("ERRO")).stretch = true;
    d.addText(QStringLiteral("lblSolucao"), {2, 5, 18, 4}, QStringLiteral("Solução:")).bold();
    d.addField(QStringLiteral("SOLUCAO"), {20, 5, w - 20, 4}, QStringLiteral("SOLUCAO")).stretch = true;
}

} // namespace

Report relatorioErrosSagres(const ErrorReportHeader &header, const MemTable &errors)
{
    Report r;
    r.name = QStringLiteral("Relatorio");
    r.title = QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES");
    addHeader(r, header, r.title, true);
    addFooterLine(r);
    Section &s = r.main();
    s.pipeline = pipelineOf(errors);
    addBody(s, r.paper.contentWidth(), QStringLiteral("ID"), QString());
    return r;
}

Report relatorioUnidadesSagres(const ErrorReportHeader &header, const MemTable &rows)
{
    Report r;
    r.name = QStringLiteral("RelErro");
    r.title = QStringLiteral("RELAÇÃO DE PROBLEMAS ENCONTRADOS");
    addHeader(r, header, r.title, false);
    addFooterLine(r);
    Section &s = r.main();
    s.pipeline = pipelineOf(rows);
    addBody(s, r.paper.contentWidth(), QStringLiteral("CHAVE"), QStringLiteral("VALOR"));
    return r;
}

} // namespace divuv
