#pragma once
// Demo rows for the court files of suppliers, reversals, registers and
// transfers (files 31 to 43), added over a filled demo exercise.

#include "dbgen.h"

namespace divuv::dbgen {

// For the demo profile (nothing for the others): reversed payments in January
// and June; reversed payments of remainders in January and April; reversed
// liquidations in January and June; an authoriser's term ending in March
// followed by a new one from April, a manager's term ending in June followed
// by a new one from July, with their agents registered in those months;
// transfers back from the chamber in January and June and a correction in
// June.
// Deterministic: the rows depend only on what fill() wrote.
void fillCourtRegisters(db::Connection &connection, int year, Profile profile, quint64 seed);

} // namespace divuv::dbgen
