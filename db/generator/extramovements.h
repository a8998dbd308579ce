#pragma once
// Extra-budgetary accounts related to their court codes, with receipts and
// payments in every month, for the relationship and movement court files.

#include "database.h"

namespace divuv::dbgen {

// For every entity: an extra-budgetary revenue account (its revenue code,
// court code and a receipt or refund each month) and an extra-budgetary
// expense account (court code and a payment each month). Deterministic:
// amounts follow from the entity and the month.
void fillExtraMovements(db::Connection &connection, int year);

// Faults of the code relationships, budget updates and decrees, each making
// one error row of its court file on a filled product.
enum class CourtCodeFault {
    RevenueCourtCodeEmpty, // file 8: a revenue marked for export with an empty court code
    RevenueCourtCodeUnknown, // file 8: a court code that is not in the court's table
    RevenueNameShort, // file 8: a level-6 revenue name of three letters
    ExtraAccountEmpty, // files 9 and 10: the extra-budgetary accounts without account code
    ExtraCourtCodeEmpty, // files 9 and 10: ... with an empty court code
    ExtraCourtCodeUnknown, // files 9 and 10: ... with a court code not in the court's tables
    ExtraWithoutEntity, // files 9 and 10: ... of entity 1 without entity
    BudgetChangeUnknownKind, // file 12: a budget change of kind 6
    DecreeWithoutLaw, // file 13: a decree whose law is empty
};
void applyCourtCodeFault(db::Connection &connection, CourtCodeFault fault);

} // namespace divuv::dbgen
