#pragma once
// Database errors shown to the user in Portuguese, and the folder and
// database-path routines that live beside them (paths.h).

#include "paths.h"

#include <QString>

namespace divuv {

namespace db {
class DbError;
}

// Shows the boxes that the text of a database error calls for (foreign key,
// primary key, required field, unknown column, value below an annulment,
// locked database, or the general box) and returns true. A deadlock also asks
// the program to end (appexit.h) once control returns to the event loop.
// The error itself is not consumed: a caller that wants its operation to fail
// lets the error go on after the call.
bool TrataErroBanco(const QString &Msg);

// The text of a database error said in Portuguese. The engine's errors that
// the program can meet are known by their words (one table of the engine's
// codes, in trataerros.cpp): a value beyond its type, a text that is no
// number or date, a file the database could not open, read or write (naming
// it, with the system's reason: a full disk...), a server that refuses the
// connection or cannot be reached, a refused login, a lost connection, a
// database closed for maintenance, held by another program or of another
// version, another user's lock, a rule of the data, an exception of the
// product's triggers (its own message), a table, procedure or function the
// database does not have, a statement it does not understand, the server's
// own faults. Where the Portuguese does not say everything, the engine's
// words follow as a detail line (engineDetail()). A text in the engine's
// shape whose code is not known gets a general sentence and the detail. The
// texts TrataErroBanco has boxes of its own for (deadlock, keys, an unknown
// column, a required field, the product's lock) come back unchanged, and so
// does any other text (already translated, or the program's own).
QString databaseErrorText(const QString &engineText);
// The same for an error of the database layer: one with an engine's code
// that the table does not know gets the general sentence and the detail.
QString databaseErrorText(const db::DbError &error);
// The engine's words as a detail line under a Portuguese message.
QString engineDetail(const QString &engineText);

} // namespace divuv
