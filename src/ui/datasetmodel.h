#pragma once
// A data set shown in a QTableView: one row per visible row of the data set,
// one column per field (or the fields chosen). Editing a cell edits the data
// set's row and posts it at once; the change stays pending until saved.
// Selecting a row in the view moves the data set to it (connectView). A date
// cell's edit value is a QDate, a null one when empty, so that the grid's
// DateCellDelegate edits it with a date box.

#include "dataset.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

class QAbstractItemView;

namespace divuv {

// An amount (a Money field) shows and edits as its exact decimals with '.'
// (textOfValue); ValueRole gives every field's value as the data set holds
// it, an amount as Money, for delegates that format amounts themselves.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ValueRole = Qt::UserRole + 2;

    explicit DataSetModel(DataSet *ds, QObject *parent = nullptr);

    // The fields shown, in order, with their titles (empty: every field, titled
    // by its label). Fields missing from the data set show empty columns.
    void setColumns(const QStringList &fields, const QStringList &titles = {});
    QString fieldAt(int column) const;
    int columnOf(const QString &field) const;
    // Columns the user may not edit (besides read-only and computed fields).
    void setReadOnlyColumns(const QStringList &fields) { m_readOnlyFields = fields; }
    void setEditable(bool editable) { m_editable = editable; }

    DataSet *dataSet() const { return m_ds; }

    // Keeps the view's current row and the data set's current row together.
    void connectView(QAbstractItemView *view);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // An edit through the grid was refused (the data set's error text).
    void editFailed(const QString &message);

private:
    int fieldOf(int column) const;

    QPointer<DataSet> m_ds;
    QStringList m_fields;
    QStringList m_titles;
    QStringList m_readOnlyFields;
    bool m_editable = true;
    bool m_resetting = false;
};

} // namespace divuv
