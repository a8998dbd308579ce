#pragma once
// What the court annexes print alike: the page header (coat of arms,
// "TRIBUNAL DE CONTAS", "ESTADO DE MORVENDA", the annex label, the title
// `Titulo`, the entity `Nome`, the period `MesRef`, "page n of m") and the
// signature blocks (a rule, the name and the title of each signatory, side
// by side), built from plain values.

#include "report.h"

#include <QImage>
#include <QList>
#include <QString>

namespace divuv::report {

struct CourtHeader {
    QString annexLabel; // "ANEXO TC-02"
    QString title; // item "Titulo"
    QString entity; // item "Nome" (the client's CLNT1)
    QString period; // item "MesRef"
    QImage coatOfArms; // item "Brasao"; none: the picture shipped with the program
};

// Fills report.pageHeader with the court header over the paper's content
// width and returns its height. Items: "Brasao", "Tribunal", "Estado",
// "Anexo", "Titulo", "Nome", "MesRef", "Pagina", "LinhaCabecalho".
double addCourtHeader(Report &report, const CourtHeader &header);

struct Signatory {
    QString name;
    QString title;
    QString nameItem; // "nome2"
    QString titleItem; // "cargo2"
};

// The client's three signatories (PREN/PRE, TESN/TES, CONN/CON).
struct Signatories {
    QString head, headTitle; // PREN, PRE
    QString treasurer, treasurerTitle; // TESN, TES
    QString accountant, accountantTitle; // CONN, CON
};

// Left to right: head (nome2/cargo2), treasurer (nome3/cargo3), accountant (nome1/cargo1).
QList<Signatory> threeSignatures(const Signatories &s);
// Head (nome2/cargo2), then accountant (nome1/cargo1).
QList<Signatory> twoSignatures(const Signatories &s);

inline const QString kSignatureRule = QStringLiteral("__________________________________");

// Puts the signatures in equal columns across width, starting at y in band
// (from column firstColumn of `columns`; columns 0 means one per signatory).
// Grows the band to hold them and returns the y below the block.
double addSignatureBlock(Band &band, double y, double width, const QList<Signatory> &signatories, int columns = 0,
                         int firstColumn = 0);
// City ("cidade") and date ("nomedata") in the left column, then the
// signatories in the columns to its right.
double addCityDateSignatures(Band &band, double y, double width, const QString &city, const QString &date,
                             const QList<Signatory> &signatories);

// "02.01.2012", "31.01.2012" -> "02/01/2012 até 31/01/2012".
QString periodText(const QString &dtaInicio, const QString &dtaFim);

} // namespace divuv::report
