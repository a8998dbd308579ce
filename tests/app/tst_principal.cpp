// The main window and the start-up rules that need no database; the
// keyboard access of every window it opens.
#include "annexregistry.h"
#include "annexwindow.h"
#include "dialogs.h"
#include "dm.h"
#include "focuscolor.h"
#include "lookups.h"
#include "principal.h"
#include "productfixture.h"
#include "regionalwindows.h"
#include "registerlookups.h"
#include "startup.h"
#include "workbookwindows.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBox>
#include <QtTest>

using namespace divuv;

namespace {

// A child window that may refuse to close (as the file generator does during a run).
class StubbornChild : public QWidget {
public:
    // When set, the close event is ignored, so the child stays open and the window that asked it
    // to close sees the refusal.
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        if (refuse)
            e->ignore();
        else
            e->accept();
    }
};

// True when the kernel hands Windows programs to an interpreter (Wine).
bool windowsProgramsRun()
{
    // Each file in the binfmt_misc folder is one registration. Its text includes the magic bytes
    // that select its interpreter.
    const QDir binfmt(QStringLiteral("/proc/sys/fs/binfmt_misc"));
    for (const QString &entry : binfmt.entryList(QDir::Files)) {
        QFile f(binfmt.filePath(entry));
        // Entries that cannot be read are skipped. A missing folder gives an empty list, so the
        // result is false.
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains("magic 4d5a"))
            return true;
    }
    return false;
}

// The Alt+letter keys of the controls of window shown as it stands, each
// with the controls it presses: buttons, group and tab titles, labels of a
// field, menu titles, side-bar groups.
QMultiMap<QString, QString> shownMnemonics(QWidget *window)
{
    // The key is the portable text of the mnemonic, upper-cased ("&Salvar" gives "ALT+S"). The
    // value names the kind and caption for the failure message.
    QMultiMap<QString, QString> keys;
    auto add = [&](const QString &text, const QString &kind) {
        const QKeySequence k = QKeySequence::mnemonic(text);
        // A caption without '&' gives an empty sequence and adds nothing.
        if (!k.isEmpty())
            keys.insert(k.toString(QKeySequence::PortableText).toUpper(),
                        kind + QStringLiteral(" \"") + text + QLatin1Char('"'));
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Skips controls of other top-level windows nested under this one, and hidden controls
        // such as those on tab pages that are not current. This is why mnemonicClashes walks the
        // pages.
        if (w->window() != window || !w->isVisibleTo(window))
            continue;
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            add(b->text(), QStringLiteral("button"));
        } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
            add(g->title(), QStringLiteral("group"));
        } else if (auto *l = qobject_cast<QLabel *>(w)) {
            // A label counts only when it has a buddy, because only then does its letter move
            // focus.
            if (l->buddy())
                add(l->text(), QStringLiteral("label"));
        } else if (auto *t = qobject_cast<QTabBar *>(w)) {
            // Every visible tab title counts, even for pages that are not shown, because the tab
            // bar itself is shown.
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i))
                    add(t->tabText(i), QStringLiteral("tab"));
        } else if (auto *m = qobject_cast<QMenuBar *>(w)) {
            for (QAction *a : m->actions())
                if (a->isVisible())
                    add(a->text(), QStringLiteral("menu"));
        }
    }
    return keys;
}

// The keys of window pressed by two controls shown together, walking every
// page of its tab widgets and side bar; shared: keys of the window around it.
QStringList mnemonicClashes(QWidget *window, const QMultiMap<QString, QString> &shared = {})
{
    // `check` reports every key that has more than one control at the moment. `unite` keeps
    // duplicates, so a letter used both here and in `shared` counts as a clash.
    QStringList clashes;
    auto check = [&] {
        QMultiMap<QString, QString> keys = shownMnemonics(window);
        keys.unite(shared);
        for (const QString &k : keys.uniqueKeys())
            if (keys.count(k) > 1)
                clashes << window->metaObject()->className() + QStringLiteral(": ") + k + QStringLiteral(" ") +
                        QStringList(keys.values(k)).join(QStringLiteral(", "));
    };
    // The window as it stands, before any page is switched.
    check();
    // Each tab widget's pages are made current in turn while other tab widgets stay on their
    // current page, and then the original page is restored. The same is done for the tool boxes
    // below.
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        const int current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            check();
        }
        tabs->setCurrentIndex(current);
    }
    for (QToolBox *box : window->findChildren<QToolBox *>()) {
        const int current = box->currentIndex();
        for (int i = 0; i < box->count(); ++i) {
            box->setCurrentIndex(i);
            check();
        }
        box->setCurrentIndex(current);
    }
    // A button with a caption has its letter, unless its caption is that of
    // another button of the window (the groups' "Executar").
    QStringList captions;
    // Captions are gathered from every push button, including those in nested windows, but only
    // this window's buttons are judged below.
    for (QPushButton *b : window->findChildren<QPushButton *>())
        captions << b->text();
    // A caption with at least one word character needs a letter. Buttons showing only an icon or
    // punctuation are exempt, and so is a caption shared by two or more buttons.
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->window() == window && b->text().contains(QRegularExpression(QStringLiteral("\\w"))) &&
            QKeySequence::mnemonic(b->text()).isEmpty() && captions.count(b->text()) == 1)
            clashes << window->metaObject()->className() + QStringLiteral(": no letter: ") + b->text();
    // A clash that stays visible across several pages is found once per page, so repeats are
    // removed.
    clashes.removeDuplicates();
    return clashes;
}

} // namespace

