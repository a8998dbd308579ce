#pragma once
// In-memory data set: rows read from a query (or filled by code) held in
// memory, edited in browse / edit / insert states, with a change log that keeps
// the values as read until the changes are written back and committed.
//
// Writing back is the resolver's job (resolver.h); the save patterns
// (savepattern.h) tie a data set, its connection's transaction and the error
// messages together.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVariantList>

#include "money.h"

#include <functional>
#include <stdexcept>
#include <vector>

namespace divuv::db {
class Query;
}

namespace divuv {

class DataSet;
class DataConnection;

// Errors of the data set itself (required field left empty, value of the
// wrong type, operation in the wrong state...).
class DataSetError : public std::runtime_error {
public:
    explicit DataSetError(const QString &message, bool alreadyShown = false);
    const QString &message() const { return m_message; }
    // True when a handler has shown the text already (post-error handler).
    bool alreadyShown() const { return m_shown; }

private:
    QString m_message;
    bool m_shown;
};

// Float: DOUBLE PRECISION and FLOAT columns, held as double. Money:
// NUMERIC/DECIMAL columns, held as Money from the cursor to the write back;
// an edit enters exactly (decimal text, a whole number, Money) and a double
// through Money::fromDouble.
enum class FieldType { String, Integer, LargeInt, Float, Money, Boolean, Date, Time, DateTime, Memo };

class RowView;

struct DataField {
    QString name;
    FieldType type = FieldType::String;
    int size = 0; // characters of a String field (0: no limit); longer text is cut
    bool required = false; // post refuses a null (or empty text) value
    bool readOnly = false; // not editable, never written back (values of joined tables)
    bool computed = false; // calculated from the other fields by calc; never stored nor written
    std::function<QVariant(const RowView &)> calc;
    bool inKey = false; // identifies the row in the WHERE clause of key-only updates
    bool inWhere = true; // takes part in the WHERE clause of the all-columns mode
    QString displayLabel; // grid title; the name when empty

    static DataField text(const QString &name, int size, bool required = false);
    static DataField integer(const QString &name, bool required = false);
    static DataField date(const QString &name, bool required = false);
    static DataField number(const QString &name, bool required = false);
    static DataField key(const QString &name); // required integer key
    DataField &asReadOnly()
    {
        readOnly = true;
        return *this;
    }
    QString label() const { return displayLabel.isEmpty() ? name : displayLabel; }
};

// Values of one row, by field name; computed fields are evaluated on read.
class RowView {
public:
    RowView(const DataSet &ds, const QVariantList &values) : m_ds(ds), m_values(values) {}
    QVariant value(const QString &field) const;
    QString string(const QString &field) const; // an amount: textOfValue
    qint64 integer(const QString &field) const; // an amount: rounded to units

private:
    const DataSet &m_ds;
    const QVariantList &m_values;
};

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

// How the WHERE clause of an update or deletion finds the row.
enum class WhereMode {
    KeyOnly, // the key fields as read
    AllColumns, // every field read from the table as read (NULL compared with IS NULL)
    Changed // the key fields and the changed fields as read
};

// Where and how changes are written back. The SET clause of an update holds the
// changed columns only, whatever the mode.
struct UpdateOptions {
    QString table; // empty: the first table after FROM in the command text
    WhereMode where = WhereMode::KeyOnly;
    bool quoteNames = false; // "TABLE"."COLUMN" quoted (upper-case names as stored)
    // Flags for fields derived from the query's columns (added to those of the
    // field definitions): key fields, and fields never written back.
    QStringList keyFields;
    QStringList readOnlyFields;
};

// What the reconcile handler does with a row the database refused.
enum class ReconcileAction {
    Cancel, // undo the row's change (a refused deletion brings the row back)
    Keep // keep the change pending, to be corrected and saved again
};

struct IndexDef {
    QString name;
    QStringList fields;
    bool descending = false;
};

class DataSet : public QObject {
    Q_OBJECT
public:
    explicit DataSet(QObject *parent = nullptr);
    explicit DataSet(const QString &name, QObject *parent = nullptr);
    ~DataSet() override;

    QString name() const { return objectName(); }

