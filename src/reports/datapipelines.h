#pragma once
// The data pipelines that report templates bind to by name, besides the
// report's own rows: "Cliente" (the client record, "select * from cadcli")
// and "Pipeline_LOGO" (the product's picture, "select * from logo"). Nothing
// opens them until a template names one; a template item reads the first row
// (docs/report-templates.md, "pipeline" and "field").

#include "pipeline.h"

#include <QMap>
#include <QString>

#include <memory>

namespace divuv::db {
class Connection;
}

namespace divuv::report {

inline const QString kClientPipeline = QStringLiteral("Cliente");
inline const QString kLogoPipeline = QStringLiteral("Pipeline_LOGO");

class DataPipelines {
public:
    DataPipelines() = default;
    // "Cliente" and "Pipeline_LOGO" over connection (which must outlive this).
    explicit DataPipelines(db::Connection &connection);

    void add(const QString &name, std::shared_ptr<Pipeline> pipeline);
    // The pipeline called name (letter case ignored), or nullptr.
    Pipeline *find(const QString &name) const;
    bool isEmpty() const { return m_pipelines.isEmpty(); }

private:
    QMap<QString, std::shared_ptr<Pipeline>> m_pipelines; // keyed by the upper-cased name
};

// The value of field (letter case ignored) in the first row of pipeline;
// ok (when given) says whether the pipeline had a row and the field.
QVariant firstRowValue(Pipeline &pipeline, const QString &field, bool *ok = nullptr);

} // namespace divuv::report
