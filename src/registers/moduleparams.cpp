/*
 * Reads and writes the module's settings: the editor path and the transfer parameters are keys of
 * ini files, and each ini save reports its outcome in a message box. The cash-account code lives
 * in the client row of CADCLI and moves through the cdsCadCli data set. CashAccountParam needs
 * open() before save(), since open() puts the row into edit mode. close() drops pending changes
 * before closing the set.
 */
#include "moduleparams.h"

#include "dialogs.h"
#include "dm.h"
#include "ini.h"
#include "paths.h"
#include "registerbase.h"
#include "savepattern.h"

namespace divuv {

namespace {

// An empty text has no non-digit and so passes, which lets a code be saved blank; "12a" fails at
// 'a'.
bool digitsOnly(const QString &text)
{
    for (QChar c : text)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace

QString readEditorPath()
{
    return druxIni().ReadString(drux::ModuleSection, drux::BLOCO_NOTAS);
}

bool saveEditorPath(const QString &path)
{
    IniFile ini = druxIni();
    if (!ini.WriteString(drux::ModuleSection, drux::BLOCO_NOTAS, path)) {
        ShowMessage(ini.errorString());
        return false;
    }
    ShowMessage(ParametroSalvo);
    return true;
}

TransferParams readTransferParams()
{
    const IniFile ini = tceqjParamIni();
    TransferParams p;
    p.ente = ini.ReadString(tceqj::Section, tceqj::ENTE_TRANS);
    p.receita = ini.ReadString(tceqj::Section, tceqj::CAM_REC_EXTRA);
    p.despesa = ini.ReadString(tceqj::Section, tceqj::CAM_DEP_EXTRA);
    // Only a stored "1" gives true; any other stored text, "0" included, gives false.
    p.licitacao = ini.ReadString(tceqj::Section, tceqj::LICITACAO) == QLatin1String("1");
    return p;
}

bool saveTransferParams(const TransferParams &p)
{
    // The checks use the trimmed text, so " 123 " passes and is written as "123".
    const std::pair<QString, QString> checks[] = {
        {p.ente.trimmed(), QStringLiteral("Código da Unidade Gestora transferidora")},
        {p.receita.trimmed(), QStringLiteral("Código da Receita Extra")},
        {p.despesa.trimmed(), QStringLiteral("Código da Despesa Extra")}};
    // The first failing field stops the save, names its label in the box and leaves the file
    // untouched.
    for (const auto &[value, label] : checks) {
        if (!digitsOnly(value)) {
            MessageBox(QStringLiteral("Informe somente números no campo \"") + label + QStringLiteral("\"."),
                       QStringLiteral("ATENÇÃO"), MsgIcon::Warning);
            return false;
        }
    }
    IniFile ini = tceqjParamIni();
    // The && chain stops at the first failed write, so keys before it may already be written when
    // the error is shown.
    const bool ok = ini.WriteString(tceqj::Section, tceqj::ENTE_TRANS, p.ente.trimmed()) &&
        ini.WriteString(tceqj::Section, tceqj::CAM_REC_EXTRA, p.receita.trimmed()) &&
        ini.WriteString(tceqj::Section, tceqj::CAM_DEP_EXTRA, p.despesa.trimmed()) &&
        ini.WriteString(tceqj::Section, tceqj::LICITACAO, p.licitacao ? QStringLiteral("1") : QStringLiteral("0"));
    if (!ok) {
        ShowMessage(ini.errorString());
        return false;
    }
    MessageBox(ParametroSalvo, QStringLiteral("ATENÇÃO"), MsgIcon::Information);
    return true;
}

CashAccountParam::CashAccountParam(Tdm &data) : cdsCadCli(QStringLiteral("cdsCadCli")), m_data(data)
{
    cdsCadCli.setConnection(&m_data.Conexao);
    UpdateOptions options;
    options.table = QStringLiteral("CADCLI");
    // CGC is the key that updates to CADCLI use to find the row.
    options.keyFields = {QStringLiteral("CGC")};
    cdsCadCli.setUpdateOptions(options);
}

void CashAccountParam::open()
{
    openList(cdsCadCli, m_data, BoundSql(QStringLiteral("select * from cadcli")));
    cdsCadCli.first();
    // With no client row the set stays out of edit mode, and the field has nothing to edit.
    if (!cdsCadCli.isEmpty())
        cdsCadCli.edit();
}

bool CashAccountParam::save()
{
    // On a refused save, no success box is shown here.
    if (!saveGuarded(cdsCadCli, m_data.Conexao))
        return false;
    MessageBox(QStringLiteral("Alteração Salva Com Sucesso!"), QStringLiteral("Atenção"), MsgIcon::Information);
    return true;
}

void CashAccountParam::close()
{
    // Pending edits are dropped through the connection before the set closes, so nothing
    // half-edited remains.
    discardChanges(cdsCadCli, m_data.Conexao);
    cdsCadCli.close();
}

} // namespace divuv
