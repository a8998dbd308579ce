#pragma once
// The budget-unit check: the commitments of a budget unit that belong to an
// entity whose court code differs from the unit's own, when the court's
// receiving system reports the unit as inconsistent. The rows are read here
// and laid out as a report; the window only takes the unit code and previews.

#include "report.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace divuv::db {
class Connection;
}

namespace divuv::report {

// The report's fields, in order.
QStringList unitCheckFields();

struct UnitCheck {
    int sagres = 0; // the unit's entity court code (0 when null)
    QList<QVariantList> rows; // ENTIDADE, EMPENHO, PODER, UNI_ORC, SAGRES, NOME, CPF
};

// The exercise year (CADCLI.MEXER; the current year when none is recorded).
int exerciseYear(db::Connection &conn);

// Reads the check of the typed unit code. Shows the boxes of an empty or
// non-numeric code and of a unit no entity uses; false then.
//
// The entity court code of the unit is the first of its allocations'
// entities, a null code counting as 0 (so such entities are compared, not
// left out). The remainders still payable are those at 1 January of the
// exercise year. The CPF shown is the one of the manager registered for the
// whole former unit code of the commitment, the one whose term began last.
bool readUnitCheck(db::Connection &conn, const QString &typed, UnitCheck &out);

// The report over the rows read.
void buildUnitCheckReport(Report &report, const UnitCheck &check);

} // namespace divuv::report
