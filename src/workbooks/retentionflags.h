#pragma once
// The retention flags of the revenue allocations that receive payment
// discounts: which kind of retention (INSS, own pension scheme, income tax,
// service tax) each one collects. The expense list sums a discount under the
// column of its allocation's flag; at most one flag of a row is set.

#include "database.h"

#include <QList>
#include <QString>

namespace divuv {

enum class RetentionFlag { INSS, PREV, IRRF, ISSQN };

struct RetentionFlagRow {
    qint64 ficha = 0;
    QString nomre;
    // 'S' or 'N' (or empty) per flag, in the order of RetentionFlag.
    QString flags[4];
    bool isSet(RetentionFlag f) const { return flags[int(f)] == QLatin1String("S"); }
};

// The allocations with payment discounts that are extra-budgetary or of the
// revenue codes 1113.05 and 1112.04, by allocation.
QList<RetentionFlagRow> loadRetentionFlags(db::Connection &connection);

// A click on flag f: a set flag clears all four; otherwise f alone is set.
RetentionFlagRow toggledRetentionFlag(const RetentionFlagRow &row, RetentionFlag f);

// Stores the four flags of the row's allocation (RECDIS, by FICHA).
void saveRetentionFlags(db::Connection &connection, const RetentionFlagRow &row);

} // namespace divuv
