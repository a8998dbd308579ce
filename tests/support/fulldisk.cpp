/*
 * Mounts a 128k tmpfs over a folder and fills it until writing fails, so tests can write to a full
 * disk; the destructor detaches the mount. When the process is not the superuser, or the mount or
 * the filling fails, m_reason says why and nothing stays mounted.
 */
#include "fulldisk.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace divuv::test {

FullDisk::FullDisk(const QString &folder, qint64 room) : m_folder(folder)
{
    if (::geteuid() != 0) {
        m_reason = QStringLiteral("only the superuser mounts the full disk of the test");
        return;
    }
    const QByteArray path = QFile::encodeName(folder);
    if (::mount("divuv-disco-cheio", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                "size=128k,mode=0777") != 0) {
        m_reason = QStringLiteral("the full disk of the test could not be mounted: ") +
            QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_mounted = true;
    const QByteArray filler = QFile::encodeName(QDir(folder).filePath(fillerName()));
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const char page[4096] = {};
    int err = 0;
    qint64 filled = 0;
    // Zeroed 4096-byte pages are written until a write fails. Only ENOSPC counts as a full disk,
    // and a failed open reports open's errno.
    while (fd >= 0 && err == 0) {
        const ssize_t n = ::write(fd, page, sizeof page);
        if (n < 0)
            err = errno;
        else
            filled += n;
    }
    // With a positive room, the filler is cut to filled minus room, freeing about room bytes:
    // 131072 filled and a room of 1000 leave 130072.
    if (fd >= 0 && room > 0 && ::ftruncate(fd, qMax<qint64>(0, filled - room)) != 0)
        err = errno;
    if (fd >= 0)
        ::close(fd);
    if (err != ENOSPC)
        m_reason = QStringLiteral("the full disk of the test could not be filled: ") +
            QString::fromLocal8Bit(std::strerror(fd < 0 ? errno : err));
    m_mounted = m_reason.isEmpty();
    if (!m_mounted)
        ::umount2(path.constData(), MNT_DETACH);
}

FullDisk::~FullDisk()
{
    // Only a mount the constructor kept is detached.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

} // namespace divuv::test
