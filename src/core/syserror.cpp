#include "syserror.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <sys/statvfs.h>
#include <unistd.h>

namespace divuv {

QString systemErrorReason(int errnum)
{
    switch (errnum) {
    case 0:
        return QStringLiteral("motivo desconhecido");
    case ENOENT:
        return QStringLiteral("o arquivo ou a pasta não existe");
    case EACCES:
    case EPERM:
        return QStringLiteral("sem permissão de acesso");
    case ENOSPC:
        return QStringLiteral("disco cheio");
    case EDQUOT:
        return QStringLiteral("cota de disco do usuário esgotada");
    case EROFS:
        return QStringLiteral("o disco é somente leitura");
    case EFBIG:
        return QStringLiteral("o arquivo excede o tamanho máximo permitido");
    case EISDIR:
        return QStringLiteral("existe uma pasta com esse nome");
    case ENOTDIR:
        return QStringLiteral("parte do caminho não é uma pasta");
    case EEXIST:
        return QStringLiteral("o arquivo já existe");
    case ENAMETOOLONG:
        return QStringLiteral("nome de arquivo longo demais");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("arquivos abertos demais");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("o arquivo está em uso");
    case EIO:
        return QStringLiteral("erro de leitura ou gravação no disco");
    case ENOMEM:
        return QStringLiteral("memória insuficiente");
    default:
        return QStringLiteral("erro do sistema número %1").arg(errnum);
    }
}

namespace {

// The error of access(path, mode), 0 when allowed.
int accessError(const QString &path, int mode)
{
    return ::access(QFile::encodeName(path).constData(), mode) == 0 ? 0 : errno;
}

bool diskFull(const QString &folder)
{
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(folder).constData(), &st) != 0)
        return false;
    return st.f_bavail == 0;
}

} // namespace

QString fileErrorReason(const QString &path, int errnum)
{
    if (path.trimmed().isEmpty())
        return QStringLiteral("nenhum arquivo informado");
    // A full disk or a size limit the system reported is the reason, whatever
    // the path shows now (a folder made before the disk filled).
    if (errnum == ENOSPC || errnum == EDQUOT || errnum == EFBIG)
        return systemErrorReason(errnum);
    const QFileInfo file(path);
    const QString folder = file.absolutePath();

    // The nearest part of the path that exists tells a missing folder from a
    // part that is a file.
    QString existing = folder;
    while (!QFileInfo::exists(existing)) {
        const QString up = QFileInfo(existing).absolutePath();
        if (up.isEmpty() || up == existing)
            break;
        existing = up;
    }
    if (existing != folder || !QFileInfo::exists(folder)) {
        if (QFileInfo::exists(existing) && !QFileInfo(existing).isDir())
            return systemErrorReason(ENOTDIR);
        return QStringLiteral("a pasta não existe");
    }
    if (!QFileInfo(folder).isDir())
        return systemErrorReason(ENOTDIR);
    if (file.isDir())
        return systemErrorReason(EISDIR);

    const QString target = file.exists() ? path : folder;
    if (const int denied = accessError(target, W_OK | (file.exists() ? 0 : X_OK)))
        return denied == EROFS ? systemErrorReason(EROFS)
            : file.exists()    ? QStringLiteral("o arquivo é somente leitura ou sem permissão de gravação")
                               : QStringLiteral("sem permissão de gravação na pasta");
    if (diskFull(folder))
        return systemErrorReason(ENOSPC);
    return systemErrorReason(errnum);
}

QString fileReadErrorReason(const QString &path, int errnum)
{
    if (path.trimmed().isEmpty())
        return QStringLiteral("nenhum arquivo informado");
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (folder.exists() && !folder.isDir())
        return systemErrorReason(ENOTDIR);
    if (!folder.isDir())
        return QStringLiteral("a pasta não existe");
    if (!file.exists())
        return QStringLiteral("o arquivo não existe");
    if (file.isDir())
        return QStringLiteral("é uma pasta, não um arquivo");
    if (accessError(path, R_OK))
        return QStringLiteral("sem permissão de leitura");
    return systemErrorReason(errnum);
}

} // namespace divuv
