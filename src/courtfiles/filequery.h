#pragma once
// The rows of a file's query streamed one at a time, each as the named values
// of its record, and the loop of a plain file (one query, one record per row).

#include "boundsql.h"
#include "database.h"
#include "recordwriter.h"

#include <QStringList>

#include <climits>

#include <functional>

namespace divuv {

// A column's name, or a short text, as the records and messages key it.
inline QString n(const char *text)
{
    return QString::fromUtf8(text);
}

class CourtFile;
class FileFrame;

// For measuring (the benchmark of the monthly run): when set, receives every
// query of the file writers before it runs.
inline std::function<void(const BoundSql &)> &fileQueryObserver()
{
    static std::function<void(const BoundSql &)> observer;
    return observer;
}

// A file's query, prepared and run with its bound values; rows are read one
// at a time (nothing is collected). Counted, each row also tells how many
// rows the query found (total()), for the row progress, the data read once
// (db::prepareCounted).
class FileQuery {
public:
    enum Rows { Streamed, Counted };

    FileQuery(db::Connection &connection, const BoundSql &sql, Rows rows = Streamed) : m_query(connection)
    {
        if (fileQueryObserver())
            fileQueryObserver()(sql);
        if (rows == Counted) {
            db::prepareCounted(m_query, sql.sql, &m_names);
        } else {
            m_query.prepare(sql.sql);
            m_names.reserve(m_query.columnCount());
            for (int i = 0; i < m_query.columnCount(); ++i)
                m_names << m_query.columnName(i);
        }
        for (QString &name : m_names)
            name = name.toUpper();
        m_query.exec(sql.values);
    }

    bool next() { return m_query.next(); }
    // The columns of the query keep their positions; a counted query has one
    // more, after them.
    db::Query &query() { return m_query; }
    // Counted: the rows the query found, read from the current row.
    int total() const { return int(qMin<qint64>(db::countedRows(m_query), INT_MAX)); }

    // Every column of the current row under its name (upper case).
    RecordValues values() const
    {
        RecordValues v;
        v.reserve(m_names.size() + 8);
        for (int i = 0; i < m_names.size(); ++i)
            v.insert(m_names.at(i), m_query.value(i));
        return v;
    }
    // The columns' names (upper case) and the current row's values in their
    // order: a row kept for later holds these rather than its values().
    const QStringList &names() const { return m_names; }
    QVariantList row() const
    {
        QVariantList r;
        r.reserve(m_names.size());
        for (int i = 0; i < m_names.size(); ++i)
            r.append(m_query.value(i));
        return r;
    }
    // values() of a kept row.
    static RecordValues values(const QStringList &names, const QVariantList &row)
    {
        RecordValues v;
        v.reserve(names.size() + 8);
        for (int i = 0; i < names.size(); ++i)
            v.insert(names.at(i), row.at(i));
        return v;
    }

private:
    db::Query m_query;
    QStringList m_names;
};

// Checks one row of a plain file (reporting its errors on the file) and
// completes its values; false leaves the row out of the file (it still
// counts as found and done).
using RowMapper = std::function<bool(RecordValues &row)>;

// A plain file: the rows sql found (rowsFound, with the first row), then for
// each row rowFound, the mapper, one record of layout, rowDone.
void writeRows(FileFrame &frame, db::Connection &connection, const BoundSql &sql, const RecordLayout &layout,
               const RowMapper &map = {});
// The same on the run's connection.
void writeRows(CourtFile &file, const BoundSql &sql, const RecordLayout &layout, const RowMapper &map = {});

// The text of a value as the encoders see it ("" for null).
inline QString texto(const RecordValues &values, const QString &name)
{
    return recordValueText(values.value(name));
}

// Trimmed text is empty.
inline bool vazio(const RecordValues &values, const QString &name)
{
    return texto(values, name).trimmed().isEmpty();
}

} // namespace divuv
