#pragma once
// Small pieces the annex layouts share: a report under the court header,
// column heads, money cells, and the run's texts (entity, period,
// signatures) filled after the template override.

#include "annex.h"
#include "report.h"

#include <QRectF>
#include <QString>

namespace divuv::annexlayout {

// A report named after its window ("FrmAnexo_II"), with the court header.
report::Report courtReport(const QString &name, const QString &annexLabel, const QString &title, report::PaperSize size,
                           report::Orientation orientation);

// A bold column head, small print.
report::Item &head(report::Band &band, const QString &name, const QRectF &r, const QString &text,
                   report::Align align = report::Align::Right);
// What a money cell prints for an amount of zero. Each layout says it for
// each of its amounts: most reports print zero as their mask does
// ("#,0.00;-#,0.00" and "#,0.00;(#,0.00)" -> "0,00", ",0.00" -> "0,00"),
// some leave it blank. An amount that is absent (a null in the row: a
// lookup that found nothing, a line that holds no amounts) prints nothing
// either way.
enum class Zero {
    Blank, // nothing
    Shown, // as the mask prints it
};

// A money cell of the detail.
report::Item &money(report::Band &band, const QString &name, const QRectF &r, const QString &field, Zero zero,
                    const QString &format = report::kMoney);
// A money sum over the section's rows (reset by resetGroup's header when
// given); a sum of zero prints as its mask says.
report::Item &moneySum(report::Band &band, const QString &name, const QRectF &r, const QString &field,
                       const QString &resetGroup = QString(), const QString &format = report::kMoney);

// Nome, MesRef and the three-column signature block.
void fillHeader(report::Report &r, const ClientInfo &client, const QString &mesRef);
void fillThreeSignatures(report::Report &r, const ClientInfo &client);

// A text of a Money as the totals print it (",0.00" with Brazilian separators).
QString moneyText(Money value);
// Its mask.
extern const QString kTotalMask;

} // namespace divuv::annexlayout
