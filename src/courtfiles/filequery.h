#pragma once
// Small helpers of the file writers: the rows of a file's query streamed one
// at a time, each as the named values of its record.

#include "database.h"
#include "courtfile.h"
#include "recordwriter.h"

#include <QStringList>

#include <functional>

namespace divuv {

// For measuring (the benchmark of the monthly run): when set, receives every
// query of the file writers before it runs.
inline std::function<void(const BoundSql &)> &fileQueryObserver()
{
    static std::function<void(const BoundSql &)> observer;
    return observer;
}

// A file's query, prepared and run with its bound values; rows are read one
// at a time (nothing is collected).
class FileQuery {
public:
    FileQuery(db::Connection &connection, const BoundSql &sql) : m_query(connection)
    {
        if (fileQueryObserver())
            fileQueryObserver()(sql);
        m_query.prepare(sql.sql);
        m_query.exec(sql.values);
        m_names.reserve(m_query.columnCount());
        for (int i = 0; i < m_query.columnCount(); ++i)
            m_names << m_query.columnName(i).toUpper();
    }

    bool next() { return m_query.next(); }
    db::Query &query() { return m_query; }

    // Every column of the current row under its name (upper case).
    RecordValues values() const
    {
        RecordValues v;
        v.reserve(m_names.size() + 8);
        for (int i = 0; i < m_names.size(); ++i)
            v.insert(m_names.at(i), m_query.value(i));
        return v;
    }

private:
    db::Query m_query;
    QStringList m_names;
};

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
