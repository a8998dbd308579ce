#pragma once
// The court codes of the application links (VINCODIGO.VINCODIGO_TCE, the
// court's funding source) and of the entities (TABEMPRESA.CODAUDESP), without
// widgets: the windows TFrmRelacionarFonte and TFSagreEntidade show them.

#include "courtcodetables.h"
#include "dataset.h"

#include <QString>

namespace divuv {

class Tdm;

// The message of a committed change of either mapping.
inline const QString AlteracaoSalva = QStringLiteral("Alteração Salva Com Sucesso!");

class LinkMapping {
public:
    // tablesFolder: the auxiliary-tables folder.
    LinkMapping(Tdm &data, QString tablesFolder);

    DataSet cdsFonte;
    CourtCodeTable courtTable; // list "01"
    bool courtTableLoaded() const { return courtTable.status() == CourtCodeTable::Loaded; }

    // Showing: the links and the funding-source table when its file exists.
    void open();
    void reloadCourtTable();
    // The court code of a row (picker or typing), pending until saved.
    void setCode(int row, const QString &code);
    // 17 spaces and the description of the row's code reduced to its digits;
    // empty when the code is not in the table; null when the table file is
    // missing.
    QString descriptionStrip(int row) const;
    // The picker's status text: CODIGO, " - ", DESCRICAO.
    QString pickerStatus(int row) const;
    // Empty, or (with the table) not in it.
    bool codeFlagged(int row) const;
    // "&Salvar": true when committed (AlteracaoSalva shown); a refused save
    // rolls back, keeps the edits and shows the database's message.
    bool save();
    // "&Voltar": edits undone, transaction rolled back, the list closed.
    void close();

private:
    Tdm &m_data;
    QString m_folder;
    int m_refusals = 0;
};

class EntityMapping {
public:
    explicit EntityMapping(Tdm &data);

    DataSet cdsEntidade;

    void open();
    // The court code typed for a row: false (after a box) when it is not a
    // number; empty text clears it.
    bool setCode(int row, const QString &text);
    bool codeFlagged(int row) const;
    bool save();
    void close();

private:
    Tdm &m_data;
    int m_refusals = 0;
};

} // namespace divuv
