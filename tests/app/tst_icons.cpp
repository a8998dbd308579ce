// The program's own icon and side-bar icons that mean what the entry does:
// no trash can or cancel cross for entries that open reports.

#include "uimg.h"

#include <QApplication>
#include <QStyle>
#include <QtTest>

using namespace divuv;

// Each `_data` slot adds rows, and QtTest runs the slot of the same name once for each row,
// fetching the row's values with QFETCH.
class TestIcons : public QObject {
    Q_OBJECT
private slots:
    void programIcon_data();
    void programIcon();
    void sideBar_data();
    void sideBar();
};

namespace {

// Renders at 32x32 and converts to ARGB32, so icons from different sources are compared pixel by
// pixel in one format.
QImage imageOf(const QIcon &icon)
{
    return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// The program icon is requested at each of these sizes, one row per size.
void TestIcons::programIcon_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("menu") << 16;
    QTest::newRow("title bar") << 32;
    QTest::newRow("task switcher") << 64;
}

void TestIcons::programIcon()
{
    QFETCH(int, size);
    const QIcon icon = divuv::programIcon();
    QVERIFY(!icon.isNull());
    // The pixmap must come back at exactly the size asked for. For example, the row with 16 must
    // give a 16x16 image.
    const QImage image = icon.pixmap(size, size).toImage();
    QCOMPARE(image.size(), QSize(size, size));
    // Samples the middle column, one eighth of the way down. For example, size 64 reads pixel (32,
    // 8).
    QCOMPARE(QColor(image.pixel(size / 2, size / 8)), QColor(22, 64, 122)); // drawn, not blank
    // not the toolkit's own
    QVERIFY(imageOf(icon) != imageOf(QApplication::style()->standardIcon(QStyle::SP_TitleBarMenuButton)));
}

void TestIcons::sideBar_data()
{
    QTest::addColumn<QString>("windowClass");
    QTest::newRow("Gerar Arquivos") << "TfrmGeraArquivoTXT";
    QTest::newRow("ANEXOS") << "TfrmQJ_ANEXOS";
    QTest::newRow("LC101") << "TfrmQJ_LC101";
    QTest::newRow("REGIONAIS") << "TfrmQJ_REGIONAIS";
    QTest::newRow("Planilha") << "TFrmPlanilhaExecel";
}

void TestIcons::sideBar()
{
    QFETCH(QString, windowClass);
    QStyle *s = QApplication::style();
    const QImage shown = imageOf(sideBarIcon(windowClass));
    QVERIFY(!shown.isNull());
    // None of these standard style icons for delete, cancel, close, error or stop may stand for an
    // entry. On failure, the message gives the enum value.
    for (auto misleading : {QStyle::SP_TrashIcon, QStyle::SP_DialogCancelButton, QStyle::SP_DialogCloseButton,
                            QStyle::SP_MessageBoxCritical, QStyle::SP_BrowserStop})
        QVERIFY2(shown != imageOf(s->standardIcon(misleading)), qPrintable(QString::number(int(misleading))));
    // each entry its own picture
    const QStringList all = {"TfrmGeraArquivoTXT", "TfrmQJ_ANEXOS", "TfrmQJ_LC101", "TfrmQJ_REGIONAIS",
                             "TFrmPlanilhaExecel"};
    // This list repeats the data rows, so a new side-bar entry must be added to both places.
    for (const QString &other : all)
        if (other != windowClass)
            QVERIFY2(shown != imageOf(sideBarIcon(other)), qPrintable(other));
}

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
