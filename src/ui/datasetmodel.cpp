#include "datasetmodel.h"

#include "dataset.h"

#include <QAbstractItemView>
#include <QDate>
#include <QItemSelectionModel>

namespace divuv {

DataSetModel::DataSetModel(DataSet *ds, QObject *parent) : QAbstractTableModel(parent), m_ds(ds)
{
    connect(ds, &DataSet::aboutToReset, this, [this] {
        if (!m_resetting) {
            m_resetting = true;
            beginResetModel();
        }
    });
    connect(ds, &DataSet::reset, this, [this] {
        if (m_resetting) {
            m_resetting = false;
            endResetModel();
        }
    });
    connect(ds, &DataSet::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(ds, &DataSet::destroyed, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

void DataSetModel::setColumns(const QStringList &fields, const QStringList &titles)
{
    beginResetModel();
    m_fields = fields;
    m_titles = titles;
    endResetModel();
}

int DataSetModel::fieldOf(int column) const
{
    if (!m_ds)
        return -1;
    if (m_fields.isEmpty())
        return column < m_ds->fieldCount() ? column : -1;
    return m_ds->fieldIndex(m_fields.value(column));
}

QString DataSetModel::fieldAt(int column) const
{
    const int f = fieldOf(column);
    return f < 0 ? QString() : m_ds->fieldDef(f).name;
}

int DataSetModel::columnOf(const QString &field) const
{
    for (int c = 0; c < columnCount(); ++c)
        if (fieldAt(c).compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void DataSetModel::connectView(QAbstractItemView *view)
{
    view->setModel(this);
    auto sync = [this, view] {
        if (!m_ds || !m_ds->isActive() || !view->selectionModel())
            return;
        const int row = m_ds->recNo();
        if (row >= 0 && view->currentIndex().row() != row)
            view->setCurrentIndex(index(row, std::max(0, view->currentIndex().column())));
    };
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (!m_ds || !m_ds->isActive() || !current.isValid() || current.row() == m_ds->recNo())
            return;
        try {
            m_ds->setRecNo(current.row());
        } catch (const DataSetError &e) {
            emit editFailed(e.message());
        }
    });
    connect(m_ds, &DataSet::currentChanged, view, sync);
    connect(m_ds, &DataSet::reset, view, sync);
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_ds || !m_ds->isActive() || m_resetting)
        return 0;
    return m_ds->recordCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_ds)
        return 0;
    return m_fields.isEmpty() ? m_ds->fieldCount() : int(m_fields.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_ds || !m_ds->isActive())
        return {};
    const int f = fieldOf(index.column());
    if (f < 0)
        return {};
    if (role == ValueRole)
        return m_ds->valueAt(index.row(), f);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QVariant v = m_ds->valueAt(index.row(), f);
    if (!v.isValid() || v.isNull()) {
        if (role != Qt::EditRole)
            return QVariant(QString());
        // An empty date cell still says it holds a date (its delegate edits
        // it as one).
        if (m_ds->fieldDef(f).type == FieldType::Date)
            return QVariant(QDate());
        return QVariant();
    }
    if (v.metaType() == QMetaType::fromType<Money>())
        return textOfValue(v); // shown, and edited in a line edit, as text; read back exactly
    if (role == Qt::DisplayRole) {
        switch (m_ds->fieldDef(f).type) {
        case FieldType::Date:
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case FieldType::DateTime:
            return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        default:
            break;
        }
    }
    return v;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (!m_titles.isEmpty() && section < m_titles.size())
        return m_titles.at(section);
    const int f = fieldOf(section);
    if (f >= 0)
        return m_ds->fieldDef(f).label();
    return m_fields.value(section);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    const int f = fieldOf(index.column());
    if (!index.isValid() || f < 0 || !m_editable || m_ds->isReadOnly())
        return fl;
    const DataField &d = m_ds->fieldDef(f);
    if (d.readOnly || d.computed || m_readOnlyFields.contains(d.name, Qt::CaseInsensitive))
        return fl;
    return fl | Qt::ItemIsEditable;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int f = fieldOf(index.column());
    try {
        if (m_ds->recNo() != index.row())
            m_ds->setRecNo(index.row());
        m_ds->edit();
        m_ds->setValue(f, value);
        m_ds->post();
        return true;
    } catch (const DataSetError &e) {
        if (m_ds->state() != DataSetState::Browse)
            m_ds->cancel();
        emit editFailed(e.message());
        return false;
    }
}

} // namespace divuv
