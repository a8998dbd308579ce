#include "stagedfile.h"

#include "syserror.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace divuv {

namespace {

const QLatin1String kSuffix(".tmp");

// The process's file-creation mask, read without changing it (umask() can
// only be read by setting it, which would race with other threads).
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        while (!status.atEnd()) {
            const QByteArray line = status.readLine();
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
        }
    }
    return 022;
}

// The temporary file. It keeps the first write that failed: a writer that
// does not look at every result must not get a cut file put in place because
// the writes after the failed one went through.
class WatchedFile : public QTemporaryFile {
public:
    using QTemporaryFile::QTemporaryFile;
    // The failed write's system error number; 0 while every write went well.
    int writeError() const { return m_writeError; }

protected:
    qint64 writeData(const char *data, qint64 len) override
    {
        errno = 0;
        const qint64 written = QTemporaryFile::writeData(data, len);
        if (written != len && m_writeError == 0)
            m_writeError = errno ? errno : EIO;
        return written;
    }

private:
    int m_writeError = 0;
};

// The file a target names: the target itself, or the file at the end of its
// symbolic links (which stay as they are).
QString finalFile(const QString &target)
{
    QFileInfo info(target);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? QFileInfo(target).absoluteFilePath() : info.absoluteFilePath();
}

} // namespace

StagedFile::StagedFile(const QString &target) : m_target(target) {}

StagedFile::~StagedFile()
{
    discard();
}

void StagedFile::setTarget(const QString &target)
{
    discard();
    m_target = target;
    m_final.clear();
}

QString StagedFile::tempTemplate(const QString &target)
{
    const QFileInfo info(target);
    return QDir(info.absolutePath()).filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".XXXXXX") + kSuffix);
}

bool StagedFile::isOpen() const
{
    return m_file && m_file->isOpen();
}

QString StagedFile::tempPath() const
{
    return m_file ? m_file->fileName() : QString();
}

bool StagedFile::fail(int err)
{
    m_errno = err;
    discard();
    return false;
}

void StagedFile::removeStale() const
{
    const QFileInfo info(m_final);
    const QString prefix = QLatin1Char('.') + info.fileName() + QLatin1Char('.');
    const QDir folder(info.absolutePath());
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        // ".<name>." + six random characters + ".tmp"
        if (!name.startsWith(prefix) || !name.endsWith(kSuffix) || name.size() != prefix.size() + 6 + kSuffix.size())
            continue;
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // Its writer holds the lock until it ends: a free lock means the
        // writer was killed.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
}

bool StagedFile::open()
{
    discard();
    m_errno = 0;
    m_gone.clear();
    m_final.clear();
    if (m_target.trimmed().isEmpty() || QFileInfo(m_target).fileName().isEmpty())
        return fail(ENOENT);
    m_final = finalFile(m_target);
    const QFileInfo info(m_final);
    if (info.isDir())
        return fail(EISDIR);
    if (!info.absoluteDir().exists())
        return fail(ENOENT);
    removeStale();

    auto temp = std::make_unique<WatchedFile>(tempTemplate(m_final));
    temp->setAutoRemove(false);
    if (!temp->open())
        return fail(errno);
    if (::flock(temp->handle(), LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        temp->remove();
        return fail(err);
    }
    m_file = std::move(temp);
    // The folder held, to tell later whether it was moved or removed meanwhile.
    m_folderFd = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return true;
}

bool StagedFile::commit()
{
    if (!isOpen())
        return fail(m_errno ? m_errno : EBADF);
    m_errno = 0;
    m_gone.clear();
    const auto &watched = static_cast<const WatchedFile &>(*m_file);
    if (watched.writeError() != 0)
        return fail(watched.writeError());
    // What is still buffered: a small file is written only now.
    errno = 0;
    if (!m_file->flush())
        return fail(errno ? errno : EIO);
    const int fd = m_file->handle();
    if (::fsync(fd) != 0)
        return fail(errno);
    // The previous file's permissions, or those of a new file.
    struct stat st {};
    const QByteArray target = QFile::encodeName(m_final);
    const mode_t mode = ::stat(target.constData(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~currentUmask());
    if (::fchmod(fd, mode) != 0)
        return fail(errno);
    const QByteArray temp = QFile::encodeName(m_file->fileName());
    // rename() replaces the target in one step; the lock goes with the close
    // after it.
    if (std::rename(temp.constData(), target.constData()) != 0) {
        const int err = errno;
        m_gone = goneReason();
        return fail(err);
    }
    m_file->close();
    m_file.reset();
    ::close(m_folderFd);
    m_folderFd = -1;
    return true;
}

bool StagedFile::writeWhole(const QByteArray &bytes)
{
    if (!open())
        return false;
    m_file->write(bytes); // a failed write fails the commit
    return commit();
}

void StagedFile::discard()
{
    if (m_folderFd >= 0) {
        ::close(m_folderFd);
        m_folderFd = -1;
    }
    if (!m_file)
        return;
    // Where the file is now: its folder may have been moved meanwhile (a
    // file that never got its name goes with the close).
    QString path = m_file->fileName();
    struct stat mine {};
    struct stat there {};
    const auto sameFile = [&](const QString &p) {
        return ::fstat(m_file->handle(), &mine) == 0 && ::stat(QFile::encodeName(p).constData(), &there) == 0 &&
            mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
    };
    if (!sameFile(path)) {
        const QString now = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(m_file->handle())).symLinkTarget();
        path = !now.isEmpty() && sameFile(now) ? now : QString();
    }
    m_file->close();
    m_file.reset();
    if (!path.isEmpty())
        QFile::remove(path);
}

QString StagedFile::goneReason() const
{
    // The folder as it was at open(), against what its path names now.
    struct stat held {};
    struct stat there {};
    if (m_folderFd < 0 || ::fstat(m_folderFd, &held) != 0)
        return {};
    const QString folder = QFileInfo(m_final).absolutePath();
    if (::stat(QFile::encodeName(folder).constData(), &there) == 0 && held.st_dev == there.st_dev &&
        held.st_ino == there.st_ino)
        return {};
    return held.st_nlink > 0
        ? QStringLiteral("a pasta %1 foi movida ou renomeada enquanto o arquivo era gravado").arg(folder)
        : QStringLiteral("a pasta %1 foi apagada enquanto o arquivo era gravado").arg(folder);
}

QString StagedFile::errorReason() const
{
    if (m_target.trimmed().isEmpty())
        return QStringLiteral("o nome do arquivo não foi informado");
    if (!m_gone.isEmpty())
        return m_gone;
    return fileErrorReason(m_final.isEmpty() ? m_target : m_final, m_errno);
}

QString StagedFile::writeErrorReason() const
{
    const int err = m_file ? static_cast<const WatchedFile &>(*m_file).writeError() : 0;
    return err == 0 ? QString() : fileErrorReason(m_final.isEmpty() ? m_target : m_final, err);
}

} // namespace divuv
