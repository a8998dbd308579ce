// The windowed message boxes: caption, text, icon and buttons as requested,
// the default button, the result of each button and of a box closed with Esc;
// the program picker.

#include "qtdialogs.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

using namespace divuv;

// Registers MsgButtons as a metatype, which addColumn and QFETCH need to carry it in the data
// table.
Q_DECLARE_METATYPE(divuv::MsgButtons)

class TestQtDialogs : public QObject {
    Q_OBJECT

    struct Seen {
        // What the box showed: its title, its text, and the caption of its default button (empty
        // when it has none).
        QString title, text, defaultText;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
    };

    // Shows request through QtDialogs; once the box is up, notes what it shows
    // and presses the button captioned press (Esc when empty).
    static int show(const MessageRequest &request, const QString &press, Seen &seen)
    {
        // A 0 ms timer fires only once the modal box's event loop is running. The references it
        // captures stay valid because message() does not return until the box closes.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // If the active modal widget is not a QMessageBox, nothing is recorded or pressed.
            if (!box)
                return;
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            if (box->defaultButton())
                seen.defaultText = box->defaultButton()->text();
            for (QAbstractButton *b : box->buttons())
                seen.buttons.append(b->text());
            if (press.isEmpty()) {
                // Esc may not close a box that has no escape button, so a box still visible
                // afterwards is rejected directly to keep the test from blocking.
                QTest::keyClick(box, Qt::Key_Escape);
                if (box->isVisible())
                    box->reject();
                return;
            }
            // Buttons are matched by their exact caption, including the & mnemonic, for example
            // "&Sim".
            for (QAbstractButton *b : box->buttons())
                if (b->text() == press)
                    b->click();
        });
        QtDialogs dialogs;
        return dialogs.message(request);
    }

