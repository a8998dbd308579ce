#pragma once
// The court code tables: the court's own code lists, kept as XML data packets
// in the auxiliary-tables folder. The system reads them; only the code picker
// writes the funding-source, extra-budget revenue and extra-budget expense
// tables, from built-in rows, when their files are missing.

#include "memtable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace divuv {

// File names (the year is part of the name).
inline constexpr char16_t kReceitaOrcFile[] = u"TCEQJ_RECEITAORC_2012.XML"; // list "11"
inline constexpr char16_t kReceitaExtFile[] = u"TCEQJ_RECEITAEXT_2012.XML"; // list "08"
inline constexpr char16_t kDespesaExtFile[] = u"TCEQJ_DESPESAEXT_2012.XML"; // list "03"
inline constexpr char16_t kFonteRecursoFile[] = u"TCEQJ_FONTE_RECURSO_2012.XML"; // list "01"
inline constexpr char16_t kElementoDespFile[] = u"TCEQJ_ELEMENTODESP_2012.XML";
inline constexpr char16_t kSubElemDespFile[] = u"TCEQJ_SUBELEMDESP_2012.XML";

struct CodeRow {
    QString codigo;
    QString descricao;
};

// The auxiliary-tables folder (folder code "TD") as a local path. Throws
// AppError as RetornaDiretorio does.
QString auxiliaryTablesFolder();

// The file of a picker list ("01", "03", "08", "11"); empty for any other.
QString codeListFileName(const QString &lista);

// The built-in rows of lists "01", "03" and "08", in order; empty for the others.
QList<CodeRow> builtInCodeRows(const QString &lista);

// CODIGO and DESCRICAO, fixed-length text of width 256.
QList<FieldDef> codeTableFields();
// ELEMENTO, SUB and DESCRICAO, text of width 256.
QList<FieldDef> subElementFields();

// A table built from nothing with the list's built-in rows, each marked
// inserted (as it is written to its file).
MemTable builtInCodeTable(const QString &lista);

// A court code table loaded for look-ups by its index columns.
class CourtCodeTable {
public:
    enum Status { NotLoaded, Loaded, Missing, Unreadable };

    // Loads fileName from folder. The columns expected are those of
    // subElementFields() for the sub-element table, else codeTableFields();
    // the look-up index is ELEMENTO;SUB for the sub-element table, else CODIGO.
    // Shows nothing: on Missing or Unreadable, error() holds a message naming
    // the file and the table is empty.
    Status load(const QString &folder, const QString &fileName);
    // Takes a table already in memory (its columns are not checked).
    void assign(MemTable table, const QStringList &keyFields = {QStringLiteral("CODIGO")});

    Status status() const { return m_status; }
    const QString &error() const { return m_error; }
    const MemTable &table() const { return m_table; }
    const QString &path() const { return m_path; }

    // Row of the code (whole value, trailing blanks ignored), or -1.
    int find(const QString &code) const { return find(QStringList{code}); }
    int find(const QStringList &key) const;
    bool contains(const QString &code) const { return find(code) >= 0; }
    // DESCRICAO of the code; empty when not found.
    QString descricao(const QString &code) const;

private:
    void buildIndex();
    static QString indexKey(const QStringList &values);

    Status m_status = NotLoaded;
    QString m_error;
    QString m_path;
    MemTable m_table;
    QStringList m_keyFields{QStringLiteral("CODIGO")};
    QHash<QString, int> m_index;
};

} // namespace divuv
