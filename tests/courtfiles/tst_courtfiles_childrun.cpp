// The monthly run as a process of its own (divuv_runchild) that really ends
// badly: killed with SIGKILL at several points, stopped by a file-size limit,
// or left without its Firebird server in the middle. Whatever the end, the
// output folder holds the previous complete set byte for byte, or, when the
// kill came while the new set was being moved into place, the new complete
// set once the next run has settled it; the next run completes and leaves no
// staging folder behind. The error list "LOG_ERROS.XML" goes with the set: a
// run that ends badly leaves the previous set's list byte for byte (one that
// fails saves its own rows beside it, as the list of an interrupted run), and
// the next complete run writes its own.
//
// The last two reach the database through a Firebird server of the test's
// own (the embedded engine writes files of its own, which a file-size limit
// breaks first); they are skipped when no server can be started. So does a
// run whose server goes silent between two files (the network between
// forwards nothing more, or the server hangs): it ends within the bound the
// program states, 30 seconds, saying so in Portuguese with the file being
// written, and the folder keeps the previous set.
//
// With such a server, runs at the same time: a second run into the folder of
// a live run is refused and the first one's set is whole; two runs of one
// entity and month, while a third transaction holds the month's keys, write
// the same complete files, each with its own error list; and a run does not
// show what another process commits between two of its files.
//
// The previous set is month 3 of entity 1 and the runs that end badly write
// month 3 of entity 2 under the same unit code: the same file names with
// other contents, the case where a mix would look like a complete set.

#include "courtfileregistry.h"
#include "courtfilerun.h"
#include "database.h"
#include "datapacket.h"
#include "dbgen.h"
#include "productfixture.h"
#include "silentserver.h"
#include "stagedfolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace divuv;

namespace {

const QString kUnit = QStringLiteral("201001");
const QString kStaging = QStringLiteral(".divuv-geracao");

using FileSet = QMap<QString, QByteArray>;

// Every entry of a folder (hidden ones and folders included, named with a
// final "/"), with the bytes of the files.
FileSet folderContents(const QString &folder)
{
    FileSet set;
    const QDir dir(folder);
    for (const QFileInfo &info : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (info.isDir()) {
            set.insert(info.fileName() + QLatin1Char('/'), {});
        } else {
            QFile f(info.filePath());
            if (f.open(QIODevice::ReadOnly))
                set.insert(info.fileName(), f.readAll());
        }
    }
    return set;
}

void writeSet(const QString &folder, const FileSet &set)
{
    for (auto it = set.cbegin(); it != set.cend(); ++it) {
        QFile f(QDir(folder).filePath(it.key()));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(it.value()), it.value().size());
    }
}

// The first difference between two sets, for the failure message.
QString firstDifference(const FileSet &actual, const FileSet &expected)
{
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!actual.contains(it.key()))
            return QStringLiteral("missing: ") + it.key();
        if (actual.value(it.key()) != it.value())
            return QStringLiteral("differs: %1 (%2 bytes, expected %3)")
                .arg(it.key())
                .arg(actual.value(it.key()).size())
                .arg(it.value().size());
    }
    for (auto it = actual.cbegin(); it != actual.cend(); ++it)
        if (!expected.contains(it.key()))
            return QStringLiteral("not expected: ") + it.key();
    return {};
}

// The state letter of a process in /proc ('T' stopped, 'Z' ended but not
// reaped); 0 when there is no such process.
char processState(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // "pid (name) S ...": the state follows the name's ")"
    const QByteArray text = f.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && close + 2 < text.size() ? text[close + 2] : 0;
}

