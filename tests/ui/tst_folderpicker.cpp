// The folder picker over a temporary folder tree: new folder (cancelled,
// named, existing), removal, choosing and leaving, also through the modal host.

#include "dialogs.h"
#include "folderpicker.h"
#include "modalhost.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace divuv;

// Qt Test runs the slots in declared order, and each _data slot feeds its rows to the slot of the
// same name. m_dir is built once with the fixture and shared by every test. Tests that create or
// remove folders make their own QTemporaryDir, so the shared folder stays unchanged.
class TestFolderPicker : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The shared folder's path with one separator appended, which is the form statusPath() must
    // show once that folder is selected. For example "/tmp/abc" becomes "/tmp/abc/".
    QString base() const { return m_dir.path() + u'/'; }

private slots:
    // If the temporary folder could not be made, this check fails, and Qt Test then skips every
    // later slot in the class.
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void statusShowsSelectedFolder();
    void newFolder_data();
    void newFolder();
    void newFolderWithoutFolderInUse();
    void deleteFolder();
    void chooseAndLeave_data();
    void chooseAndLeave();
};

// The status starts empty before any selection. selectFolder must return true for an existing
// folder, and the status then ends in exactly one separator.
void TestFolderPicker::statusShowsSelectedFolder()
{
    TfrmOpenDiretorio picker;
    QCOMPARE(picker.windowTitle(), QStringLiteral("Selecione o Diretório"));
    QVERIFY(picker.statusPath().isEmpty());
    QVERIFY(picker.selectFolder(m_dir.path()));
    QCOMPARE(picker.statusPath(), base());
    QVERIFY(picker.selectFolder(QDir::rootPath()));
    QCOMPARE(picker.statusPath(), QStringLiteral("/")); // the root keeps its one separator
}

// The columns are: whether the name prompt is answered, the name typed, the folder names expected
// at the top of the root (sorted by name), and the message texts expected. The listing is not
// recursive, so the "a/b/c" row expects only "a"; newFolder then checks the full path on its own.
void TestFolderPicker::newFolder_data()
{
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("expectedFolders");
    QTest::addColumn<QStringList>("expectedMessages");
    QTest::newRow("cancel creates nothing") << false << QString() << QStringList{"Existente"} << QStringList{};
    QTest::newRow("named") << true << QStringLiteral("Saida 2024") << QStringList{"Existente", "Saida 2024"}
                           << QStringList{};
    QTest::newRow("default kept") << true << QStringLiteral("Nova Pasta") << QStringList{"Existente", "Nova Pasta"}
                                  << QStringList{};
    QTest::newRow("existing") << true << QStringLiteral("Existente") << QStringList{"Existente"}
                              << QStringList{"Diretório Já Existe!"};
    QTest::newRow("with missing parents")
        << true << QStringLiteral("a/b/c") << QStringList{"Existente", "a"} << QStringList{};
    // newFolder creates "Arquivo" as a plain file, so a folder under it cannot be made. The
    // expected text names the full path, with $ROOT filled in at run time.
    QTest::newRow("under a file: the reason")
        << true << QStringLiteral("Arquivo/Nova") << QStringList{"Existente"}
        << QStringList{"Não foi possível criar o diretório \"$ROOT/Arquivo/Nova\": "
                       "parte do caminho não é uma pasta."};
}

