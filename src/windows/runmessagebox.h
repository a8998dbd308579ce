#pragma once
// A message of a run (the monthly court files, the COP file) shown as the
// windows show it: its box, a plain notice, the database error handler or
// the error box.

#include "courtfilerun.h"

namespace divuv {

void showRunMessage(const RunMessage &message);

} // namespace divuv
