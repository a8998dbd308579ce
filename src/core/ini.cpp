#include "ini.h"

#include "cp1252.h"
#include "stagedfile.h"
#include "syserror.h"
#include "text.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace divuv {
namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// One line of the file: [start, end) is its text without the line break,
// next is where the following line starts.
struct Line {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype next = 0;
    bool terminated = false;
};

std::vector<Line> splitLines(const QByteArray &bytes)
{
    std::vector<Line> lines;
    qsizetype pos = 0;
    const qsizetype n = bytes.size();
    while (pos < n) {
        const qsizetype lf = bytes.indexOf('\n', pos);
        Line l;
        l.start = pos;
        if (lf < 0) {
            l.end = n;
            l.next = n;
        } else {
            l.end = (lf > pos && bytes[lf - 1] == '\r') ? lf - 1 : lf;
            l.next = lf + 1;
            l.terminated = true;
        }
        lines.push_back(l);
        pos = l.next;
    }
    return lines;
}

// Trimmed [b, e) of bytes.
void trim(const QByteArray &bytes, qsizetype &b, qsizetype &e)
{
    while (b < e && isBlank(bytes[b]))
        ++b;
    while (e > b && isBlank(bytes[e - 1]))
        --e;
}

QString text(const QByteArray &bytes, qsizetype b, qsizetype e)
{
    return fromCp1252(bytes.constData() + b, e - b);
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The section named by a header line, if the line is one.
std::optional<QString> sectionOf(const QByteArray &bytes, const Line &l)
{
    qsizetype b = l.start, e = l.end;
    trim(bytes, b, e);
    if (b >= e || bytes[b] != '[')
        return std::nullopt;
    const qsizetype close = bytes.lastIndexOf(']', e - 1);
    if (close <= b)
        return std::nullopt;
    qsizetype nb = b + 1, ne = close;
    trim(bytes, nb, ne);
    return text(bytes, nb, ne);
}

struct KeyLine {
    QString key;
    qsizetype afterEquals = 0; // the byte after '='
    qsizetype valueStart = 0; // first byte of the trimmed value
    qsizetype valueEnd = 0; // end of the trimmed value
};

std::optional<KeyLine> keyOf(const QByteArray &bytes, const Line &l)
{
    const qsizetype eq = bytes.indexOf('=', l.start);
    if (eq < 0 || eq >= l.end)
        return std::nullopt;
    qsizetype kb = l.start, ke = eq;
    trim(bytes, kb, ke);
    if (kb >= ke)
        return std::nullopt;
    KeyLine k;
    k.key = text(bytes, kb, ke);
    qsizetype vb = eq + 1, ve = l.end;
    trim(bytes, vb, ve);
    k.afterEquals = eq + 1;
    k.valueStart = vb;
    k.valueEnd = ve;
    return k;
}

// Where a section and a key lie in the file.
struct Location {
    int sectionLine = -1; // header line, -1 when the section is missing
    int lastContentLine = -1; // last non-blank line of the section
    int keyLine = -1; // -1 when the key is missing
    KeyLine key;
};

Location locate(const QByteArray &bytes, const std::vector<Line> &lines, const QString &section, const QString &key)
{
    Location loc;
    bool inSection = false;
    for (int i = 0; i < int(lines.size()); ++i) {
        const Line &l = lines[size_t(i)];
        if (const auto s = sectionOf(bytes, l)) {
            if (inSection)
                break; // the section ended
            if (sameName(*s, section)) {
                inSection = true;
                loc.sectionLine = i;
                loc.lastContentLine = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        qsizetype b = l.start, e = l.end;
        trim(bytes, b, e);
        if (b < e)
            loc.lastContentLine = i;
        if (loc.keyLine < 0) {
            if (const auto k = keyOf(bytes, l); k && sameName(k->key, key)) {
                loc.keyLine = i;
                loc.key = *k;
            }
        }
    }
    return loc;
}

// The file's bytes; nullopt when it exists but cannot be read.
std::optional<QByteArray> readAll(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return QFileInfo(fileName).exists() ? std::nullopt : std::optional<QByteArray>(QByteArray());
    return f.readAll();
}

std::optional<QString> readValue(const QString &fileName, const QString &section, const QString &key)
{
    const auto bytes = readAll(fileName);
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    const std::vector<Line> lines = splitLines(*bytes);
    const Location loc = locate(*bytes, lines, section, key);
    if (loc.keyLine < 0)
        return std::nullopt;
    return text(*bytes, loc.key.valueStart, loc.key.valueEnd);
}

// Why an existing file cannot be read, in Portuguese.
QString unreadableReason(const QString &fileName)
{
    if (QFileInfo(fileName).isDir())
        return systemErrorReason(EISDIR);
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return systemErrorReason(errno);
    ::close(fd);
    return systemErrorReason(0);
}

bool hasLineBreak(const QString &s)
{
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
}

// The file's bytes with the key set to value: only that key's line changes
// (or one line is added to its section, or a new section at the end).
QByteArray withKey(const QByteArray &existing, const QString &section, const QString &key, const QString &value)
{
    QByteArray bytes = existing;
    const std::vector<Line> lines = splitLines(bytes);
    const Location loc = locate(bytes, lines, section, key);
    const QByteArray crlf("\r\n");
    if (loc.keyLine >= 0) {
        bytes.replace(loc.key.afterEquals, lines[size_t(loc.keyLine)].end - loc.key.afterEquals, toCp1252(value));
    } else if (loc.sectionLine >= 0) {
        const Line &after = lines[size_t(loc.lastContentLine)];
        QByteArray add = toCp1252(key) + '=' + toCp1252(value) + crlf;
        if (!after.terminated)
            add.prepend(crlf);
        bytes.insert(after.next, add);
    } else {
        if (!bytes.isEmpty() && !bytes.endsWith('\n'))
            bytes += crlf;
        bytes += '[' + toCp1252(section) + ']' + crlf + toCp1252(key) + '=' + toCp1252(value) + crlf;
    }
    return bytes;
}

std::atomic<int> g_lockWaitMsecs{5000};

// The writers of this process take turns here too: the lock of the file
// system may be one per process (where locks of one open file are not had).
// Their wait here counts in the same bound.
std::mutex g_writeMutex;
std::condition_variable g_writerDone;
bool g_writing = false; // a writer of this process has its turn

// A writer's turn among this process's writers, waited for at most msecs.
class WriteTurn {
public:
    explicit WriteTurn(int msecs)
    {
        std::unique_lock lock(g_writeMutex);
        m_had = g_writerDone.wait_for(lock, std::chrono::milliseconds(msecs), [] { return !g_writing; });
        if (m_had)
            g_writing = true;
    }
    ~WriteTurn()
    {
        if (!m_had)
            return;
        {
            const std::lock_guard lock(g_writeMutex);
            g_writing = false;
        }
        g_writerDone.notify_one();
    }
    WriteTurn(const WriteTurn &) = delete;
    WriteTurn &operator=(const WriteTurn &) = delete;

    bool had() const { return m_had; }

private:
    bool m_had = false;
};

// Why a write was refused, the lock being held past a wait of msecs.
QString heldTooLong(int msecs)
{
    const int seconds = qMax(1, (msecs + 999) / 1000);
    return QStringLiteral("outro usuário ou programa está alterando o arquivo e não o liberou em %1; tente de novo")
        .arg(secondsText(seconds));
}

void doNothing(int) {}

// The signal that ends a wait for a lock at its bound: a real-time signal
// that nothing else of the process handles, whose handler does nothing (and
// does not restart the wait, which so ends with EINTR). 0 when none is free.
int boundSignal()
{
    static const int signal = [] {
        for (int s = SIGRTMAX; s >= SIGRTMIN; --s) {
            struct sigaction old {};
            if (::sigaction(s, nullptr, &old) != 0 || old.sa_handler != SIG_DFL)
                continue;
            struct sigaction mine {};
            mine.sa_handler = doNothing;
            sigemptyset(&mine.sa_mask);
            if (::sigaction(s, &mine, nullptr) == 0)
                return s;
        }
        return 0;
    }();
    return signal;
}

// Ends this thread's blocking waits at a deadline: a timer of the thread's
// own sends it the bound's signal at the deadline, and every 10 ms after it
// (for a signal that came just before a wait began). No other thread is
// disturbed. Without a free signal or a timer, isSet() is false.
class WaitBound {
public:
    explicit WaitBound(const QDeadlineTimer &deadline)
    {
        const int signal = boundSignal();
        if (signal == 0)
            return;
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signal);
        if (::pthread_sigmask(SIG_UNBLOCK, &set, &m_mask) != 0)
            return;
        struct sigevent ev {};
        ev.sigev_notify = SIGEV_THREAD_ID;
        ev.sigev_signo = signal;
        ev._sigev_un._tid = ::gettid();
        if (::timer_create(CLOCK_MONOTONIC, &ev, &m_timer) == 0) {
            const qint64 ns = qMax<qint64>(deadline.remainingTimeNSecs(), 1);
            struct itimerspec when {};
            when.it_value.tv_sec = time_t(ns / 1000000000);
            when.it_value.tv_nsec = long(ns % 1000000000);
            when.it_interval.tv_nsec = 10000000;
            if (::timer_settime(m_timer, 0, &when, nullptr) == 0) {
                m_set = true;
                return;
            }
            ::timer_delete(m_timer);
        }
        ::pthread_sigmask(SIG_SETMASK, &m_mask, nullptr);
    }
    ~WaitBound()
    {
        if (!m_set)
            return;
        // (a signal of the timer not yet handled is handled as this returns)
        ::timer_delete(m_timer);
        ::pthread_sigmask(SIG_SETMASK, &m_mask, nullptr);
    }
    WaitBound(const WaitBound &) = delete;
    WaitBound &operator=(const WaitBound &) = delete;

    bool isSet() const { return m_set; }

private:
    timer_t m_timer{};
    sigset_t m_mask{};
    bool m_set = false;
};

// A write lock on one lock file, of both kinds a program can take of a
// whole file: a region lock of its open file (fcntl, which network file
// systems pass on to the server) and a lock of the file (flock); a holder of
// either kind is waited for. The lock is held from acquire() until the
// object ends. A writer waits in the system's queue of the lock and is woken
// as it is let go, so writes that follow each other never keep a waiting
// writer out. The lock file stays when the lock is let go: removed, its
// waiters would be left with the lock of a file nobody else locks any more,
// and would have to begin again behind the writer that made the next one.
// A writer that got the lock of a file removed meanwhile (by another
// program) opens the new one and tries again.
class WriteLock {
public:
    explicit WriteLock(const QString &path) : m_path(QFile::encodeName(path)) {}
    ~WriteLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // the locks go with it
    }
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;

    // False with the reason, in Portuguese, when the lock file cannot be made
    // or another writer holds the lock past the deadline (of a wait of msecs).
    bool acquire(const QDeadlineTimer &deadline, int msecs, QString *reason)
    {
        const auto timedOut = [&] {
            *reason = heldTooLong(msecs);
            return false;
        };
        for (;;) {
            m_fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (m_fd < 0) {
                *reason = fileErrorReason(QFile::decodeName(m_path), errno);
                return false;
            }
            ::fchmod(m_fd, 0666); // any user's writer takes its turn (only the file's owner can)
            const Got region = lockRegion(deadline);
            const Got file = region == Got::Held ? Got::Held : lockFile(deadline);
            if (region == Got::Held || file == Got::Held) {
                closeFile();
                return timedOut();
            }
            if (region == Got::None && file == Got::None) {
                // no locks on this file system: written as before, unlocked
                closeFile();
                ::unlink(m_path.constData());
                return true;
            }
            // Still the lock file in place (nobody removed it while we
            // waited): ours.
            struct stat mine {};
            struct stat there {};
            if (::fstat(m_fd, &mine) == 0 && ::stat(m_path.constData(), &there) == 0 && mine.st_dev == there.st_dev &&
                mine.st_ino == there.st_ino)
                return true;
            closeFile();
            if (deadline.hasExpired())
                return timedOut();
        }
    }

private:
    // Had: the lock is ours; Held: another holds it past the deadline; None:
    // the file system has no such lock.
    enum class Got { Had, Held, None };

    void closeFile()
    {
        ::close(m_fd);
        m_fd = -1;
    }

    // A lock of the open file, so threads take turns as well; a system
    // without such locks takes a lock of the process.
    Got lockRegion(const QDeadlineTimer &deadline)
    {
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        int tryLock = F_OFD_SETLK;
        int waitLock = F_OFD_SETLKW;
        if (::fcntl(m_fd, tryLock, &fl) == 0)
            return Got::Had;
        if (errno == EINVAL) {
            tryLock = F_SETLK;
            waitLock = F_SETLKW;
            if (::fcntl(m_fd, tryLock, &fl) == 0)
                return Got::Had;
        }
        if (errno != EAGAIN && errno != EACCES)
            return Got::None;
        return waitFor(
            deadline, [&] { return ::fcntl(m_fd, waitLock, &fl); }, [&] { return ::fcntl(m_fd, tryLock, &fl); });
    }

    // A lock of the whole file. On an SMB share it is the server's region
    // lock, the one lockRegion() took already (a second one of the same
    // open file would wait for the first): not taken again.
    Got lockFile(const QDeadlineTimer &deadline)
    {
        struct statfs fs {};
        if (::fstatfs(m_fd, &fs) == 0 && (fs.f_type == kCifsMagic || fs.f_type == kSmb2Magic))
            return Got::None;
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            return Got::Had;
        if (errno != EWOULDBLOCK)
            return Got::None;
        return waitFor(
            deadline, [&] { return ::flock(m_fd, LOCK_EX); }, [&] { return ::flock(m_fd, LOCK_EX | LOCK_NB); });
    }

    // Waits for a lock that another holds, in the system's queue (wait()
    // blocks until the lock is had: 0, else -1 and errno), until the
    // deadline. Where the wait cannot be bounded, or fails otherwise, the
    // lock is tried (tryLock(): 0 when had) every 10 ms until the deadline.
    template <typename Wait, typename Try> Got waitFor(const QDeadlineTimer &deadline, Wait wait, Try tryLock)
    {
        const WaitBound bound(deadline);
        bool queued = bound.isSet();
        for (;;) {
            if (deadline.hasExpired())
                return Got::Held;
            if (queued) {
                if (wait() == 0)
                    return Got::Had;
                // (the bound's signal, or another one: the deadline decides)
                if (errno == EINTR)
                    continue;
                // (a wait the system refuses, for a deadlock it sees...)
                queued = false;
            } else if (tryLock() == 0) {
                return Got::Had;
            }
            QThread::msleep(10);
        }
    }

    static constexpr decltype(statfs::f_type) kCifsMagic = 0xFF534D42;
    static constexpr decltype(statfs::f_type) kSmb2Magic = 0xFE534D42;

    QByteArray m_path;
    int m_fd = -1;
};

} // namespace

