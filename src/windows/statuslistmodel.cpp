/*
 * Holds the status lines as a flat table model. setLine replaces or appends rows with the matching
 * change or insert notifications. data maps each column to a field of the line and adds the
 * state's coloured square, a tooltip and the raw state under UserRole. The state images are built
 * once and shared by every model.
 */
#include "statuslistmodel.h"

#include <QColor>
#include <QPixmap>

namespace divuv {

StatusListModel::StatusListModel(QObject *parent) : QAbstractTableModel(parent) {}

QIcon StatusListModel::stateIcon(int estado)
{
    // Built on the first call and kept for the program's life; the colours follow the state order,
    // 0 to Estados−1.
    static QIcon icons[StatusList::Estados];
    static bool made = false;
    if (!made) {
        const QColor colours[StatusList::Estados] = {QColor(220, 40, 40), QColor(40, 160, 60), QColor(230, 170, 20),
                                                     QColor(150, 150, 150), QColor(60, 90, 170)};
        for (int i = 0; i < StatusList::Estados; ++i) {
            QPixmap p(12, 12);
            p.fill(colours[i]);
            icons[i] = QIcon(p);
        }
        made = true;
    }
    // An unknown state gives an empty icon instead of reading past the array.
    return estado >= 0 && estado < StatusList::Estados ? icons[estado] : QIcon();
}

QString StatusListModel::legenda(int estado)
{
    return StatusList::legenda(estado);
}

void StatusListModel::setLine(int row, const StatusList::Line &line)
{
    if (row < 0)
        return;
    if (row < m_lines.size()) {
        m_lines[row] = line;
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
        return;
    }
    // A row past the end also adds default lines for any gap. With 3 lines and row 5, rows 3 to 5
    // are announced at once, rows 3 and 4 are empty, and lineAdded fires once, for row 5.
    const int first = int(m_lines.size());
    beginInsertRows({}, first, row);
    while (m_lines.size() < row)
        m_lines.append(StatusList::Line());
    m_lines.append(line);
    endInsertRows();
    emit lineAdded(row);
}

void StatusListModel::clear()
{
    beginResetModel();
    m_lines.clear();
    endResetModel();
}

int StatusListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent has no children, which keeps the model flat.
    return parent.isValid() ? 0 : int(m_lines.size());
}

int StatusListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StatusListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const StatusList::Line &l = m_lines.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case ColArquivo:
            return l.arquivo;
        case ColLinhas:
            return l.linhas;
        case ColData:
            return l.data;
        case ColTamanho:
            return l.tamanho;
        case ColCaminho:
            return l.caminho;
        }
    } else if (role == Qt::DecorationRole && index.column() == ColArquivo) {
        return stateIcon(l.estado);
    } else if (role == Qt::ToolTipRole) {
        // The tooltip is the line's note, or the state's legend when the line has none.
        return l.nota.isEmpty() ? legenda(l.estado) : l.nota;
    } else if (role == Qt::UserRole) {
        return l.estado;
    }
    return {};
}

QVariant StatusListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColArquivo:
        return QStringLiteral("Arquivo Gerado");
    case ColLinhas:
        return QStringLiteral("Linhas");
    case ColData:
        return QStringLiteral("Data");
    case ColTamanho:
        return QStringLiteral("Tamanho");
    case ColCaminho:
        return QStringLiteral("Arquivo Gerado em...");
    }
    return {};
}

} // namespace divuv
