#include "stagedfolder.h"

#include "stagedfile.h"
#include "syserror.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace divuv {

namespace {

const QString kStaging = QStringLiteral(".divuv-geracao");
const QString kMarker = QStringLiteral("CONCLUIR");
const QString kOwner = QStringLiteral("DONO");

std::atomic<int> g_renewMsecs{30 * 1000};
std::atomic<int> g_staleMsecs{3 * 60 * 1000};

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Eight letters and digits for a name of our own.
QString randomPart()
{
    static const char chars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString s;
    for (int i = 0; i < 8; ++i)
        s += QLatin1Char(chars[QRandomGenerator::global()->bounded(int(sizeof chars - 1))]);
    return s;
}

QString bootId()
{
    QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString();
}

QString userName()
{
    if (const passwd *pw = ::getpwuid(::getuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

// Who holds a folder: the contents of DONO, one "key=value" a line.
struct Owner {
    QString machine;
    QString user;
    QString boot;
    qint64 process = 0;
    QDateTime since;

    static Owner self()
    {
        return {QSysInfo::machineHostName(), userName(), bootId(), qint64(::getpid()), QDateTime::currentDateTime()};
    }
    QByteArray text() const
    {
        return QStringLiteral("maquina=%1\nusuario=%2\nprocesso=%3\nsistema=%4\ninicio=%5\n")
            .arg(machine, user)
            .arg(process)
            .arg(boot, since.toString(Qt::ISODate))
            .toUtf8();
    }
    static Owner parse(const QByteArray &text)
    {
        Owner o;
        for (const QString &line : QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            const QString key = line.left(eq);
            const QString value = line.mid(eq + 1);
            if (key == QLatin1String("maquina"))
                o.machine = value;
            else if (key == QLatin1String("usuario"))
                o.user = value;
            else if (key == QLatin1String("processo"))
                o.process = value.toLongLong();
            else if (key == QLatin1String("sistema"))
                o.boot = value;
            else if (key == QLatin1String("inicio"))
                o.since = QDateTime::fromString(value, Qt::ISODate);
        }
        return o;
    }
    bool known() const { return !machine.isEmpty() && since.isValid(); }
    // The same machine since its last start: its locks tell whether the
    // holder lives.
    bool onThisMachine() const
    {
        return !machine.isEmpty() && !boot.isEmpty() && machine == QSysInfo::machineHostName() && boot == bootId();
    }
};

qint64 mtimeMsecs(const struct stat &st)
{
    return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

// The output folder's clock: the time a file written there now gets (the
// file server's clock on a network folder); -1 when it cannot be known.
qint64 folderNowMsecs(const QString &folder)
{
    const QByteArray path = encoded(QDir(folder).filePath(QStringLiteral(".divuv-geracao-relogio-") + randomPart()));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat st {};
    const bool ok = ::write(fd, "x", 1) == 1 && ::fstat(fd, &st) == 0;
    ::close(fd);
    ::unlink(path.constData());
    return ok ? mtimeMsecs(st) : -1;
}

bool writeAllAt(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// One file of a set as the marker CONCLUIR records it, a line each:
// "name<TAB>size<TAB>SHA-256 in hex". A marker written by an earlier version
// holds the names alone: its files cannot be checked.
struct MarkedFile {
    QString name;
    qint64 size = -1;
    QByteArray sha256; // empty: not recorded
    bool checkable() const { return size >= 0 && sha256.size() == 64; }
    // A name of a file of the folder itself (never a path elsewhere).
    bool plainName() const
    {
        return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
            !name.contains(QLatin1Char('/'));
    }
};

// The size and SHA-256 of a file; false when it cannot be read.
bool fingerprint(const QString &path, qint64 *size, QByteArray *sha256)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return false;
    *size = f.size();
    *sha256 = hash.result().toHex();
    return true;
}

QList<MarkedFile> parseMarker(const QByteArray &text)
{
    QList<MarkedFile> files;
    for (const QByteArray &line : text.split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> parts = line.split('\t');
        MarkedFile f;
        f.name = QString::fromUtf8(parts.at(0));
        if (parts.size() == 3) {
            bool ok = false;
            f.size = parts.at(1).toLongLong(&ok);
            if (!ok)
                f.size = -1;
            f.sha256 = parts.at(2).toLower();
        }
        files << f;
    }
    return files;
}

} // namespace

// The run's hold on the folder: DONO open and locked, rewritten by a thread
// of its own while the run lasts.
struct StagedFolder::Claim {
    int fd = -1;
    QByteArray text;
    std::thread renewer;
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;

    void startRenewing()
    {
        renewer = std::thread([this] {
            std::unique_lock lock(mutex);
            while (!wake.wait_for(lock, std::chrono::milliseconds(g_renewMsecs.load()), [this] { return stop; }))
                writeAllAt(fd, text); // a failure shows at the move
        });
    }
    ~Claim()
    {
        {
            const std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_all();
        if (renewer.joinable())
            renewer.join();
        if (fd >= 0)
            ::close(fd); // the lock goes with it
    }
};

// What is found in the folder's place for a staging folder.
struct StagedFolder::Look {
    enum State { Free, Held, Stale } state = Free;
    int fd = -1; // DONO of a stale claim, locked by us when the lock works
    QByteArray text; // DONO's contents
    ~Look()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

StagedFolder::StagedFolder(const QString &folder) : m_folder(folder) {}

StagedFolder::~StagedFolder()
{
    if (m_claim)
        discard();
}

void StagedFolder::setClaimTimes(int renewMsecs, int staleMsecs)
{
    g_renewMsecs = renewMsecs;
    g_staleMsecs = staleMsecs;
}

QString StagedFolder::stagingPath() const
{
    return QDir(m_folder).filePath(kStaging);
}

QString StagedFolder::markerPath() const
{
    return QDir(stagingPath()).filePath(kMarker);
}

StagedFolder::Look StagedFolder::look() const
{
    return lookAt(stagingPath(), false);
}

StagedFolder::Look StagedFolder::lookAt(const QString &staging, bool claimFolder) const
{
    Look found;
    if (!QFileInfo(staging).isDir())
        return found;
    const QByteArray owner = encoded(QDir(staging).filePath(kOwner));
    found.fd = ::open(owner.constData(), O_RDWR | O_CLOEXEC);
    if (found.fd < 0 && errno == EACCES) // another user's: read, and locked where that is enough
        found.fd = ::open(owner.constData(), O_RDONLY | O_CLOEXEC);
    if (found.fd < 0) {
        const int err = errno;
        // DONO that cannot be opened: not ours to judge
        if (err != ENOENT) {
            found.state = Look::Held;
            return found;
        }
        // No owner named: a staging folder left by an earlier version; a
        // claim folder whose run was killed before it wrote DONO, or whose
        // run is about to, so it is judged by its age.
        found.state = Look::Stale;
        if (claimFolder) {
            struct stat st {};
            const qint64 now = folderNowMsecs(m_folder);
            if (now < 0 || ::stat(encoded(staging).constData(), &st) != 0 || now - mtimeMsecs(st) < g_staleMsecs.load())
                found.state = Look::Held;
        }
        return found;
    }
    char buf[4096];
    const ssize_t n = ::pread(found.fd, buf, sizeof buf, 0);
    if (n > 0)
        found.text = QByteArray(buf, n);
    bool locks = true;
    if (::flock(found.fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            found.state = Look::Held;
            return found;
        }
        locks = false; // no locks on this file system
    }
    if (locks && Owner::parse(found.text).onThisMachine()) {
        found.state = Look::Stale;
        return found;
    }
    // By its rewrites, on the folder's clock.
    struct stat st {};
    const qint64 now = folderNowMsecs(m_folder);
    if (now < 0 || ::fstat(found.fd, &st) != 0 || now - mtimeMsecs(st) < g_staleMsecs.load()) {
        found.state = Look::Held;
        return found;
    }
    found.state = Look::Stale;
    return found;
}

void StagedFolder::removeLeftClaims() const
{
    // A run killed between making its claim folder and renaming it into
    // place leaves it under its own name; the folders of runs that are gone
    // are removed (a live run's is renamed in a moment, or fails to be).
    static const QRegularExpression claimName(QStringLiteral("^\\.divuv-geracao-[a-z0-9]{8}$"));
    const QDir folder(m_folder);
    const QStringList entries = folder.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &entry : entries) {
        if (!claimName.match(entry).hasMatch())
            continue;
        Look found = lookAt(folder.filePath(entry), true);
        if (found.state != Look::Stale)
            continue;
        if (found.fd >= 0) {
            ::close(found.fd);
            found.fd = -1;
        }
        QDir(folder.filePath(entry)).removeRecursively();
    }
}

QString StagedFolder::busyMessage(const Look &found) const
{
    const Owner owner = Owner::parse(found.text);
    QString text = QStringLiteral("A pasta %1 está sendo usada por outra geração de arquivos").arg(m_folder);
    if (owner.known())
        text += QStringLiteral(", iniciada em %1 às %2 pelo usuário %3 no computador %4")
                    .arg(owner.since.toString(QStringLiteral("dd/MM/yyyy")),
                         owner.since.toString(QStringLiteral("HH:mm")), owner.user, owner.machine);
    text += QStringLiteral(".\r\rAguarde o término dessa geração ou escolha outra pasta.");
    if (!owner.onThisMachine())
        text += QStringLiteral("\r\rSe aquela geração foi interrompida, a pasta será liberada %1 minutos após a "
                               "última atividade dela.")
                    .arg(qMax(1, g_staleMsecs.load() / 60000));
    return text;
}

bool StagedFolder::settleStale(Look &found, QString *error)
{
    // A run that ended before its set was moved: finish the move when it had
    // begun, else drop what it wrote. The files still to move are put in
    // place only when each is the one the run recorded (size and checksum);
    // otherwise none of them is, and the folder keeps the previous ones. A
    // marker of an earlier version records names alone: its move is finished
    // as that version would have (its set was whole when it wrote the
    // marker), saying that its files could not be checked.
    QFile marker(markerPath());
    if (marker.exists()) {
        if (!marker.open(QIODevice::ReadOnly)) {
            setError(error, QStringLiteral("Não foi possível ler o arquivo ") + marker.fileName());
            return false;
        }
        const QList<MarkedFile> files = parseMarker(marker.readAll());
        marker.close();
        QStringList names;
        QStringList different; // not the file the run recorded
        bool unchecked = false; // recorded without size and checksum
        int left = 0;
        int strangers = 0; // names that are no file of the folder: not one of the set's
        for (const MarkedFile &f : files) {
            names << f.name;
            if (!f.plainName()) {
                different << f.name;
                ++strangers;
                continue;
            }
            const QString path = QDir(stagingPath()).filePath(f.name);
            if (!QFileInfo::exists(path))
                continue; // moved before the run stopped
            ++left;
            qint64 size = -1;
            QByteArray sha256;
            if (!f.checkable())
                unchecked = true;
            else if (!fingerprint(path, &size, &sha256) || size != f.size || sha256 != f.sha256)
                different << f.name;
        }
        const int total = int(files.size()) - strangers;
        if (different.isEmpty()) {
            int moved = 0;
            if (!finishMove(stagingPath(), names, &moved, error))
                return false;
            m_finishedMove =
                QStringLiteral("A última geração de arquivos na pasta %1 foi interrompida enquanto movia os arquivos "
                               "para ela: até agora %2 dos %3 arquivos eram da nova geração e os demais ainda eram os "
                               "anteriores. A troca foi concluída: a pasta tem o conjunto completo daquela geração.")
                    .arg(m_folder)
                    .arg(total - left)
                    .arg(total);
            if (unchecked)
                m_finishedMove += QStringLiteral(" Os arquivos movidos agora não puderam ser conferidos: o registro da "
                                                 "troca foi gravado por uma versão anterior do programa, sem o tamanho "
                                                 "e a soma de verificação deles.");
        } else {
            const QString why =
                (different.size() == 1 ? QStringLiteral("o arquivo %1 não confere com o que aquela geração gravou "
                                                        "(tamanho ou soma de verificação diferente)")
                                       : QStringLiteral("os arquivos %1 não conferem com o que aquela geração gravou "
                                                        "(tamanho ou soma de verificação diferente)"))
                    .arg(different.join(QStringLiteral(", ")));
            const QString held = total - left > 0
                ? QStringLiteral("A pasta tem %1 dos %2 arquivos daquela geração e os demais são os anteriores.")
                      .arg(total - left)
                      .arg(total)
                : QStringLiteral("A pasta continua com os arquivos anteriores.");
            m_finishedMove =
                QStringLiteral("A última geração de arquivos na pasta %1 foi interrompida enquanto movia os arquivos "
                               "para ela, e os arquivos que faltava mover não foram colocados na pasta: %2. %3 Gere os "
                               "arquivos de novo.")
                    .arg(m_folder, why, held);
        }
    }
    if (!QDir(stagingPath()).removeRecursively()) {
        setError(error, QStringLiteral("Não foi possível apagar a pasta ") + stagingPath());
        return false;
    }
    if (found.fd >= 0) {
        ::close(found.fd);
        found.fd = -1;
    }
    return true;
}

StagedFolder::Take StagedFolder::take(QString *error)
{
    // The staging folder made under a name of its own with DONO inside, then
    // renamed into place: that fails while another run's is there.
    const QString fresh = QDir(m_folder).filePath(kStaging + QLatin1Char('-') + randomPart());
    const QString owner = QDir(fresh).filePath(kOwner);
    // (the reason of what failed: the folder, or DONO inside it)
    const auto failed = [&](const QString &what, int err) {
        setError(error,
                 QStringLiteral("Não foi possível criar a pasta ") + stagingPath() + QStringLiteral(": ") +
                     fileErrorReason(what, err));
        QDir(fresh).removeRecursively();
        return Take::Failed;
    };
    if (::mkdir(encoded(fresh).constData(), 0777) != 0)
        return failed(fresh, errno);
    auto claim = std::make_unique<Claim>();
    claim->text = Owner::self().text();
    claim->fd = ::open(encoded(owner).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (claim->fd < 0)
        return failed(owner, errno);
    ::fchmod(claim->fd, 0666); // any user's run judges it
    ::flock(claim->fd, LOCK_EX | LOCK_NB); // where locks work; the rewrites stand for it elsewhere
    errno = 0;
    if (!writeAllAt(claim->fd, claim->text))
        return failed(owner, errno ? errno : EIO);
    if (::rename(encoded(fresh).constData(), encoded(stagingPath()).constData()) != 0) {
        const int err = errno;
        claim.reset();
        QDir(fresh).removeRecursively();
        if (err == EEXIST || err == ENOTEMPTY)
            return Take::Exists;
        return failed(stagingPath(), err);
    }
    claim->startRenewing();
    m_claim = std::move(claim);
    return Take::Taken;
}

bool StagedFolder::begin(QString *error)
{
    if (m_claim)
        discard();
    m_names.clear();
    m_busy = false;
    m_moveLeft = false;
    m_finishedMove.clear();
    removeLeftClaims();
    // A few rounds: another run may take the folder between two looks.
    for (int round = 0; round < 5; ++round) {
        Look found = look();
        if (found.state == Look::Held) {
            m_busy = true;
            setError(error, busyMessage(found));
            return false;
        }
        if (found.state == Look::Stale) {
            if (!settleStale(found, error))
                return false;
            continue;
        }
        switch (take(error)) {
        case Take::Taken:
            return true;
        case Take::Failed:
            return false;
        case Take::Exists:
            break;
        }
    }
    m_busy = true;
    setError(error, busyMessage(Look()));
    return false;
}

QString StagedFolder::settle(const QString &folder, QString *error)
{
    StagedFolder staged(folder);
    staged.removeLeftClaims();
    if (!QFileInfo::exists(staged.markerPath()))
        return {};
    Look found = staged.look();
    if (found.state != Look::Stale || !staged.settleStale(found, error))
        return {};
    return staged.m_finishedMove;
}

QString StagedFolder::pathFor(const QString &name)
{
    if (!m_names.contains(name))
        m_names.append(name);
    return QDir(stagingPath()).filePath(name);
}

bool StagedFolder::finishMove(const QString &from, const QStringList &names, int *moved, QString *error)
{
    *moved = 0;
    for (const QString &name : names) {
        const QString source = QDir(from).filePath(name);
        if (!QFileInfo::exists(source)) {
            ++*moved; // moved before the run stopped
            continue;
        }
        const QString to = QDir(m_folder).filePath(name);
        // rename() replaces the old file in one step.
        if (std::rename(encoded(source).constData(), encoded(to).constData()) != 0) {
            setError(error,
                     QStringLiteral("Não foi possível mover o arquivo ") + name + QStringLiteral(" para ") + m_folder +
                         QStringLiteral(": ") + systemErrorReason(errno));
            return false;
        }
        ++*moved;
    }
    return true;
}

bool StagedFolder::commit(QString *error)
{
    const QString notMoved =
        QStringLiteral("\rNenhum arquivo foi movido para a pasta: os arquivos que já estavam nela foram mantidos.");
    // Still this run's folder, and the set whole.
    if (!ownsStaging()) {
        const QString gone = goneReason();
        setError(error,
                 (gone.isEmpty() ? QStringLiteral("A pasta de geração ") + stagingPath() +
                          QStringLiteral(" não pertence mais a esta geração.")
                                 : QStringLiteral("Não foi possível mover os arquivos para a pasta ") + m_folder +
                          QStringLiteral(": ") + gone + QLatin1Char('.')) +
                     notMoved);
        return false;
    }
    QStringList missing;
    for (const QString &name : std::as_const(m_names))
        if (!QFileInfo(QDir(stagingPath()).filePath(name)).isFile())
            missing << name;
    if (!missing.isEmpty()) {
        setError(error,
                 QStringLiteral("O conjunto de arquivos da geração está incompleto: faltam %1 de %2 arquivos (%3).")
                         .arg(missing.size())
                         .arg(m_names.size())
                         .arg(missing.join(QStringLiteral(", "))) +
                     notMoved);
        return false;
    }

    // The journal of the move: each file with its size and checksum, so the
    // finishing of a move left unfinished puts in place only these files.
    QByteArray journal;
    for (const QString &name : std::as_const(m_names)) {
        const QString path = QDir(stagingPath()).filePath(name);
        qint64 size = -1;
        QByteArray sha256;
        if (!fingerprint(path, &size, &sha256)) {
            setError(error,
                     QStringLiteral("Não foi possível ler o arquivo ") + path + QStringLiteral(": ") +
                         fileReadErrorReason(path) + QLatin1Char('.') + notMoved);
            return false;
        }
        journal += name.toUtf8() + '\t' + QByteArray::number(size) + '\t' + sha256 + '\n';
    }
    StagedFile marker(markerPath());
    if (!marker.writeWhole(journal)) {
        setError(error,
                 QStringLiteral("Não foi possível gravar o arquivo ") + markerPath() + QStringLiteral(": ") +
                     marker.errorReason());
        return false;
    }
    int moved = 0;
    if (!finishMove(stagingPath(), m_names, &moved, error)) {
        if (error)
            *error += QStringLiteral("\rA troca dos arquivos ficou incompleta: %1 dos %2 arquivos já são da nova "
                                     "geração e os demais ainda são os anteriores. Ela será concluída na próxima "
                                     "geração nesta pasta ou ao abrir de novo a janela Gerar Arquivos.")
                          .arg(moved)
                          .arg(m_names.size());
        m_moveLeft = true;
        release(false); // the marker stays: the next run finishes the move
        return false;
    }
    release(true);
    m_names.clear();
    return true;
}

bool StagedFolder::movedBeforeTheStop(const QString &name) const
{
    return m_moveLeft && m_names.contains(name) && !QFileInfo::exists(QDir(stagingPath()).filePath(name));
}

bool StagedFolder::ownsStaging() const
{
    struct stat mine {};
    struct stat there {};
    return m_claim && ::fstat(m_claim->fd, &mine) == 0 &&
        ::stat(encoded(QDir(stagingPath()).filePath(kOwner)).constData(), &there) == 0 && mine.st_dev == there.st_dev &&
        mine.st_ino == there.st_ino;
}

QString StagedFolder::goneReason() const
{
    if (!m_claim || ownsStaging() || QFileInfo::exists(stagingPath()))
        return {};
    // DONO is still open: still linked somewhere, the folder was moved.
    struct stat st {};
    const bool moved = ::fstat(m_claim->fd, &st) == 0 && st.st_nlink > 0;
    const bool whole = !QFileInfo(m_folder).isDir(); // the output folder itself went
    const QString folder = whole ? m_folder : stagingPath();
    const QString what =
        whole ? QStringLiteral("a pasta %1").arg(folder) : QStringLiteral("a pasta de geração %1").arg(folder);
    return what +
        (moved ? QStringLiteral(" foi movida ou renomeada durante a geração")
               : QStringLiteral(" foi apagada durante a geração"));
}

void StagedFolder::release(bool removeStaging)
{
    // (a staging folder that is no longer this run's is not ours to remove)
    if (removeStaging && ownsStaging())
        QDir(stagingPath()).removeRecursively();
    m_claim.reset();
}

void StagedFolder::discard()
{
    if (!m_claim)
        return;
    // A move that had begun is finished by the next run, not undone.
    release(!QFileInfo::exists(markerPath()));
    m_names.clear();
}

} // namespace divuv