// A loopback port no one listens on now (0 when none is found).
quint16 freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &size) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// The run in a child process: its lines as they come.
class Child {
public:
    explicit Child(const QString &program) : m_program(program) {}
    ~Child()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // A limit on the size of every file the child writes (RLIMIT_FSIZE),
    // with SIGXFSZ ignored so a write past it fails with EFBIG.
    void limitFileSize(rlim_t bytes)
    {
        m_process.setChildProcessModifier([bytes] {
            const rlimit limit{bytes, bytes};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);
        });
    }

    void start(const QStringList &args)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(m_program, args);
    }

    // Reads lines until `line` comes (true) or the child ends or the time
    // runs out (false). The margins hold for a run under AddressSanitizer on
    // a busy machine.
    bool waitForLine(const QString &line, int msecs = 120000)
    {
        QDeadlineTimer deadline(msecs);
        for (;;) {
            while (m_process.canReadLine()) {
                const QString l = QString::fromUtf8(m_process.readLine()).chopped(1);
                m_lines << l;
                if (l == line)
                    return true;
            }
            if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
                return false;
            m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        }
    }

    // Waits until the child has stopped itself at its pause point.
    bool waitUntilStopped(int msecs = 10000)
    {
        QDeadlineTimer deadline(msecs);
        while (!deadline.hasExpired()) {
            if (processState(m_process.processId()) == 'T')
                return true;
            QThread::msleep(5);
        }
        return false;
    }

    void resume() { ::kill(pid_t(m_process.processId()), SIGCONT); }

    void killNow()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }

    // Runs to the end; its exit code (-1 when it did not end in time).
    int finish(int msecs = 180000)
    {
        const bool ended = m_process.waitForFinished(msecs);
        while (m_process.canReadLine())
            m_lines << QString::fromUtf8(m_process.readLine()).chopped(1);
        if (!ended)
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    const QStringList &lines() const { return m_lines; }
    QString output() const { return m_lines.join(QLatin1Char('\n')); }
    QStringList linesStarting(const QString &prefix) const
    {
        QStringList found;
        for (const QString &l : m_lines)
            if (l.startsWith(prefix))
                found << l;
        return found;
    }

private:
    QString m_program;
    QProcess m_process;
    QStringList m_lines;
};

// A Firebird server of one test's own, on a free loopback port, never the
// one the other tests share (scripts/firebird-server.sh); stopped with the
// object.
class PrivateServer {
public:
    ~PrivateServer()
    {
        if (!m_root.isEmpty())
            QProcess::execute(QStringLiteral("bash"), {m_script, QStringLiteral("stop"), m_root});
    }

    // Empty when it started, else why not.
    QString start(const QString &root)
    {
        const QString data = qEnvironmentVariable("DIVUV_TEST_DATA");
        m_script = QDir::cleanPath((data.isEmpty() ? QCoreApplication::applicationDirPath() : data) +
                                   QStringLiteral("/../../scripts/firebird-server.sh"));
        if (!QFileInfo::exists(m_script))
            return QStringLiteral("the script that starts a Firebird server is not found: ") + m_script;
        if (!QFileInfo::exists(QStringLiteral("/usr/sbin/firebird")))
            return QStringLiteral("no Firebird server installed (/usr/sbin/firebird)");
        m_port = freeLoopbackPort();
        if (m_port == 0)
            return QStringLiteral("no free loopback port");
        QProcess script;
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QStringLiteral("bash"),
                     {m_script, QStringLiteral("start"), root, QString::number(m_port),
                      QStringLiteral("t%1").arg(QCoreApplication::applicationPid())});
        if (!script.waitForFinished(60000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
            return QStringLiteral("the Firebird server could not be started: ") +
                QString::fromLocal8Bit(script.readAll()).trimmed();
        m_root = root;
        return {};
    }

    // A database file as the server's clients name it.
    QString database(const QString &file) const { return QStringLiteral("127.0.0.1/%1:%2").arg(m_port).arg(file); }
    quint16 port() const { return m_port; }

    // The server hangs (SIGSTOP: its connections stay, nothing answers) until
    // it goes on (SIGCONT); true when it was signalled.
    bool hang() { return signal(SIGSTOP); }
    bool goOn() { return signal(SIGCONT); }

    // The server dies at once (SIGKILL: no goodbye to its clients); true
    // when it is gone.
    bool kill()
    {
        const pid_t pid = serverPid();
        if (pid <= 0 || ::kill(pid, SIGKILL) != 0)
            return false;
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            const char state = processState(pid);
            if (state == 0 || state == 'Z')
                return true;
            QThread::msleep(5);
        }
        return false;
    }

private:
    pid_t serverPid() const
    {
        QFile pidFile(QDir(m_root).filePath(QStringLiteral("server.pid")));
        return pidFile.open(QIODevice::ReadOnly) ? pid_t(pidFile.readAll().trimmed().toInt()) : 0;
    }
    bool signal(int sig)
    {
        const pid_t pid = serverPid();
        return pid > 0 && ::kill(pid, sig) == 0;
    }

