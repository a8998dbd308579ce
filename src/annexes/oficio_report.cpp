#include "oficio_report.h"

#include "annexlayout.h"
#include "courtheader.h"
#include "reportformat.h"

namespace divuv {

using report::Align;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

const char *const kLetterhead[] = {"Brasao", "Tribunal", "Estado", "Anexo",         "Pagina",
                                   "Titulo", "Nome",     "MesRef", "LinhaCabecalho"};

} // namespace

QString oficioDestinatarioPadrao()
{
    return s("DO: Presidente da Câmara Municipal\n"
             "AO: Dr. Inspetor Regional\n"
             "       DD. Auditor de Contas Públicas do T.C.E.\n"
             "Inspetoria Regional de QJ - Morvenda");
}

report::Report buildOficioReport()
{
    report::Report r = annexlayout::courtReport(s("FrmAnexo_Oficio"), s("ANEXO TC-18"), QString(),
                                                report::PaperSize::Letter, report::Orientation::Portrait);
    r.title = s("OFÍCIO DE ENCAMINHAMENTO");
    const double w = r.paper.contentWidth();
    report::Section &body = r.main();
    report::Band &t = body.title;
    double y = 10;
    t.addText(s("ppLabel5"), {0, y, w, 5}, QString(), Align::Right).size(10);
    y += 14;
    report::Item &numero = t.addText(s("Tit2"), {0, y, w, 5}, QString());
    numero.bold().size(11);
    numero.font.underline = true;
    y += 12;
    t.addText(s("ppMemo3"), {0, y, w, 5}, QString()).size(10).stretch = true;
    y += 24;
    t.addText(s("ppLabel6"), {0, y, w, 5}, s("ASSUNTO: Encaminha Relatórios,")).size(10);
    y += 12;
    t.addText(s("ppMemo4"), {0, y, w, 5}, s("          Senhor Inspetor")).size(10);
    y += 10;
    t.addText(s("ppMemo2"), {0, y, w, 5}, QString()).size(10).stretch = true;
    y += 20;
    t.addText(s("ppMemo1"), {0, y, w, 5},
              s("          Sem mais para o momento, aproveito a oportunidade para renovar votos de estima e elevada "
                "admiração, colocando-nos a disposição para quaisquer esclarecimentos que se façam necessários."))
        .size(10)
        .stretch = true;
    t.height = y + 16;

    report::Band &sm = body.summary;
    sm.addText(s("lblAtenciosamente"), {0, 4, w, 5}, s("Atenciosamente,")).size(10);
    sm.addText(s("nome2"), {0, 30, w, 5}, QString(), Align::Center).bold().size(10);
    sm.addText(s("cargo2"), {0, 35, w, 5}, QString(), Align::Center).bold().size(10);
    sm.height = 42;
    return r;
}

void fillOficioReport(report::Report &r, const OficioInput &in, const ClientInfo &client)
{
    annexlayout::fillHeader(r, client, annexPeriodText(QString(), QString(), in.mes, client.exerciseYear));
    r.setText(s("nome2"), client.signatories.head);
    r.setText(s("cargo2"), client.signatories.headTitle);
    r.setText(s("Tit2"), s("Ofício GP Nº ") + in.numero);
    r.setText(s("ppLabel5"), client.city + s(", ") + report::longDate(in.data));
    r.setText(s("ppMemo3"), in.destinatario);
    r.setText(s("ppMemo2"),
              s("          Em atenção a resolução TC nº 04/93, estamos encaminhando os Relatórios da Gestão "
                "Orçamentária e Financeira referentes ao mês de ") +
                  in.monthText.mid(5, 15) + s(" do ano em curso."));
    // Pre-printed paper already carries the letterhead.
    for (const char *name : kLetterhead)
        r.setVisible(s(name), !in.timbrado);
}

} // namespace divuv
