#pragma once
// Writing a data set's pending changes back to its table: one INSERT, UPDATE or
// DELETE per changed row, values always bound as '?' parameters.
//
// Update modes (UpdateOptions::where): the row is found by its key fields, by
// every column read from the table (a NULL read is compared with IS NULL), or
// by its key and changed fields; the SET clause holds the changed columns only.
// An INSERT leaves out null columns (the table's defaults apply) and reads the
// key back with RETURNING (register rows are posted with key 0 and the
// database assigns it).
//
// Applying does not merge the change log: the changes stay pending until the
// caller has committed and calls mergeApplied(); after a rollback they are
// still there to be saved again.

#include "boundsql.h"
#include "dataset.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

namespace divuv::db {
class Connection;
}

namespace divuv {

// A statement of the resolver: empty when there is nothing to write; the
// fields it reads back (RETURNING) beside it.
struct SqlStatement : BoundSql {
    QStringList returning;
};

// Statements for one stored row of the change log (DataSet::storeStatus).
SqlStatement insertStatement(const DataSet &ds, int storeIndex);
SqlStatement updateStatement(const DataSet &ds, int storeIndex);
SqlStatement deleteStatement(const DataSet &ds, int storeIndex);
// The statement for the row's status (none for an unchanged row).
SqlStatement statementFor(const DataSet &ds, int storeIndex);

struct RowError {
    UpdateStatus kind;
    QString message;
};

struct ApplyResult {
    int applied = 0; // rows written
    int errorCount = 0; // rows the database refused
    std::vector<RowError> errors;
    struct Refresh {
        int storeIndex;
        QStringList fields;
        QVariantList values;
    };
    std::vector<Refresh> refresh; // values read back, set into the rows by mergeApplied
    std::vector<int> pendingRows; // refused rows left pending (store indexes)
    bool ok() const { return errorCount == 0; }
};

// Writes every pending change of ds on conn (inside its open transaction, or
// each statement in its own when none is open). Deletions first, then
// changes, then insertions. A refused row counts as an error, goes to the data
// set's reconcile handler (or the default one: the database's message through
// TrataErroBanco; a refused deletion is undone, other changes stay pending) and
// the next row is tried; with maxErrors >= 0 the apply stops once more than
// maxErrors rows failed. ds must be in browse state (post first).
ApplyResult applyUpdates(DataSet &ds, db::Connection &conn, int maxErrors = -1);

// After a commit: the values read back go into their rows and the change log
// is merged (the changes become the rows as read), except for the refused rows,
// which stay pending.
void mergeApplied(DataSet &ds, const ApplyResult &result);

// The default reconcile handler (see applyUpdates).
ReconcileAction defaultReconcile(DataSet &ds, UpdateStatus kind, const QString &message);

} // namespace divuv
