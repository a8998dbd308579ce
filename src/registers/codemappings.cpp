/*
 * Implements the two code mappings without widgets. LinkMapping edits VINCODIGO, where only
 * VINCODIGO_TCE is writable and is checked against the court code table of list "01".
 * EntityMapping edits CODAUDESP in TABEMPRESA. Both open their list through openList, change one
 * row at a time through setCode, which posts any edit left open before moving, and save through
 * saveGuarded. They share the helpers below: a reconcile handler that reports only the first
 * refused row of a save, and a save wrapper that resets that count before each save; close
 * discards pending edits and closes the dataset.
 */
#include "codemappings.h"

#include "dialogs.h"
#include "dm.h"
#include "registerbase.h"
#include "savepattern.h"
#include "text.h"
#include "trataerros.h"

namespace divuv {

namespace {

// Strips trailing whitespace only, so leading spaces stay: "Fonte   " becomes "Fonte".
QString trimmedRight(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

// Shows the database's message once per save; every refused row stays pending.
void showOncePerSave(DataSet &ds, int &refusals)
{
    // The counter is captured by reference, so it must live as long as the dataset; both mappings
    // hold it as a member beside their dataset. Only the first refusal of a save shows its
    // message, and Keep leaves every refused row pending so it can be corrected and saved again.
    ds.onReconcileError = [&refusals](DataSet &, UpdateStatus, const QString &message) {
        if (refusals++ == 0)
            TrataErroBanco(message);
        return ReconcileAction::Keep;
    };
}

bool saveWithMessage(DataSet &ds, DataConnection &conn, int &refusals)
{
    // Reset here so the first refusal of this save shows its message even after an earlier refused
    // save.
    refusals = 0;
    // A refused save returns before the success message.
    if (!saveGuarded(ds, conn))
        return false;
    ShowMessage(AlteracaoSalva);
    return true;
}

} // namespace

// ---- links -----------------------------------------------------------------

LinkMapping::LinkMapping(Tdm &data, QString tablesFolder)
    : cdsFonte(QStringLiteral("cdsFonte")), m_data(data), m_folder(std::move(tablesFolder))
{
    // VINGRUPO and VINCODIGO are key fields, so an update finds its VINCODIGO row by them. CODIGO
    // and DESCRICAO are built or aliased in the select and are read-only so they are never written
    // back.
    DataField grupo = DataField::text(QStringLiteral("VINGRUPO"), 3);
    grupo.inKey = true;
    DataField codigo = DataField::text(QStringLiteral("VINCODIGO"), 3);
    codigo.inKey = true;
    cdsFonte.setFieldDefs({grupo, codigo, DataField::text(QStringLiteral("CODIGO"), 7).asReadOnly(),
                           DataField::text(QStringLiteral("DESCRICAO"), 40).asReadOnly(),
                           DataField::text(QStringLiteral("VINCODIGO_TCE"), 4)});
    cdsFonte.setConnection(&m_data.Conexao);
    UpdateOptions options;
    options.table = QStringLiteral("VINCODIGO");
    cdsFonte.setUpdateOptions(options);
    showOncePerSave(cdsFonte, m_refusals);
}

void LinkMapping::open()
{
    // Sorted by group, then code; the grid's row numbers follow this order.
    openList(cdsFonte, m_data,
             BoundSql(QStringLiteral("SELECT V.VINGRUPO, V.VINCODIGO, (V.VINGRUPO||' '||V.VINCODIGO) AS CODIGO, "
                                     "V.VINCODIGONOME AS DESCRICAO, V.VINCODIGO_TCE FROM VINCODIGO V "
                                     "ORDER BY V.VINGRUPO, V.VINCODIGO")));
    cdsFonte.first();
    reloadCourtTable();
}

void LinkMapping::reloadCourtTable()
{
    // Loading sets the status that courtTableLoaded reads; until it is Loaded, codeFlagged only
    // flags empty codes.
    courtTable.load(m_folder, codeListFileName(QStringLiteral("01")));
}

void LinkMapping::setCode(int row, const QString &code)
{
    // An edit still open is posted to its own row before setRecNo moves to another.
    if (cdsFonte.state() != DataSetState::Browse)
        cdsFonte.post();
    cdsFonte.setRecNo(row);
    cdsFonte.edit();
    // An empty code is stored as null, so codeFlagged sees the row as empty.
    cdsFonte.setValue(QStringLiteral("VINCODIGO_TCE"), code.isEmpty() ? QVariant() : QVariant(code));
    cdsFonte.post();
}

QString LinkMapping::descriptionStrip(int row) const
{
    // A null string, unlike the empty one below, tells updateStrip to leave the label as it is.
    if (!courtTableLoaded())
        return {};
    // The code is reduced to its digits before the lookup: "1.02" is looked up as "102".
    const QString code =
        SoNumeros(cdsFonte.valueAt(row, cdsFonte.fieldIndex(QStringLiteral("VINCODIGO_TCE"))).toString());
    if (code.isEmpty() || !courtTable.contains(code))
        return QStringLiteral("");
    return QString(17, QLatin1Char(' ')) + trimmedRight(courtTable.descricao(code));
}

QString LinkMapping::pickerStatus(int row) const
{
    return cdsFonte.valueAt(row, cdsFonte.fieldIndex(QStringLiteral("CODIGO"))).toString() + QStringLiteral(" - ") +
        cdsFonte.valueAt(row, cdsFonte.fieldIndex(QStringLiteral("DESCRICAO"))).toString();
}

bool LinkMapping::codeFlagged(int row) const
{
    // A blank code counts as empty; without a loaded table, only emptiness flags a row.
    const QString code = cdsFonte.valueAt(row, cdsFonte.fieldIndex(QStringLiteral("VINCODIGO_TCE"))).toString();
    if (code.trimmed().isEmpty())
        return true;
    return courtTableLoaded() && !courtTable.contains(SoNumeros(code));
}

bool LinkMapping::save()
{
    return saveWithMessage(cdsFonte, m_data.Conexao, m_refusals);
}

void LinkMapping::close()
{
    discardChanges(cdsFonte, m_data.Conexao);
    cdsFonte.close();
}

// ---- entities --------------------------------------------------------------

EntityMapping::EntityMapping(Tdm &data) : cdsEntidade(QStringLiteral("cdsEntidade")), m_data(data)
{
    cdsEntidade.setConnection(&m_data.Conexao);
    UpdateOptions options;
    options.table = QStringLiteral("TABEMPRESA");
    // EMPRESA and NOME together locate the TABEMPRESA row that an update writes.
    options.keyFields = {QStringLiteral("EMPRESA"), QStringLiteral("NOME")};
    cdsEntidade.setUpdateOptions(options);
    showOncePerSave(cdsEntidade, m_refusals);
}

void EntityMapping::open()
{
    openList(cdsEntidade, m_data, BoundSql(QStringLiteral("select * from TABEMPRESA")));
    cdsEntidade.first();
}

bool EntityMapping::setCode(int row, const QString &text)
{
    // Empty text is accepted and clears the code; any other text must parse as an integer: " 42 "
    // stores 42, while "4a" shows the box, returns false and leaves the dataset untouched.
    const QString t = text.trimmed();
    bool ok = t.isEmpty();
    const int code = ok ? 0 : t.toInt(&ok);
    if (!ok) {
        ShowMessage(QStringLiteral("Código SAGRES inválido: informe somente números."));
        return false;
    }
    if (cdsEntidade.state() != DataSetState::Browse)
        cdsEntidade.post();
    cdsEntidade.setRecNo(row);
    cdsEntidade.edit();
    // Stored as an integer, or null when the text was empty.
    cdsEntidade.setValue(QStringLiteral("CODAUDESP"), t.isEmpty() ? QVariant() : QVariant(code));
    cdsEntidade.post();
    return true;
}

bool EntityMapping::codeFlagged(int row) const
{
    // Only a null code is flagged; no court table is consulted for entities.
    return cdsEntidade.valueAt(row, cdsEntidade.fieldIndex(QStringLiteral("CODAUDESP"))).isNull();
}

bool EntityMapping::save()
{
    return saveWithMessage(cdsEntidade, m_data.Conexao, m_refusals);
}

void EntityMapping::close()
{
    discardChanges(cdsEntidade, m_data.Conexao);
    cdsEntidade.close();
}

} // namespace divuv
