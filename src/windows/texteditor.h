#pragma once
// A generated file opened in the user's text editor (the double click on a
// line of the monthly run's status list).

#include <QString>

#include <functional>

namespace divuv {

// Opens a status line's file in the text editor named by "drux.ini",
// section "TCEQJ", key BLOCO_NOTAS: the editor is started with the file as
// its argument, without waiting. Does nothing (and shows nothing) when the
// path is empty, the file or the editor is missing, or the start fails.
// Returns true when the editor was started.
bool AbreArquivoNoEditor(const QString &filePath);
// How the editor is started (tests record instead); nullptr restores
// ExecutaPrograma.
void setEditorLauncher(std::function<bool(const QString &commandLine)> launcher);

} // namespace divuv