    QString m_script;
    QString m_root;
    quint16 m_port = 0;
};

} // namespace

class TstCourtfilesChildRun : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ProductFixture> m_product;
    QTemporaryDir m_tmp;
    QString m_program;
    FileSet m_previousSet; // month 3 of entity 1
    QByteArray m_previousErrors;
    FileSet m_newSet; // month 3 of entity 2
    QByteArray m_newErrors;
    // Points of the new set's run: the file with the most rows and their
    // number, the last file written, the files renamed into place.
    int m_bigFile = 0;
    int m_bigRows = 0;
    QString m_lastDone;
    QStringList m_moved;
    int m_outputs = 0;

    QString errorListPath() const { return QDir(m_product->productDir()).filePath(QStringLiteral("LOG_ERROS.XML")); }
    QString interruptedListPath() const { return ErrorList::interruptedFileName(errorListPath()); }
    QByteArray errorList() const
    {
        QFile f(errorListPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // A run that ended badly: the previous set's list as it was; the rows of
    // the run beside it when it lived to save them.
    void errorListsAfterBadEnd(bool saved)
    {
        QVERIFY(errorList() == m_previousErrors);
        QCOMPARE(QFileInfo::exists(interruptedListPath()), saved);
        if (saved) {
            MemTable rows;
            QString error;
            QVERIFY2(DataPacket::load(interruptedListPath(), rows, &error), qPrintable(error));
            QVERIFY2(DataPacket::hasFields(rows, ErrorList::fieldDefs(), &error), qPrintable(error));
        }
    }

    QStringList args(const QString &database, int entity, const QString &folder, const QStringList &pauses = {}) const
    {
        QStringList a{QStringLiteral("--db"),      database,
                      QStringLiteral("--product"), m_product->productDir(),
                      QStringLiteral("--month"),   QStringLiteral("3"),
                      QStringLiteral("--entity"),  QString::number(entity),
                      QStringLiteral("--unit"),    kUnit,
                      QStringLiteral("--folder"),  folder};
        for (const QString &p : pauses)
            a << QStringLiteral("--pause-at") << p;
        return a;
    }
    QStringList args(int entity, const QString &folder, const QStringList &pauses = {}) const
    {
        return args(m_product->databasePath(), entity, folder, pauses);
    }
    static QStringList inMonth(QStringList a, int month)
    {
        a[a.indexOf(QStringLiteral("--month")) + 1] = QString::number(month);
        return a;
    }

    // A folder of its own, empty.
    QString emptyOutput()
    {
        const QString folder = m_tmp.filePath(QStringLiteral("saida%1").arg(++m_outputs));
        return QDir().mkpath(folder) ? folder : QString();
    }
    // A folder's contents without the staging folder.
    static FileSet withoutStaging(FileSet set)
    {
        set.remove(kStaging + QLatin1Char('/'));
        return set;
    }

    // An output folder of its own holding the previous set, and the previous
    // run's error list back in the product folder.
    QString outputWithPreviousSet()
    {
        const QString folder = m_tmp.filePath(QStringLiteral("saida%1").arg(++m_outputs));
        if (!QDir().mkpath(folder))
            return {};
        writeSet(folder, m_previousSet);
        QFile errors(errorListPath());
        if (!errors.open(QIODevice::WriteOnly | QIODevice::Truncate) || errors.write(m_previousErrors) < 0)
            return {};
        QFile::remove(interruptedListPath());
        return folder;
    }

    // A complete run of entity 2 on folder: it settles what an earlier run
    // left, and leaves the new set and nothing else. database: the fixture's
    // file (empty) or how a server names it.
    void nextRunCompletes(const QString &folder, const QString &database = {})
    {
        Child next(m_program);
        next.start(args(database.isEmpty() ? m_product->databasePath() : database, 2, folder));
        QCOMPARE(next.finish(), 0);
        QVERIFY2(next.lines().contains(QStringLiteral("end completed")), qPrintable(next.output()));
        const FileSet after = folderContents(folder);
        QVERIFY2(after == m_newSet, qPrintable(firstDifference(after, m_newSet)));
        // its own list; an interrupted run's is stale
        QVERIFY(errorList() == m_newErrors);
        QVERIFY(!QFileInfo::exists(interruptedListPath()));
    }

private slots:
    void initTestCase();
    void killed_data();
    void killed();
    void fileSizeLimit();
    void serverStopped();
    void silentServer_data();
    void silentServer();
    void twoRunsIntoOneFolder();
    void twoRunsOfOneMonth();
    void commitBetweenTwoFiles();
};

void TstCourtfilesChildRun::initTestCase()
{
    m_program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("divuv_runchild"));
    QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program));
    QVERIFY(m_tmp.isValid());
    m_product = std::make_unique<test::ProductFixture>();

    // The previous set, and the new one with the events of its run.
    const QString previous = m_tmp.filePath(QStringLiteral("anterior"));
    const QString fresh = m_tmp.filePath(QStringLiteral("nova"));
    QVERIFY(QDir().mkpath(previous) && QDir().mkpath(fresh));
    {
        Child first(m_program);
        first.start(args(1, previous));
        QCOMPARE(first.finish(), 0);
    }
    m_previousSet = folderContents(previous);
    QFile errors(errorListPath());
    QVERIFY(errors.open(QIODevice::ReadOnly));
    m_previousErrors = errors.readAll();
    errors.close();
    {
        Child second(m_program);
        second.start(args(2, fresh));
        QCOMPARE(second.finish(), 0);
        // The set's move: the renames after its marker is in place (the
        // files written aside before it are renamed too, inside the staging
        // folder).
        bool moving = false;
        for (const QString &l : second.lines()) {
            const QStringList w = l.split(QLatin1Char(' '));
            if (w[0] == QLatin1String("rows") && w.value(2).toInt() > m_bigRows) {
                m_bigFile = w[1].toInt();
                m_bigRows = w[2].toInt();
            } else if (w[0] == QLatin1String("done")) {
                m_lastDone = l;
            } else if (l == QLatin1String("renamed CONCLUIR")) {
                moving = true;
            } else if (moving && w[0] == QLatin1String("renamed")) {
                m_moved << l;
            }
        }
    }
    m_newSet = folderContents(fresh);
    m_newErrors = errorList();
    QVERIFY(m_newErrors.startsWith("<?xml"));
    QVERIFY2(m_bigRows >= 4, qPrintable(QString::number(m_bigRows)));
    m_moved.removeIf([this](const QString &l) { return !m_newSet.contains(l.mid(8)); });
    QCOMPARE(int(m_moved.size()), int(courtFiles().size()) + 1); // the files and their error list

    // Both sets have the same names, and enough of them differ for a mix to
    // show.
    QCOMPARE(m_previousSet.keys(), m_newSet.keys());
    QCOMPARE(int(m_previousSet.size()), int(courtFiles().size()) + 1);
    int differing = 0;
    for (auto it = m_previousSet.cbegin(); it != m_previousSet.cend(); ++it)
        differing += it.value() != m_newSet.value(it.key());
    QVERIFY2(differing >= 10, qPrintable(QString::number(differing)));
}

