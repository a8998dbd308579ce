// The reasons of failed file operations in Portuguese, from the error number
// and from the disk (a missing folder is not a folder that cannot be written).

#include "datapacket.h"
#include "memtable.h"
#include "syserror.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <unistd.h>

using namespace divuv;

class TestSysError : public QObject {
    Q_OBJECT
private slots:
    void errorNumbers_data();
    void errorNumbers();
    void fromTheDisk_data();
    void fromTheDisk();
    void folderThatCannotBeWritten();
    void noPathGiven();
    void fileThatCannotBeRead_data();
    void fileThatCannotBeRead();
};

void TestSysError::errorNumbers_data()
{
    QTest::addColumn<int>("errnum");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no entry") << ENOENT << "o arquivo ou a pasta não existe";
    QTest::newRow("access") << EACCES << "sem permissão de acesso";
    QTest::newRow("not permitted") << EPERM << "sem permissão de acesso";
    QTest::newRow("no space") << ENOSPC << "disco cheio";
    QTest::newRow("quota") << EDQUOT << "cota de disco do usuário esgotada";
    QTest::newRow("read-only") << EROFS << "o disco é somente leitura";
    QTest::newRow("file too large") << EFBIG << "o arquivo excede o tamanho máximo permitido";
    QTest::newRow("unknown") << 0 << "motivo desconhecido";
    QTest::newRow("uncommon") << EXDEV << QStringLiteral("erro do sistema número %1").arg(EXDEV);
}

void TestSysError::errorNumbers()
{
    QFETCH(int, errnum);
    QFETCH(QString, reason);
    QCOMPARE(systemErrorReason(errnum), reason);
}

void TestSysError::fromTheDisk_data()
{
    QTest::addColumn<QString>("relative"); // under a temporary folder holding "arquivo" and "pasta/"
    QTest::addColumn<int>("errnum");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder missing") << "nada/saida.txt" << ENOENT << "a pasta não existe";
    QTest::newRow("folders missing") << "nada/outra/saida.txt" << ENOENT << "a pasta não existe";
    QTest::newRow("a file in the path") << "arquivo/saida.txt" << ENOTDIR << "parte do caminho não é uma pasta";
    QTest::newRow("a folder by that name") << "pasta" << EISDIR << "existe uma pasta com esse nome";
    // a folder that can be written: the number's reason
    QTest::newRow("disk full reported") << "pasta/saida.txt" << ENOSPC << "disco cheio";
    // a folder made before the disk filled, its first file refused
    QTest::newRow("disk full reported for a folder just made") << "pasta" << ENOSPC << "disco cheio";
    QTest::newRow("size limit reported for a folder just made")
        << "pasta" << EFBIG << "o arquivo excede o tamanho máximo permitido";
    QTest::newRow("other error") << "pasta/saida.txt" << EIO << "erro de leitura ou gravação no disco";
}

void TestSysError::fromTheDisk()
{
    QFETCH(QString, relative);
    QFETCH(int, errnum);
    QFETCH(QString, reason);
    QTemporaryDir tmp;
    QVERIFY(QDir(tmp.path()).mkdir(QStringLiteral("pasta")));
    QFile file(tmp.filePath(QStringLiteral("arquivo")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QCOMPARE(fileErrorReason(tmp.filePath(relative), errnum), reason);
}

// The fault seen: a folder that exists but cannot be written was reported as
// missing ("No such file or directory").
void TestSysError::folderThatCannotBeWritten()
{
    if (::geteuid() == 0)
        QSKIP("the superuser writes in any folder");
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("fechada"));
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    QCOMPARE(fileErrorReason(folder + QStringLiteral("/saida.txt"), ENOENT),
             QStringLiteral("sem permissão de gravação na pasta"));
    const QString readOnly = tmp.filePath(QStringLiteral("somente.txt"));
    QFile f(readOnly);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner));
    QCOMPARE(fileErrorReason(readOnly, EACCES),
             QStringLiteral("o arquivo é somente leitura ou sem permissão de gravação"));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The fault seen: an empty path made the search for the nearest existing
// folder go on for ever.
void TestSysError::noPathGiven()
{
    QCOMPARE(fileErrorReason(QString(), ENOENT), QStringLiteral("nenhum arquivo informado"));
    QCOMPARE(fileErrorReason(QStringLiteral("  "), 0), QStringLiteral("nenhum arquivo informado"));
}

// A file read (a court code table) that cannot be: the reason in
// Portuguese, and the message that names the file carries no words of the
// toolkit's ("file to open is a directory").
void TestSysError::fileThatCannotBeRead_data()
{
    QTest::addColumn<QString>("relative"); // under a temporary folder holding "arquivo" and "pasta/"
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder by that name") << "pasta"
                                           << "é uma pasta, não um arquivo";
    QTest::newRow("file missing") << "pasta/tabela.xml"
                                  << "o arquivo não existe";
    QTest::newRow("folder missing") << "nada/tabela.xml"
                                    << "a pasta não existe";
    QTest::newRow("a file in the path") << "arquivo/tabela.xml"
                                        << "parte do caminho não é uma pasta";
}

void TestSysError::fileThatCannotBeRead()
{
    QFETCH(QString, relative);
    QFETCH(QString, reason);
    QTemporaryDir tmp;
    QVERIFY(QDir(tmp.path()).mkdir(QStringLiteral("pasta")));
    QFile file(tmp.filePath(QStringLiteral("arquivo")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString path = tmp.filePath(relative);
    QCOMPARE(fileReadErrorReason(path, ENOENT), reason);
    MemTable table;
    QString error;
    QVERIFY(!DataPacket::load(path, table, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Não foi possível abrir o arquivo \"")) && error.contains(relative) &&
                 error.endsWith(QLatin1Char('\n') + reason),
             qPrintable(error));
}

QTEST_MAIN(TestSysError)
#include "tst_syserror.moc"
