#include "pipeline.h"

#include "database.h"

namespace divuv::report {

ListPipeline::ListPipeline(const QStringList &fields, const QList<QVariantList> &rows) : m_fields(fields), m_rows(rows)
{
}

void ListPipeline::appendMap(const QVariantMap &row)
{
    QVariantList values;
    values.reserve(m_fields.size());
    for (const QString &f : m_fields) {
        QVariant v;
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            if (it.key().compare(f, Qt::CaseInsensitive) == 0) {
                v = it.value();
                break;
            }
        }
        values.append(v);
    }
    m_rows.append(values);
}

bool ListPipeline::next()
{
    if (m_pos + 1 >= m_rows.size()) {
        m_pos = int(m_rows.size());
        return false;
    }
    ++m_pos;
    return true;
}

QVariant ListPipeline::value(int index) const
{
    if (m_pos < 0 || m_pos >= m_rows.size())
        return {};
    const QVariantList &r = m_rows.at(m_pos);
    return index >= 0 && index < r.size() ? r.at(index) : QVariant();
}

QueryPipeline::QueryPipeline(db::Connection &connection, const QString &sql, const QVariantList &params)
    : m_connection(connection), m_sql(sql), m_params(params)
{
}

QueryPipeline::~QueryPipeline()
{
    delete m_query;
}

void QueryPipeline::open()
{
    if (!m_query)
        m_query = new db::Query(m_connection, m_sql);
    else if (m_query->isActive())
        m_query->close();
    m_query->exec(m_params);
}

bool QueryPipeline::next()
{
    return m_query && m_query->isActive() && m_query->next();
}

QStringList QueryPipeline::fieldNames() const
{
    QStringList out;
    if (!m_query)
        return out;
    for (int i = 0; i < m_query->columnCount(); ++i)
        out << m_query->columnName(i);
    return out;
}

QVariant QueryPipeline::value(int index) const
{
    return m_query ? m_query->value(index) : QVariant();
}

void QueryPipeline::close()
{
    if (m_query && m_query->isActive())
        m_query->close();
}

} // namespace divuv::report
