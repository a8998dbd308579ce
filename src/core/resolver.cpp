#include "resolver.h"

#include "database.h"
#include "trataerros.h"

#include <algorithm>

namespace divuv {

namespace {

bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

QString quoted(const DataSet &ds, const QString &name)
{
    if (!ds.updateOptions().quoteNames)
        return name;
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

QString tableName(const DataSet &ds)
{
    const QString t = ds.updateTable();
    if (t.isEmpty())
        throw DataSetError(QStringLiteral("%1: Unable to resolve records. Table name not found.").arg(ds.name()));
    return quoted(ds, t);
}

bool changed(const DataSet &ds, int storeIndex, int f)
{
    const QVariant &a = ds.storeValues(storeIndex).at(f);
    const QVariant &b = ds.storeOriginal(storeIndex).value(f);
    const bool na = isNullValue(a), nb = isNullValue(b);
    if (na || nb)
        return na != nb;
    if (a.metaType() == b.metaType())
        return a != b;
    return textOfValue(a) != textOfValue(b);
}

// Fields of the WHERE clause for the update mode, with the values as read.
void appendWhere(const DataSet &ds, int storeIndex, bool forDelete, QStringList &conds, QVariantList &params)
{
    const QVariantList &orig = ds.storeOriginal(storeIndex);
    const WhereMode mode = ds.updateOptions().where;
    for (int f = 0; f < ds.fieldCount(); ++f) {
        const DataField &d = ds.fieldDef(f);
        if (d.computed)
            continue;
        bool use = false;
        switch (mode) {
        case WhereMode::KeyOnly:
            use = ds.isKeyField(f);
            break;
        case WhereMode::AllColumns:
            use = ds.isKeyField(f) || (ds.isWritable(f) && d.inWhere && d.type != FieldType::Memo);
            break;
        case WhereMode::Changed:
            use = ds.isKeyField(f) ||
                (!forDelete && ds.isWritable(f) && d.type != FieldType::Memo && changed(ds, storeIndex, f));
            break;
        }
        if (!use)
            continue;
        const QVariant v = orig.value(f);
        if (isNullValue(v)) {
            conds << quoted(ds, d.name) + QStringLiteral(" IS NULL");
        } else {
            conds << quoted(ds, d.name) + QStringLiteral(" = ?");
            params << v;
        }
    }
    if (conds.isEmpty())
        throw DataSetError(QStringLiteral("%1: Unable to find record. No key specified.").arg(ds.name()));
}

} // namespace

SqlStatement insertStatement(const DataSet &ds, int storeIndex)
{
    SqlStatement st;
    const QVariantList &vals = ds.storeValues(storeIndex);
    QStringList cols, marks;
    for (int f = 0; f < ds.fieldCount(); ++f) {
        const DataField &d = ds.fieldDef(f);
        if (!ds.isWritable(f))
            continue;
        st.returning << d.name;
        if (isNullValue(vals.at(f)))
            continue;
        cols << quoted(ds, d.name);
        marks << QStringLiteral("?");
        st.values << vals.at(f);
    }
    // Key fields that are not written (read-only keys) are still read back.
    for (int f = 0; f < ds.fieldCount(); ++f)
        if (ds.isKeyField(f) && !st.returning.contains(ds.fieldDef(f).name))
            st.returning << ds.fieldDef(f).name;
    if (cols.isEmpty())
        st.sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(tableName(ds));
    else
        st.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(tableName(ds), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    if (!st.returning.isEmpty()) {
        QStringList ret;
        for (const QString &r : std::as_const(st.returning))
            ret << quoted(ds, r);
        st.sql += QStringLiteral(" RETURNING ") + ret.join(QStringLiteral(", "));
    }
    return st;
}

SqlStatement updateStatement(const DataSet &ds, int storeIndex)
{
    SqlStatement st;
    const QVariantList &vals = ds.storeValues(storeIndex);
    QStringList sets;
    for (int f = 0; f < ds.fieldCount(); ++f) {
        if (!ds.isWritable(f) || !changed(ds, storeIndex, f))
            continue;
        sets << quoted(ds, ds.fieldDef(f).name) + QStringLiteral(" = ?");
        st.values << vals.at(f);
    }
    if (sets.isEmpty())
        return {}; // only read-only or computed values changed: nothing to write
    QStringList conds;
    appendWhere(ds, storeIndex, false, conds, st.values);
    st.sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                 .arg(tableName(ds), sets.join(QStringLiteral(", ")), conds.join(QStringLiteral(" AND ")));
    return st;
}

SqlStatement deleteStatement(const DataSet &ds, int storeIndex)
{
    SqlStatement st;
    QStringList conds;
    appendWhere(ds, storeIndex, true, conds, st.values);
    st.sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(tableName(ds), conds.join(QStringLiteral(" AND ")));
    return st;
}

SqlStatement statementFor(const DataSet &ds, int storeIndex)
{
    switch (ds.storeStatus(storeIndex)) {
    case UpdateStatus::Inserted:
        return insertStatement(ds, storeIndex);
    case UpdateStatus::Modified:
        return updateStatement(ds, storeIndex);
    case UpdateStatus::Deleted:
        return deleteStatement(ds, storeIndex);
    case UpdateStatus::Unmodified:
        break;
    }
    return {};
}

ReconcileAction defaultReconcile(DataSet &, UpdateStatus kind, const QString &message)
{
    TrataErroBanco(message);
    return kind == UpdateStatus::Deleted ? ReconcileAction::Cancel : ReconcileAction::Keep;
}

ApplyResult applyUpdates(DataSet &ds, db::Connection &conn, int maxErrors)
{
    ApplyResult result;
    if (!ds.isActive())
        return result;
    if (ds.state() != DataSetState::Browse)
        throw DataSetError(QStringLiteral("%1: Dataset in edit or insert mode").arg(ds.name()));

    std::vector<int> order;
    for (UpdateStatus pass : {UpdateStatus::Deleted, UpdateStatus::Modified, UpdateStatus::Inserted})
        for (int i = 0; i < ds.storeCount(); ++i)
            if (ds.storeStatus(i) == pass)
                order.push_back(i);

    std::vector<int> reverts;
    for (int i : order) {
        const UpdateStatus kind = ds.storeStatus(i);
        try {
            const SqlStatement st = statementFor(ds, i);
            if (st.sql.isEmpty())
                continue;
            db::Query q(conn, st.sql);
            q.exec(st.values);
            if (kind != UpdateStatus::Inserted) {
                const qint64 n = q.rowsAffected();
                if (n == 0)
                    throw DataSetError(QStringLiteral("Record not found or changed by another user"));
                if (n > 1)
                    throw DataSetError(QStringLiteral("Update affected more than one record (%1)").arg(n));
            }
            if (q.hasReturning() && !st.returning.isEmpty()) {
                ApplyResult::Refresh r{i, st.returning, {}};
                for (const QString &f : st.returning)
                    r.values << q.value(f);
                result.refresh.push_back(std::move(r));
            }
            q.close();
            ++result.applied;
        } catch (const std::exception &e) {
            QString msg;
            if (auto *dbe = dynamic_cast<const db::DbError *>(&e))
                msg = dbe->message();
            else if (auto *dse = dynamic_cast<const DataSetError *>(&e))
                msg = dse->message();
            else
                msg = QString::fromLocal8Bit(e.what());
            ++result.errorCount;
            result.errors.push_back({kind, msg});
            const ReconcileAction action =
                ds.onReconcileError ? ds.onReconcileError(ds, kind, msg) : defaultReconcile(ds, kind, msg);
            if (action == ReconcileAction::Cancel)
                reverts.push_back(i);
            else
                result.pendingRows.push_back(i);
            if (maxErrors >= 0 && result.errorCount > maxErrors)
                break;
        }
    }

    // Undo the changes the reconcile handler cancelled; an undone insertion
    // leaves the row list, so the later rows' indexes move down by one.
    std::sort(reverts.begin(), reverts.end(), std::greater<int>());
    for (int i : reverts) {
        const bool removesRow = ds.storeStatus(i) == UpdateStatus::Inserted;
        ds.revertRecord(i);
        if (removesRow) {
            for (auto &r : result.refresh)
                if (r.storeIndex > i)
                    --r.storeIndex;
            for (int &p : result.pendingRows)
                if (p > i)
                    --p;
        }
    }
    return result;
}

void mergeApplied(DataSet &ds, const ApplyResult &result)
{
    for (const auto &r : result.refresh)
        if (r.storeIndex >= 0 && r.storeIndex < ds.storeCount())
            ds.refreshStoreValues(r.storeIndex, r.fields, r.values);
    ds.mergeChangeLog(result.pendingRows);
}

} // namespace divuv
