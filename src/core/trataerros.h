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

// The text of a database error said in Portuguese, for the errors whose
// meaning is known: a value beyond its type (a figure too large, a text too
// long, a division by zero, a text that is no number), a file the database
// could not open, read or write (naming it, with the system's reason: a full
// disk...), a server that refuses the connection or cannot be reached, a
// refused login, a lost connection, a request too large, a database held by
// another program, a file that is no database. Any other text (among them
// those TrataErroBanco has boxes of its own for) comes back unchanged, and so
// does a text already translated.
QString databaseErrorText(const QString &engineText);

} // namespace divuv
