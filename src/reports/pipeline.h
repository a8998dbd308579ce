#pragma once
// Where a report section takes its rows from. The layout runs twice (the
// first pass counts the pages), so open() must position before the first row
// again each time it is called: a database cursor re-runs its statement, an
// in-memory list simply rewinds.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace divuv::db {
class Connection;
class Query;
} // namespace divuv::db

namespace divuv::report {

class Pipeline {
public:
    virtual ~Pipeline() = default;
    // Positions before the first row (again, on every call).
    virtual void open() = 0;
    // Moves to the next row; false at the end.
    virtual bool next() = 0;
    virtual QStringList fieldNames() const = 0;
    // Value of column i of the current row.
    virtual QVariant value(int index) const = 0;
    // Releases the rows or the cursor; called after each pass.
    virtual void close() {}
};

// Rows held in memory: a list of field names and one QVariantList per row.
class ListPipeline : public Pipeline {
public:
    ListPipeline() = default;
    explicit ListPipeline(const QStringList &fields, const QList<QVariantList> &rows = {});

    void setFields(const QStringList &fields) { m_fields = fields; }
    void append(const QVariantList &row) { m_rows.append(row); }
    // Appends a row given by field name (fields missing from the map are null).
    void appendMap(const QVariantMap &row);
    int rowCount() const { return int(m_rows.size()); }
    void clear() { m_rows.clear(); }
    QVariantList &row(int i) { return m_rows[i]; }

    void open() override { m_pos = -1; }
    bool next() override;
    QStringList fieldNames() const override { return m_fields; }
    QVariant value(int index) const override;

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
    int m_pos = -1;
};

// A SELECT streamed row by row from the database. Each open() runs the
// statement again with the same bound parameters.
class QueryPipeline : public Pipeline {
public:
    QueryPipeline(db::Connection &connection, const QString &sql, const QVariantList &params = {});
    ~QueryPipeline() override;

    void open() override;
    bool next() override;
    QStringList fieldNames() const override;
    QVariant value(int index) const override;
    void close() override;

private:
    db::Connection &m_connection;
    QString m_sql;
    QVariantList m_params;
    db::Query *m_query = nullptr;
};

} // namespace divuv::report
