#pragma once
// The error list of the monthly run: one row per problem found in the data,
// with the place to correct it, at most one row per kind and key. Kept in
// "LOG_ERROS.XML" in the program folder (XML data packet), the list of the
// set of files in the output folder; the list of a run that did not complete
// (its files dropped, the previous set kept) goes beside it, to
// "LOG_ERROS_GERACAO_INTERROMPIDA.XML", and leaves the set's list as it was.
// The list is written only when asked (save(), saveAsInterrupted()), never
// when it is destroyed.
// Changed on the thread it lives on (the window's): a row added or the list
// emptied from a run's thread is carried there and waited for.

#include "memtable.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

namespace divuv {

class TErrorList : public QAbstractTableModel {
    Q_OBJECT
public:
    // Grid columns, in order.
    enum Column { ColStatus, ColSeq, ColTipo, ColId, ColErro, ColCorrigir, ColumnCount };

    explicit TErrorList(QObject *parent = nullptr);

    // The stored fields: SEQ, STATUS, TIPO, ID, ERRO, SOLUCAO.
    static QList<FieldDef> fieldDefs();
    // "LOG_ERROS.XML" in the program folder.
    static QString defaultFileName();
    // The list of a run that did not complete, beside the list of the set:
    // "LOG_ERROS.XML" gives "LOG_ERROS_GERACAO_INTERROMPIDA.XML".
    static QString interruptedFileName(const QString &fileName);

    // The file the list is kept in (defaultFileName() unless set).
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    const QString &fileName() const { return m_fileName; }

    // Start of a run: the file is deleted, the list emptied and the empty list
    // saved to the file. False (with the reason) when the file cannot be
    // written.
    bool reset(QString *error = nullptr);
    // The list emptied; the file is left as it is until the next save().
    void clear();
    // Reads the list back from its file. False when the file is missing or
    // not a packet of these fields; the list is then left as it was.
    bool load(QString *error = nullptr);
    // Writes the rows to the file (through a temporary file that replaces
    // it only when complete), the list of the set the run has put in place;
    // the list of an interrupted run that was beside it is removed (that run
    // is older than this set).
    bool save(QString *error = nullptr);
    // Writes the rows of a run that did not complete to
    // interruptedFileName(fileName()) the same way; the file of the list
    // (that of the set kept) is not touched.
    bool saveAsInterrupted(QString *error = nullptr);
    // Writes the rows to fileName the same way; nothing else is touched.
    bool saveAs(const QString &fileName, QString *error = nullptr) const;
    QString interruptedFileName() const { return interruptedFileName(m_fileName); }

    // ESCREVE_ERRO: a row with the same TIPO and ID (letter case ignored) is
    // kept and nothing changes (false); otherwise the row is appended with
    // STATUS "E" (true) and rowAdded() is emitted.
    bool ESCREVE_ERRO(int SEQ, const QString &TIPO, const QString &ID, const QString &Erro,
                      const QString &Solucao);

    const MemTable &table() const { return m_table; }
    int count() const { return m_table.rowCount(); }
    QString text(int row, const QString &field) const { return m_table.text(row, field); }
    // The first 250 characters of SOLUCAO, for the grid.
    QString corrigir(int row) const;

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
    MemTable m_table;
    QString m_fileName;
};

} // namespace divuv