    // --- structure
    void setFieldDefs(const QList<DataField> &defs); // only while inactive
    const QList<DataField> &fieldDefs() const { return m_defs; }
    int fieldCount() const { return int(m_defs.size()); }
    int fieldIndex(const QString &name) const; // case-insensitive; -1 when none
    const DataField &fieldDef(const QString &name) const; // throws when none
    const DataField &fieldDef(int index) const { return m_defs.at(index); }
    DataField &fieldDefRef(const QString &name); // to adjust flags after an open with derived fields

    // --- source (the provider)
    void setConnection(DataConnection *connection) { m_connection = connection; }
    DataConnection *connection() const { return m_connection; }
    // SQL with ":NAME" parameters; bound by name with setParam.
    void setCommandText(const QString &sql);
    const QString &commandText() const { return m_commandText; }
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    void setUpdateOptions(const UpdateOptions &options) { m_update = options; }
    const UpdateOptions &updateOptions() const { return m_update; }
    QString updateTable() const; // the options' table, or the one named by the command text
    bool isKeyField(int field) const;
    bool isWritable(int field) const; // stored, not read-only: written back by the resolver
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    // --- opening and closing
    // Runs the command text on the connection (opened on first use) and reads every row.
    void open();
    // Reads every row of an executed query; the field definitions are derived
    // from its columns when none were set, else matched by name.
    void open(db::Query &query);
    // Opens with the rows of source, read on another thread (a data set with no
    // grid, given the same field definitions before it was opened); source is
    // left closed. The rows are read where they cannot disturb the grids
    // showing this one, and shown here, on this data set's thread.
    void takeRowsFrom(DataSet &source);
    // Opens empty with the field definitions set (a data set filled by code).
    void createDataSet();
    // Adds a row as read (no change logged); for loaders.
    void loadRow(const QVariantList &values);
    void close(); // drops rows and pending changes
    bool isActive() const { return m_state != DataSetState::Inactive; }
    DataSetState state() const { return m_state; }

    // --- navigation over the visible rows (filtered, in index order)
    int recordCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.empty(); }
    int recNo() const { return m_cur; } // 0-based; -1 when empty
    void setRecNo(int row);
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    // Moves to the first visible row whose fields equal the values (text
    // compared exactly); false (and no move) when none.
    bool locate(const QString &field, const QVariant &value);

    // --- values of the current row (the edit buffer while editing)
    QVariant value(const QString &field) const;
    QVariant value(int field) const;
    bool isNull(const QString &field) const;
    // The text of the value: a date dd/MM/yyyy, an amount textOfValue.
    QString string(const QString &field) const;
    // An amount reads through integer() rounded half away from zero to
    // units, and through number() as the nearest double: an exit to double
    // for a caller that asks for one by name.
    qint64 integer(const QString &field) const;
    double number(const QString &field) const;
    // An amount (0 for null): Money as it is, a double through
    // Money::fromDouble, text exactly; throws DataSetError when the value is
    // no amount or beyond Money's range.
    Money money(const QString &field) const;
    QDate date(const QString &field) const;
    // The value as read from the database (for rows changed since).
    QVariant oldValue(const QString &field) const;
    // A visible row's value without moving (grids).
    QVariant valueAt(int row, int field) const;
    UpdateStatus updateStatusAt(int row) const;
    UpdateStatus updateStatus() const { return m_cur < 0 ? UpdateStatus::Unmodified : updateStatusAt(m_cur); }

    // --- editing
    void setValue(const QString &field, const QVariant &value);
    void setValue(int field, const QVariant &value);
    void setNull(const QString &field) { setValue(field, QVariant()); }
    void append(); // a new row at the end, state Insert; runs the new-record handler
    void insert(); // a new row before the current one
    void edit();
    void post(); // checks required fields; throws DataSetError (after the post-error handler)
    void cancel();
    void remove(); // deletes the current row (logged unless it was inserted since the last merge)

