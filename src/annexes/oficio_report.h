#pragma once
// The cover letter ("OFÍCIO DE ENCAMINHAMENTO") with which the entity sends
// the month's reports to the court (letter portrait): the letterhead (left
// blank on pre-printed paper), the place and date, the letter's number, the
// addressee, the subject, the body naming the month, the closing, and the
// head of the entity's signature.
//
// Item names: letterhead "Brasao", "Tribunal", "Estado", "Anexo", "Pagina",
// "Titulo", "Nome", "MesRef", "LinhaCabecalho"; "ppLabel5" (place and date),
// "Tit2" (number), "ppMemo3" (addressee), "ppLabel6", "ppMemo4", "ppMemo2"
// (body), "ppMemo1", "lblAtenciosamente", "nome2", "cargo2".

#include "annex.h"
#include "report.h"

#include <QDate>
#include <QString>

namespace divuv {

struct OficioInput {
    QString numero; // "Nº do Ofício" as typed
    QDate data; // the letter's date
    QString destinatario; // the addressee block, as typed
    QString monthText; // the selector's month ("03 - Março")
    int mes = 0; // the reference month, 1 to 12
    bool timbrado = true; // pre-printed paper: no letterhead
};

// The addressee block the window starts with.
QString oficioDestinatarioPadrao();

report::Report buildOficioReport();
void fillOficioReport(report::Report &r, const OficioInput &in, const ClientInfo &client);

} // namespace divuv
