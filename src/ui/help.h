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
// nullptr restores the desktop's own opener (desktopOpener below).
using UrlOpener = std::function<bool(const QUrl &)>;
void setUrlOpener(UrlOpener opener);
// Opens url with the desktop's default application, through the opener
// set above. False when nothing opened it.
bool openWithDesktop(const QUrl &url);
// The desktop's own opener: false when the desktop says no application
// opens that kind of file (it is not even tried), else what
// QDesktopServices::openUrl says.
bool desktopOpener(const QUrl &url);

} // namespace divuv
