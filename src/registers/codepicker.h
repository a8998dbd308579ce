#pragma once
// What the code picker does, apart from showing it: loading the list's court
// code table (writing the built-in rows when the file is missing), filtering
// it by code prefix or description, and handing back the chosen code.

#include "courtcodetables.h"
#include "memtable.h"

#include <QSet>
#include <QString>

namespace divuv {

class CodePicker {
public:
    // folder: the auxiliary-tables folder.
    explicit CodePicker(QString folder = {}) : m_folder(std::move(folder)) {}

    void setFolder(const QString &folder) { m_folder = folder; }
    const QString &folder() const { return m_folder; }

    // The list shown: "01", "03", "08" or "11".
    QString lista;
    // Text of the code box and of the description box.
    QString codigo;
    QString pesquisa;

    // One pass: reads the list's table from its file afresh (list "11": the
    // notice when the file is missing; lists "01", "03", "08": the built-in
    // rows, saved to the file, when it is missing), then applies the filter
    // and makes the first row current. A box is shown at most once per
    // picker for the same text, and a file that could not be written is not
    // tried again by the same picker.
    void pesquisar();

    // The whole table as loaded, and the rows that pass the filter.
    const MemTable &table() const { return m_table; }
    int rowCount() const { return int(m_rows.size()); }
    QString codigoAt(int row) const;
    QString descricaoAt(int row) const;

    int current() const { return m_current; }
    void setCurrent(int row);

    // CODIGO of the current row; empty (null) when no row is shown.
    QString chosenCode() const;
    bool hasChoice() const { return m_current >= 0; }

    // The help box.
    static void showHelp();

    // The filter of one row: code prefix (as typed) when the code box is not
    // empty, else the description containing the text with ASCII letters
    // upper-cased on both sides, else every row.
    static bool passes(const QString &codigoValue, const QString &descricaoValue, const QString &codigoBox,
                       const QString &pesquisaBox);

private:
    void load();
    void notify(const QString &text, const QString &caption, int icon);

    QString m_folder;
    MemTable m_table;
    QList<int> m_rows; // table rows that pass the filter
    int m_current = -1;
    QSet<QString> m_shown; // boxes already shown
    QSet<QString> m_unwritable; // files this picker failed to write
};

} // namespace divuv
