// Ini files: reading keys in any case, values as written, Windows-1252 text,
// and writes that touch only the key written.

#include "ini.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <memory>
#include <thread>

using divuv::IniFile;

namespace {

// A file as the product writes it, with the oddities found in the field:
// blanks around names, a LF-only line, a CP1252 "ç", backslashes, quotes,
// a comment, blank lines between sections.
const QByteArray kSample = QByteArray("; configuração\r\n"
                                      "[DRUX]\r\n"
                                      "ano=2012\r\n"
                                      "  Servidor =  \r\n"
                                      "Caminho_Base_Dados=C:\\DRUX_8\\\r\n"
                                      "Texto=\"entre aspas\"\n"
                                      "Mes=Mar\xe7o\r\n"
                                      "ano=1999\r\n"
                                      "\r\n"
                                      "[ tceqj ]\r\n"
                                      "BLOCO_NOTAS=C:\\Windows\\notepad.exe\r\n"
                                      "\r\n"
                                      "[Outra]\r\n"
                                      "ano=2000\r\n");

// A file that cannot be opened reads as a marker text, so a comparison shows it apart from a file
// that is merely empty.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return f.readAll();
}

// WriteOnly truncates, so each call replaces whatever an earlier row left under that name.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Reads, writes, failure messages and lock waiting of IniFile, all through files in temporary
// folders.
class TstIni : public QObject {
    Q_OBJECT

private:
    // One folder for the whole object; the read and write tests rewrite their file before each
    // row, so rows do not see each other's changes.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void readString_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lower-case key, upper-case section") << "DRUX"
                                                            << "ANO"
                                                            << "2012";
        QTest::newRow("any case both") << "drux"
                                       << "Ano"
                                       << "2012";
        // The DRUX section holds ano twice, 2012 first and 1999 later; the lookup stops at the
        // first.
        QTest::newRow("first of two equal keys wins") << "Drux"
                                                      << "ano"
                                                      << "2012";
        // The line is "  Servidor =  ", so trimming both sides of '=' leaves an empty value that
        // still counts as present.
        QTest::newRow("blanks around name and value dropped, empty value") << "DRUX"
                                                                           << "servidor"
                                                                           << "";
        QTest::newRow("backslashes are literal") << "DRUX"
                                                 << "Caminho_Base_Dados"
                                                 << "C:\\DRUX_8\\";
        QTest::newRow("quotes are part of the value") << "DRUX"
                                                      << "texto"
                                                      << "\"entre aspas\"";
        QTest::newRow("Windows-1252 text") << "DRUX"
                                           << "MES"
                                           << "Março";
        QTest::newRow("section name with blanks inside brackets") << "TCEQJ"
                                                                  << "bloco_notas"
                                                                  << "C:\\Windows\\notepad.exe";
        QTest::newRow("same key in another section") << "outra"
                                                     << "ANO"
                                                     << "2000";
        QTest::newRow("missing key gives the default") << "DRUX"
                                                       << "DLL"
                                                       << "<def>";
        QTest::newRow("missing section gives the default") << "LINUX"
                                                           << "C"
                                                           << "<def>";
        // A line starting with ';' is skipped, so even its whole text used as a key finds nothing.
        QTest::newRow("comment line is no key") << "DRUX"
                                                << "; configuração"
                                                << "<def>";
    }
    void readString()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // Rewritten per row so the sample is the same for every lookup.
        writeFile(path("read.ini"), kSample);
        const IniFile ini(path("read.ini"));
        QCOMPARE(ini.ReadString(section, key, QStringLiteral("<def>")), expected);
        // ValueExists is expected true exactly when the read did not fall back to the default,
        // which includes the empty Servidor value.
        QCOMPARE(ini.ValueExists(section, key), expected != QLatin1String("<def>"));
    }

    // ReadInteger accepts plain decimals, a minus sign, and hex written with 0x or $ (0x1F gives
    // 31, $10 gives 16); any leftover text, a fraction, an empty value or a number past the int
    // range gives the default.
    void readNumbers_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("integer"); // with default -7
        QTest::addColumn<bool>("boolTrueDefault");
        QTest::addColumn<bool>("boolFalseDefault");
        // ReadBool follows the integer: nonzero is true, zero is false, and a value that is not an
        // integer returns whichever default was passed, so the two bool columns differ only on
        // those rows.
        QTest::newRow("decimal") << "70" << 70 << true << true;
        QTest::newRow("negative") << "-3" << -3 << true << true;
        QTest::newRow("zero") << "0" << 0 << false << false;
        QTest::newRow("hex 0x") << "0x1F" << 31 << true << true;
        QTest::newRow("hex $") << "$10" << 16 << true << true;
        QTest::newRow("text") << "abc" << -7 << true << false;
        QTest::newRow("number then text") << "12abc" << -7 << true << false;
        QTest::newRow("decimal fraction") << "1.5" << -7 << true << false;
        QTest::newRow("empty") << "" << -7 << true << false;
        // 99999999999 is above 2147483647, the largest 32-bit int, so the read does not wrap and
        // gives -7.
        QTest::newRow("out of range") << "99999999999" << -7 << true << false;
        QTest::newRow("S is not a boolean") << "S" << -7 << true << false;
    }
    void readNumbers()
    {
        QFETCH(QString, value);
        QFETCH(int, integer);
        QFETCH(bool, boolTrueDefault);
        QFETCH(bool, boolFalseDefault);
        writeFile(path("num.ini"), "[TCEQJ]\r\nPNLERRO=" + value.toLatin1() + "\r\n");
        const IniFile ini(path("num.ini"));
        // Section and key in lower case against an upper-case file, so the numeric reads also
        // match in any case.
        QCOMPARE(ini.ReadInteger("tceqj", "pnlerro", -7), integer);
        QCOMPARE(ini.ReadBool("TCEQJ", "PNLERRO", true), boolTrueDefault);
        QCOMPARE(ini.ReadBool("TCEQJ", "PNLERRO", false), boolFalseDefault);
    }

    // A file that is missing or is a folder behaves like an empty file: every read gives its
    // default and nothing exists.
    void missingOrUnreadableFileReadsEmpty()
    {
        const IniFile missing(path("nao-existe.ini"));
        QCOMPARE(missing.ReadString("DRUX", "Ano", "x"), QStringLiteral("x"));
        QCOMPARE(missing.ReadInteger("DRUX", "Ano", 5), 5);
        QVERIFY(!missing.ValueExists("DRUX", "Ano"));

        // A folder where the file should be cannot be read as a file.
        QVERIFY(QDir(m_dir.path()).mkpath("pasta.ini"));
        const IniFile unreadable(path("pasta.ini"));
        QCOMPARE(unreadable.ReadString("DRUX", "Ano", "x"), QStringLiteral("x"));
    }

    // Each write changes exactly the expected bytes and nothing else.
    void write_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        // Each expected result is the sample with one line replaced or added, so any change to
        // another byte, line ending or blank fails the comparison.
        QByteArray changed = kSample;
        changed.replace("Caminho_Base_Dados=C:\\DRUX_8\\\r\n", "Caminho_Base_Dados=D:\\x\\\r\n");
        QTest::newRow("existing key, other case") << kSample << "drux"
                                                  << "CAMINHO_BASE_DADOS"
                                                  << "D:\\x\\" << changed;

        changed = kSample;
        // The blanks before the name and around '=' stay as written; only the text after '=' is
        // replaced, including the trailing blanks.
        changed.replace("  Servidor =  \r\n", "  Servidor =srv01\r\n");
        QTest::newRow("empty value with blanks") << kSample << "DRUX"
                                                 << "servidor"
                                                 << "srv01" << changed;

        changed = kSample;
        // The quote and backslash are stored as given, and the line keeps its lone LF instead of
        // taking CRLF.
        changed.replace("Texto=\"entre aspas\"\n", "Texto=a\"b\\c\n");
        QTest::newRow("LF-only line keeps its LF") << kSample << "DRUX"
                                                   << "TEXTO"
                                                   << "a\"b\\c" << changed;

        changed = kSample;
        // A new key goes after the last key of its section, ahead of the blank line that separates
        // it from the next one.
        changed.replace("ano=1999\r\n\r\n", "ano=1999\r\nDLL=fbclient.dll\r\n\r\n");
        QTest::newRow("new key at the end of its section") << kSample << "DRUX"
                                                           << "DLL"
                                                           << "fbclient.dll" << changed;

        // A new section goes at the end of the file with CRLF endings.
        changed = kSample + "[COP]\r\nNOME=Prefeitura de São João\r\n";
        // The sample is compared as bytes, so the expected name is in Windows-1252 and not in the
        // UTF-8 that the literal gives.
        changed.replace("S\xc3\xa3o Jo\xc3\xa3o", "S\xe3o Jo\xe3o");
        QTest::newRow("new section at the end, CP1252") << kSample << "COP"
                                                        << "NOME"
                                                        << "Prefeitura de São João" << changed;

        // A last line without a break gets CRLF before the new key, so the key does not join the
        // old line.
        QTest::newRow("file without a final line break") << QByteArray("[DRUX]\r\nano=2012") << "DRUX"
                                                         << "DLL"
                                                         << "x" << QByteArray("[DRUX]\r\nano=2012\r\nDLL=x\r\n");
        QTest::newRow("new section after a file without final line break")
            << QByteArray("[DRUX]\r\nano=2012") << "TCEQJ"
            << "CAMINHO"
            << "C:\\SAGRES\\" << QByteArray("[DRUX]\r\nano=2012\r\n[TCEQJ]\r\nCAMINHO=C:\\SAGRES\\\r\n");
        // [A] and [a] name the same section; only the first copy is changed, and k=2 under [a]
        // stays.
        QTest::newRow("only the section's first copy is written")
            << QByteArray("[A]\r\nk=1\r\n[B]\r\n[a]\r\nk=2\r\n") << "A"
            << "K"
            << "3" << QByteArray("[A]\r\nk=3\r\n[B]\r\n[a]\r\nk=2\r\n");
        // Writing a value equal to the stored one leaves the file byte for byte as it was.
        QTest::newRow("key equal to its old value leaves the file alone") << kSample << "DRUX"
                                                                          << "ANO"
                                                                          << "2012" << kSample;
        QTest::newRow("empty file") << QByteArray() << "TCEQJ"
                                    << "LICITACAO"
                                    << "1" << QByteArray("[TCEQJ]\r\nLICITACAO=1\r\n");
    }
    // Each row checks both the bytes on disk and that the same object reads the new value back.
    void write()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        writeFile(path("write.ini"), before);
        IniFile ini(path("write.ini"));
        QVERIFY2(ini.WriteString(section, key, value), qPrintable(ini.errorString()));
        QCOMPARE(readFile(path("write.ini")), after);
        QCOMPARE(ini.ReadString(section, key), value);
    }

    // The folder exists but the file does not; the first write creates it, the second appends to
    // the same section, and the integer is written in decimal.
    void writeCreatesMissingFileAndIntegers()
    {
        const QString p = path("novo/TCEQJPARAM.ini");
        QVERIFY(QDir(m_dir.path()).mkpath("novo"));
        IniFile ini(p);
        QVERIFY(ini.WriteInteger("TCEQJ", "PNLERRO", 64));
        QVERIFY(ini.WriteString("TCEQJ", "UNIDADE", "201001"));
        QCOMPARE(readFile(p), QByteArray("[TCEQJ]\r\nPNLERRO=64\r\nUNIDADE=201001\r\n"));
        QCOMPARE(ini.ReadInteger("tceqj", "pnlerro", 70), 64);
    }

    // Text that the file cannot hold, or a file that cannot be replaced: the
    // write reports it and the old bytes stay.
    void writeFailures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // What the message says (in Portuguese, as the user reads it).
        QTest::addColumn<QString>("reason");
        // A line break would let the value start a new line holding a section header, so the write
        // is refused.
        QTest::newRow("line break in the value") << "ok.ini"
                                                 << "DRUX"
                                                 << "Ano"
                                                 << "2012\r\n[X]"
                                                 << "Não é possível gravar";
        QTest::newRow("character outside Windows-1252") << "ok.ini"
                                                        << "DRUX"
                                                        << "Ano"
                                                        << "Ω"
                                                        << "não podem ser gravados";
        QTest::newRow("'=' in the key") << "ok.ini"
                                        << "DRUX"
                                        << "a=b"
                                        << "1"
                                        << "Não é possível gravar";
        QTest::newRow("']' in the section") << "ok.ini"
                                            << "DR]UX"
                                            << "Ano"
                                            << "1"
                                            << "Não é possível gravar";
        // A key of only blanks trims to an empty name and is refused like the other malformed
        // names.
        QTest::newRow("empty key") << "ok.ini"
                                   << "DRUX"
                                   << " "
                                   << "1"
                                   << "Não é possível gravar";
        QTest::newRow("folder missing") << "sem-pasta/x.ini"
                                        << "DRUX"
                                        << "Ano"
                                        << "1"
                                        << ": a pasta não existe.";
        // ok.ini is a file, so using it as a folder fails with its own reason.
        QTest::newRow("path through a file") << "ok.ini/x.ini"
                                             << "DRUX"
                                             << "Ano"
                                             << "1"
                                             << ": parte do caminho não é uma pasta.";
        // A folder under the file's name gives a message that names it.
        QTest::newRow("existing but unreadable") << "pasta2.ini"
                                                 << "DRUX"
                                                 << "Ano"
                                                 << "1"
                                                 << "pasta2.ini: existe uma pasta com esse nome.";
    }
    // A fresh folder per row holds a valid sample and a folder named pasta2.ini, so each row can
    // also check that neither was touched and that no missing folder was created.
    void writeFailures()
    {
        QFETCH(QString, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        writeFile(dir.filePath("ok.ini"), kSample);
        QVERIFY(QDir(dir.path()).mkpath("pasta2.ini"));
        IniFile ini(dir.filePath(file));
        QVERIFY(!ini.WriteString(section, key, value));
        QVERIFY2(ini.errorString().contains(reason), qPrintable(ini.errorString()));
        QCOMPARE(readFile(dir.filePath("ok.ini")), kSample);
        QVERIFY(QFileInfo(dir.filePath("pasta2.ini")).isDir());
        QVERIFY(!QFileInfo::exists(dir.filePath("sem-pasta")));
        // Nothing else is left behind (no temporary copy) but the lock file
        // of a write that came as far as the lock.
        QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // The lock file is there only when the write got as far as the lock; removeOne does
        // nothing if it is absent.
        left.removeOne(QFileInfo(IniFile::lockFileName(dir.filePath(file))).fileName());
        // entryList sorts by name by default, which fixes the order of the two names.
        QCOMPARE(left, QStringList({"ok.ini", "pasta2.ini"}));
    }

    // Ten writers of one file at once (users sharing the data folder), each
    // writing its keys one after the other: each waits its turn, none is kept
    // out by the others' short writes, every key written is kept. The lock
    // file stays, free, beside the file.
    void writersAtOnceKeepEveryKey()
    {
        // Ten child processes of 100 keys each; every key from A1 to J100 must end up holding its
        // own number as text.
        QTemporaryDir dir;
        const QString file = dir.filePath("TCEQJPARAM.ini");
        writeFile(file, "[TCEQJ]\r\nCAMINHO=/dados/\r\n");
        // The helper program is looked for beside the test binary.
        const QString program = QDir(QCoreApplication::applicationDirPath()).filePath("divuv_writechild");
        const QStringList prefixes{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
        const int keys = 100;
        std::vector<std::unique_ptr<QProcess>> writers;
        for (const QString &prefix : prefixes) {
            auto p = std::make_unique<QProcess>();
            // The children's error output goes to the test's own, while standard output is kept to
            // show when a child exits non-zero.
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(program, {"inikeys", file, "TCEQJ", prefix, QString::number(keys)});
            writers.push_back(std::move(p));
        }
        for (auto &p : writers) {
            // Up to two minutes per child, since all ten contend for the same lock.
            QVERIFY(p->waitForFinished(120000));
            const QString out = QString::fromUtf8(p->readAllStandardOutput());
            QVERIFY2(p->exitCode() == 0, qPrintable(out));
        }
        IniFile ini(file);
        QStringList lost;
        for (const QString &prefix : prefixes)
            for (int i = 1; i <= keys; ++i)
                if (ini.ReadString("TCEQJ", prefix + QString::number(i)) != QString::number(i))
                    lost << prefix + QString::number(i);
        QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("%1 keys lost: ").arg(lost.size()) + lost.join(' ')));
        // The key present before the writers started must also survive every rewrite.
        QCOMPARE(ini.ReadString("TCEQJ", "CAMINHO"), QStringLiteral("/dados/"));
        // Hidden is needed because the lock file name starts with a dot; it is left in place after
        // the writes.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({".TCEQJPARAM.ini.lock", "TCEQJPARAM.ini"}));
    }

    // Another program holding the lock file, with a lock of either kind
    // (fcntl's of its open file or of its process, or flock's): a write
    // waits for it. Kept past the wait, the write fails after the wait
    // naming the file, the file as it was; let go during the wait, the write
    // goes on at once.
    void writeWaitsForAnotherHolder_data()
    {
        // kind is the fcntl command, or LOCK_EX for flock, that the other holder uses.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("letGo"); // within the wait
        const struct {
            const char *name;
            int kind;
        } kinds[] = {{"fcntl, open file", F_OFD_SETLK}, {"fcntl, process", F_SETLK}, {"flock", LOCK_EX}};
        for (const auto &k : kinds) {
            QTest::addRow("%s, kept", k.name) << k.kind << false;
            QTest::addRow("%s, let go", k.name) << k.kind << true;
        }
    }

    void writeWaitsForAnotherHolder()
    {
        QFETCH(int, kind);
        QFETCH(bool, letGo);
        QTemporaryDir dir;
        const QString file = dir.filePath("COP4320.ini");
        writeFile(file, "[COP]\r\nEMPRESA=1\r\n");
        const QString lockFile = IniFile::lockFileName(file);
        QCOMPARE(QFileInfo(lockFile).fileName(), QStringLiteral(".COP4320.ini.lock"));
        // The test opens the lock file itself, creating it if needed, as another program sharing
        // the folder would.
        const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        QVERIFY(fd >= 0);
        // flock is asked with LOCK_NB so taking it never blocks the test; for fcntl the zeroed
        // struct gives start 0 and length 0, which covers the whole file, and a pid of 0 as
        // F_OFD_SETLK requires.
        const auto lock = [&](bool locked) {
            if (kind == LOCK_EX)
                return ::flock(fd, locked ? LOCK_EX | LOCK_NB : LOCK_UN);
            struct flock fl {};
            fl.l_type = locked ? F_WRLCK : F_UNLCK;
            fl.l_whence = SEEK_SET;
            return ::fcntl(fd, kind, &fl);
        };
        QCOMPARE(lock(true), 0);
        // Closing the descriptor at the end also drops any lock still held on it.
        const auto closeFd = qScopeGuard([fd] { ::close(fd); });

        // The wait is a process-wide setting, so the old value is kept and put back by the guard
        // below; 400 ms keeps the failing rows short, 5000 ms leaves ample room for a release at
        // 200 ms.
        const int wait = IniFile::lockWaitMsecs();
        IniFile::setLockWaitMsecs(letGo ? 5000 : 400);
        const auto restore = qScopeGuard([wait] { IniFile::setLockWaitMsecs(wait); });
        std::thread holder;
        if (letGo)
            holder = std::thread([&] {
                QThread::msleep(200);
                lock(false);
            });
        QElapsedTimer took;
        took.start();
        IniFile ini(file);
        const bool written = ini.WriteString("COP", "CAMINHO", "/saida/Lei4320.txt");
        const qint64 waited = took.elapsed();
        if (holder.joinable())
            holder.join();

        if (letGo) {
            QVERIFY2(written, qPrintable(ini.errorString()));
            // At least 190 ms shows the write really waited, allowing some timer slack; under 2000
            // ms shows it went on soon after the release instead of using the full 5000.
            QVERIFY2(waited >= 190 && waited < 2000, qPrintable(QString::number(waited)));
            QCOMPARE(readFile(file), QByteArray("[COP]\r\nEMPRESA=1\r\nCAMINHO=/saida/Lei4320.txt\r\n"));
            return;
        }
        QVERIFY(!written);
        // The write gave up only after nearly the whole 400 ms wait.
        QVERIFY2(waited >= 390, qPrintable(QString::number(waited)));
        QCOMPARE(ini.errorString(),
                 QStringLiteral("Não foi possível gravar o arquivo %1: outro usuário ou programa está alterando o "
                                "arquivo e não o liberou em 1 segundo; tente de novo.")
                     .arg(file));
        QCOMPARE(readFile(file), QByteArray("[COP]\r\nEMPRESA=1\r\n"));

        // Once the lock is let go, the same object writes at once, so a timed-out write leaves it
        // usable.
        QCOMPARE(lock(false), 0);
        QVERIFY2(ini.WriteString("COP", "CAMINHO", "/saida/Lei4320.txt"), qPrintable(ini.errorString()));
        QCOMPARE(readFile(file), QByteArray("[COP]\r\nEMPRESA=1\r\nCAMINHO=/saida/Lei4320.txt\r\n"));
    }
};

QTEST_GUILESS_MAIN(TstIni)
#include "tst_ini.moc"