int IniFile::lockWaitMsecs()
{
    return g_lockWaitMsecs;
}

void IniFile::setLockWaitMsecs(int msecs)
{
    g_lockWaitMsecs = msecs;
}

QString IniFile::lockFileName(const QString &fileName)
{
    // beside the file itself when the name is a link to it
    const QString canonical = QFileInfo(fileName).canonicalFilePath();
    const QFileInfo info(canonical.isEmpty() ? fileName : canonical);
    return QDir(info.absolutePath()).filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".lock"));
}

bool IniFile::fail(const QString &reason)
{
    m_reason = reason;
    return false;
}

IniFile::IniFile(const QString &fileName) : m_fileName(fileName) {}

bool IniFile::ValueExists(const QString &section, const QString &key) const
{
    return readValue(m_fileName, section, key).has_value();
}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    return readValue(m_fileName, section, key).value_or(def);
}

int IniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    const QString s = ReadString(section, key);
    bool ok = false;
    int v = 0;
    if (s.size() > 2 && s.startsWith(QLatin1Char('0')) && (s[1] == QLatin1Char('x') || s[1] == QLatin1Char('X'))) {
        const qint64 h = s.mid(2).toLongLong(&ok, 16);
        ok = ok && h >= 0 && h <= 0xFFFFFFFFLL;
        v = int(quint32(h));
    } else if (s.size() > 1 && s.startsWith(QLatin1Char('$'))) {
        const qint64 h = s.mid(1).toLongLong(&ok, 16);
        ok = ok && h >= 0 && h <= 0xFFFFFFFFLL;
        v = int(quint32(h));
    } else if (!s.isEmpty() && !s[0].isSpace()) {
        v = s.toInt(&ok, 10);
    }
    return ok ? v : def;
}

