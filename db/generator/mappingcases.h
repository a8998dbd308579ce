#pragma once
// Rows for the code-mapping windows to show and mend on the demo product: an
// entity without court code sharing a budget unit with entity 1, a copied
// commitment of it on that unit, revenue and extra-budget allocations of it
// without court codes (not marked for sending), and a link whose funding
// source is not in the court's table.

#include "database.h"
#include "dbgen.h"

namespace divuv::dbgen {

// Acts on the demo profile only (the test products stay as they are).
void fillMappingCases(db::Connection &connection, int year, Profile profile);

} // namespace divuv::dbgen