    // --- change log
    int changeCount() const;
    void cancelUpdates(); // every row back as read
    // The changes become the rows as read (after a commit); the rows listed
    // (store indexes) stay pending.
    void mergeChangeLog(const std::vector<int> &keepPending = {});
    // Undo the change of one stored row (reconcile Cancel).
    void revertRecord(int storeIndex);
    // Internal row list, including deleted rows, for the resolver.
    int storeCount() const { return int(m_store.size()); }
    UpdateStatus storeStatus(int storeIndex) const { return m_store.at(storeIndex).status; }
    const QVariantList &storeValues(int storeIndex) const { return m_store.at(storeIndex).values; }
    const QVariantList &storeOriginal(int storeIndex) const { return m_store.at(storeIndex).original; }
    // Values read back from the database for a stored row (key assigned by the
    // database...), set after a commit.
    void refreshStoreValues(int storeIndex, const QStringList &fields, const QVariantList &values);

    // --- filter and sort
    using FilterFn = std::function<bool(const RowView &)>;
    void setFilter(FilterFn filter); // only applies while filtered
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }
    // "FIELD1;FIELD2": ascending order on those fields; empty: the order read.
    void setIndexFieldNames(const QString &fields);
    QString indexFieldNames() const { return m_indexFieldNames; }
    void addIndex(const IndexDef &index);
    void clearIndexes();
    const QList<IndexDef> &indexDefs() const { return m_indexes; }
    void setIndexName(const QString &name); // one of indexDefs(); empty: none
    QString indexName() const { return m_indexName; }

    // --- event handlers
    std::function<void(DataSet &)> onNewRecord;
    // Called with the error text when post fails; the error then goes on to the caller.
    std::function<void(DataSet &, const QString &message)> onPostError;
    // Called for every row the database refuses while applying; the default
    // (when unset) shows the message through the error translation and keeps
    // insertions and changes pending, undoing refused deletions.
    std::function<ReconcileAction(DataSet &, UpdateStatus kind, const QString &message)> onReconcileError;

signals:
    void aboutToReset(); // rows, order or structure are about to change
    void reset(); // ... and have changed
    void rowChanged(int row);
    void currentChanged(int row);
    void stateChanged(divuv::DataSetState state);

private:
    struct Record {
        QVariantList values;
        QVariantList original; // as read (for Modified and Deleted)
        UpdateStatus status = UpdateStatus::Unmodified;
    };

    void requireActive() const;
    void requireBrowse(const char *what);
    int requireField(const QString &name) const;
    QVariant coerce(int field, const QVariant &value) const;
    QVariant storedValue(const QVariantList &values, int field) const;
    void rebuildView(int keepStore = -1);
    void rebuildViewSilently();
    bool passesFilter(const QVariantList &values) const;
    QList<std::pair<int, bool>> sortFields() const;
    void setState(DataSetState s);
    void moveTo(int row);
    void startInsert(int viewPos);
    const QVariantList &currentValues() const;
    void readQuery(db::Query &query);
    void showRows(std::vector<Record> rows); // the rows read become the data set's, in browse state

    friend class RowView;

    QList<DataField> m_defs;
    DataConnection *m_connection = nullptr;
    QString m_commandText;
    QStringList m_paramNames; // in order of appearance in the command text
    QString m_sql; // command text with '?' markers
    QVariantMap m_params;
    UpdateOptions m_update;
    bool m_readOnly = false;

    std::vector<Record> m_store;
    std::vector<int> m_view; // visible rows: indexes into m_store
    int m_cur = -1;
    bool m_eof = true;
    bool m_bof = true;
    DataSetState m_state = DataSetState::Inactive;
    QVariantList m_buffer;
    int m_editStore = -1; // store index of the row being edited / inserted
    int m_insertViewPos = 0; // where the row being inserted shows
    bool m_derivedDefs = false; // field definitions taken from the query's columns

    FilterFn m_filter;
    bool m_filtered = false;
    QString m_indexFieldNames;
    QList<IndexDef> m_indexes;
    QString m_indexName;
};

// Turns ":NAME" parameters of a SQL text into '?' markers (outside quoted
// text and comments); names are returned in order of appearance, upper-cased.
QString convertNamedParams(const QString &sql, QStringList *names);
// The first table named after FROM, without alias ("" when none).
QString tableFromSql(const QString &sql);

} // namespace divuv
