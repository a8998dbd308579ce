#include "savepattern.h"

#include "dataconnection.h"
#include "dataset.h"
#include "dialogs.h"
#include "trataerros.h"

namespace divuv {

namespace {

DataConnection &connectionOf(DataSet &ds)
{
    if (!ds.connection())
        throw DataSetError(QStringLiteral("%1: Missing connection").arg(ds.name()));
    return *ds.connection();
}

void rollbackQuietly(DataConnection &conn)
{
    try {
        conn.rollback();
    } catch (const std::exception &) {
        // the attachment is gone; the server drops the transaction with it
    }
}

// The steps shared by both forms; true when committed. *written: the rows
// written.
bool save(DataSet &ds, DataConnection &conn, int *written = nullptr)
{
    try {
        if (ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert)
            ds.post();
        if (!conn.inTransaction())
            conn.startTransaction();
        ApplyResult result;
        if (ds.changeCount() > 0)
            result = applyUpdates(ds, conn.db(), -1);
        if (!result.ok()) {
            // The refused rows were shown by the reconcile handler; the rows
            // that went through are undone with them and stay pending.
            rollbackQuietly(conn);
            return false;
        }
        conn.commit();
        mergeApplied(ds, result);
        if (written)
            *written = result.applied;
        return true;
    } catch (const ConnectionAborted &) {
        rollbackQuietly(conn);
        return false;
    } catch (const DataSetError &e) {
        rollbackQuietly(conn);
        if (!e.alreadyShown())
            TrataErroBanco(e.message());
        return false;
    } catch (const db::DbError &e) {
        rollbackQuietly(conn);
        TrataErroBanco(e.message());
        return false;
    } catch (const std::exception &e) {
        rollbackQuietly(conn);
        TrataErroBanco(QString::fromLocal8Bit(e.what()));
        return false;
    }
}

} // namespace

bool saveGuarded(DataSet &ds)
{
    return saveGuarded(ds, connectionOf(ds));
}

bool saveGuarded(DataSet &ds, DataConnection &conn)
{
    return save(ds, conn);
}

bool saveCounted(DataSet &ds, SavedBox box)
{
    return saveCounted(ds, connectionOf(ds), box);
}

bool saveCounted(DataSet &ds, DataConnection &conn, SavedBox box)
{
    return saveCounted(ds, conn, box, {});
}

bool saveCounted(DataSet &ds, DataConnection &conn, SavedBox box, const std::function<QString(int rows)> &rowsText)
{
    int written = 0;
    if (!save(ds, conn, &written))
        return false;
    const QString text = rowsText ? SavedMessage + QStringLiteral("\r\r") + rowsText(written) : SavedMessage;
    if (box == SavedBox::Attention)
        MessageBox(text, QStringLiteral("Atenção"), MsgIcon::Information);
    else
        ShowMessage(text);
    return true;
}

void discardChanges(DataSet &ds)
{
    if (ds.connection())
        discardChanges(ds, *ds.connection());
    else if (ds.isActive()) {
        ds.cancel();
        ds.cancelUpdates();
    }
}

void discardChanges(DataSet &ds, DataConnection &conn)
{
    if (ds.isActive()) {
        ds.cancel();
        ds.cancelUpdates();
    }
    if (conn.inTransaction())
        rollbackQuietly(conn);
}

} // namespace divuv
