// "Salvar PDF" of the print preview: starts in the documents folder, then in
// the folder last used, and says where the file went or why it did not. A
// full disk or a kill in the middle of the write keeps the previous PDF.

#include "dialogs.h"
#include "reportpreview.h"
#include "writechild.h"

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
    void previousPdfKept_data();
    void previousPdfKept();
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
    QCOMPARE(dialogs.texts(),
             QStringList{QStringLiteral("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(missing) +
                         QStringLiteral(": a pasta não existe")});
    QCOMPARE(dialogs.messages.last().icon, MsgIcon::Error);
}

// The PDF is written by another process whose files may not pass 512
// bytes: on a full disk it says why and never that it saved; killed in the
// middle of the write it says nothing. Either way the previous PDF stays,
// nothing is left beside it, and the next save puts the new one in place.
void TestSavePdf::previousPdfKept_data()
{
    QTest::addColumn<int>("atLimit");
    QTest::addColumn<int>("pages");
    QTest::newRow("disk full, one page under the write buffer") << int(test::WriteChild::WriteFails) << 1;
    QTest::newRow("disk full while writing forty pages") << int(test::WriteChild::WriteFails) << 40;
    QTest::newRow("killed while writing forty pages") << int(test::WriteChild::Killed) << 40;
}

void TestSavePdf::previousPdfKept()
{
    QFETCH(int, atLimit);
    QFETCH(int, pages);
    const qint64 limit = 512;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("erros.pdf"));
    const QByteArray previous = "%PDF-1.4 PREVIOUS REPORT\n";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(previous), previous.size());
    }

    const test::WriteChild child = test::runWriteChild({QStringLiteral("pdf"), path, QString::number(pages)}, limit,
                                                       test::WriteChild::AtLimit(atLimit));
    QVERIFY2(!child.written, qPrintable(child.output));
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), previous);
    kept.close();
    if (atLimit == test::WriteChild::Killed) {
        // the kill came while the PDF was written (it writes no other file)
        QVERIFY2(child.killed && child.output.startsWith(QStringLiteral("writing\n")) && child.messages.isEmpty(),
                 qPrintable(child.output));
    } else {
        QCOMPARE(child.messages,
                 QStringList{QStringLiteral("Não foi possível gravar o arquivo ") + path +
                             QStringLiteral(": o arquivo excede o tamanho máximo permitido")});
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("erros.pdf")});

    RecordingDialogs dialogs;
    dialogs.fileAnswers = {path};
    QCOMPARE(savePdf(onePage()), path);
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Relatório salvo em ") + path});
    QVERIFY(kept.open(QIODevice::ReadOnly));
    const QByteArray written = kept.readAll();
    QVERIFY(written.startsWith("%PDF-") && written != previous);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("erros.pdf")});
}

QTEST_MAIN(TestSavePdf)
#include "tst_savepdf.moc"
