/*
 * Loads the court code table of one list into memory and filters it for display. load reads the
 * table file from the tables folder and checks its fields; when the file is absent it falls back
 * on the built-in table and tries to write it out, except for list "11", which only gets a
 * message. pesquisar reloads and keeps the row numbers that pass the code or text filter, and the
 * accessors and the current row index into that filtered list. Messages go through notify, which
 * shows each distinct text once per picker.
 */
#include "codepicker.h"

#include "datapacket.h"
#include "dialogs.h"
#include "paths.h"
#include "text.h"

#include <QDir>
#include <QFileInfo>

namespace divuv {

// The code box wins: "11" passes "1102" whatever the search box holds. With no code box, the
// description must contain the search text, compared in upper case. Both empty pass every row.
bool CodePicker::passes(const QString &codigoValue, const QString &descricaoValue, const QString &codigoBox,
                        const QString &pesquisaBox)
{
    if (!codigoBox.isEmpty())
        return codigoValue.startsWith(codigoBox);
    if (!pesquisaBox.isEmpty())
        return upperAscii(descricaoValue).contains(upperAscii(pesquisaBox));
    return true;
}

void CodePicker::notify(const QString &text, const QString &caption, int icon)
{
    // Texts already shown are skipped, so repeated loads do not repeat the same box.
    if (m_shown.contains(text))
        return;
    m_shown.insert(text);
    if (caption.isEmpty())
        MessageDlg(text, MsgIcon(icon));
    else
        MessageBox(text, caption, MsgIcon(icon));
}

void CodePicker::load()
{
    // Reset first, so a failed load leaves an empty table with the right fields rather than the
    // previous one.
    m_table = MemTable(codeTableFields());
    const QString fileName = codeListFileName(lista);
    // A list without a known file name keeps the empty table.
    if (fileName.isEmpty())
        return;
    // the file name is matched without regard to case, as the tables are
    // downloaded from outside
    const QString path = localPath(QDir(m_folder).filePath(fileName));

    if (QFileInfo(path).isFile()) {
        MemTable loaded;
        QString error;
        if (!DataPacket::load(path, loaded, &error)) {
            notify(error, {}, int(MsgIcon::Error)); // the file stays as it is
            return;
        }
        QString why;
        if (!DataPacket::hasFields(loaded, codeTableFields(), &why)) {
            notify(QStringLiteral("O arquivo \"%1\" não tem os campos da tabela:\n%2")
                       .arg(QDir::toNativeSeparators(path), why),
                   {}, int(MsgIcon::Error));
            return;
        }
        m_table = std::move(loaded);
        return;
    }

    // List "11" has no built-in fallback; the table stays empty.
    if (lista == u"11") {
        notify(QStringLiteral("Arquivo XML não encontrado, faça o Download do Módulo:\r\r"
                              "Arquivos Auxiliares (Tabdef)\r\rInstale a Atualização "),
               QStringLiteral("ATENÇÃO"), int(MsgIcon::Information));
        return;
    }

    m_table = builtInCodeTable(lista);
    // A path that once failed to be written is not retried, so the error is not shown on every
    // load.
    if (m_unwritable.contains(path))
        return;
    QString error;
    if (!DataPacket::save(path, m_table, &error)) {
        m_unwritable.insert(path);
        notify(error, {}, int(MsgIcon::Error));
    }
}

void CodePicker::pesquisar()
{
    load();
    m_rows.clear();
    const int c = m_table.fieldIndex(u"CODIGO");
    const int d = m_table.fieldIndex(u"DESCRICAO");
    for (int r = 0; r < m_table.rowCount(); ++r)
        if (passes(m_table.value(r, c).toString(), m_table.value(r, d).toString(), codigo, pesquisa))
            m_rows.append(r);
    // The current row returns to the first match, or -1 when nothing passes.
    m_current = m_rows.isEmpty() ? -1 : 0;
}

QString CodePicker::codigoAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_table.text(m_rows.at(row), u"CODIGO") : QString();
}

QString CodePicker::descricaoAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_table.text(m_rows.at(row), u"DESCRICAO") : QString();
}

void CodePicker::setCurrent(int row)
{
    // An out-of-range row keeps the current one, unless the list is empty, when it becomes -1:
    // with three rows, setCurrent(5) changes nothing.
    m_current = (row >= 0 && row < m_rows.size()) ? row : (m_rows.isEmpty() ? -1 : m_current);
}

QString CodePicker::chosenCode() const
{
    return m_current >= 0 ? codigoAt(m_current) : QString();
}

void CodePicker::showHelp()
{
    MessageBox(QStringLiteral("Atulize o Arquivo XML, faça o Download do Módulo:\r\r"
                              "Arquivos Auxiliares (Tabdef)\r\rInstale o Aplicativo "),
               QStringLiteral("ATENÇÃO"), MsgIcon::Information);
}

} // namespace divuv
