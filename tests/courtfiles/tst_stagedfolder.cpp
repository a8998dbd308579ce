// The output folder's claim by one run: a folder held by a live run is refused
// with its holder named, a claim whose holder is gone is taken over (this
// machine: its lock is free; another machine: no rewrite for 3 minutes on the
// folder's clock), the holder rewrites its claim while it lives, the move
// refuses a set that is not whole or no longer the run's, a move stopped
// midway says how many files are new and keeps its journal, and a move a
// killed run left unfinished is finished with a message saying what the
// folder held.

#include "stagedfolder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace divuv;

namespace {

const QString kStaging = QStringLiteral(".divuv-geracao");

QString bootId()
{
    QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The modification time of path moved `seconds` into the past.
void age(const QString &path, int seconds)
{
    const qint64 then = QDateTime::currentSecsSinceEpoch() - seconds;
    const timeval times[2] = {{time_t(then), 0}, {time_t(then), 0}};
    QCOMPARE(::utimes(QFile::encodeName(path).constData(), times), 0);
}

qint64 ageOf(const QString &path)
{
    return QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTime());
}

} // namespace

class TstStagedFolder : public QObject {
    Q_OBJECT
private slots:
    void claimOfAnotherRun_data();
    void claimOfAnotherRun();
    void liveRunOfThisProcessRefuses();
    void claimIsRewrittenWhileHeld();
    void moveRefusesASetNotWhole_data();
    void moveRefusesASetNotWhole();
    void unfinishedMoveFinishedAndTold_data();
    void unfinishedMoveFinishedAndTold();
    void moveStoppedMidwayIsTold();
    void leftClaimFoldersRemoved_data();
    void leftClaimFoldersRemoved();
};

// A staging folder found in the output folder: its owner file as a run of
// that kind leaves it, and whether the next run may take the folder.
void TstStagedFolder::claimOfAnotherRun_data()
{
    QTest::addColumn<QString>("machine"); // "" leaves no owner file (an earlier version's folder)
    QTest::addColumn<bool>("thisBoot"); // the owner names this machine's current boot
    QTest::addColumn<int>("silentSeconds"); // since the owner file was last rewritten
    QTest::addColumn<bool>("taken");

    const QString here = QSysInfo::machineHostName();
    QTest::newRow("killed run of this machine (its lock is free)") << here << true << 0 << true;
    QTest::newRow("another machine, rewritten a minute ago") << "outra-maquina" << false << 60 << false;
    QTest::newRow("another machine, silent for 10 minutes") << "outra-maquina" << false << 600 << true;
    QTest::newRow("this machine before a restart, just rewritten") << here << false << 0 << false;
    QTest::newRow("this machine before a restart, silent for 10 minutes") << here << false << 600 << true;
    QTest::newRow("earlier version's staging folder, no owner") << QString() << false << 0 << true;
}

void TstStagedFolder::claimOfAnotherRun()
{
    QFETCH(QString, machine);
    QFETCH(bool, thisBoot);
    QFETCH(int, silentSeconds);
    QFETCH(bool, taken);

    QTemporaryDir dir;
    const QString staging = QDir(dir.path()).filePath(kStaging);
    QVERIFY(QDir().mkpath(staging));
    writeFile(QDir(staging).filePath(QStringLiteral("001234032012Empenhos.txt")), "meio escrito");
    if (!machine.isEmpty()) {
        const QString owner = QDir(staging).filePath(QStringLiteral("DONO"));
        writeFile(owner,
                  QStringLiteral("maquina=%1\nusuario=maria\nprocesso=4242\nsistema=%2\ninicio=2012-03-31T14:05:00\n")
                      .arg(machine, thisBoot ? bootId() : QStringLiteral("outro-boot"))
                      .toUtf8());
        age(owner, silentSeconds);
    }

    StagedFolder staged(dir.path());
    QString error;
    QCOMPARE(staged.begin(&error), taken);
    QCOMPARE(staged.busy(), !taken);
    if (taken) {
        // what the other run wrote is gone, the folder is this run's
        QVERIFY(!QFileInfo::exists(QDir(staging).filePath(QStringLiteral("001234032012Empenhos.txt"))));
        QCOMPARE(readFile(QDir(staging).filePath(QStringLiteral("DONO")))
                     .contains("processo=" + QByteArray::number(QCoreApplication::applicationPid())),
                 true);
        staged.discard();
        QVERIFY(!QFileInfo::exists(staging));
    } else {
        // refused with the holder named; its folder untouched
        QVERIFY2(
            error.startsWith(QStringLiteral("A pasta %1 está sendo usada por outra geração de arquivos, iniciada em "
                                            "31/03/2012 às 14:05 pelo usuário maria no computador %2.")
                                 .arg(dir.path(), machine)),
            qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("será liberada 3 minutos após a última atividade")), qPrintable(error));
        QCOMPARE(readFile(QDir(staging).filePath(QStringLiteral("001234032012Empenhos.txt"))),
                 QByteArray("meio escrito"));
    }
}

