#include "datasetorder.h"

#include "dataset.h"

namespace divuv {

void CriaIndicesColuna(DataSet *dataSet, const QString &field)
{
    if (!dataSet)
        return;
    const QString asc = QStringLiteral("idx") + field + QStringLiteral("Asc");
    dataSet->clearIndexes();
    dataSet->addIndex({asc, {field}, false});
    dataSet->addIndex({QStringLiteral("idx") + field + QStringLiteral("Dec"), {field}, true});
    dataSet->setIndexName(asc);
}

bool OrdenaPelaColuna(DataSet *dataSet, const QString &field)
{
    if (!dataSet || !dataSet->isActive() || field.isEmpty())
        return false;
    // A row being edited is posted first; when it cannot be, nothing changes.
    if (dataSet->state() == DataSetState::Edit || dataSet->state() == DataSetState::Insert)
        dataSet->post();
    auto same = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    auto selected = [dataSet, &same]() -> const IndexDef * {
        for (const IndexDef &ix : dataSet->indexDefs())
            if (same(ix.name, dataSet->indexName()))
                return &ix;
        return nullptr;
    };

    if (!dataSet->indexDefs().isEmpty()) {
        if (dataSet->indexName().isEmpty())
            CriaIndicesColuna(dataSet, field);
        const IndexDef *ix = selected();
        if (!ix || ix->fields.size() != 1 || !same(ix->fields.first(), field)) {
            CriaIndicesColuna(dataSet, field);
        } else {
            const bool descending = ix->descending;
            dataSet->setIndexName(QStringLiteral("idx") + field +
                                  (descending ? QStringLiteral("Asc") : QStringLiteral("Dec")));
        }
    } else {
        const bool sameField = same(dataSet->indexFieldNames(), field);
        CriaIndicesColuna(dataSet, field);
        if (sameField)
            dataSet->setIndexName(QStringLiteral("idx") + field + QStringLiteral("Dec"));
    }
    dataSet->first();
    return true;
}

} // namespace divuv
