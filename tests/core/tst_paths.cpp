// Folder codes of the product's configuration, Windows paths on this machine,
// and starting outside programs.

#include "apperror.h"
#include "dialogs.h"
#include "paths.h"
#include "productfixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace divuv;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(bytes);
}

QStringList tree(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(QDir(root).relativeFilePath(it.next()));
    out.sort();
    return out;
}

// The "DRUX" sections of the installations the tests use.
QByteArray profile(const QString &name)
{
    if (name == QLatin1String("local"))
        return "ano=2012\r\nCaminho_Base_Dados=C:\\DRUX_8\\\r\n";
    if (name == QLatin1String("local-no-marker"))
        return "Ano=2012\r\nCaminho_Base_Dados=C:\\Sistemas\\Contab\r\n";
    if (name == QLatin1String("local-no-marker-slash"))
        return "Ano=2012\r\nCaminho_Base_Dados=C:\\Sistemas\\Contab\\\r\n";
    if (name == QLatin1String("local-lower-marker"))
        return "Ano=2012\r\nCaminho_Base_Dados=c:\\drux_8\\dados\\\r\n";
    if (name == QLatin1String("local-no-year"))
        return "Caminho_Base_Dados=C:\\DRUX_8\\\r\n";
    if (name == QLatin1String("server-windows"))
        return "Ano=2012\r\nServidor=srv01\r\nServidorTABDEF=srvtab\r\nCaminho_Base_Dados=C:\\DRUX_8\\\r\n"
               "Diretorio_Servidor=S:\\drux_8\\\r\nCaminho_Base_Dados_TABDEF=D:\\TAB\r\n"
               "Diretorio_Servidor_TABDEF=T:\\DRUX_8\\Tabelas\r\n";
    if (name == QLatin1String("server-no-marker")) // folders ending in "\", no "ServidorTABDEF"
        return "Ano=2012\r\nServidor=srv01\r\nCaminho_Base_Dados=C:\\Sistemas\\\r\nDiretorio_Servidor=S:\\Sistemas\r\n"
               "Caminho_Base_Dados_TABDEF=D:\\TAB\\\r\nDiretorio_Servidor_TABDEF=T:\\Tabelas\\\r\n";
    if (name == QLatin1String("server-linux")) // no TABDEF keys: their defaults
        return "Ano=2012\r\nServidor=srv01\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=/opt/drux_8/\r\n"
               "Diretorio_Servidor=S:\\DRUX_8\\\r\nDiretorio_Servidor_TABDEF=   \r\n";
    if (name == QLatin1String("server-lower-linux"))
        return "Ano=2012\r\nServidor=srv01\r\nSO_Servidor=linux\r\nCaminho_Base_Dados=/opt/drux_8/\r\n"
               "Diretorio_Servidor=S:\\DRUX_8\\\r\n";
    return {};
}

// A program folder with "drux.ini" (drives C, S and T mapped into the
// temporary folder) and the year folders that already exist.
struct Installation {
    QTemporaryDir dir;
    QByteArray oldProgramDir = qgetenv("DIVUV_PROGRAM_DIR");

    explicit Installation(const QByteArray &drux)
    {
        QDir d(dir.path());
        d.mkpath("bin");
        d.mkpath("c/DRUX_8/ARQ2012");
        d.mkpath("s/DRUX_8/ARQ2012");
        qputenv("DIVUV_PROGRAM_DIR", local("bin").toUtf8());
        writeFile(local("bin/drux.ini"),
                  "[DRUX]\r\n" + drux + "\r\n[LINUX]\r\nC=" + local("c").toUtf8() + "\r\ns=" + local("s").toUtf8() +
                      "/\r\n");
    }
    ~Installation()
    {
        if (oldProgramDir.isNull())
            qunsetenv("DIVUV_PROGRAM_DIR");
        else
            qputenv("DIVUV_PROGRAM_DIR", oldProgramDir);
    }
    QString local(const QString &relative) const { return dir.filePath(relative); }
};

} // namespace