// The child is killed right after the line `pauseAt`. A kill before the move
// leaves the previous set as it was (and its error list); a kill during the
// move leaves a staging folder with its marker, which the next run finishes
// first: the new complete set.
void TstCourtfilesChildRun::killed_data()
{
    QTest::addColumn<QString>("pauseAt");
    QTest::addColumn<bool>("moveBegun");

    QTest::newRow("first file started") << "file 1" << false;
    QTest::newRow("in the middle of the biggest file")
        << QStringLiteral("rows %1 %2").arg(m_bigFile).arg(m_bigRows / 2) << false;
    QTest::newRow("after the last file, before the move") << m_lastDone << false;
    QTest::newRow("first file moved into place") << m_moved.first() << true;
    QTest::newRow("half the files moved into place") << m_moved[20] << true;
}

void TstCourtfilesChildRun::killed()
{
    QFETCH(QString, pauseAt);
    QFETCH(bool, moveBegun);
    const QString folder = outputWithPreviousSet();
    QVERIFY(!folder.isEmpty());

    Child child(m_program);
    child.start(args(2, folder, {pauseAt}));
    QVERIFY2(child.waitForLine(pauseAt), qPrintable(child.output()));
    QVERIFY(child.waitUntilStopped());
    child.killNow();

    FileSet left = folderContents(folder);
    if (!moveBegun) {
        // the previous set as it was, with the error list that goes with it;
        // the staging folder is hidden
        left.remove(kStaging + QLatin1Char('/'));
        QVERIFY2(left == m_previousSet, qPrintable(firstDifference(left, m_previousSet)));
        errorListsAfterBadEnd(false);
    } else {
        QVERIFY(left.contains(kStaging + QLatin1Char('/')));
    }

    // The window's opening finishes a move left unfinished, and says so.
    QString error;
    const QString told = StagedFolder::settle(folder, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(told.isEmpty(), !moveBegun);
    if (moveBegun)
        QVERIFY2(
            told.contains(QStringLiteral("foi interrompida enquanto movia os arquivos para ela: até agora %1 dos %2 "
                                         "arquivos eram da nova geração")
                              .arg(m_moved.indexOf(pauseAt) + 1)
                              .arg(courtFiles().size() + 1)),
            qPrintable(told));

    // What the next run does first: settle what the killed one left.
    {
        StagedFolder staged(folder);
        QString error;
        QVERIFY2(staged.begin(&error), qPrintable(error));
        staged.discard();
    }
    const FileSet settled = folderContents(folder);
    const FileSet &expected = moveBegun ? m_newSet : m_previousSet;
    QVERIFY2(settled == expected, qPrintable(firstDifference(settled, expected)));

    nextRunCompletes(folder);
}

// Files may not grow past half the size of the biggest file of the set:
// the run fails, says which file and why in Portuguese, and the previous set
// stays.
void TstCourtfilesChildRun::fileSizeLimit()
{
    qsizetype biggest = 0;
    for (const QByteArray &bytes : std::as_const(m_newSet))
        biggest = qMax(biggest, bytes.size());
    const qsizetype limit = biggest / 2;
    PrivateServer server;
    const QString why = server.start(m_tmp.filePath(QStringLiteral("servidor-limite")));
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    const QString folder = outputWithPreviousSet();
    QVERIFY(!folder.isEmpty());

    const QString database = server.database(m_product->databasePath());
    Child child(m_program);
    child.limitFileSize(rlim_t(limit));
    child.start(args(database, 2, folder));
    QCOMPARE(child.finish(), 1);
    QVERIFY2(child.lines().contains(QStringLiteral("end failed")), qPrintable(child.output()));
    const QStringList messages = child.linesStarting(QStringLiteral("message "));
    QCOMPARE(messages.size(), 1);
    // the file is one that outgrows the limit
    bool named = false;
    for (auto it = m_newSet.cbegin(); it != m_newSet.cend(); ++it)
        named = named || (it.value().size() > limit && messages[0].contains(it.key()));
    QVERIFY2(messages[0].startsWith(QStringLiteral("message error Erro ao gravar o arquivo ")) && named &&
                 messages[0].endsWith(QStringLiteral(": o arquivo excede o tamanho máximo permitido")),
             qPrintable(messages[0]));

    const FileSet left = folderContents(folder);
    QVERIFY2(left == m_previousSet, qPrintable(firstDifference(left, m_previousSet)));
    errorListsAfterBadEnd(true);
    nextRunCompletes(folder, database);
}

// A Firebird server of this test's own (not the one the other tests share)
// serves the database; it is killed while the run waits between two files.
// The run ends with the database's message, not a success, and the folder
// keeps the previous set.
void TstCourtfilesChildRun::serverStopped()
{
    PrivateServer server;
    const QString why = server.start(m_tmp.filePath(QStringLiteral("servidor")));
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    const QString database = server.database(m_product->databasePath());
    const QString folder = outputWithPreviousSet();
    QVERIFY(!folder.isEmpty());

    Child child(m_program);
    const QString pauseAt = QStringLiteral("done 5");
    child.start(args(database, 2, folder, {pauseAt}));
    QVERIFY2(child.waitForLine(pauseAt), qPrintable(child.output()));
    QVERIFY(child.waitUntilStopped());

    QVERIFY(server.kill());
    child.resume();
    QCOMPARE(child.finish(), 1);
    QVERIFY2(child.lines().contains(QStringLiteral("end failed")), qPrintable(child.output()));
    const QStringList messages = child.linesStarting(QStringLiteral("message "));
    QCOMPARE(messages.size(), 1);
    // what happened said in Portuguese, with the file being written, that
    // the previous set stays, and the database's own words as the detail; no
    // end message
    QVERIFY2(messages[0].startsWith(QStringLiteral("message error ")) &&
                 messages[0].contains(QStringLiteral("A conexão com o banco de dados foi perdida")) &&
                 messages[0].contains(QStringLiteral("Arquivo em geração: ")) &&
                 messages[0].contains(QStringLiteral("foram mantidos")) &&
                 messages[0].contains(QStringLiteral("Detalhe técnico (banco de dados): ")) &&
                 messages[0].contains(QStringLiteral("connection"), Qt::CaseInsensitive),
             qPrintable(messages[0]));

    const FileSet left = folderContents(folder);
    QVERIFY2(left == m_previousSet, qPrintable(firstDifference(left, m_previousSet)));
    errorListsAfterBadEnd(true);
}

// The server goes silent while the run waits between two files: the run's
// next statement gets no answer, and neither does a new connection. The run
// ends within the bound the program states (30 seconds; it gives up at about
// 20) with the lost connection said in Portuguese, the file being written
// named and the previous set kept, which the folder holds.
void TstCourtfilesChildRun::silentServer_data()
{
    QTest::addColumn<bool>("serverHangs");
    QTest::newRow("the network forwards nothing more") << false;
    QTest::newRow("the server hangs") << true;
}

void TstCourtfilesChildRun::silentServer()
{
    QFETCH(bool, serverHangs);
    PrivateServer server;
    const QString why = server.start(m_tmp.filePath(QStringLiteral("servidor-mudo")));
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    test::SilentProxy network(server.port());
    QVERIFY(network.isListening());
    const QString database = serverHangs
        ? server.database(m_product->databasePath())
        : QStringLiteral("127.0.0.1/%1:%2").arg(network.port()).arg(m_product->databasePath());
    const QString folder = outputWithPreviousSet();
    QVERIFY(!folder.isEmpty());

    Child child(m_program);
    const QString pauseAt = QStringLiteral("done 5");
    child.start(args(database, 2, folder, {pauseAt}));
    QVERIFY2(child.waitForLine(pauseAt), qPrintable(child.output()));
    QVERIFY(child.waitUntilStopped());
    const auto awake = qScopeGuard([&] { server.goOn(); });
    if (serverHangs)
        QVERIFY(server.hang());
    else
        network.setSilent(true);
    QElapsedTimer silence;
    silence.start();
    child.resume();
    QCOMPARE(child.finish(), 1);
    // the bound, and a margin for a run under AddressSanitizer on a busy machine
    QVERIFY2(silence.elapsed() < (30 + 30) * 1000, qPrintable(QString::number(silence.elapsed())));
    QVERIFY2(child.lines().contains(QStringLiteral("end failed")), qPrintable(child.output()));

    // the file whose statement got no answer: the last one begun
    const QStringList begun = child.linesStarting(QStringLiteral("file "));
    QVERIFY(!begun.isEmpty());
    const int number = begun.last().mid(5).toInt();
    QString written;
    for (const CourtFileDef &def : courtFiles())
        if (def.number == number)
            written = kUnit + QStringLiteral("032012") + def.name;
    QVERIFY(!written.isEmpty());
    const QStringList messages = child.linesStarting(QStringLiteral("message "));
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].startsWith(QStringLiteral("message error A conexão com o banco de dados foi perdida")) &&
                 messages[0].contains(QStringLiteral("Arquivo em geração: ") + written) &&
                 messages[0].contains(QStringLiteral("foram mantidos")) &&
                 messages[0].contains(QStringLiteral("O servidor da base de dados 127.0.0.1 (porta %1) não respondeu "
                                                     "por ")
                                          .arg(serverHangs ? server.port() : network.port())),
             qPrintable(messages[0]));

    const FileSet left = folderContents(folder);
    QVERIFY2(left == m_previousSet, qPrintable(firstDifference(left, m_previousSet)));
    errorListsAfterBadEnd(true);
}

