// The generator's error list opens at a usable height on the first error of a
// run, whatever splitter position the last closing saved; a picture of the
// window after a January run with errors is kept for review.

#include "courtfile.h"
#include "courtfileregistry.h"
#include "courtfilerun.h"
#include "dialogs.h"
#include "dm.h"
#include "geraarquivotxt.h"
#include "ini.h"
#include "paths.h"
#include "productfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace divuv;

class TestErrorPane : public QObject {
    Q_OBJECT
private slots:
    void percentFromSetting_data();
    void percentFromSetting();
    void runWithErrorsShowsTheList_data();
    void runWithErrorsShowsTheList();
};

void TestErrorPane::percentFromSetting_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<int>("percent");
    QTest::newRow("absent") << "" << 70;
    QTest::newRow("99") << "99" << 70;
    QTest::newRow("not a number") << "metade" << 70;
    QTest::newRow("closed with the pane shut") << "100" << 70;
    QTest::newRow("pane dragged almost shut") << "95" << 70;
    QTest::newRow("list above dragged away") << "0" << 70;
    QTest::newRow("kept position") << "64" << 64;
    QTest::newRow("lowest kept") << "10" << 10;
    QTest::newRow("highest kept") << "80" << 80;
}

void TestErrorPane::percentFromSetting()
{
    QFETCH(QString, saved);
    QFETCH(int, percent);
    QCOMPARE(TfrmGeraArquivoTXT::errorPanePercent(saved), percent);
}

void TestErrorPane::runWithErrorsShowsTheList_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QSize>("size");
    QTest::newRow("shut pane saved, 1600x1000") << "100" << QSize(1600, 1000);
    QTest::newRow("shut pane saved, 1024x768") << "100" << QSize(1024, 768);
    QTest::newRow("nothing saved, 1366x768") << "" << QSize(1366, 768);
}

void TestErrorPane::runWithErrorsShowsTheList()
{
    QFETCH(QString, saved);
    QFETCH(QSize, size);
    test::ProductFixture fx;
    RecordingDialogs dialogs;
    Tdm module;
    QTemporaryDir out;
    QVERIFY(tceqjParamIni().WriteString(tceqj::Section, tceqj::PNLERRO, saved));

    TfrmGeraArquivoTXT w;
    w.resize(size);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.splitterPercent(), 100); // shut until a run finds errors
    w.cboMesSAGRES->setCurrentIndex(0);
    w.edEmpresa->setText(QStringLiteral("1"));
    w.edEmpresaExit();
    w.edCaminho->setText(out.path() + QLatin1Char('/'));

    // Every file writes one line; the third also reports an error.
    QList<CourtFileDef> files = courtFiles();
    for (CourtFileDef &d : files) {
        d.write = [](CourtFile &f) {
            f.rowFound();
            const RecordLayout line(QStringLiteral("linha"), {Field::value(QStringLiteral("N"), 2)});
            f.write(line, {{QStringLiteral("N"), f.number()}});
            if (f.number() == 3)
                f.erro(3, QStringLiteral("PROGRAMA"), QStringLiteral("1"), QStringLiteral("ERRO DE TESTE"),
                       QStringLiteral("CORRIJA NO CADASTRO"));
        };
    }
    w.run().setFiles(files);
    // January ends with the picture of the cash account: closed as the user would.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &w, [&w] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(top); dialog && top != static_cast<QWidget *>(&w) && dialog->isVisible())
                dialog->reject();
    });
    closer.start(50);
    w.btnGeraArqClick();
    closer.stop();
    QVERIFY2(!dialogs.texts().isEmpty(), "no end message");
    QVERIFY(dialogs.texts().contains(QStringLiteral("Arquivos Gerados Com Erro, Clique em Visualizar Erros para Conferir")));
    QVERIFY(!w.btnVisualizar->isHidden());
    QTest::qWait(20);

    QCOMPARE(w.splitterPercent(), TfrmGeraArquivoTXT::errorPanePercent(saved));
    // room for the title row and a few error rows
    const int rowHeight = w.DBGridLog->verticalHeader()->defaultSectionSize();
    QVERIFY2(w.DBGridLog->height() >= 4 * rowHeight, qPrintable(QString::number(w.DBGridLog->height())));
    QVERIFY(w.DBGridLog->isVisible());
    QVERIFY(w.DBGridLog->model()->rowCount() > 0);

    if (size == QSize(1366, 768))
        QVERIFY(w.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/generator-january-errors.png")));
    w.close();
}

QTEST_MAIN(TestErrorPane)
#include "tst_errorpane.moc"