bool IniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool IniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    m_error.clear();
    m_reason.clear();
    const QString sec = section.trimmed();
    const QString k = key.trimmed();
    const QString v = value.trimmed();
    if (sec.isEmpty() || k.isEmpty() || sec.contains(QLatin1Char(']')) || k.contains(QLatin1Char('=')) ||
        k.startsWith(QLatin1Char('[')) || hasLineBreak(sec) || hasLineBreak(k) || hasLineBreak(v)) {
        m_error = QStringLiteral("Não é possível gravar a chave \"%1\" da seção \"%2\" no arquivo %3.")
                      .arg(key, section, m_fileName);
        return fail(QStringLiteral("a chave \"%1\" da seção \"%2\" não pode ser gravada").arg(key, section));
    }
    if (!fitsCp1252(sec) || !fitsCp1252(k) || !fitsCp1252(v)) {
        m_error = QStringLiteral("O valor da chave \"%1\" contém caracteres que não podem ser gravados no arquivo %2.")
                      .arg(key, m_fileName);
        return fail(QStringLiteral("o valor da chave \"%1\" contém caracteres que não podem ser gravados").arg(key));
    }

    // A key that holds the value already needs no write (nor a lock: the
    // folder may be read-only).
    if (const auto now = readAll(m_fileName); now && QFileInfo::exists(m_fileName) && withKey(*now, sec, k, v) == *now)
        return true;

    // Read, changed and written under the lock: another writer's key, written
    // meanwhile, is not lost.
    const int wait = g_lockWaitMsecs;
    const QDeadlineTimer deadline(wait, Qt::PreciseTimer);
    const WriteTurn turn(wait);
    WriteLock lock(lockFileName(m_fileName));
    QString lockReason = heldTooLong(wait); // (also when this program's other writer keeps its turn)
    if (!turn.had() || !lock.acquire(deadline, wait, &lockReason)) {
        m_error = QStringLiteral("Não foi possível gravar o arquivo %1: %2.").arg(m_fileName, lockReason);
        return fail(lockReason);
    }

    const auto existing = readAll(m_fileName);
    if (!existing) {
        const QString reason = unreadableReason(m_fileName);
        m_error = QStringLiteral("Não foi possível ler o arquivo %1: %2.").arg(m_fileName, reason);
        return fail(reason);
    }
    const QByteArray bytes = withKey(*existing, sec, k, v);
    if (bytes == *existing && QFileInfo::exists(m_fileName))
        return true;

    StagedFile out(m_fileName);
    if (!out.writeWhole(bytes)) {
        m_error = QStringLiteral("Não foi possível gravar o arquivo %1: %2.").arg(m_fileName, out.errorReason());
        return fail(out.errorReason());
    }
    return true;
}

} // namespace divuv