// A run of April into the folder where a March run is writing: refused with
// the holder named, changing nothing; the March run then completes with its
// whole set, and April runs after it beside it.
void TstCourtfilesChildRun::twoRunsIntoOneFolder()
{
    PrivateServer server;
    const QString why = server.start(m_tmp.filePath(QStringLiteral("servidor-pasta")));
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    const QString database = server.database(m_product->databasePath());
    const QString folder = outputWithPreviousSet();
    QVERIFY(!folder.isEmpty());

    Child march(m_program);
    const QString pauseAt = QStringLiteral("done 20");
    march.start(args(database, 2, folder, {pauseAt}));
    QVERIFY2(march.waitForLine(pauseAt), qPrintable(march.output()));
    QVERIFY(march.waitUntilStopped());

    Child april(m_program);
    april.start(inMonth(args(database, 1, folder), 4));
    QCOMPARE(april.finish(), 1);
    QVERIFY2(april.lines().contains(QStringLiteral("end checks")), qPrintable(april.output()));
    const QStringList messages = april.linesStarting(QStringLiteral("message "));
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].startsWith(QStringLiteral("message box A pasta %1 está sendo usada por outra geração de "
                                                   "arquivos, iniciada em ")
                                        .arg(folder)) &&
                 messages[0].contains(QStringLiteral(" no computador %1.").arg(QSysInfo::machineHostName())) &&
                 messages[0].contains(QStringLiteral("Aguarde o término dessa geração ou escolha outra pasta.")),
             qPrintable(messages[0]));
    // nothing changed: the previous set, the March run's staging folder
    const FileSet during = folderContents(folder);
    QVERIFY(during.contains(kStaging + QLatin1Char('/')));
    QVERIFY2(withoutStaging(during) == m_previousSet,
             qPrintable(firstDifference(withoutStaging(during), m_previousSet)));

    march.resume();
    QCOMPARE(march.finish(), 0);
    QVERIFY2(march.lines().contains(QStringLiteral("end completed")), qPrintable(march.output()));
    const FileSet marchSet = folderContents(folder);
    QVERIFY2(marchSet == m_newSet, qPrintable(firstDifference(marchSet, m_newSet)));

    Child again(m_program);
    again.start(inMonth(args(database, 1, folder), 4));
    QCOMPARE(again.finish(), 0);
    const FileSet both = folderContents(folder);
    QCOMPARE(both.size(), 2 * m_newSet.size());
    for (auto it = m_newSet.cbegin(); it != m_newSet.cend(); ++it)
        QVERIFY2(both.value(it.key()) == it.value(), qPrintable(it.key()));
}

