#include "help.h"

#include "dialogs.h"
#include "paths.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace divuv {

namespace {

UrlOpener &urlOpener()
{
    static UrlOpener opener;
    return opener;
}

} // namespace

QString helpFileName()
{
    return QStringLiteral("DRUX9.chm");
}

void setUrlOpener(UrlOpener opener)
{
    urlOpener() = std::move(opener);
}

bool AbreAjuda(const QString &topic)
{
    // The page inside the file cannot be handed to a generic viewer; the
    // topic is kept for the callers' sake and the file opens at its start.
    Q_UNUSED(topic);
    const QDir folder(programDir());
    // The file may have been copied with another case.
    const QStringList found = folder.entryList({helpFileName()}, QDir::Files | QDir::Readable);
    if (found.isEmpty()) {
        MessageBox(QStringLiteral("O Arquivo de Ajuda do DRUX 8.0 (DRUX9.chm), \r\nNão foi Encontrado, Faça uma "
                                  "Atualização do Item \"Arquivo de Ajuda do DRUX 8.0\"."),
                   QStringLiteral("Arquivo de Ajuda"), MsgIcon::Warning);
        return false;
    }
    const QUrl url = QUrl::fromLocalFile(folder.absoluteFilePath(found.first()));
    return urlOpener() ? urlOpener()(url) : QDesktopServices::openUrl(url);
}

} // namespace divuv
