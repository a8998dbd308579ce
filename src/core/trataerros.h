#pragma once
// Database errors shown to the user in Portuguese, and the folder and
// database-path routines that live beside them (paths.h).

#include "paths.h"

#include <QString>

namespace divuv {

// Shows the boxes that the text of a database error calls for (foreign key,
// primary key, required field, unknown column, value below an annulment,
// locked database, or the general box) and returns true. A deadlock also asks
// the program to end (appexit.h) once control returns to the event loop.
// The error itself is not consumed: a caller that wants its operation to fail
// lets the error go on after the call.
bool TrataErroBanco(const QString &Msg);

} // namespace divuv
