#pragma once
// The help file, opened with the desktop's viewer.

#include <QString>

#include <functional>

class QUrl;

namespace divuv {

// Name of the help file, looked up in the program folder (programDir()).
QString helpFileName();
// Opens the help file with the desktop's default viewer. topic names the
// page ("::/IDH_Topic30.htm"); a generic viewer opens the file at its start.
// A missing file shows the box "Arquivo de Ajuda" and opens nothing.
// Returns true when the viewer was asked to open the file.
bool AbreAjuda(const QString &topic);
// How a file is handed to the desktop (tests record instead of opening);
// nullptr restores QDesktopServices::openUrl.
using UrlOpener = std::function<bool(const QUrl &)>;
void setUrlOpener(UrlOpener opener);

} // namespace divuv
