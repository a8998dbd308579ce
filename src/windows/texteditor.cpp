/*
 * Starts the configured text editor on a file after checking both the file and the editor. How it
 * is started can be swapped through one function-local launcher, which is empty by default.
 */
#include "texteditor.h"

#include "paths.h"

#include <QFileInfo>

namespace divuv {

namespace {

std::function<bool(const QString &)> &editorLauncher()
{
    static std::function<bool(const QString &)> launcher;
    return launcher;
}

} // namespace

void setEditorLauncher(std::function<bool(const QString &commandLine)> launcher)
{
    editorLauncher() = std::move(launcher);
}

bool AbreArquivoNoEditor(const QString &filePath)
{
    try {
        const QString path = filePath.trimmed();
        if (path.isEmpty() || !QFileInfo::exists(localPath(path)))
            return false;
        const QString editor = druxIni().ReadString(drux::ModuleSection, drux::BLOCO_NOTAS).trimmed();
        if (editor.isEmpty() || !QFileInfo(localPath(editor)).isFile())
            return false;
        // The editor part stays unquoted and the path is quoted: editor notepad.exe and path a.txt
        // give notepad.exe "a.txt".
        const QString commandLine = editor + QStringLiteral(" \"") + path + QStringLiteral("\"");
        const auto &launcher = editorLauncher();
        return launcher ? launcher(commandLine) : ExecutaPrograma(commandLine);
    } catch (...) {
        return false;
    }
}

} // namespace divuv