void TestFolderPicker::newFolder()
{
    QFETCH(bool, answered);
    QFETCH(QString, answer);
    QFETCH(QStringList, expectedFolders);
    QFETCH(QStringList, expectedMessages);

    // Each row gets a fresh root holding one folder, "Existente", and one empty file, "Arquivo".
    // This keeps one row's folders out of the next row's listing.
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkdir(QStringLiteral("Existente")));
    {
        // Opening the file for writing creates it empty, and the inner scope closes it before the
        // picker runs.
        QFile file(root.filePath(QStringLiteral("Arquivo")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The root's absolute path is only known once the temporary folder exists, so it is put into
    // the expected messages here.
    expectedMessages.replaceInStrings(QStringLiteral("$ROOT"), QDir(root.path()).absolutePath());
    // One answer is queued for the name prompt: accepted with the row's text, or not accepted with
    // an empty text for the cancel row.
    RecordingDialogs dialogs;
    if (answered)
        dialogs.inputAnswers.append({true, answer});
    else
        dialogs.inputAnswers.append({false, QString()});

    TfrmOpenDiretorio picker;
    QVERIFY(picker.selectFolder(root.path()));
    picker.btnNovaPasta->click();

    // Every row expects exactly one prompt, even the existing-name and under-a-file rows. So the
    // name is asked for first, and any failure is reported as a message afterwards.
    QCOMPARE(dialogs.prompts, QStringList{QStringLiteral("Nova Pasta|Digite o Nome:")});
    QCOMPARE(dialogs.texts(), expectedMessages);
    QStringList folders = QDir(root.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QCOMPARE(folders, expectedFolders);
    // Only the nested row needs this deeper check, because the top-level listing shows just "a".
    if (answer == QLatin1String("a/b/c"))
        QVERIFY(QDir(root.filePath(QStringLiteral("a/b/c"))).exists());
}

// With no folder selected, the button gives the invalid-path message and never shows the name
// prompt, so the queued answer is never used. No "NaoCriar" folder may appear in the working
// directory.
void TestFolderPicker::newFolderWithoutFolderInUse()
{
    RecordingDialogs dialogs;
    dialogs.inputAnswers.append({true, QStringLiteral("NaoCriar")});
    TfrmOpenDiretorio picker;
    picker.btnNovaPasta->click();
    QVERIFY(dialogs.prompts.isEmpty());
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Diretório Selecionado Não Existe ou Caminho Inválido!")});
    QVERIFY(!QDir(QStringLiteral("NaoCriar")).exists());
}

// An empty folder is removed with no message. A folder holding a subfolder is kept, also with no
// message. A picker with nothing selected gets the invalid-path box.
void TestFolderPicker::deleteFolder()
{
    QTemporaryDir root;
    QDir r(root.path());
    QVERIFY(r.mkdir(QStringLiteral("vazia")));
    QVERIFY(r.mkpath(QStringLiteral("cheia/dentro")));
    RecordingDialogs dialogs;
    TfrmOpenDiretorio picker;

    QVERIFY(picker.selectFolder(r.filePath(QStringLiteral("vazia"))));
    picker.btnDeletarPasta->click();
    QVERIFY(!r.exists(QStringLiteral("vazia")));
    QVERIFY(dialogs.messages.isEmpty());

    QVERIFY(picker.selectFolder(r.filePath(QStringLiteral("cheia"))));
    picker.btnDeletarPasta->click(); // not empty: stays, silently
    QVERIFY(r.exists(QStringLiteral("cheia/dentro")));
    QVERIFY(dialogs.messages.isEmpty());

    TfrmOpenDiretorio fresh; // nothing in use
    fresh.btnDeletarPasta->click();
    // This is the only text recorded, because neither earlier click produced a message.
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Diretório Selecionado Não Existe ou Caminho Inválido!")});
}

void TestFolderPicker::chooseAndLeave_data()
{
    QTest::addColumn<int>("action"); // 0 Selecionar, 1 Sair, 2 close box, 3 Selecionar a vanished folder then Sair
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<int>("messages");
    QTest::newRow("Selecionar") << 0 << true << 0;
    QTest::newRow("Sair") << 1 << false << 0;
    QTest::newRow("close box") << 2 << false << 0;
    QTest::newRow("vanished folder") << 3 << false << 1;
}

// MostraModalComFundo blocks while the picker is shown. The actions therefore run from a 10 ms
// timer that fires inside the modal loop.
void TestFolderPicker::chooseAndLeave()
{
    QFETCH(int, action);
    QFETCH(bool, chosen);
    QFETCH(int, messages);

    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("saida"));
    QVERIFY(QDir().mkpath(folder));
    RecordingDialogs dialogs;
    TfrmOpenDiretorio picker;
    QVERIFY(picker.selectFolder(folder));

    // Used only by action 3: it records whether Selecionar left the picker open after its folder
    // had been removed.
    bool stayedOpen = false;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, &picker, [&] {
        // Ticks that come before the picker is shown do nothing. The timer is stopped on the first
        // visible tick, so the action runs exactly once.
        if (!picker.isVisible())
            return;
        poll.stop();
        switch (action) {
        case 0:
            picker.btnSelecionar->click();
            break;
        case 1:
            picker.btnSair->click();
            break;
        case 2:
            picker.close();
            break;
        case 3:
            // The folder is removed after it was selected, so it no longer exists when Selecionar
            // checks it.
            QDir(folder).removeRecursively();
            picker.btnSelecionar->click();
            stayedOpen = picker.isVisible();
            picker.btnSair->click();
            break;
        }
    });
    poll.start();

    // Both closing buttons leave the result at cancel: the caller goes by the field.
    QCOMPARE(MostraModalComFundo(&picker), int(mrCancel));
    // Only Selecionar on a folder that still exists fills DiretorioSelecionado, and it adds a
    // trailing separator. Sair, the close box and the vanished folder all leave it empty.
    QCOMPARE(picker.DiretorioSelecionado, chosen ? folder + u'/' : QString());
    QCOMPARE(int(dialogs.messages.size()), messages);
    if (action == 3) {
        QVERIFY(stayedOpen);
        QCOMPARE(dialogs.texts().value(0), QStringLiteral("Diretório Selecionado Não Existe ou Caminho Inválido!"));
    }
}

QTEST_MAIN(TestFolderPicker)
#include "tst_folderpicker.moc"
