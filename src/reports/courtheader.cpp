#include "courtheader.h"

#include "coatofarms.h"

#include <algorithm>

namespace divuv::report {

double addCourtHeader(Report &report, const CourtHeader &h)
{
    Band &b = report.pageHeader;
    const double w = report.paper.contentWidth();
    // The annex label's box at the right: 55 mm, wider for a longer label
    // (the regional tables' titles stand there).
    FontSpec labelFont;
    labelFont.bold = true;
    labelFont.size = 11;
    const double side = std::min(w / 2, std::max(55.0, textWidthMm(labelFont, h.annexLabel) + 1.0));
    // The coat of arms beside the two lines of the court's name, above the title.
    const QImage picture = h.coatOfArms.isNull() ? shippedCoatOfArms() : h.coatOfArms;
    b.addImage(kCoatOfArmsItem, QRectF(0, 0, 9.5, 10.5), picture);
    const double textLeft = 11;
    b.addText(QStringLiteral("Tribunal"), QRectF(textLeft, 0, w - textLeft - side, 5),
              QStringLiteral("TRIBUNAL DE CONTAS"))
        .bold()
        .size(10);
    b.addText(QStringLiteral("Estado"), QRectF(textLeft, 5, w - textLeft - side, 4.5),
              QStringLiteral("ESTADO DE MORVENDA"))
        .bold()
        .size(9);
    b.addText(QStringLiteral("Anexo"), QRectF(w - side, 0, side, 5.5), h.annexLabel, Align::Right).bold().size(11);
    b.addPageNumber(QStringLiteral("Pagina"), QRectF(w - side, 5.5, side, 4)).size(8);
    b.addText(QStringLiteral("Titulo"), QRectF(0, 11, w, 5.5), h.title, Align::Center).bold().size(11);
    b.addText(QStringLiteral("Nome"), QRectF(0, 16.5, w, 4.5), h.entity, Align::Center).bold().size(9);
    b.addText(QStringLiteral("MesRef"), QRectF(0, 21, w, 4.5), h.period, Align::Center).size(9);
    b.addHLine(QStringLiteral("LinhaCabecalho"), 0, 26.5, w, 0.3);
    b.height = std::max(b.height, 27.5);
    return b.height;
}

QList<Signatory> threeSignatures(const Signatories &s)
{
    return {
        {s.head, s.headTitle, QStringLiteral("nome2"), QStringLiteral("cargo2")},
        {s.treasurer, s.treasurerTitle, QStringLiteral("nome3"), QStringLiteral("cargo3")},
        {s.accountant, s.accountantTitle, QStringLiteral("nome1"), QStringLiteral("cargo1")},
    };
}

QList<Signatory> twoSignatures(const Signatories &s)
{
    return {
        {s.head, s.headTitle, QStringLiteral("nome2"), QStringLiteral("cargo2")},
        {s.accountant, s.accountantTitle, QStringLiteral("nome1"), QStringLiteral("cargo1")},
    };
}

double addSignatureBlock(Band &band, double y, double width, const QList<Signatory> &sigs, int columns, int firstColumn)
{
    const int n = columns > 0 ? columns : int(sigs.size());
    if (n <= 0)
        return y;
    const double cw = width / n;
    const double top = y + 10; // room to sign above the rule
    for (int i = 0; i < sigs.size(); ++i) {
        const double x = (firstColumn + i) * cw;
        const Signatory &s = sigs.at(i);
        band.addText(QStringLiteral("regua") + QString::number(firstColumn + i + 1), QRectF(x, top, cw, 4),
                     kSignatureRule, Align::Center);
        band.addText(s.nameItem, QRectF(x, top + 4, cw, 4), s.name, Align::Center).bold();
        band.addText(s.titleItem, QRectF(x, top + 8, cw, 4), s.title, Align::Center);
    }
    const double bottom = top + 13;
    band.height = std::max(band.height, bottom);
    return bottom;
}

double addCityDateSignatures(Band &band, double y, double width, const QString &city, const QString &date,
                             const QList<Signatory> &sigs)
{
    const int n = int(sigs.size()) + 1;
    const double cw = width / n;
    band.addText(QStringLiteral("cidade"), QRectF(0, y + 10, cw, 4), city, Align::Center);
    band.addText(QStringLiteral("nomedata"), QRectF(0, y + 14, cw, 4), date, Align::Center);
    return addSignatureBlock(band, y, width, sigs, n, 1);
}

QString periodText(const QString &dtaInicio, const QString &dtaFim)
{
    QString a = dtaInicio, b = dtaFim;
    return a.replace(u'.', u'/') + QStringLiteral(" até ") + b.replace(u'.', u'/');
}

} // namespace divuv::report
