// The wait windows (gauge and bar visibility, gauge filling) and the picture
// help window's result.

#include "dialogs.h"
#include "modalhost.h"
#include "picturehelp.h"
#include "waitwindows.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace divuv;

class TestWaitWindows : public QObject {
    Q_OBJECT
private slots:
    void aguardeBarNeedsTag();
    void vistaGaugeVisibility_data();
    void vistaGaugeVisibility();
    void gaugeFilling_data();
    void gaugeFilling();
    void helpReturnsCancel();
};

void TestWaitWindows::aguardeBarNeedsTag()
{
    TFrmAguarde w;
    w.show();
    QCOMPARE(w.lblCaption->text(), QStringLiteral("Aguarde..."));
    QVERIFY(!w.PROGRESS->isVisible());
    QVERIFY(w.Image1->isVisible());
    w.hide();
    w.PROGRESS->setProperty("tag", 1);
    w.show();
    QVERIFY(w.PROGRESS->isVisible());
    w.StepIt();
    QCOMPARE(w.PROGRESS->value(), 10);
}

void TestWaitWindows::vistaGaugeVisibility_data()
{
    QTest::addColumn<int>("maxValue");
    QTest::addColumn<bool>("visible");
    QTest::newRow("left at 1") << 1 << false;
    QTest::newRow("rows to process") << 250 << true;
    QTest::newRow("no rows") << 0 << true;
}

void TestWaitWindows::vistaGaugeVisibility()
{
    QFETCH(int, maxValue);
    QFETCH(bool, visible);
    TfrmAguardeVista w;
    w.lblCaption->setText(QStringLiteral("outro"));
    w.PROGRESS->setMaxValue(maxValue);
    w.show();
    QCOMPARE(w.lblCaption->text(), QStringLiteral("Aguarde..."));
    QCOMPARE(w.PROGRESS->isVisible(), visible);
    w.PROGRESS->AddProgress(1);
    w.repaint(); // painting a gauge with no rows must not divide by zero
}

void TestWaitWindows::gaugeFilling_data()
{
    QTest::addColumn<int>("maxValue");
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("boxes");
    QTest::newRow("none") << 100 << 0 << 0;
    QTest::newRow("half") << 100 << 50 << 10;
    QTest::newRow("just under one box") << 100 << 4 << 0;
    QTest::newRow("full") << 7 << 7 << 20;
    QTest::newRow("beyond") << 7 << 9 << 20;
    QTest::newRow("zero maximum") << 0 << 3 << 0;
    QTest::newRow("large counts") << 2000000000 << 1000000000 << 10;
}

void TestWaitWindows::gaugeFilling()
{
    QFETCH(int, maxValue);
    QFETCH(int, progress);
    QFETCH(int, boxes);
    BarGauge g;
    g.setMaxValue(maxValue);
    g.setProgress(progress);
    QCOMPARE(g.filledBoxes(), boxes);
}

void TestWaitWindows::helpReturnsCancel()
{
    TFrmHelp help;
    QCOMPARE(help.windowTitle(), QStringLiteral("HELP"));
    QVERIFY(!help.Image1->pixmap().isNull());
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, &help, [&] {
        if (help.isVisible()) {
            poll.stop();
            help.btnVoltar->click();
        }
    });
    poll.start();
    QCOMPARE(MostraModalComFundo(&help), int(mrCancel));
}

QTEST_MAIN(TestWaitWindows)
#include "tst_waitwindows.moc"
