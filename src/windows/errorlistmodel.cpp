#include "errorlistmodel.h"

namespace divuv {

ErrorListModel::ErrorListModel(QObject *parent) : QAbstractTableModel(parent) {}

void ErrorListModel::addRow(const ErrorList::Row &row)
{
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.append(row);
    endInsertRows();
    emit rowAdded(at);
}

void ErrorListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

QString ErrorListModel::corrigir(const ErrorList::Row &row)
{
    return row.solucao.left(250);
}

QColor ErrorListModel::corLinhaImpar()
{
    return QColor(0xE2, 0xF1, 0xF1); // 15856098
}

QColor ErrorListModel::corLinhaPar()
{
    return QColor(0xB8, 0xDC, 0xDC); // 14474424
}

QColor ErrorListModel::corSelecao()
{
    return QColor(0xFF, 0xB8, 0x95); // 9812223
}

int ErrorListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ErrorListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ErrorListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const int r = index.row();
    const ErrorList::Row &e = m_rows.at(r);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        switch (index.column()) {
        case ColStatus:
            return e.status;
        case ColSeq:
            return e.seq;
        case ColTipo:
            return e.tipo;
        case ColId:
            return e.id;
        case ColErro:
            return e.erro;
        case ColCorrigir:
            return role == Qt::ToolTipRole ? e.solucao : corrigir(e);
        }
        break;
    case Qt::TextAlignmentRole:
        if (index.column() == ColStatus || index.column() == ColSeq)
            return int(Qt::AlignCenter);
        break;
    case Qt::BackgroundRole:
        // Record numbers count from 1: the first row is odd.
        return r % 2 == 0 ? corLinhaImpar() : corLinhaPar();
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    }
    return {};
}

QVariant ErrorListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColStatus:
        return QStringLiteral("...");
    case ColSeq:
        return QStringLiteral("SEQ");
    case ColTipo:
        return QStringLiteral("TIPO");
    case ColId:
        return QStringLiteral("CHAVE");
    case ColErro:
        return QStringLiteral("ERRO");
    case ColCorrigir:
        return QStringLiteral("SOLUÇÃO");
    }
    return {};
}

} // namespace divuv
