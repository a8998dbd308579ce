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

} // namespace divuv::dbgen
