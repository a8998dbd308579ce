#pragma once
// The error list of the monthly run as the window's grid shows it: the rows
// the run announces, copied on the window's thread (addRow), with the
// solution cut for the grid and the grid's row colours. The run never waits
// for it.

#include "errorlist.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>

namespace divuv {

class ErrorListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Grid columns, in order.
    enum Column { ColStatus, ColSeq, ColTipo, ColId, ColErro, ColCorrigir, ColumnCount };

    explicit ErrorListModel(QObject *parent = nullptr);

    void addRow(const ErrorList::Row &row);
    void clear();
    int count() const { return int(m_rows.size()); }
    const ErrorList::Row &row(int row) const { return m_rows.at(row); }

    // The first 250 characters of SOLUCAO, for the grid.
    static QString corrigir(const ErrorList::Row &row);
    // Row colours of the grid: odd record numbers (the first row, third...),
    // even record numbers, and a selected or focused cell; text is black.
    static QColor corLinhaImpar();
    static QColor corLinhaPar();
    static QColor corSelecao();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void rowAdded(int row);

private:
    QList<ErrorList::Row> m_rows;
};

} // namespace divuv
