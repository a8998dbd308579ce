#include "help.h"

#include "dialogs.h"
#include "paths.h"

#include <QDesktopServices>
#include <QDir>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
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

bool desktopOpener(const QUrl &url)
{
    // Asked to open a file no application takes, the desktop's opener is
    // started all the same and says it succeeded: ask the desktop first
    // which application it would use.
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (url.isLocalFile() && !query.isEmpty()) {
        const QString type = QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name();
        QProcess p;
        p.start(query, {QStringLiteral("query"), QStringLiteral("default"), type});
        if (p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
            p.readAllStandardOutput().trimmed().isEmpty())
            return false;
    }
    return QDesktopServices::openUrl(url);
}

bool openWithDesktop(const QUrl &url)
{
    return urlOpener() ? urlOpener()(url) : desktopOpener(url);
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
    return openWithDesktop(url);
}

} // namespace divuv