// Two runs of entity 2, March, into two folders, while a third transaction
// has the month's keys changed and not committed (as a run issuing them
// does): the first run waits with its keys already issued and its first
// header written; the second waits for the third transaction, then issues
// the keys again. Both sets are the complete set, each with its own list.
void TstCourtfilesChildRun::twoRunsOfOneMonth()
{
    PrivateServer server;
    const QString why = server.start(m_tmp.filePath(QStringLiteral("servidor-chaves")));
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    const QString database = server.database(m_product->databasePath());
    const QString first = emptyOutput();
    const QString second = emptyOutput();
    QVERIFY(!first.isEmpty() && !second.isEmpty());

    Child a(m_program);
    const QString pauseAt = QStringLiteral("rows 29 1");
    a.start(args(database, 2, first, {pauseAt}));
    QVERIFY2(a.waitForLine(pauseAt), qPrintable(a.output()));
    QVERIFY(a.waitUntilStopped());

    db::Connection other;
    other.open(dbgen::connectParams(database));
    other.startTransaction();
    QVERIFY(other.execute(QStringLiteral("DELETE FROM TCE_LANC_CONTABIL WHERE EMPRESA = 2 AND MES = '03'")) > 0);
    other.execute(QStringLiteral("INSERT INTO TCE_LANC_CONTABIL VALUES (2, '03', 1, '02030001', '03999999')"));

    Child b(m_program);
    b.start(args(database, 2, second));
    // b waits on the third transaction's rows
    db::Connection monitor;
    monitor.open(dbgen::connectParams(database));
    QTRY_VERIFY_WITH_TIMEOUT(monitor.scalar(QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS S "
                                                           "WHERE S.MON$STATE = 1 AND S.MON$SQL_TEXT "
                                                           "STARTING WITH 'DELETE FROM TCE_LANC_CONTABIL'"))
                                     .toInt() == 1,
                             60000);
    other.commit();
    const int bEnd = b.finish();
    QVERIFY2(bEnd == 0, qPrintable(b.output()));
    QVERIFY2(b.lines().contains(QStringLiteral("end completed")), qPrintable(b.output()));
    a.resume();
    QCOMPARE(a.finish(), 0);
    QVERIFY2(a.lines().contains(QStringLiteral("end completed")), qPrintable(a.output()));

    // the same complete files, and each folder the set's own error list
    for (const QString &folder : {first, second}) {
        const FileSet set = folderContents(folder);
        QVERIFY2(set == m_newSet, qPrintable(folder + QStringLiteral(": ") + firstDifference(set, m_newSet)));
    }
    // the keys of the table are the second run's, those of the files
    QCOMPARE(monitor
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM TCE_LANC_CONTABIL WHERE EMPRESA = 2 AND MES = '03' "
                                        "AND VINCULO = '03999999'"))
                 .toInt(),
             0);
    // the program folder's copy: the list of a completed run, whole
    MemTable rows;
    QString error;
    QVERIFY2(DataPacket::load(errorListPath(), rows, &error), qPrintable(error));
    QVERIFY(errorList() == m_newErrors);
}

