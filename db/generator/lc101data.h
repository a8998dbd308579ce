#pragma once
// The classification the LC 101 net current revenue statement reads beyond
// the links' own classes (fill.cpp): the tax revenue of the ordinary
// resources under a link of the direct administration, and the chamber's own
// revenue under a link of class "L", which the statement's first line leaves
// out.

#include "database.h"

namespace divuv::dbgen {

// Adds the link 001/101 "RECURSOS ORDINÁRIOS - ADM. DIRETA" (class and type
// "D", the court code of 001/100) and moves the budget allocations of tax
// revenue ("11...") of 001/100 to it; adds the link 001/102 "RECURSOS
// PRÓPRIOS - CÂMARA MUNICIPAL" (class "L", the type and court code of
// 001/100) and moves the chamber's (entity 2) other current revenue
// allocations of 001/100 to it. Deterministic; the same in every year.
void fillLc101Classification(db::Connection &connection);

} // namespace divuv::dbgen
