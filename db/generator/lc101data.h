#pragma once
// The classification the LC 101 net current revenue statement reads: the
// tax revenue of the ordinary resources under a link of the direct
// administration.

#include "database.h"

namespace divuv::dbgen {

// Adds the link 001/101 "RECURSOS ORDINÁRIOS - ADM. DIRETA" (class and type
// "D", the court code of 001/100) and moves the budget allocations of tax
// revenue ("11...") of 001/100 to it. Deterministic; the same in every year.
void fillLc101Classification(db::Connection &connection);

} // namespace divuv::dbgen
