#pragma once
// The error list of the monthly run: one row per problem found in the data,
// with the place to correct it, at most one row per kind and key. Plain
// records kept by the run on the thread it works on; whoever shows them is
// told of each change through onChanged and copies the row (the run does not
// wait for it).
//
// Kept in "LOG_ERROS.XML" in the program folder (XML data packet), the list
// of the set of files in the output folder; the list of a run that did not
// complete (its files dropped, the previous set kept) goes beside it, to
// "LOG_ERROS_GERACAO_INTERROMPIDA.XML", and leaves the set's list as it was.
// The list is written only when asked (save(), saveAsInterrupted(),
// saveAs()), never when it is destroyed; each of them says whether it could.

#include "memtable.h"

#include <QString>

#include <functional>

namespace divuv {

class ErrorList {
public:
    // One row as it is kept.
    struct Row {
        int seq = 0;
        QString status; // "E"
        QString tipo; // up to 60 characters
        QString id; // up to 60 characters
        QString erro; // up to 256 characters
        QString solucao; // whole
    };

    ErrorList();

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
    // STATUS "E" (true).
    bool ESCREVE_ERRO(int SEQ, const QString &TIPO, const QString &ID, const QString &Erro, const QString &Solucao);

    const MemTable &table() const { return m_table; }
    int count() const { return m_table.rowCount(); }
    QString text(int row, const QString &field) const { return m_table.text(row, field); }
    Row row(int row) const;

    // Called on the thread that changes the list, after each change: the row
    // appended, or -1 when the list was emptied or read back from its file.
    std::function<void(int row)> onChanged;

private:
    void changed(int row);

    MemTable m_table;
    QString m_fileName;
};

} // namespace divuv
