#include "datapipelines.h"

namespace divuv::report {

DataPipelines::DataPipelines(db::Connection &connection)
{
    add(kClientPipeline, std::make_shared<QueryPipeline>(connection, QStringLiteral("select * from cadcli")));
    add(kLogoPipeline, std::make_shared<QueryPipeline>(connection, QStringLiteral("select * from logo")));
}

void DataPipelines::add(const QString &name, std::shared_ptr<Pipeline> pipeline)
{
    m_pipelines.insert(name.toUpper(), std::move(pipeline));
}

Pipeline *DataPipelines::find(const QString &name) const
{
    const auto it = m_pipelines.constFind(name.toUpper());
    return it == m_pipelines.cend() ? nullptr : it->get();
}

QVariant firstRowValue(Pipeline &pipeline, const QString &field, bool *ok)
{
    pipeline.open();
    const QStringList fields = pipeline.fieldNames();
    int column = -1;
    for (int i = 0; i < fields.size() && column < 0; ++i)
        if (fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            column = i;
    QVariant value;
    const bool found = column >= 0 && pipeline.next();
    if (found)
        value = pipeline.value(column);
    pipeline.close();
    if (ok)
        *ok = found;
    return value;
}

} // namespace divuv::report
