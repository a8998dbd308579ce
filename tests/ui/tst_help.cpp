// The help opener: the file found in the program folder whatever its case,
// or the box of a missing file.

#include "dialogs.h"
#include "help.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace divuv;

// Both tests point DIVUV_PROGRAM_DIR at a temporary folder. They also replace the URL opener with
// a lambda that records each URL and reports success, then reset both at the end.
class TestHelp : public QObject {
    Q_OBJECT

private slots:
    void helpFileMissing();
    void helpFileFound();
};

void TestHelp::helpFileMissing()
{
    RecordingDialogs dialogs;
    QTemporaryDir empty;
    qputenv("DIVUV_PROGRAM_DIR", QFile::encodeName(empty.path()));
    QList<QUrl> opened;
    setUrlOpener([&opened](const QUrl &u) {
        opened.append(u);
        return true;
    });

    // The folder is empty, so no help file is found: the call returns false, nothing is opened,
    // and one warning box is shown.
    QVERIFY(!AbreAjuda(QStringLiteral("::/IDH_Topic40.htm")));
    QVERIFY(opened.isEmpty());
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].caption, QStringLiteral("Arquivo de Ajuda"));
    QCOMPARE(dialogs.messages[0].icon, MsgIcon::Warning);
    QCOMPARE(dialogs.messages[0].text,
             QStringLiteral("O Arquivo de Ajuda do DRUX 8.0 (DRUX9.chm), \r\nNão foi Encontrado, Faça uma Atualização "
                            "do Item \"Arquivo de Ajuda do DRUX 8.0\"."));
    // The variable and the opener are process-wide, so they are reset here before the next test
    // runs.
    qunsetenv("DIVUV_PROGRAM_DIR");
    setUrlOpener(nullptr);
}

void TestHelp::helpFileFound()
{
    RecordingDialogs dialogs;
    QTemporaryDir folder;
    // Copied from Windows with another case.
    QFile f(folder.filePath(QStringLiteral("drux9.CHM")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    qputenv("DIVUV_PROGRAM_DIR", QFile::encodeName(folder.path()));
    QList<QUrl> opened;
    setUrlOpener([&opened](const QUrl &u) {
        opened.append(u);
        return true;
    });

    QVERIFY(AbreAjuda(QStringLiteral("::/IDH_Topic30.htm")));
    QCOMPARE(opened.size(), 1);
    // The URL opened is the file as it is on disk ("drux9.CHM"), not "DRUX9.chm" as the message
    // spells it, so the lookup ignores case.
    QCOMPARE(opened[0], QUrl::fromLocalFile(folder.filePath(QStringLiteral("drux9.CHM"))));
    QVERIFY(dialogs.messages.isEmpty());
    qunsetenv("DIVUV_PROGRAM_DIR");
    setUrlOpener(nullptr);
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