private slots:
    // The requested default mrNone means none was asked for. For example, the "cancel" row's
    // YesNoCancel box still shows "&Sim" as its default, and pressing "Cancelar" gives mrCancel.
    void boxes_data()
    {
        QTest::addColumn<MsgButtons>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("expectedDefault");
        QTest::addColumn<int>("expected");
        QTest::newRow("OK") << MsgButtons::Ok << int(mrNone) << "OK"
                            << "OK" << int(mrOk);
        QTest::newRow("yes") << MsgButtons::YesNo << int(mrNone) << "&Sim"
                             << "&Sim" << int(mrYes);
        QTest::newRow("no, the default") << MsgButtons::YesNo << int(mrNo) << "&Não"
                                         << "&Não" << int(mrNo);
        QTest::newRow("cancel") << MsgButtons::YesNoCancel << int(mrNone) << "Cancelar"
                                << "&Sim" << int(mrCancel);
        QTest::newRow("ignore") << MsgButtons::AbortRetryIgnore << int(mrRetry) << "&Ignorar"
                                << "&Repetir" << int(mrIgnore);
        // An empty press means Esc. Closed this way, RetryCancel gives mrCancel, while the OK-only
        // box gives mrOk.
        QTest::newRow("retry/cancel closed") << MsgButtons::RetryCancel << int(mrNone) << ""
                                             << "&Repetir" << int(mrCancel);
        QTest::newRow("OK closed") << MsgButtons::Ok << int(mrNone) << ""
                                   << "OK" << int(mrOk);
    }

    void boxes()
    {
        QFETCH(MsgButtons, buttons);
        QFETCH(int, defaultButton);
        QFETCH(QString, press);
        QFETCH(QString, expectedDefault);
        QFETCH(int, expected);
        Seen seen;
        // The text mixes \r\n and a lone \r, and the box must show each one as a single \n.
        const int result = show({QStringLiteral("Primeira\r\nSegunda\rTerceira"),
                                 QStringLiteral("Confirmação"),
                                 MsgIcon::Question,
                                 buttons,
                                 defaultButton,
                                 {}},
                                press, seen);
        QCOMPARE(result, expected);
        QCOMPARE(seen.title, QStringLiteral("Confirmação"));
        QCOMPARE(seen.text, QStringLiteral("Primeira\nSegunda\nTerceira"));
        QCOMPARE(seen.icon, QMessageBox::Question);
        QCOMPARE(seen.defaultText, expectedDefault);
        QStringList texts;
        // Both caption lists are sorted, so the check covers which captions appear but not the
        // order the box lays them out in.
        for (const MsgButton &b : buttonsOf(buttons))
            texts.append(b.text);
        std::sort(texts.begin(), texts.end());
        std::sort(seen.buttons.begin(), seen.buttons.end());
        QCOMPARE(seen.buttons, texts);
    }

    // The program picker is an open dialog that lists the folders and the
    // files the user may run, not the others; choosing an existing program
    // asks nothing more.
    void programPicker()
    {
        // The folder holds the subfolder "bin", a file "editor" that can be run, and a file
        // "notas.txt" that cannot.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("bin")));
        for (const auto &[name, runs] :
             {std::pair{QStringLiteral("editor"), true}, std::pair{QStringLiteral("notas.txt"), false}}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n");
            f.close();
            // Both files get owner read and write permission, and only "editor" also gets owner
            // execute, which is what separates them in the listing.
            QFile::setPermissions(
                f.fileName(), QFile::ReadOwner | QFile::WriteOwner | (runs ? QFile::ExeOwner : QFile::Permissions()));
        }
        QStringList listed;
        bool openMode = false;
        QStringList asked; // boxes shown after the choice
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            openMode = dialog->acceptMode() == QFileDialog::AcceptOpen;
            // The list view and the name field are found by object name. If the name field is
            // missing, the dialog is rejected and the checks below fail.
            auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
            // The folder is listed asynchronously, so the model is polled every 20 ms, for up to
            // ten seconds, until at least two entries appear.
            QDeadlineTimer loaded(10000);
            while (view && !loaded.hasExpired()) {
                QTest::qWait(20);
                QStringList names;
                const QModelIndex root = view->rootIndex();
                for (int row = 0; row < view->model()->rowCount(root); ++row)
                    names << view->model()->index(row, 0, root).data().toString();
                names.sort();
                if (names.size() >= 2 || loaded.hasExpired()) {
                    listed = names;
                    break;
                }
            }
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name) {
                dialog->reject();
                return;
            }
            name->setText(QStringLiteral("editor"));
            // A box asked about the choice shows while the dialog lives.
            QTimer::singleShot(0, dialog, [&] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    asked << box->text();
                    box->accept();
                }
            });
            QTest::keyClick(name, Qt::Key_Return);
            // If Return did not close the dialog, it is rejected so that file() returns.
            if (dialog->isVisible())
                dialog->reject();
        });
        QtDialogs dialogs;
        FileRequest request;
        request.kind = FileRequest::Open;
        request.programs = true;
        request.directory = dir.path();
        request.filter = QStringLiteral("Aplicativos (*)");
        const QString chosen = dialogs.file(request);
        QVERIFY(openMode);
        QCOMPARE(listed, (QStringList{QStringLiteral("bin"), QStringLiteral("editor")}));
        QVERIFY2(asked.isEmpty(), qPrintable(asked.join(u'|')));
        // Canonical paths are compared because the temporary folder may be reached through a
        // symbolic link.
        QCOMPARE(QFileInfo(chosen).canonicalFilePath(),
                 QFileInfo(dir.filePath(QStringLiteral("editor"))).canonicalFilePath());
    }

    // A request with an empty caption gets "DIV-UV" as its title, and MsgIcon::Error is shown as
    // QMessageBox::Critical.
    void plainBoxTakesTheApplicationTitle()
    {
        Seen seen;
        show({QStringLiteral("texto"), QString(), MsgIcon::Error, MsgButtons::Ok, mrNone, {}}, QStringLiteral("OK"),
             seen);
        QCOMPARE(seen.title, QStringLiteral("DIV-UV"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
    }
};

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
