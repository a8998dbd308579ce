#pragma once
// The court codes of the allocations: each revenue allocation (RECDIS) and
// each extra-budget expense allocation (DESDIS) gets its court code (COD_TCE)
// and the mark that it is sent to the court (EXP_TCE). Files 8 to 10 stop the
// monthly run while an allocation marked for sending lacks its code, so this
// is where the accountant mends them.
//
// One class per window variant (budget revenue, extra revenue, extra
// expense), without widgets: the window TFM9 only shows the list and calls
// these functions.

#include "boundsql.h"
#include "courtcodetables.h"
#include "dataset.h"

#include <QString>
#include <QStringList>

namespace divuv {

class Tdm;

enum class AllocationKind {
    BudgetRevenue, // RECDIS with EXTRA = 'N', court list "11"
    ExtraRevenue, // RECDIS with EXTRA = 'S', court list "08"
    ExtraExpense // DESDIS with EXTRA = 'S', court list "03"
};

// The entity box: "00 - CONSOLIDADO" and then one item per entity.
QStringList entityItems(Tdm &data);
// The entity number of an item (the digits before " - "; any number of them).
// Returns false when the item holds no number; 0 is the consolidated item.
bool entityOfItem(const QString &item, int &empresa);

// The first eight digits of a dotted code: "1.1.1.2.02.00" -> "11120200".
QString courtCodeFromRevenue(const QString &codre);
// The classification key of a revenue code: its first ten characters without
// dots ("1.1.1.2.02.00" -> "111202").
QString classificationKey(const QString &codre);

class AllocationMapping {
public:
    // tablesFolder: the auxiliary-tables folder holding the court code tables.
    AllocationMapping(Tdm &data, AllocationKind kind, QString tablesFolder);

    AllocationKind kind() const { return m_kind; }
    // The court list of the variant ("11", "08" or "03") and its picker title.
    QString lista() const;
    QString pickerTitle() const;
    QString caption() const;
    QString helpTopic() const;

    // QRRECDIS or QRDESDIS.
    DataSet list;
    // The variant's court code table (loaded when its file exists).
    CourtCodeTable courtTable;
    bool courtTableLoaded() const { return courtTable.status() == CourtCodeTable::Loaded; }
    // Loads the court table afresh (after the picker, which may write it).
    void reloadCourtTable();

    // Budget revenue: some court codes held dots and were rewritten.
    bool corrected = false;

    // Opening: the court table, the whole list and the default codes saved.
    void open();

    // "Filtrar": the entity of the chosen item (empty: "Selecione uma
    // Entidade ..."; not a number: its own box) and the chamber-transfer
    // prefixes of TCEQJPARAM.ini (extra lists only). False when refused.
    bool filter(const QString &entityItem, const QString &revenuePrefix, const QString &expensePrefix);
    // As above, the prefixes read from TCEQJPARAM.ini.
    bool filter(const QString &entityItem);

    // "Classificação Automática" (budget revenue): each row without a court
    // code takes the lowest code of the court table beginning with its
    // classification key. Returns the number of rows changed (pending).
    int classify();

    // "Marcar Todos" / "Desmarcar Todos": EXP_TCE of every listed row.
    void markAll(bool send);

    // Sets the court code of a row (picker or typing), pending until saved.
    void setCode(int row, const QString &code);

    // The description strip of a row: 17 spaces, the code, two spaces and its
    // description; empty when the code is not in the table. Null (leave the
    // strip alone) when the table file is missing.
    QString descriptionStrip(int row) const;
    // The status text of the picker: the revenue code (or unit), " - ", name.
    QString pickerStatus(int row) const;

    // Whether the row's court code cell is flagged: empty, or not in the
    // loaded court table.
    bool codeFlagged(int row) const;

    // "&Salvar": the counted save; true when committed ("Informações Salvas
    // Com Sucesso!" shown). A refused save rolls back, keeps the edits and
    // shows the database's message.
    bool save();
    // "&Voltar": the pending edits are dropped, the transaction rolled back.
    void close();

    // The statements (exposed for tests of the filters).
    BoundSql listSql(int empresa, const QString &prefix) const;
    BoundSql missingCountSql(const QString &prefix) const;

private:
    bool revenue() const { return m_kind != AllocationKind::ExtraExpense; }
    void read(const BoundSql &sql);
    // Rows without a court code take the default from their revenue code;
    // with fixDots, codes holding dots are rewritten too.
    void fillDefaults(bool fixDots);
    qint64 missingCount(const QString &prefix) const;

    Tdm &m_data;
    AllocationKind m_kind;
    QString m_folder;
    int m_refusals = 0;
};

} // namespace divuv