// Two runs of one process (or two processes of this machine): the lock of
// the live one refuses the other, whose message names this machine.
void TstStagedFolder::liveRunOfThisProcessRefuses()
{
    QTemporaryDir dir;
    StagedFolder first(dir.path());
    QVERIFY(first.begin());
    QFile f(first.pathFor(QStringLiteral("a.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();

    StagedFolder second(dir.path());
    QString error;
    QVERIFY(!second.begin(&error));
    QVERIFY(second.busy());
    QVERIFY2(error.contains(QStringLiteral("no computador %1.").arg(QSysInfo::machineHostName())), qPrintable(error));
    QVERIFY2(!error.contains(QStringLiteral("será liberada")), qPrintable(error));
    // the first run's set is whole and goes into place
    QVERIFY(first.commit(&error));
    QVERIFY(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("a.txt"))));
    // and the folder is free again
    QVERIFY(second.begin(&error));
    second.discard();
}

void TstStagedFolder::claimIsRewrittenWhileHeld()
{
    StagedFolder::setClaimTimes(50, 3 * 60 * 1000);
    QTemporaryDir dir;
    StagedFolder staged(dir.path());
    QVERIFY(staged.begin());
    const QString owner = QDir(staged.stagingPath()).filePath(QStringLiteral("DONO"));
    age(owner, 600);
    QTRY_VERIFY_WITH_TIMEOUT(ageOf(owner) < 60, 5000);
    staged.discard();
    StagedFolder::setClaimTimes(30 * 1000, 3 * 60 * 1000);
}

void TstStagedFolder::moveRefusesASetNotWhole_data()
{
    QTest::addColumn<bool>("fileRemoved"); // a file of the set removed from the staging folder
    QTest::addColumn<QString>("message");
    QTest::newRow("a file of the set missing")
        << true << "O conjunto de arquivos da geração está incompleto: faltam 1 de 2 arquivos (b.txt).";
    QTest::newRow("the staging folder replaced by another") << false << "A pasta de geração ";
}

void TstStagedFolder::moveRefusesASetNotWhole()
{
    QFETCH(bool, fileRemoved);
    QFETCH(QString, message);
    QTemporaryDir dir;
    writeFile(QDir(dir.path()).filePath(QStringLiteral("a.txt")), "anterior a");
    writeFile(QDir(dir.path()).filePath(QStringLiteral("b.txt")), "anterior b");

    StagedFolder staged(dir.path());
    QVERIFY(staged.begin());
    writeFile(staged.pathFor(QStringLiteral("a.txt")), "nova a");
    writeFile(staged.pathFor(QStringLiteral("b.txt")), "nova b");
    if (fileRemoved) {
        QVERIFY(QFile::remove(staged.pathFor(QStringLiteral("b.txt"))));
    } else {
        const QString aside = staged.stagingPath() + QStringLiteral("-outra");
        QVERIFY(QDir().rename(staged.stagingPath(), aside));
        QVERIFY(QDir().mkpath(staged.stagingPath()));
        writeFile(QDir(staged.stagingPath()).filePath(QStringLiteral("DONO")), "maquina=outra\n");
        writeFile(staged.pathFor(QStringLiteral("a.txt")), "nova a");
        writeFile(staged.pathFor(QStringLiteral("b.txt")), "nova b");
    }
    QString error;
    QVERIFY(!staged.commit(&error));
    QVERIFY2(error.startsWith(message), qPrintable(error));
    QVERIFY2(error.endsWith(QStringLiteral("os arquivos que já estavam nela foram mantidos.")), qPrintable(error));
    // nothing moved
    QCOMPARE(readFile(QDir(dir.path()).filePath(QStringLiteral("a.txt"))), QByteArray("anterior a"));
    QCOMPARE(readFile(QDir(dir.path()).filePath(QStringLiteral("b.txt"))), QByteArray("anterior b"));
    QVERIFY(!QFileInfo::exists(QDir(staged.stagingPath()).filePath(QStringLiteral("CONCLUIR"))));
}

// A run killed after two of its three files were moved: the opening of the
// window finishes the move when the files left match what the run recorded
// of them (size and checksum), and says what the folder held until then;
// otherwise it moves none of them and says why.
void TstStagedFolder::unfinishedMoveFinishedAndTold_data()
{
    QTest::addColumn<QByteArray>("marker"); // $A, $B, $C: the recorded line of a.txt, b.txt, c.txt
    QTest::addColumn<QByteArray>("stagedC"); // c.txt as found in the staging folder
    QTest::addColumn<bool>("cMovedToo"); // c.txt was moved too before the kill
    QTest::addColumn<bool>("finished");
    QTest::addColumn<QString>("told"); // $DIR: the folder

    const QString concluded =
        "A última geração de arquivos na pasta $DIR foi interrompida enquanto movia os arquivos para ela: até agora "
        "%1 dos 3 arquivos eram da nova geração e os demais ainda eram os anteriores. A troca foi concluída: a pasta "
        "tem o conjunto completo daquela geração.";
    const QString refused = "A última geração de arquivos na pasta $DIR foi interrompida enquanto movia os arquivos "
                            "para ela, e os arquivos que faltava mover não foram colocados na pasta: ";
    const QString twoOfThree =
        ". A pasta tem 2 dos 3 arquivos daquela geração e os demais são os anteriores. Gere os arquivos de novo.";
    QTest::newRow("the files left are the ones recorded")
        << QByteArray("$A$B$C") << QByteArray("nova") << false << true << concluded.arg(2);
    QTest::newRow("every file moved before the kill")
        << QByteArray("$A$B$C") << QByteArray() << true << true << concluded.arg(3);
    QTest::newRow("a file cut short after it was recorded")
        << QByteArray("$A$B$C") << QByteArray("nov") << false << false
        << refused +
            "o arquivo c.txt não confere com o que aquela geração gravou (tamanho ou soma de verificação diferente)" +
            twoOfThree;
    QTest::newRow("a file of the same size changed after it was recorded")
        << QByteArray("$A$B$C") << QByteArray("NOVA") << false << false
        << refused +
            "o arquivo c.txt não confere com o que aquela geração gravou (tamanho ou soma de verificação diferente)" +
            twoOfThree;
    // finished as that version would have, its files said to be unchecked
    QTest::newRow("a marker of an earlier version, names alone")
        << QByteArray("a.txt\nb.txt\nc.txt\n") << QByteArray("nova") << false << true
        << concluded.arg(2) +
            " Os arquivos movidos agora não puderam ser conferidos: o registro da troca foi gravado por uma versão "
            "anterior do programa, sem o tamanho e a soma de verificação deles.";
    QTest::newRow("a name that leads out of the folder")
        << QByteArray("$A$B$C../fora.txt\t4\t0\n") << QByteArray("nova") << false << false
        << refused +
            "o arquivo ../fora.txt não confere com o que aquela geração gravou (tamanho ou soma de verificação "
            "diferente)" +
            twoOfThree;
}

void TstStagedFolder::unfinishedMoveFinishedAndTold()
{
    QFETCH(QByteArray, marker);
    QFETCH(QByteArray, stagedC);
    QFETCH(bool, cMovedToo);
    QFETCH(bool, finished);
    QFETCH(QString, told);

    QTemporaryDir dir;
    const QString staging = QDir(dir.path()).filePath(kStaging);
    QVERIFY(QDir().mkpath(staging));
    const QStringList names{QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")};
    for (const QString &name : names)
        writeFile(QDir(dir.path()).filePath(name), "anterior");
    writeFile(QDir(dir.path()).filePath(QStringLiteral("a.txt")), "nova");
    writeFile(QDir(dir.path()).filePath(QStringLiteral("b.txt")), "nova");
    if (cMovedToo)
        writeFile(QDir(dir.path()).filePath(QStringLiteral("c.txt")), "nova");
    else
        writeFile(QDir(staging).filePath(QStringLiteral("c.txt")), stagedC);
    // what the run recorded of each file: "nova", 4 bytes
    const QByteArray sha = QCryptographicHash::hash("nova", QCryptographicHash::Sha256).toHex();
    for (const char *n : {"A", "B", "C"})
        marker.replace(QByteArray("$") + n, QByteArray(n).toLower() + ".txt\t4\t" + sha + '\n');
    writeFile(QDir(staging).filePath(QStringLiteral("CONCLUIR")), marker);
    writeFile(QDir(staging).filePath(QStringLiteral("DONO")),
              QStringLiteral("maquina=%1\nusuario=maria\nprocesso=4242\nsistema=%2\ninicio=2012-03-31T14:05:00\n")
                  .arg(QSysInfo::machineHostName(), bootId())
                  .toUtf8());

    QString error;
    QCOMPARE(StagedFolder::settle(dir.path(), &error), told.replace(QStringLiteral("$DIR"), dir.path()));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(readFile(QDir(dir.path()).filePath(QStringLiteral("c.txt"))),
             finished ? QByteArray("nova") : QByteArray("anterior"));
    QCOMPARE(readFile(QDir(dir.path()).filePath(QStringLiteral("a.txt"))), QByteArray("nova"));
    QVERIFY(!QFileInfo::exists(staging));
    // nothing left to finish: nothing said
    QVERIFY(StagedFolder::settle(dir.path()).isEmpty());
}

// A file that cannot be moved (its name is taken by a folder): the run says
// how many files are new already, keeps the journal and lets the folder go;
// the move is finished once the name is free.
void TstStagedFolder::moveStoppedMidwayIsTold()
{
    QTemporaryDir dir;
    writeFile(QDir(dir.path()).filePath(QStringLiteral("a.txt")), "anterior a");
    QVERIFY(QDir().mkpath(QDir(dir.path()).filePath(QStringLiteral("b.txt/ocupado"))));
    StagedFolder staged(dir.path());
    QVERIFY(staged.begin());
    writeFile(staged.pathFor(QStringLiteral("a.txt")), "nova a");
    writeFile(staged.pathFor(QStringLiteral("b.txt")), "nova b");
    QString error;
    QVERIFY(!staged.commit(&error));
    QVERIFY(staged.moveLeftUnfinished());
    QVERIFY2(error.startsWith(QStringLiteral("Não foi possível mover o arquivo b.txt para %1: ").arg(dir.path())),
             qPrintable(error));
    QVERIFY2(error.endsWith(QStringLiteral("A troca dos arquivos ficou incompleta: 1 dos 2 arquivos já são da nova "
                                           "geração e os demais ainda são os anteriores. Ela será concluída na próxima "
                                           "geração nesta pasta ou ao abrir de novo a janela Gerar Arquivos.")),
             qPrintable(error));
    staged.discard(); // the journal stays
    QVERIFY(QFileInfo::exists(QDir(staged.stagingPath()).filePath(QStringLiteral("CONCLUIR"))));

    QVERIFY(QDir(QDir(dir.path()).filePath(QStringLiteral("b.txt"))).removeRecursively());
    QVERIFY(StagedFolder::settle(dir.path()).contains(QStringLiteral("até agora 1 dos 2 arquivos")));
    QCOMPARE(readFile(QDir(dir.path()).filePath(QStringLiteral("a.txt"))), QByteArray("nova a"));
    QCOMPARE(readFile(QDir(dir.path()).filePath(QStringLiteral("b.txt"))), QByteArray("nova b"));
    QVERIFY(!QFileInfo::exists(staged.stagingPath()));
}

// A claim folder that a run made under its own name and was killed before
// renaming into place: removed by the next run once its holder is gone, kept
// while it may be a live run's.
void TstStagedFolder::leftClaimFoldersRemoved_data()
{
    QTest::addColumn<QString>("owner"); // "here", "other" (another machine), "none" (no DONO), "live" (locked)
    QTest::addColumn<int>("silentSeconds"); // since DONO, or the folder without it, was written
    QTest::addColumn<bool>("settle"); // found by the opening of the window instead of a run
    QTest::addColumn<bool>("removed");
    QTest::newRow("killed run of this machine") << "here" << 0 << false << true;
    QTest::newRow("killed run of this machine, found as the window opens") << "here" << 0 << true << true;
    QTest::newRow("live run of this machine") << "live" << 0 << false << false;
    QTest::newRow("killed before it wrote DONO, long ago") << "none" << 600 << false << true;
    QTest::newRow("without DONO yet, just made") << "none" << 0 << false << false;
    QTest::newRow("another machine, silent for 10 minutes") << "other" << 600 << false << true;
    QTest::newRow("another machine, written a minute ago") << "other" << 60 << false << false;
}

void TstStagedFolder::leftClaimFoldersRemoved()
{
    QFETCH(QString, owner);
    QFETCH(int, silentSeconds);
    QFETCH(bool, settle);
    QFETCH(bool, removed);

    QTemporaryDir dir;
    const QString claim = QDir(dir.path()).filePath(kStaging + QStringLiteral("-k4x9a2mq"));
    QVERIFY(QDir().mkpath(claim));
    // the folder's own name, not a claim: never touched
    const QString other = QDir(dir.path()).filePath(kStaging + QStringLiteral("-copia"));
    QVERIFY(QDir().mkpath(other));
    const QString dono = QDir(claim).filePath(QStringLiteral("DONO"));
    int lockFd = -1;
    if (owner != QLatin1String("none")) {
        writeFile(
            dono,
            QStringLiteral("maquina=%1\nusuario=maria\nprocesso=4242\nsistema=%2\ninicio=2012-03-31T14:05:00\n")
                .arg(owner == QLatin1String("other") ? QStringLiteral("outra-maquina") : QSysInfo::machineHostName(),
                     owner == QLatin1String("other") ? QStringLiteral("outro-boot") : bootId())
                .toUtf8());
        age(dono, silentSeconds);
        if (owner == QLatin1String("live")) {
            lockFd = ::open(QFile::encodeName(dono).constData(), O_RDWR | O_CLOEXEC);
            QVERIFY(lockFd >= 0 && ::flock(lockFd, LOCK_EX | LOCK_NB) == 0);
        }
    }
    age(claim, silentSeconds);

    if (settle) {
        QVERIFY(StagedFolder::settle(dir.path()).isEmpty());
    } else {
        StagedFolder staged(dir.path());
        QVERIFY(staged.begin());
        staged.discard();
    }
    if (lockFd >= 0)
        ::close(lockFd);
    QCOMPARE(QFileInfo::exists(claim), !removed);
    QVERIFY(QFileInfo::exists(other));
    QVERIFY(!QFileInfo::exists(QDir(dir.path()).filePath(kStaging)));
}

QTEST_GUILESS_MAIN(TstStagedFolder)
#include "tst_stagedfolder.moc"
