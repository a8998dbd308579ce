#pragma once
// The status list of the monthly run as the window shows it: one line per
// court data file, with the image of its state, its line count, date, size
// and path. The window copies every line the run announces (setLine) on its
// own thread; the run never waits for it.

#include "statuslist.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>

namespace divuv {

class StatusListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColArquivo, ColLinhas, ColData, ColTamanho, ColCaminho, ColumnCount };

    explicit StatusListModel(QObject *parent = nullptr);

    // The line of row as the run has it now: a row past the last is added
    // (lineAdded), any other replaced.
    void setLine(int row, const StatusList::Line &line);
    void clear();
    int count() const { return int(m_lines.size()); }
    const StatusList::Line &line(int row) const { return m_lines.at(row); }

    // Legend of a state image.
    static QString legenda(int estado);
    // A state's image: a small square of its colour (red, green, amber,
    // grey, blue), as the lines show it.
    static QIcon stateIcon(int estado);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A line was added (the window scrolls to it and gives the list the focus).
    void lineAdded(int row);

private:
    QList<StatusList::Line> m_lines;
};

} // namespace divuv