// Another process commits a journal entry of the month between files 29 and
// 30 of a run: neither file shows it (no item without its header); a run
// after the commit does.
void TstCourtfilesChildRun::commitBetweenTwoFiles()
{
    // a database of this test's own: the entry stays in it
    const QString copy = m_tmp.filePath(QStringLiteral("instantaneo.fdb"));
    QVERIFY(QFile::copy(m_product->databasePath(), copy));
    PrivateServer server;
    const QString why = server.start(m_tmp.filePath(QStringLiteral("servidor-instantaneo")));
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    const QString database = server.database(copy);
    const QString folder = emptyOutput();
    QVERIFY(!folder.isEmpty());

    Child run(m_program);
    const QString pauseAt = QStringLiteral("done 29");
    run.start(args(database, 2, folder, {pauseAt}));
    QVERIFY2(run.waitForLine(pauseAt), qPrintable(run.output()));
    QVERIFY(run.waitUntilStopped());
    {
        db::Connection other;
        other.open(dbgen::connectParams(database));
        other.startTransaction();
        const QVariant id = other.scalar(QStringLiteral("SELECT MAX(ID) + 1 FROM CONDIA"));
        db::Query accounts(other,
                           QStringLiteral("SELECT FIRST 2 BALCO FROM CONPLA_DRUX WHERE EMPRESA = 2 AND "
                                          "BALCO NOT LIKE '3111%' ORDER BY BALCO"));
        accounts.exec();
        QStringList balco;
        while (accounts.next())
            balco << accounts.string(0);
        QCOMPARE(balco.size(), 2);
        const QString insert = QStringLiteral("INSERT INTO CONDIA (ID, IE, IMP, EMPRESA, BALCO, TITCO, DATAE, DEBIT, "
                                              "CREDI) VALUES (?, 1, 9999, 2, ?, 'OUTRO USUARIO', '2012-03-15', ?, ?)");
        other.execute(insert, {id.toLongLong(), balco[0], 123.45, 0.0});
        other.execute(insert, {id.toLongLong() + 1, balco[1], 0.0, 123.45});
        other.commit();
    }
    run.resume();
    QCOMPARE(run.finish(), 0);
    QVERIFY2(run.lines().contains(QStringLiteral("end completed")), qPrintable(run.output()));
    const FileSet set = folderContents(folder);
    QVERIFY2(set == m_newSet, qPrintable(firstDifference(set, m_newSet)));

    Child after(m_program);
    const QString later = emptyOutput();
    after.start(args(database, 2, later));
    QCOMPARE(after.finish(), 0);
    const FileSet withEntry = folderContents(later);
    for (const QString &name :
         {QStringLiteral("LancamentoContabil.txt"), QStringLiteral("LancamentoContabilItem.txt")}) {
        const QString file = kUnit + QStringLiteral("032012") + name;
        QVERIFY2(withEntry.value(file).size() > m_newSet.value(file).size(), qPrintable(file));
    }
}

QTEST_GUILESS_MAIN(TstCourtfilesChildRun)
#include "tst_courtfiles_childrun.moc"
