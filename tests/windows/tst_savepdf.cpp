// "Salvar PDF" of the print preview: starts in the documents folder, then in
// the folder last used, and says where the file went or why it did not.

#include "dialogs.h"
#include "reportpreview.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace divuv;
using namespace divuv::report;

class TestSavePdf : public QObject {
    Q_OBJECT
private slots:
    void savesWhereChosenAndSaysWhere();
};

namespace {

Document onePage()
{
    Document doc;
    doc.title = QStringLiteral("Relatorio de Erros");
    Page page;
    page.size = QSizeF(210, 297);
    doc.pages.append(page);
    return doc;
}

} // namespace

void TestSavePdf::savesWhereChosenAndSaysWhere()
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral(".config")).toLocal8Bit());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY2(documents.startsWith(home.path()), qPrintable(documents));
    QVERIFY(QDir().mkpath(documents));
    const Document doc = onePage();

    RecordingDialogs dialogs;
    // cancelled: nothing written, nothing said
    QVERIFY(savePdf(doc).isEmpty());
    QCOMPARE(dialogs.files.size(), 1);
    QCOMPARE(dialogs.files.at(0).directory, documents); // not the program's folder
    QCOMPARE(dialogs.files.at(0).fileName, QStringLiteral("Relatorio de Erros.pdf"));
    QVERIFY(dialogs.messages.isEmpty());

    // saved in another folder, named without ".pdf": the box says where
    QTemporaryDir elsewhere;
    const QString chosen = QDir(elsewhere.path()).filePath(QStringLiteral("erros"));
    dialogs.fileAnswers = {chosen};
    const QString written = savePdf(doc);
    QCOMPARE(written, chosen + QStringLiteral(".pdf"));
    QVERIFY(QFileInfo(written).size() > 0);
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Relatório salvo em ") + QDir::toNativeSeparators(written)});
    QCOMPARE(dialogs.messages.last().icon, MsgIcon::Information);

    // the next one starts where the last went; a missing folder is named as such
    dialogs.clear();
    const QString missing = QDir(elsewhere.path()).filePath(QStringLiteral("nada/erros.pdf"));
    dialogs.fileAnswers = {missing};
    QVERIFY(savePdf(doc).isEmpty());
    QCOMPARE(dialogs.files.last().directory, QFileInfo(written).absolutePath());
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Não foi possível gravar o arquivo ")
                                          + QDir::toNativeSeparators(missing) + QStringLiteral(": a pasta não existe")});
    QCOMPARE(dialogs.messages.last().icon, MsgIcon::Error);
}

QTEST_MAIN(TestSavePdf)
#include "tst_savepdf.moc"
