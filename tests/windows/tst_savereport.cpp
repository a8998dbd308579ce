// "Salvar" of the print preview (its accelerator typed in the preview), in
// the program's own file dialog as the user works it: the type chosen in the dialog's list (by the arrow keys) gives
// the format and its suffix to a name typed without one; a suffix typed names the format whatever the list shows; the
// pictures are one file per page and the box says so; the report archive is the list's last type.

#include "dialogs.h"
#include "pageexporter.h"
#include "pagespool.h"
#include "qtdialogs.h"
#include "reportpreview.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace divuv;
using namespace divuv::report;

namespace {

// The boxes are recorded; the file is asked in the real dialog.
class FileDialogOnScreen : public RecordingDialogs {
public:
    QString file(const FileRequest &request) override
    {
        files.append(request);
        return QtDialogs().file(request);
    }
};

void twoPages(PageSpool &spool)
{
    spool.begin(2);
    for (int p = 1; p <= 2; ++p) {
        Page page;
        page.size = QSizeF(210, 297);
        DrawOp op;
        op.kind = DrawOp::Text;
        op.rect = QRectF(10, 10, 80, 5);
        op.text = QStringLiteral("PÁGINA %1").arg(p);
        page.ops << op;
        spool.addPage(std::move(page));
    }
}

} // namespace

class TestSaveReport : public QObject {
    Q_OBJECT
private slots:
    void typeChosenInTheDialog_data();
    void typeChosenInTheDialog();
};

void TestSaveReport::typeChosenInTheDialog_data()
{
    QTest::addColumn<QString>("type"); // the list's entry the user moves to
    QTest::addColumn<QString>("typed"); // the name typed
    QTest::addColumn<QStringList>("files"); // written
    QTest::addColumn<QByteArray>("start"); // the first bytes of the first file
    QTest::newRow("the type chosen gives the format and its suffix")
        << QStringLiteral("Documento RTF (*.rtf)") << QStringLiteral("anexo")
        << QStringList{QStringLiteral("anexo.rtf")} << QByteArray("{\\rtf1");
    QTest::newRow("a suffix typed names the format, not the list")
        << QStringLiteral("PDF (*.pdf)") << QStringLiteral("anexo.wk1") << QStringList{QStringLiteral("anexo.wk1")}
        << QByteArray("\x00\x00\x02\x00\x06\x04", 6);
    QTest::newRow("the default type is PDF")
        << QString() << QStringLiteral("anexo") << QStringList{QStringLiteral("anexo.pdf")} << QByteArray("%PDF-");
    QTest::newRow("pictures, one file per page")
        << QStringLiteral("Imagens PNG, uma por página (*.png)") << QStringLiteral("anexo")
        << QStringList{QStringLiteral("anexo-1.png"), QStringLiteral("anexo-2.png")} << QByteArray("\x89PNG");
    QTest::newRow("dot-matrix text") << QStringLiteral("Texto para impressora matricial (*.txt)")
                                     << QStringLiteral("anexo") << QStringList{QStringLiteral("anexo.txt")}
                                     << QByteArray(
                                            "\r\n  P\xb5GINA 1\r\n"); // 10 mm down and in: a line and two characters
    QTest::newRow("the report archive, opened again by the preview")
        << QStringLiteral("Arquivo de relatório DIV-UV (*.rel)") << QStringLiteral("anexo")
        << QStringList{QStringLiteral("anexo.rel")} << QByteArray("DIVUVREL");
}

void TestSaveReport::typeChosenInTheDialog()
{
    QFETCH(QString, type);
    QFETCH(QString, typed);
    QFETCH(QStringList, files);
    QFETCH(QByteArray, start);
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral(".config")).toLocal8Bit());
    QTemporaryDir dir;
    PageSpool spool(QStringLiteral("Anexo TC-02"), Paper{});
    twoPages(spool);
    ReportPreview preview(spool);
    preview.show();
    preview.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&preview));

    QStringList listed;
    bool typeFound = type.isEmpty();
    bool answered = false;
    // The file dialog is worked once it shows (inside its own event loop).
    QTimer watch;
    QDeadlineTimer deadline(10000);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (deadline.hasExpired())
                watch.stop();
            return;
        }
        watch.stop();
        answered = true;
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!types || !name) {
            dialog->reject();
            return;
        }
        for (int i = 0; i < types->count(); ++i)
            listed << types->itemText(i);
        // down the list to the type, as with the keyboard
        types->setFocus();
        for (int i = 0; !type.isEmpty() && i < types->count() && types->currentText() != type; ++i)
            QTest::keyClick(types, Qt::Key_Down);
        typeFound = typeFound || types->currentText() == type;
        name->setFocus();
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, QDir(dir.path()).filePath(typed));
        // Enter closes the list of completions the typing opened, then saves
        QTest::keyClick(name, Qt::Key_Return);
        if (dialog->isVisible())
            QTest::keyClick(name, Qt::Key_Return);
        if (dialog->isVisible())
            dialog->reject();
    });
    watch.start(20);
    FileDialogOnScreen dialogs;
    QTest::keyClick(&preview, Qt::Key_S, Qt::AltModifier); // "&Salvar"
    QTRY_VERIFY_WITH_TIMEOUT(answered && !dialogs.messages.isEmpty(), 10000);
    const QString first = dir.filePath(files.first());

    QStringList filters;
    for (const ExportFormatInfo &f : exportFormats())
        filters << f.filter();
    filters << QStringLiteral("Arquivo de relatório DIV-UV (*.rel)"); // last, the report archive
    QCOMPARE(listed, filters);
    QVERIFY(typeFound);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), files);
    QFile f(first);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.read(start.size()), start);
    const QString shown = QDir::toNativeSeparators(dir.filePath(files.first()));
    QCOMPARE(dialogs.texts(),
             QStringList{files.size() == 1 ? QStringLiteral("Relatório salvo em ") + shown
                                           : QStringLiteral("Relatório salvo em %1 arquivos, de %2 a %3")
                                                 .arg(files.size())
                                                 .arg(shown, files.last())});
}

QTEST_MAIN(TestSaveReport)
#include "tst_savereport.moc"