class TstPrincipal : public QObject {
    Q_OBJECT

private slots:
    // The token must be the exact lower-case first argument. Changing its case, order or spacing
    // gets it refused, and the user name is optional.
    void launchToken_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("token and user") << QStringList{QStringLiteral("zv"), QStringLiteral("MARIA")} << true;
        QTest::newRow("token only") << QStringList{QStringLiteral("zv")} << true;
        QTest::newRow("upper case") << QStringList{QStringLiteral("ZV"), QStringLiteral("MARIA")} << false;
        QTest::newRow("mixed case") << QStringList{QStringLiteral("Zv")} << false;
        QTest::newRow("no arguments") << QStringList{} << false;
        QTest::newRow("user first") << QStringList{QStringLiteral("MARIA"), QStringLiteral("zv")} << false;
        QTest::newRow("token with space") << QStringList{QStringLiteral("zv ")} << false;
    }

    void launchToken()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, accepted);
        QCOMPARE(launchTokenAccepted(args), accepted);
    }

    void refusalBox()
    {
        // `rec` collects the boxes shown, so their text, caption and icon can be checked without a
        // user.
        RecordingDialogs rec;
        showLaunchRefused();
        QCOMPARE(rec.messages.size(), 1);
        QCOMPARE(rec.messages[0].text, QStringLiteral("Este programa só pode ser executado pelo Módulo Principal !"));
        QCOMPARE(rec.messages[0].caption, QStringLiteral("Atenção"));
        QCOMPARE(int(rec.messages[0].icon), int(MsgIcon::Error));
    }

    void versionAndCaption()
    {
        // The version has four dot-separated numbers.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(VersaoExecutavel()).hasMatch());
        // The caption depends on whether the executable file is in the given folder. An empty
        // folder gives the plain court name.
        QTemporaryDir dir;
        QCOMPARE(mainWindowCaption(dir.path()), QStringLiteral("Tribunal de Contas do Estado de Morvenda"));
        QFile exe(dir.filePath(QStringLiteral("tceqj2012.exe")));
        QVERIFY(exe.open(QIODevice::WriteOnly));
        exe.close();
        const QString caption = mainWindowCaption(dir.path());
        QVERIFY(caption.startsWith(QStringLiteral("DRUX 8.0 - MODULO DIV-UV - Atualizado dia ")));
        QVERIFY(caption.endsWith(QStringLiteral("   Versão : ") + VersaoExecutavel()));
    }

    void panelsAndMenus()
    {
        TFrmPrincipalQJ2012 w({QStringLiteral("zv"), QStringLiteral("MARIA")});
        // Panel 2 holds the second argument (the user) and panel 3 the version. With only the
        // token, panel 2 is empty.
        QCOMPARE(w.statusPanel(2), QStringLiteral("MARIA"));
        QCOMPARE(w.statusPanel(3), QStringLiteral("Versão : ") + VersaoExecutavel());

        TFrmPrincipalQJ2012 noUser({QStringLiteral("zv")});
        QCOMPARE(noUser.statusPanel(2), QString());

        // Every entry of the menus is there; the configuration ones hidden.
        const QStringList visible = {
            QStringLiteral("Cadastro do Técnico Responsável pelo Envio"),
            QStringLiteral("Cadastro de Agentes Políticos"),
            QStringLiteral("Cadastro de Ordenadores de Despesas (por Unidade Orçamentária)"),
            QStringLiteral("Cadastro de Gestores (por Unidade Orçamentária)"),
            QStringLiteral("Relacionamento das Entidades Contábeis (DRUX - SAGRES)"),
            QStringLiteral("Relacionamento dos Vinculos de Aplicação"),
            QStringLiteral("08. Relacionamento Receita Orçamentária"),
            QStringLiteral("09. Relacionamento Receita Extra"),
            QStringLiteral("10. Relacionamento Despesa Extra"),
            QStringLiteral("Acertar Envio do Elenco Contábil"),
            QStringLiteral("Acertar Envio das Contas Correntes"),
            QStringLiteral("Acerta Cadastros Duplicador  (Fornecedores)"),
            QStringLiteral("Acerta Informações Gerais para Importação"),
            QStringLiteral("Relatório para Localizar Unidades Orçamentárias com Entidades Diferentes"),
            QStringLiteral("Caminho do Editor de Texto (Bloco de Notas)"),
        };
        for (const QString &caption : visible) {
            QAction *a = w.menuAction(caption);
            QVERIFY2(a, qPrintable(caption));
            QVERIFY2(a->isVisible(), qPrintable(caption));
            // present, and enabled only when its window is part of the build
            QCOMPARE(a->isEnabled(), a->objectName().isEmpty() || windowAvailable(a->objectName()));
        }
        // Configuration entries still exist as actions, only hidden.
        for (const QString &hidden : {QStringLiteral("Parâmetros de Transferência (SAGRES)"),
                                      QStringLiteral("Configurar Elenco Contabil para as Contas Caixa")}) {
            QAction *a = w.menuAction(hidden);
            QVERIFY2(a, qPrintable(hidden));
            QVERIFY(!a->isVisible());
        }
        // Side-bar buttons are found by their captions.
        for (const QString &side : {QStringLiteral("Gerar Arquivos"), QStringLiteral("ANEXOS"), QStringLiteral("LC101"),
                                    QStringLiteral("REGIONAIS"), QStringLiteral("Planilha"), QStringLiteral("4.320"),
                                    QStringLiteral("Arquivo de Help")})
            QVERIFY2(w.sideButton(side), qPrintable(side));
    }

    // The duplicate-supplier tool is found in the program folder with or
    // without its Windows extension, in any case, and started; when it is not
    // there the box says where to get it, and when it does not start the box
    // says why.
    void duplicateTool_data()
    {
        QTest::addColumn<QString>("fileName"); // empty: no file
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<QString>("why"); // empty: started, no box; "-": the box of the missing file
        // The script creates "<its own path>.ran", so the test can see that the started process
        // ran.
        const QByteArray script = "#!/bin/sh\ntouch \"$0.ran\"\n";
        QTest::newRow("missing") << QString() << QByteArray() << false << "-";
        QTest::newRow("under its name") << "AcertaCadastrosDuplicados" << script << true << "";
        QTest::newRow("with the extension, in another case") << "acertacadastrosduplicados.EXE" << script << true << "";
        QTest::newRow("not allowed to run")
            << "AcertaCadastrosDuplicados" << script << false << "O arquivo \"@\" não tem permissão de execução.";
        // The length is given explicitly because the content holds zero bytes that would otherwise
        // end the literal.
        QTest::newRow("a Windows program")
            << "AcertaCadastrosDuplicados.exe" << QByteArray("MZ\x90\0\x03\0\0\0", 8) << true
            << "O arquivo \"@\" é um programa do Windows, que não pode ser executado neste sistema.";
    }

    void duplicateTool()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(bool, executable);
        QFETCH(QString, why);
        // Where the kernel would run such a file, no refusal box would appear, so the row is
        // skipped.
        if (content.startsWith("MZ") && windowsProgramsRun())
            QSKIP("this machine runs Windows programs (binfmt_misc)");
        QTemporaryDir dir;
        // The old value and whether it was set are both kept, so the guard can unset the variable
        // instead of leaving it empty.
        const QByteArray before = qgetenv("DIVUV_PROGRAM_DIR");
        const bool hadBefore = qEnvironmentVariableIsSet("DIVUV_PROGRAM_DIR");
        // The temporary folder becomes the program folder that the tool is looked for in. The
        // missing-file message ends with this path.
        qputenv("DIVUV_PROGRAM_DIR", dir.path().toUtf8());
        const auto restore = qScopeGuard([&] {
            if (hadBefore)
                qputenv("DIVUV_PROGRAM_DIR", before);
            else
                qunsetenv("DIVUV_PROGRAM_DIR");
        });
        const QString tool = dir.filePath(fileName);
        if (!fileName.isEmpty()) {
            QFile f(tool);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
            f.close();
            // Without ExeOwner the file exists but cannot run, which is the "not allowed to run"
            // row.
            QFile::setPermissions(
                tool, QFile::ReadOwner | QFile::WriteOwner | (executable ? QFile::ExeOwner : QFile::Permissions()));
        }
        RecordingDialogs rec;
        TFrmPrincipalQJ2012 w({QStringLiteral("zv")});
        QAction *a = w.menuAction(QStringLiteral("Acerta Cadastros Duplicador  (Fornecedores)"));
        QVERIFY(a);
        a->trigger();
        if (why.isEmpty()) {
            QVERIFY2(rec.messages.isEmpty(), qPrintable(rec.texts().join(u'|')));
            // The tool is waited for for up to 10 seconds, until its marker file appears.
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(tool + QStringLiteral(".ran")), 10000);
            return;
        }
        QCOMPARE(rec.messages.size(), 1);
        QCOMPARE(rec.messages[0].caption, QStringLiteral("Atenção"));
        QCOMPARE(int(rec.messages[0].icon), int(MsgIcon::Information));
        if (why == QLatin1String("-")) {
            // For the missing row, the text names the file, where to download it, and the folder
            // to save it in.
            QCOMPARE(rec.messages[0].text,
                     QStringLiteral("O arquivo Necessário para Execução do Programa não foi Localizado\" !\r\r"
                                    "Arquivo: \"AcertaCadastrosDuplicados\"\r\rFaça um Donwload do Arquivo em: "
                                    "\"https://drux.example/downloads/AcertaCadastrosDuplicados\"!\r\rSalve em: ") +
                         dir.path());
            return;
        }
        // '@' in the expected reason stands for the tool's full path.
        why.replace(QLatin1Char('@'), tool);
        QCOMPARE(rec.messages[0].text,
                 QStringLiteral("Houve Algum Problema Com o \"Acerta Cadastros Duplicados\" !\r\r") + why +
                     QStringLiteral("\r\r               Favor Verificar !!!               "));
    }

    void focusColour()
    {
        // The filter paints a control's Base colour with FocusColor::color() on focus-in and
        // restores it on focus-out. A control with tag 99 keeps its own colour.
        FocusColor filter;
        QLineEdit plain;
        QLineEdit skipped;
        skipped.setProperty("tag", 99);
        plain.installEventFilter(&filter);
        skipped.installEventFilter(&filter);
        const QColor original = plain.palette().color(QPalette::Base);
        QFocusEvent in(QEvent::FocusIn);
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(&plain, &in);
        QCoreApplication::sendEvent(&skipped, &in);
        QCOMPARE(plain.palette().color(QPalette::Base), FocusColor::color());
        QCOMPARE(skipped.palette().color(QPalette::Base), original);
        QCoreApplication::sendEvent(&plain, &out);
        QCOMPARE(plain.palette().color(QPalette::Base), original);
    }

    // Every menu has its Alt+letter, every entry of a menu its letter; in
    // every window the main window opens (and the lookups and windows they
    // open), every button with a caption has its letter and no two controls
    // shown together answer the same Alt+letter.
    void keyboardAccess()
    {
        // The fixture and Tdm give the lookups a product folder and a connection. Recorded dialogs
        // keep any box from blocking the walk.
        test::ProductFixture fx;
        RecordingDialogs dialogs;
        Tdm d;
        TFrmPrincipalQJ2012 main({QStringLiteral("zv")});
        QStringList faults = mnemonicClashes(&main);
        QStringList classes;
        // Letters are compared only among entries of the same menu, because only one menu is open
        // at a time.
        for (QAction *title : main.menuBar()->actions()) {
            if (!title->isVisible())
                continue;
            if (QKeySequence::mnemonic(title->text()).isEmpty())
                faults << QStringLiteral("menu without a letter: ") + title->text();
            QMultiMap<QString, QString> letters;
            // An entry's objectName is the window class it opens. It is collected even when the
            // entry is hidden, so that window is checked as well.
            for (QAction *a : title->menu()->actions()) {
                if (!a->objectName().isEmpty())
                    classes << a->objectName();
                if (!a->isVisible() || a->isSeparator())
                    continue;
                const QKeySequence k = QKeySequence::mnemonic(a->text());
                if (k.isEmpty())
                    faults << QStringLiteral("entry without a letter: ") + a->text();
                else
                    letters.insert(k.toString(QKeySequence::PortableText).toUpper(), a->text());
            }
            for (const QString &k : letters.uniqueKeys())
                if (letters.count(k) > 1)
                    faults << title->text() + QStringLiteral(": ") + k + QStringLiteral(" ") +
                            QStringList(letters.values(k)).join(QStringLiteral(", "));
        }
        // Side-bar buttons named "btn_<class>" give their class, e.g. "btn_TfrmQJ_LC101" gives
        // "TfrmQJ_LC101".
        for (QPushButton *b : main.findChildren<QPushButton *>())
            if (b->objectName().startsWith(QLatin1String("btn_")))
                classes << b->objectName().mid(4);
        classes.removeDuplicates();
        // Guards against a walk that found almost no windows and so checked nothing.
        QVERIFY(classes.size() > 15);
        // the main window's keys, whichever side-bar group is open
        QMultiMap<QString, QString> mainKeys;
        QToolBox *sideBar = main.findChild<QToolBox *>();
        QVERIFY(sideBar);
        // Keys from every side-bar group are merged, each key and caption pair once. A child
        // window is then checked against any letter the main window can show.
        for (int i = 0; i < sideBar->count(); ++i) {
            sideBar->setCurrentIndex(i);
            const QMultiMap<QString, QString> page = shownMnemonics(&main);
            for (auto it = page.cbegin(); it != page.cend(); ++it)
                if (!mainKeys.contains(it.key(), it.value()))
                    mainKeys.insert(it.key(), it.value());
        }
        // Puts the side bar back on its first group.
        sideBar->setCurrentIndex(0);
        for (const QString &cls : std::as_const(classes)) {
            // Each class is built with no parent. A null result fails the test and names the
            // class.
            std::unique_ptr<QWidget> w(createWindow(cls, nullptr));
            QVERIFY2(w, qPrintable(cls));
            // A child window, inside the main window, shares its keys (the menus').
            const bool child = !qobject_cast<QDialog *>(w.get());
            faults << mnemonicClashes(w.get(), child ? mainKeys : QMultiMap<QString, QString>());
        }
        std::vector<std::unique_ptr<QWidget>> lookups;
        // Lookups are not opened by class name, so each one is built directly.
        lookups.emplace_back(new TFRMBancos(d.Conexao));
        lookups.emplace_back(new TFrmPesquisaEmpresa(d.Conexao));
        lookups.emplace_back(new TFrmPesquisaVinculo(d.Conexao));
        lookups.emplace_back(new TFrmpesqconta(d.Conexao));
        lookups.emplace_back(new TfrmCosulta(d.Conexao));
        lookups.emplace_back(new TFrmPesqAgentePublico(d));
        lookups.emplace_back(new TFrmPesqUnidadeOrc(d));
        // the windows the selectors open
        lookups.emplace_back(new TTabela(TTabela::I));
        lookups.emplace_back(new TTabela(TTabela::II));
        lookups.emplace_back(new TTabela_III(nullptr, fx.productDir()));
        lookups.emplace_back(new TFRMANEXO_EXTRA);
        // Lists 1 to 3 of the yearly annex window.
        for (int list = 1; list <= 3; ++list)
            lookups.emplace_back(new TFRMANEXO_ANUAIS(list));
        // Only annexes that run as dialogs and whose window is available in the build.
        for (const AnnexEntry &e : annexEntries())
            if (e.run == AnnexRun::Dialog && annexAvailable(e.windowClass))
                lookups.emplace_back(annexFactory(e.windowClass)(nullptr));
        for (const auto &w : lookups)
            faults << mnemonicClashes(w.get());
        // All faults are gathered first, so one run lists every clash.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void oneChildAtATime()
    {
        TFrmPrincipalQJ2012 w({QStringLiteral("zv")});
        w.show();
        // The QPointer becomes null when the child is deleted, so closing can be observed.
        QPointer<StubbornChild> first = new StubbornChild;
        QVERIFY(w.openChild(first));
        QCOMPARE(w.activeChild(), first.data());

        // Opening another closes the visible one first.
        QPointer<StubbornChild> second = new StubbornChild;
        QVERIFY(w.openChild(second));
        // Deletion of the closed child may be deferred, so the check retries.
        QTRY_VERIFY(first.isNull());
        QCOMPARE(w.activeChild(), second.data());

        // A child that refuses to close (a run is active) keeps its place.
        second->refuse = true;
        auto *third = new StubbornChild;
        // A refused opening returns false and does not take the new child, so the test deletes it
        // itself.
        QVERIFY(!w.openChild(third));
        delete third;
        QCOMPARE(w.activeChild(), second.data());

        // "Sair" closes only the child; with none left it closes the window.
        second->refuse = false;
        // The first call closes only the active child, and the second, with no child left, hides
        // the main window.
        w.sair();
        QTRY_VERIFY(second.isNull());
        QVERIFY(w.isVisible());
        w.sair();
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(TstPrincipal)
#include "tst_principal.moc"
