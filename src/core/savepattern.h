#pragma once
// Saving and cancelling the edits of a data set, as every editing window does:
//
//   post a pending edit; begin a transaction on the connection when none is
//   open; apply the pending changes with no error limit; commit.
//
// A row the database refuses is a failure like any other: the whole
// transaction is rolled back, every edit stays pending (the change log is
// merged only after a commit) and the database's message is shown through
// TrataErroBanco (by the data set's reconcile or post-error handler, or here
// for an error no handler saw). Nothing is ever reported as saved after a
// failure.

#include "resolver.h"

#include <functional>

namespace divuv {

class DataConnection;
class DataSet;

// How the counted save tells that it saved.
enum class SavedBox {
    Plain, // a plain box under the application title
    Attention // a box captioned "Atenção" with the information icon
};

// The text shown after a counted save commits.
inline const QString SavedMessage = QStringLiteral("Informações Salvas Com Sucesso!");

// The guarded save (registers, cash-account parameters, entry-key registry):
// true when the changes were committed. On the data set's own connection
// unless one is given.
bool saveGuarded(DataSet &ds);
bool saveGuarded(DataSet &ds, DataConnection &conn);

// The counted save (reference-date editors, allocation mapping): as the
// guarded save, then SavedMessage in the given box after a commit (also when
// nothing was pending). True when committed.
bool saveCounted(DataSet &ds, SavedBox box);
bool saveCounted(DataSet &ds, DataConnection &conn, SavedBox box);
// The counted save that also says how many rows it wrote: SavedMessage, a
// blank line, then rowsText(the number of rows written).
bool saveCounted(DataSet &ds, DataConnection &conn, SavedBox box, const std::function<QString(int rows)> &rowsText);

// The cancel pattern: an edit in progress is cancelled, pending changes are
// undone and an open transaction of the connection is rolled back.
void discardChanges(DataSet &ds);
void discardChanges(DataSet &ds, DataConnection &conn);

} // namespace divuv
