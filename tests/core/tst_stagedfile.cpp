// A file written under a hidden name beside its target: the target is the
// previous file until commit(), whatever way the writing ends; what killed
// writers left is cleared, what a live writer holds is not. The small files
// written through it (settings, data packets, the marker of a set) stay whole
// on a full disk.

#include "stagedfile.h"
#include "writechild.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/file.h>
#include <sys/stat.h>

using namespace divuv;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

mode_t modeOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

} // namespace

class TstStagedFile : public QObject {
    Q_OBJECT

private slots:
    // How the writing ends: the folder holds the new file or the previous
    // one, and nothing else.
    void ends_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("committed") << "commit" << QByteArray("NEW\r\n");
        QTest::newRow("discarded") << "discard" << QByteArray("PREVIOUS\r\n");
        QTest::newRow("abandoned") << "destroy" << QByteArray("PREVIOUS\r\n");
    }
    void ends()
    {
        QFETCH(QString, end);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("Lei4320.txt"));
        writeFile(target, "PREVIOUS\r\n");
        {
            StagedFile out(target);
            QVERIFY(out.open());
            QVERIFY(QFileInfo(out.tempPath()).fileName().startsWith(QStringLiteral(".Lei4320.txt.")));
            QCOMPARE(QFileInfo(out.tempPath()).absolutePath(), QFileInfo(target).absolutePath());
            out.file().write("NEW\r\n");
            QCOMPARE(readAll(target), QByteArray("PREVIOUS\r\n")); // untouched while written
            if (end == QLatin1String("commit"))
                QVERIFY(out.commit());
            else if (end == QLatin1String("discard"))
                out.discard();
        }
        QCOMPARE(readAll(target), expected);
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("Lei4320.txt")});
    }

    // The new file keeps the previous file's permissions; a first file gets
    // those of any new file of the user, not the private ones of a
    // temporary file.
    void permissions()
    {
        QTemporaryDir dir;
        const QString kept = dir.filePath(QStringLiteral("kept.txt"));
        writeFile(kept, "OLD");
        QVERIFY(::chmod(QFile::encodeName(kept).constData(), 0640) == 0);
        StagedFile a(kept);
        QVERIFY(a.open());
        QVERIFY(a.commit());
        QCOMPARE(modeOf(kept), mode_t(0640));

        const QString fresh = dir.filePath(QStringLiteral("fresh.txt"));
        const mode_t mask = ::umask(022);
        StagedFile b(fresh);
        QVERIFY(b.open());
        QVERIFY(b.commit());
        ::umask(mask);
        QCOMPARE(modeOf(fresh), mode_t(0644));
    }

    // A killed writer leaves its temporary file unlocked: the next open()
    // removes it. A writer still at work holds its lock: its file stays.
    void staleTemporaryFiles()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("Lei4320.txt"));
        writeFile(target, "PREVIOUS\r\n");
        const QString stale = dir.filePath(QStringLiteral(".Lei4320.txt.k1ll3d.tmp"));
        writeFile(stale, "PARTIAL");
        const QString other = dir.filePath(QStringLiteral(".Outro.txt.k1ll3d.tmp")); // another target's
        writeFile(other, "PARTIAL");

        StagedFile busy(target);
        QVERIFY(busy.open());
        StagedFile next(target);
        QVERIFY(next.open());
        QVERIFY(!QFile::exists(stale));
        QVERIFY(QFile::exists(other));
        QVERIFY(QFile::exists(busy.tempPath()));
        QVERIFY(next.tempPath() != busy.tempPath());
        next.discard();
        busy.discard();
        QCOMPARE(entries(dir.path()),
                 QStringList({QStringLiteral(".Outro.txt.k1ll3d.tmp"), QStringLiteral("Lei4320.txt")}));
    }

    // A target that is a symbolic link: the file it points to is replaced,
    // the link stays.
    void symbolicLinkKept()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("drux-real.ini"));
        const QString link = dir.filePath(QStringLiteral("drux.ini"));
        writeFile(file, "PREVIOUS");
        QVERIFY(QFile::link(file, link));
        StagedFile out(link);
        QVERIFY(out.writeWhole("NEW"));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readAll(file), QByteArray("NEW"));
        QCOMPARE(entries(dir.path()), QStringList({QStringLiteral("drux-real.ini"), QStringLiteral("drux.ini")}));
    }

    // Written by another process whose files may not pass 16 bytes, less
    // than any of these files and less than the write buffer (so nothing
    // reaches the disk before the last flush): the writer says which file and
    // why, the previous bytes stay and nothing is left beside them.
    void fullDiskKeepsPreviousFile_data()
    {
        QTest::addColumn<QStringList>("args"); // "%1": the folder
        QTest::addColumn<QStringList>("previous"); // files of the folder
        QTest::addColumn<QString>("message");
        const QString full = QStringLiteral(": o arquivo excede o tamanho máximo permitido");
        QTest::newRow("settings file") << QStringList{"ini", "%1/TCEQJPARAM.ini", "TCEQJ", "CAMINHO",
                                                      "/home/sagres/saida/"}
                                       << QStringList{"TCEQJPARAM.ini"}
                                       << QStringLiteral("Não foi possível gravar o arquivo %1/TCEQJPARAM.ini") + full +
                QStringLiteral(".");
        QTest::newRow("data packet (the error list)")
            << QStringList{"packet", "%1/LOG_ERROS.XML"} << QStringList{"LOG_ERROS.XML"}
            << QStringLiteral("Não foi possível gravar o arquivo \"%1/LOG_ERROS.XML\": ") + full.mid(2);
        QTest::newRow("marker of a set moved into place")
            << QStringList{"marker", "%1", "0012340320 12Empenhos.txt", "0012340320 13Liquidacoes.txt"}
            << QStringList{"0012340320 12Empenhos.txt", "0012340320 13Liquidacoes.txt"}
            << QStringLiteral("Não foi possível gravar o arquivo %1/.divuv-geracao/CONCLUIR") + full;
    }
    void fullDiskKeepsPreviousFile()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, previous);
        QFETCH(QString, message);
        QTemporaryDir dir;
        for (QString &a : args)
            a = a.arg(dir.path());
        for (const QString &name : previous)
            writeFile(dir.filePath(name), "PREVIOUS " + name.toUtf8() + "\r\n");

        const test::WriteChild child = test::runWriteChild(args, 16, test::WriteChild::WriteFails);
        QVERIFY2(!child.written && !child.killed, qPrintable(child.output));
        QCOMPARE(child.messages.size(), 1);
        QCOMPARE(child.messages.first(), message.arg(dir.path())); // its line breaks as spaces
        for (const QString &name : previous)
            QCOMPARE(readAll(dir.filePath(name)), "PREVIOUS " + name.toUtf8() + "\r\n");
        QStringList left = entries(dir.path());
        left.removeOne(QStringLiteral(".divuv-geracao")); // the set's staging, for its run to drop
        left.removeOne(QStringLiteral(".TCEQJPARAM.ini.lock")); // the settings' lock file, which stays
        QCOMPARE(left, previous);
    }

    // A target that cannot be written: open() or commit() fails, says why in
    // Portuguese, and leaves nothing behind.
    void failures_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder missing") << "nao-existe/Lei4320.txt"
                                        << "a pasta não existe";
        QTest::newRow("path through a file") << "arquivo.txt/Lei4320.txt"
                                             << "parte do caminho não é uma pasta";
        QTest::newRow("a folder of that name") << "pasta"
                                               << "existe uma pasta com esse nome";
        QTest::newRow("no name") << ""
                                 << "o nome do arquivo não foi informado";
    }
    void failures()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("arquivo.txt")), "PREVIOUS");
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pasta")));
        const QStringList before = entries(dir.path());
        StagedFile out(target.isEmpty() ? QString() : dir.filePath(target));
        QVERIFY(!out.open());
        QVERIFY2(out.errorReason().contains(reason), qPrintable(out.errorReason()));
        QVERIFY(!out.commit());
        QCOMPARE(entries(dir.path()), before);
        QCOMPARE(readAll(dir.filePath(QStringLiteral("arquivo.txt"))), QByteArray("PREVIOUS"));
    }
};

QTEST_GUILESS_MAIN(TstStagedFile)
#include "tst_stagedfile.moc"
