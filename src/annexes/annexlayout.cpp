#include "annexlayout.h"

#include "courtheader.h"
#include "reportformat.h"

namespace divuv::annexlayout {

report::Report courtReport(const QString &name, const QString &annexLabel, const QString &title, report::PaperSize size,
                           report::Orientation orientation)
{
    report::Report r;
    r.name = name;
    r.title = annexLabel;
    r.paper = report::Paper{size, orientation};
    report::addCourtHeader(r, {annexLabel, title, QString(), QString(), {}});
    return r;
}

report::Item &head(report::Band &band, const QString &name, const QRectF &r, const QString &text, report::Align align)
{
    return band.addText(name, r, text, align).bold().size(7);
}

report::Item &money(report::Band &band, const QString &name, const QRectF &r, const QString &field, Zero zero,
                    const QString &format)
{
    return band.addField(name, r, field, format, report::Align::Right).blank(zero == Zero::Blank).size(7);
}

report::Item &moneySum(report::Band &band, const QString &name, const QRectF &r, const QString &field,
                       const QString &resetGroup, const QString &format)
{
    return band.addSum(name, r, field, format, report::Align::Right, resetGroup).bold().size(7);
}

void fillHeader(report::Report &r, const ClientInfo &client, const QString &mesRef)
{
    r.setText(QStringLiteral("Nome"), client.entity);
    r.setText(QStringLiteral("MesRef"), mesRef);
}

void fillThreeSignatures(report::Report &r, const ClientInfo &client)
{
    for (const report::Signatory &s : report::threeSignatures(client.signatories)) {
        r.setText(s.nameItem, s.name);
        r.setText(s.titleItem, s.title);
    }
}

const QString kTotalMask = QStringLiteral("#,0.00");

QString moneyText(Money value)
{
    return report::formatNumber(value, kTotalMask);
}

} // namespace divuv::annexlayout