class TstPaths : public QObject {
    Q_OBJECT

private slots:
    void productRoot_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("root");
        QTest::newRow("marker in lower case comes back upper") << "d:\\drux_8\\x"
                                                               << "d:\\DRUX_8";
        QTest::newRow("first marker wins") << "C:\\a\\Drux_8\\b\\DRUX_8\\c"
                                           << "C:\\a\\DRUX_8";
        QTest::newRow("path ending in the marker") << "C:\\DRUX_8"
                                                   << "C:\\DRUX_8";
        QTest::newRow("no marker: the whole path") << "C:\\Sistemas\\Contab\\"
                                                   << "C:\\Sistemas\\Contab\\";
        QTest::newRow("shorter than the marker") << "DRUX_"
                                                 << "DRUX_";
        QTest::newRow("empty") << ""
                               << "";
    }
    void productRoot()
    {
        QFETCH(QString, path);
        QFETCH(QString, root);
        QCOMPARE(divuv::productRoot(path), root);
    }

    // Every folder code in every kind of installation, against the exact
    // strings the product uses; "created" is the local folder that must exist
    // afterwards (relative to the temporary folder), empty when the code
    // creates nothing.
    void retornaDiretorio_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("created");

        struct Row {
            const char *profile, *code, *expected, *created;
        };
        const Row rows[] = {
            // Local installation.
            {"local", "D", "C:\\DRUX_8\\ARQ2012\\", ""},
            {"local", "B", "C:\\DRUX_8\\ARQ2012\\", ""},
            {"local", "BK", "C:\\DRUX_8\\ARQ2012\\", ""},
            {"local", "d", "C:\\DRUX_8\\ARQ2012\\", ""},
            {"local", "DA", "C:\\DRUX_8\\ARQ2011\\", ""},
            {"local", "da2", "C:\\DRUX_8\\ARQ2010\\", ""},
            {"local", "BA", "C:\\DRUX_8\\ARQ2011\\", ""},
            {"local", "BA3", "C:\\DRUX_8\\ARQ2009\\", ""},
            {"local", "B2A", "C:\\DRUX_8\\ARQ2010\\", ""},
            {"local", "B3A", "C:\\DRUX_8\\ARQ2009\\", ""},
            {"local", "b4a", "C:\\DRUX_8\\ARQ2008\\", ""},
            {"local", "AP", "C:\\DRUX_8\\", ""},
            {"local", "BKAD", "C:\\DRUX_8\\ARQ2012\\BCK\\", "c/DRUX_8/ARQ2012/BCK"},
            {"local", "BKAB", "C:\\DRUX_8\\ARQ2012\\BCK\\", "c/DRUX_8/ARQ2012/BCK"},
            {"local", "TPD", "C:\\DRUX_8\\ARQ2012\\TEMP\\", "c/DRUX_8/ARQ2012/TEMP"},
            {"local", "TPB", "C:\\DRUX_8\\ARQ2012\\TEMP\\", "c/DRUX_8/ARQ2012/TEMP"},
            {"local", "DE", "C:\\DRUX_8\\ARQ2012\\EXPORTA\\", "c/DRUX_8/ARQ2012/EXPORTA"},
            {"local", "DI", "C:\\DRUX_8\\ARQ2012\\IMPORTA\\", "c/DRUX_8/ARQ2012/IMPORTA"},
            {"local", "RTM", "C:\\DRUX_8\\RTM\\", "c/DRUX_8/RTM"},
            {"local", "EXE", "C:\\DRUX_8\\", ""},
            {"local", "TD", "C:\\DRUX_8\\TABDEF\\", ""},
            {"local", "TB", "C:\\DRUX_8\\TABDEF\\", ""},
            {"local", "BKA", "C:\\DRUX_8\\TABDEF\\", ""},
            {"local", "BKT", "C:\\DRUX_8\\TABDEF\\", ""},
            {"local", "XYZ", "C:\\DRUX_8\\TABDEF\\", ""},
            {"local", "", "C:\\DRUX_8\\TABDEF\\", ""},
            {"local-no-marker", "TD", "C:\\Sistemas\\Contab\\TABDEF\\", ""},
            {"local-no-marker", "EXE", "C:\\Sistemas\\Contab\\", ""},
            {"local-no-marker", "D", "C:\\Sistemas\\ContabARQ2012\\", ""},
            {"local-no-marker-slash", "TD", "C:\\Sistemas\\Contab\\TABDEF\\", ""},
            {"local-lower-marker", "B", "c:\\drux_8\\dados\\ARQ2012\\", ""},
            {"local-lower-marker", "EXE", "c:\\DRUX_8\\", ""},
            {"local-lower-marker", "TD", "c:\\DRUX_8\\TABDEF\\", ""},
            {"local-no-year", "D", "C:\\DRUX_8\\ARQ\\", ""},
            // Server on Windows.
            {"server-windows", "D", "S:\\drux_8\\ARQ2012\\", ""},
            {"server-windows", "B", "srv01:C:\\DRUX_8\\ARQ2012\\", ""},
            {"server-windows", "DA", "S:\\drux_8\\ARQ2011\\", ""},
            {"server-windows", "DA3", "S:\\drux_8\\ARQ2009\\", ""},
            {"server-windows", "BA", "srv01:C:\\DRUX_8\\ARQ2011\\", ""},
            {"server-windows", "ba2", "srv01:C:\\DRUX_8\\ARQ2010\\", ""},
            {"server-windows", "B2A", "srv01:C:\\DRUX_8\\ARQ2010\\", ""},
            {"server-windows", "B4A", "srv01:C:\\DRUX_8\\ARQ2008\\", ""},
            {"server-windows", "TD", "T:\\DRUX_8\\TABDEF\\", ""},
            {"server-windows", "TB", "srvtab:D:\\TAB\\TABDEF\\", ""},
            {"server-windows", "BK", "C:\\DRUX_8\\ARQ2012\\", ""},
            {"server-windows", "BKA", "C:\\DRUX_8\\ARQ2011\\", ""},
            {"server-windows", "BKT", "C:\\DRUX_8\\ARQ2012\\TEMP\\", ""},
            {"server-windows", "BKAD", "S:\\drux_8\\ARQ2012\\BCK\\", "s/DRUX_8/ARQ2012/BCK"},
            {"server-windows", "BKAB", "C:\\DRUX_8\\ARQ2012\\BCK\\", "s/DRUX_8/ARQ2012/BCK"},
            {"server-windows", "AP", "S:\\drux_8\\", ""},
            {"server-windows", "TPD", "S:\\drux_8\\ARQ2012\\TEMP\\", "s/DRUX_8/ARQ2012/TEMP"},
            {"server-windows", "TPB", "C:\\DRUX_8\\ARQ2012\\TEMP\\", "s/DRUX_8/ARQ2012/TEMP"},
            {"server-windows", "DE", "S:\\drux_8\\ARQ2012\\EXPORTA\\", "s/DRUX_8/ARQ2012/EXPORTA"},
            {"server-windows", "DI", "S:\\drux_8\\ARQ2012\\IMPORTA\\", "s/DRUX_8/ARQ2012/IMPORTA"},
            {"server-windows", "RTM", "S:\\drux_8\\RTM\\", "s/DRUX_8/RTM"},
            {"server-windows", "EXE", "S:\\DRUX_8\\", ""},
            {"server-windows", "XYZ", "", ""},
            {"server-windows", "", "", ""},
            {"server-no-marker", "TD", "T:\\Tabelas\\TABDEF\\", ""},
            {"server-no-marker", "TB", "srv01:D:\\TAB\\TABDEF\\", ""},
            {"server-no-marker", "EXE", "S:\\Sistemas\\", ""},
            {"server-no-marker", "B", "srv01:C:\\Sistemas\\ARQ2012\\", ""},
            {"server-no-marker", "D", "S:\\SistemasARQ2012\\", ""},
            // Server on Linux.
            {"server-linux", "B", "srv01:/opt/drux_8/ARQ2012/", ""},
            {"server-linux", "BA", "srv01:/opt/drux_8/ARQ2011/", ""},
            {"server-linux", "B3A", "srv01:/opt/drux_8/ARQ2009/", ""},
            {"server-linux", "D", "S:\\DRUX_8\\ARQ2012\\", ""},
            {"server-linux", "TB", "srv01:/opt/DRUX_8/TABDEF/", ""},
            {"server-linux", "TD", "S:\\DRUX_8\\TABDEF\\", ""},
            {"server-linux", "BK", "/opt/drux_8/ARQ2012/", ""},
            {"server-linux", "BKA", "/opt/drux_8/ARQ2011/", ""},
            {"server-linux", "BKT", "/opt/drux_8/ARQ2012/TEMP/", ""},
            {"server-linux", "BKAB", "/opt/drux_8/ARQ2012/BCK/", "s/DRUX_8/ARQ2012/BCK"},
            {"server-linux", "TPB", "/opt/drux_8/ARQ2012/TEMP/", "s/DRUX_8/ARQ2012/TEMP"},
            {"server-linux", "DE", "S:\\DRUX_8\\ARQ2012\\EXPORTA\\", "s/DRUX_8/ARQ2012/EXPORTA"},
            {"server-linux", "EXE", "S:\\DRUX_8\\", ""},
            // "linux" in lower case is not "LINUX": the separator stays "\".
            {"server-lower-linux", "B", "srv01:/opt/drux_8/ARQ2012\\", ""},
            {"server-lower-linux", "TB", "srv01:/opt/DRUX_8\\TABDEF\\", ""},
        };
        for (const Row &r : rows)
            QTest::addRow("%s %s", r.profile, *r.code ? r.code : "(empty)")
                << r.profile << r.code << r.expected << r.created;
    }
    void retornaDiretorio()
    {
        QFETCH(QString, profile);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QFETCH(QString, created);
        Installation inst(::profile(profile));
        RecordingDialogs dialogs;
        const QStringList before = tree(inst.dir.path());
        QCOMPARE(RetornaDiretorio(code), expected);
        QVERIFY(dialogs.messages.isEmpty());
        QStringList after = tree(inst.dir.path());
        if (!created.isEmpty()) {
            QVERIFY2(QFileInfo(inst.local(created)).isDir(), qPrintable(created));
            after.removeOne(created);
        }
        QCOMPARE(after, before);
    }

    // An existing folder is used whatever the case of its name; no new one.
    void existingFolderInAnotherCase()
    {
        Installation inst(profile("local"));
        QVERIFY(QDir(inst.local("c/DRUX_8/ARQ2012")).mkdir("bck"));
        RecordingDialogs dialogs;
        QCOMPARE(RetornaDiretorio("BKAD"), QStringLiteral("C:\\DRUX_8\\ARQ2012\\BCK\\"));
        QVERIFY(!QFileInfo::exists(inst.local("c/DRUX_8/ARQ2012/BCK")));
        QCOMPARE(divuv::localPath(RetornaDiretorio("BKAD") + "x.fbk"), inst.local("c/DRUX_8/ARQ2012/bck/x.fbk"));
        QVERIFY(dialogs.messages.isEmpty());
    }

    // A folder whose parent is missing (or a file in its place) cannot be
    // created: the box names the Windows path and the operation stops.
    void folderCannotBeCreated_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("obstacle"); // "nodir": year folder missing; "file": a file in the way
        QTest::addColumn<QString>("path");
        QTest::newRow("local, year folder missing") << "local"
                                                    << "DE"
                                                    << "nodir"
                                                    << "C:\\DRUX_8\\ARQ2012\\EXPORTA\\";
        QTest::newRow("local, a file named like the folder") << "local"
                                                             << "TPD"
                                                             << "file"
                                                             << "C:\\DRUX_8\\ARQ2012\\TEMP\\";
        QTest::newRow("server: the workstation's folder") << "server-windows"
                                                          << "BKAB"
                                                          << "nodir"
                                                          << "S:\\drux_8\\ARQ2012\\BCK\\";
    }
    void folderCannotBeCreated()
    {
        QFETCH(QString, profile);
        QFETCH(QString, code);
        QFETCH(QString, obstacle);
        QFETCH(QString, path);
        Installation inst(::profile(profile));
        if (obstacle == QLatin1String("nodir")) {
            QVERIFY(QDir(inst.local("c/DRUX_8/ARQ2012")).removeRecursively());
            QVERIFY(QDir(inst.local("s/DRUX_8/ARQ2012")).removeRecursively());
        } else {
            writeFile(inst.local("c/DRUX_8/ARQ2012/TEMP"), "x");
        }
        RecordingDialogs dialogs;
        bool raised = false;
        try {
            RetornaDiretorio(code);
        } catch (const AppError &e) {
            raised = true;
            QCOMPARE(e.message(), QStringLiteral("Não é possível criar o diretório: ") + path);
            QVERIFY(e.alreadyShown());
        }
        QVERIFY(raised);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].text, QStringLiteral("Não é possível criar o diretório: ") + path);
        QCOMPARE(dialogs.messages[0].caption, applicationTitle());
        QCOMPARE(dialogs.messages[0].icon, MsgIcon::Error);
    }

    // Codes that count years back need a numeric year and count; the error
    // goes to the caller and nothing is shown here.
    void yearArithmeticNeedsNumbers_data()
    {
        QTest::addColumn<QByteArray>("drux");
        QTest::addColumn<QString>("code");
        QTest::newRow("empty year, DA") << profile("local-no-year") << "DA";
        QTest::newRow("empty year, B2A") << profile("local-no-year") << "B2A";
        QTest::newRow("year with text, BKA on a server")
            << QByteArray("Ano=20l2\r\nServidor=s\r\nCaminho_Base_Dados=C:\\DRUX_8\\\r\n") << "BKA";
        QTest::newRow("count with text") << profile("local") << "DAX";
    }
    void yearArithmeticNeedsNumbers()
    {
        QFETCH(QByteArray, drux);
        QFETCH(QString, code);
        Installation inst(drux);
        RecordingDialogs dialogs;
        QVERIFY_THROWS_EXCEPTION(AppError, RetornaDiretorio(code));
        QVERIFY(dialogs.messages.isEmpty());
    }

    void missingIniGivesEmptyKeys()
    {
        Installation inst(profile("local"));
        QVERIFY(QFile::remove(inst.local("bin/drux.ini")));
        QCOMPARE(RetornaDiretorio("D"), QStringLiteral("ARQ\\"));
        QCOMPARE(RetornaDiretorio("TD"), QStringLiteral("\\TABDEF\\"));
        QVERIFY(DruxConfig::read().ano.isEmpty());
    }

    // "drux.ini" is found whatever the case of its name.
    void druxIniInAnotherCase()
    {
        Installation inst(profile("local"));
        QVERIFY(QFile::rename(inst.local("bin/drux.ini"), inst.local("bin/DRUX.INI")));
        QCOMPARE(druxIniPath(), inst.local("bin/DRUX.INI"));
        QCOMPARE(RetornaDiretorio("D"), QStringLiteral("C:\\DRUX_8\\ARQ2012\\"));
    }

    // The trial connection: the database of the data folder's code, opened as
    // the product's user; failures are only a false result.
    void testaBancoDados_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("server"); // "Servidor" of drux.ini
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("reason"); // a part of the reason given
        QTest::newRow("this year") << "DRUX2012.FDB"
                                   << "D"
                                   << "" << true << "";
        QTest::newRow("previous year") << "DRUX2011.FDB"
                                       << "DA"
                                       << "" << true << "";
        QTest::newRow("file name in another case") << "drux2012.fdb"
                                                   << "D"
                                                   << "" << true << "";
        QTest::newRow("year without a database") << "DRUX2010.FDB"
                                                 << "DA2"
                                                 << "" << false << "DRUX2010.FDB não existe.";
        QTest::newRow("not a database") << "drux.ini"
                                        << "AP"
                                        << "" << false << "drux.ini não é uma base de dados.";
        QTest::newRow("unknown server") << "DRUX2012.FDB"
                                        << "D"
                                        << "divuv-sem-servidor.invalid" << false
                                        << "O servidor da base de dados não responde (divuv-sem-servidor.invalid";
    }
    void testaBancoDados()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, code);
        QFETCH(QString, server);
        QFETCH(bool, opens);
        QFETCH(QString, reason);
        test::ProductFixture fixture;
        fixture.closeConnection();
        if (!server.isEmpty())
            fixture.setIniValue("DRUX", "Servidor", server);
        RecordingDialogs dialogs;
        QCOMPARE(TestaBancoDados(fileName, code), opens);
        QString given = QStringLiteral("unset");
        QCOMPARE(TestaBancoDados(fileName, code, &given), opens);
        if (opens)
            QCOMPARE(given, QStringLiteral("unset"));
        else
            QVERIFY2(given.contains(reason), qPrintable(given));
        QVERIFY(dialogs.messages.isEmpty());
    }

    // The reasons told from the engine's errors that a test cannot easily
    // bring about (a file held by another program, a refused connection).
    void databaseOpenReason_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("error");
        QTest::addColumn<qint64>("gds");
        QTest::addColumn<QString>("reason");
        QTest::newRow("held by another program")
            << "/tmp"
            << "I/O error during \"open\" operation for file \"/x/DRUX2012.FDB\" Database already opened with "
               "engine instance, incompatible with current"
            << qint64(335544344)
            << "O arquivo /tmp está aberto por outro programa. Para que dois programas usem a mesma base ao mesmo tempo, "
               "ela deve ser aberta por um servidor Firebird.";
        QTest::newRow("refused")
            << "srv/3051:/dados/DRUX2012.FDB"
            << "Unable to complete network request to host \"srv\". Failed to establish a connection."
            << qint64(335544721) << "O servidor da base de dados não responde (srv/3051:/dados/DRUX2012.FDB).";
        QTest::newRow("missing file on a server")
            << "srv:/nada/DRUX2012.FDB"
            << "I/O error during \"open\" operation for file \"/nada/DRUX2012.FDB\"\n-Error while trying to open file\n"
               "-No such file or directory"
            << qint64(335544344)
            << "O banco de dados não conseguiu abrir o arquivo /nada/DRUX2012.FDB: o arquivo ou a "
               "pasta não existe.";
        QTest::newRow("local I/O error") << "/tmp"
                                         << "I/O error during \"open\" operation" << qint64(335544344)
                                         << "O arquivo /tmp não pôde ser aberto. O banco de dados não conseguiu abrir "
                                            "um arquivo.";
        QTest::newRow("connection rejected")
            << "srv/3051:/dados/DRUX2012.FDB"
            << "connection rejected by remote interface" << qint64(335544421)
            << "O servidor da base de dados recusou a conexão (srv/3051:/dados/DRUX2012.FDB): no endereço informado "
               "não há um servidor Firebird que aceite este programa, ou ele exige outra forma de autenticação.";
        QTest::newRow("login refused") << "/tmp"
                                       << "Your user name and password are not defined" << qint64(335544472)
                                       << "O servidor da base de dados não aceitou o usuário e a senha do programa.";
        // an engine's code the translation does not know: said in general,
        // the engine's words as the detail
        QTest::newRow("other errors of the engine")
            << "/tmp"
            << "some other engine error" << qint64(1)
            << "O banco de dados recusou a operação.\rDetalhe técnico (banco de dados): some other engine error";
    }
    void databaseOpenReason()
    {
        QFETCH(QString, path);
        QFETCH(QString, error);
        QFETCH(qint64, gds);
        QFETCH(QString, reason);
        QCOMPARE(divuv::databaseOpenReason(path, error, gds), reason);
    }

    void localPath_data()
    {
        QTest::addColumn<QString>("windowsPath");
        QTest::addColumn<QString>("expected"); // "@/" stands for the temporary folder
        QTest::newRow("drive mapping, trailing separator kept") << "C:\\DRUX_8\\ARQ2012\\"
                                                                << "@/c/DRUX_8/ARQ2012/";
        QTest::newRow("components in another case") << "c:\\drux_8\\arq2012\\drux2012.fdb"
                                                    << "@/c/DRUX_8/ARQ2012/DRUX2012.FDB";
        QTest::newRow("missing components keep their spelling") << "C:\\Drux_8\\Nova\\Sub\\arq.txt"
                                                                << "@/c/DRUX_8/Nova/Sub/arq.txt";
        QTest::newRow("mapping key in lower case, mapping with '/'") << "S:\\drux_8"
                                                                     << "@/s/DRUX_8";
        QTest::newRow("forward slashes") << "C:/DRUX_8/arq2012"
                                         << "@/c/DRUX_8/ARQ2012";
        QTest::newRow("doubled separators") << "C:\\\\DRUX_8\\\\ARQ2012"
                                            << "@/c/DRUX_8/ARQ2012";
        QTest::newRow("exact name preferred over another case") << "C:\\DRUX_8\\Dados"
                                                                << "@/c/DRUX_8/Dados";
        QTest::newRow("local path looked up too") << "@/C/drux_8/Arq2012/"
                                                  << "@/c/DRUX_8/ARQ2012/";
        QTest::newRow("unmapped drive: the root") << "Z:\\nao\\existe"
                                                  << "/nao/existe";
        QTest::newRow("empty") << ""
                               << "";
    }
    void localPath()
    {
        QFETCH(QString, windowsPath);
        QFETCH(QString, expected);
        Installation inst(profile("local"));
        QDir(inst.dir.path()).mkpath("c/DRUX_8/Dados");
        QDir(inst.dir.path()).mkpath("c/DRUX_8/DADOS");
        writeFile(inst.local("c/DRUX_8/ARQ2012/DRUX2012.FDB"), "x");
        windowsPath.replace("@", inst.dir.path());
        expected.replace("@", inst.dir.path());
        QCOMPARE(divuv::localPath(windowsPath), expected);
    }

    // A folder the user types, with or without its last separator: the text
    // kept with one (the file names follow it), and the folder of this
    // machine it names.
    void typedFolder_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folder"); // "@/" stands for the temporary folder
        QTest::newRow("Windows folder with its separator") << "C:\\DRUX_8\\ARQ2012\\"
                                                           << "C:\\DRUX_8\\ARQ2012\\"
                                                           << "@/c/DRUX_8/ARQ2012";
        QTest::newRow("Windows folder without it: a backslash added") << "C:\\DRUX_8\\ARQ2012"
                                                                      << "C:\\DRUX_8\\ARQ2012\\"
                                                                      << "@/c/DRUX_8/ARQ2012";
        QTest::newRow("the last separator typed decides") << "C:/DRUX_8\\ARQ2012"
                                                          << "C:/DRUX_8\\ARQ2012\\"
                                                          << "@/c/DRUX_8/ARQ2012";
        QTest::newRow("drive alone") << "C:"
                                     << "C:\\"
                                     << "@/c";
        QTest::newRow("local folder with its separator") << "@/c/drux_8/arq2012/"
                                                         << "@/c/drux_8/arq2012/"
                                                         << "@/c/DRUX_8/ARQ2012";
        QTest::newRow("local folder without it: a slash added") << "@/c/drux_8/arq2012"
                                                                << "@/c/drux_8/arq2012/"
                                                                << "@/c/DRUX_8/ARQ2012";
        QTest::newRow("the root") << "/"
                                  << "/"
                                  << "/";
        QTest::newRow("missing folder: named, not made") << "@/c/DRUX_8/nada"
                                                         << "@/c/DRUX_8/nada/"
                                                         << "@/c/DRUX_8/nada";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void typedFolder()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QString, folder);
        Installation inst(profile("local"));
        for (QString *s : {&typed, &text, &folder})
            s->replace("@", inst.dir.path());
        QCOMPARE(divuv::folderText(typed), text);
        QCOMPARE(divuv::folderText(text), text); // kept as it is once it has one
        QCOMPARE(divuv::typedFolder(typed), folder);
        QCOMPARE(divuv::typedFolder(text), folder);
        QVERIFY(!QFileInfo::exists(inst.local("c/DRUX_8/nada")));
    }

    void connectionPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("server with a Windows path") << "srv01:C:\\DRUX_8\\ARQ2012\\DRUX2012.FDB"
                                                    << "srv01:C:\\DRUX_8\\ARQ2012\\DRUX2012.FDB";
        QTest::newRow("server with a port") << "srv01/3051:/opt/drux_8/ARQ2012/DRUX2012.FDB"
                                            << "srv01/3051:/opt/drux_8/ARQ2012/DRUX2012.FDB";
        QTest::newRow("local file") << "C:\\DRUX_8\\ARQ2012\\drux2012.fdb"
                                    << "@/c/DRUX_8/ARQ2012/DRUX2012.FDB";
    }
    void connectionPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        Installation inst(profile("local"));
        writeFile(inst.local("c/DRUX_8/ARQ2012/DRUX2012.FDB"), "x");
        expected.replace("@", inst.dir.path());
        QCOMPARE(divuv::connectionPath(path), expected);
        const db::ConnectParams p = druxConnectParams(path);
        QCOMPARE(p.database, expected);
        QCOMPARE(p.user, QStringLiteral("HZNDRUX8"));
        QCOMPARE(p.password, QStringLiteral("wolk"));
    }

    void parameterFilesInTheDataFolder()
    {
        Installation inst(profile("local"));
        writeFile(inst.local("c/DRUX_8/ARQ2012/tceqjparam.INI"), "[TCEQJ]\r\nPNLERRO=64\r\n");
        QCOMPARE(tceqjParamIni().fileName(), inst.local("c/DRUX_8/ARQ2012/tceqjparam.INI"));
        QCOMPARE(tceqjParamIni().ReadInteger(tceqj::Section, tceqj::PNLERRO, 70), 64);
        QCOMPARE(cop4320Ini().fileName(), inst.local("c/DRUX_8/ARQ2012/COP4320.ini"));
    }

    // A program is started with its arguments, without a shell and without
    // waiting; Windows paths among them become local.
    void executaPrograma_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QStringList>("arguments"); // "@/" stands for the temporary folder
        QTest::newRow("quoted program, quoted argument, Windows path")
            << "\"C:\\drux_8\\bin\\grava args.sh\" primeiro \"com espaço\" C:\\DRUX_8\\ARQ2012\\Orcamento.txt"
            << QStringList{"primeiro", "com espaço", "@/c/DRUX_8/ARQ2012/Orcamento.txt"};
        QTest::newRow("unquoted program with a blank in its name")
            << "C:\\DRUX_8\\BIN\\grava args.sh um dois" << QStringList{"um", "dois"};
        QTest::newRow("no shell: metacharacters are plain text")
            << "\"C:\\DRUX_8\\bin\\grava args.sh\" $HOME;touch @/hacked `x`"
            << QStringList{"$HOME;touch", "@/hacked", "`x`"};
        QTest::newRow("backslashes before a quote")
            << "\"C:\\DRUX_8\\bin\\grava args.sh\" a\\\\\"b c\" d\\e" << QStringList{"a\\b c", "d\\e"};
    }
    void executaPrograma()
    {
        QFETCH(QString, commandLine);
        QFETCH(QStringList, arguments);
        Installation inst(profile("local"));
        QDir(inst.dir.path()).mkpath("c/DRUX_8/bin");
        const QString out = inst.local("args.txt");
        const QString script = inst.local("c/DRUX_8/bin/grava args.sh");
        writeFile(script,
                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + out.toUtf8() + ".tmp\"\nmv \"" + out.toUtf8() +
                      ".tmp\" \"" + out.toUtf8() + "\"\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        commandLine.replace("@", inst.dir.path());
        for (QString &a : arguments)
            a.replace("@", inst.dir.path());

        RecordingDialogs dialogs;
        QVERIFY(ExecutaPrograma(commandLine));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out), 10000);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QStringList got = QString::fromUtf8(f.readAll()).split('\n');
        got.removeLast();
        QCOMPARE(got, arguments);
        QVERIFY(!QFileInfo::exists(inst.local("hacked")));
        QVERIFY(dialogs.messages.isEmpty());
    }

    void executaProgramaMissing_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("reason"); // what the reason says, after the program's name
        QTest::newRow("missing Windows path") << "C:\\Windows\\notepad.exe C:\\x.txt"
                                              << "notepad.exe\" não foi encontrado.";
        QTest::newRow("missing bare name") << "programa-que-nao-existe-divuv arquivo"
                                           << "programa-que-nao-existe-divuv\" não foi encontrado.";
        QTest::newRow("empty") << ""
                               << "Nenhum programa foi informado.";
        QTest::newRow("a folder, not a program") << "C:\\DRUX_8\\ARQ2012"
                                                 << "ARQ2012\" é uma pasta, não um programa.";
    }
    void executaProgramaMissing()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, reason);
        Installation inst(profile("local"));
        RecordingDialogs dialogs;
        QVERIFY(!ExecutaPrograma(commandLine));
        QString why;
        QVERIFY(!ExecutaPrograma(commandLine, &why));
        QVERIFY2(why.endsWith(reason), qPrintable(why));
        QVERIFY(dialogs.messages.isEmpty());
    }
};

QTEST_MAIN(TstPaths)
#include "tst_paths.moc"
