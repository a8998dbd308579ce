// An annex window's computation: on a thread of its own while the windows
// stay painted and hold the user's input, its cancel, and the progress bar
// of the batch windows that show how far it has come.
#include "anexo_vii.h"
#include "annexdefinition.h"
#include "annexregistry.h"
#include "annexwindow.h"
#include "backgroundwork.h"
#include "courtheader.h"
#include "database.h"
#include "dialogs.h"
#include "dm.h"
#include "frmqj_lc101.h"
#include "productfixture.h"
#include "reportlayout.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace divuv;

namespace {

// Far longer than any test may wait: only a cancel ends it in time.
const QString kLongQuery =
    QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS a, RDB$FIELDS b, RDB$FIELDS c, RDB$FIELDS d");

AnnexDefinition definition(AnnexBuilder build)
{
    return {QStringLiteral("TFrmAnexo_II"), QStringLiteral("FrmAnexo_II"), QStringLiteral("ANEXO TC-02"),
            std::move(build)};
}

AnnexRequest march()
{
    AnnexRequest r;
    r.month = 3;
    r.tag = 3;
    r.dtaInicio = QStringLiteral("01.03.2012");
    r.dtaFim = QStringLiteral("31.03.2012");
    return r;
}

} // namespace

class TstAnnexWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_fx = std::make_unique<test::ProductFixture>();
        m_fx->connection().execute(QStringLiteral("UPDATE CADCLI SET MEXER = 2012, CLNT1 = 'MUNICÍPIO DE TESTE'"));
        m_fx->closeConnection();
        m_dm = std::make_unique<Tdm>();
    }

    void cleanupTestCase()
    {
        m_dm.reset();
        m_fx.reset();
    }

    // The builder runs its queries off the window's thread while the window's
    // timers go on; the report is filled and previewed on the window's thread
    // afterwards, with the run's texts.
    void computationOffTheWindowThread()
    {
        RecordingDialogs dlg;
        QThread *builtOn = nullptr;
        QThread *previewedOn = nullptr;
        QString entity;
        DefinedAnnexWindow w(definition([&](const AnnexInput &in) {
            builtOn = QThread::currentThread();
            entity = in.connection->scalar(QStringLiteral("SELECT CLNT1 FROM CADCLI")).toString();
            QThread::msleep(400);
            AnnexReport out;
            out.report.name = QStringLiteral("FrmAnexo_II");
            report::addCourtHeader(
                out.report,
                {QStringLiteral("ANEXO TC-02"), QStringLiteral("BALANCETE DA RECEITA"), QString(), QString(), {}});
            out.fill = [in](report::Report &r) {
                r.setText(QStringLiteral("Nome"), in.client.entity);
                r.setText(QStringLiteral("MesRef"), in.mesRef);
            };
            return out;
        }));
        report::Document doc;
        w.previewer = [&](report::Report &r) {
            previewedOn = QThread::currentThread();
            doc = report::layoutReport(r);
        };
        w.receive(march());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        int ticks = 0;
        QTimer timer;
        timer.setInterval(20);
        connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
        timer.start();
        w.SpeedButton1->click();
        timer.stop();

        QVERIFY2(dlg.messages.isEmpty(), qPrintable(dlg.texts().join(u'|')));
        QVERIFY(builtOn && builtOn != QThread::currentThread());
        QCOMPARE(previewedOn, QThread::currentThread());
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
        QCOMPARE(entity, QStringLiteral("MUNICÍPIO DE TESTE"));
        QCOMPARE(doc.pages.first().find(QStringLiteral("Nome"))->text, QStringLiteral("MUNICÍPIO DE TESTE"));
        QCOMPARE(doc.pages.first().find(QStringLiteral("MesRef"))->text, QStringLiteral("01/03/2012 até 31/03/2012"));
        QVERIFY(!AnnexWindow::computationRunning());
    }

    // The builder works on an attachment of the run's own, not on the data
    // module's connection, which answers the other windows meanwhile; the
    // attachment is gone once the run ends, whether it ended well or failed.
    void ownAttachment_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("run that ends well") << false;
        QTest::newRow("run that fails") << true;
    }

    void ownAttachment()
    {
        QFETCH(bool, fails);
        RecordingDialogs dlg;
        db::Connection &shared = dm->Conexao.db();
        const QString count = QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS");
        const int before = shared.scalar(count).toInt();
        const db::Connection *used = nullptr;
        int during = 0;
        DefinedAnnexWindow w(definition([&](const AnnexInput &in) {
            used = in.connection;
            during = in.connection->scalar(count).toInt();
            QThread::msleep(300);
            if (fails)
                in.connection->scalar(QStringLiteral("SELECT NADA FROM TABELA_QUE_NAO_EXISTE"));
            return AnnexReport{};
        }));
        w.previewer = [](report::Report &) {};
        w.receive(march());
        int sharedAnswers = 0;
        QTimer timer;
        timer.setInterval(50);
        connect(&timer, &QTimer::timeout, this, [&] {
            if (shared.scalar(QStringLiteral("SELECT 1 FROM RDB$DATABASE")).toInt() == 1)
                ++sharedAnswers;
        });
        timer.start();
        w.SpeedButton1->click();
        timer.stop();
        QVERIFY(used && used != &shared);
        QCOMPARE(during, before + 1);
        QVERIFY2(sharedAnswers > 0, "the data module's connection was not free during the run");
        QCOMPARE(shared.scalar(count).toInt(), before);
        QCOMPARE(dlg.messages.size(), fails ? 1 : 0);
    }

    // During a computation the windows open before it drop clicks (a second
    // run on the same connection, a window closed under the run); a window
    // the computation opens (a box it asks) takes them.
    void inputHeldDuringComputation_data()
    {
        QTest::addColumn<bool>("openedByComputation");
        QTest::addColumn<int>("clicks");
        QTest::newRow("window open before") << false << 0;
        QTest::newRow("window the computation opens") << true << 1;
    }

    void inputHeldDuringComputation()
    {
        QFETCH(bool, openedByComputation);
        AnnexWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        std::unique_ptr<QPushButton> button;
        int clicks = 0;
        const auto makeButton = [&] {
            button = std::make_unique<QPushButton>(QStringLiteral("OK"));
            connect(button.get(), &QPushButton::clicked, this, [&] { ++clicks; });
            button->show();
        };
        if (!openedByComputation)
            makeButton();
        QVERIFY(w.compute(
            [&] {
                if (openedByComputation)
                    onWindowThread(makeButton);
                onWindowThread([&] { QTest::mouseClick(button.get(), Qt::LeftButton); });
            },
            {}));
        QTEST(clicks, "clicks");
        // Taken again once the computation is over.
        QTest::mouseClick(button.get(), Qt::LeftButton);
        QTEST(clicks - 1, "clicks");
    }

    // A cancel ends the computation within a second, whether it stops a
    // statement or comes once the last one has ended: no box, no preview, and
    // the connection serves the next statement.
    void cancel_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("workAfterMs");
        QTest::newRow("during a long statement") << kLongQuery << 0;
        QTest::newRow("after the last statement") << QStringLiteral("SELECT 1 FROM RDB$DATABASE") << 600;
    }

    void cancel()
    {
        QFETCH(QString, sql);
        QFETCH(int, workAfterMs);
        RecordingDialogs dlg;
        DefinedAnnexWindow w(definition([&](const AnnexInput &in) {
            in.connection->scalar(sql);
            QThread::msleep(workAfterMs);
            return AnnexReport{};
        }));
        int previews = 0;
        w.previewer = [&](report::Report &) { ++previews; };
        w.receive(march());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        QElapsedTimer sinceCancel;
        QTimer::singleShot(300, &w, [&] {
            sinceCancel.start();
            w.cancelComputation();
        });
        w.SpeedButton1->click();

        QVERIFY(sinceCancel.isValid());
        QVERIFY2(sinceCancel.elapsed() < 1000, qPrintable(QString::number(sinceCancel.elapsed())));
        QCOMPARE(previews, 0);
        QVERIFY2(dlg.messages.isEmpty(), qPrintable(dlg.texts().join(u'|')));
        QCOMPARE(dm->Conexao.db().scalar(QStringLiteral("SELECT 2 FROM RDB$DATABASE")).toInt(), 2);
    }

    // The batch windows whose computation says how far it has come: their
    // bar's positions as the run goes (each move kept as the bar shows it).
    void progressBar_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("maximum"); // 0: the number of the period's movements
        QTest::addColumn<QList<int>>("positions"); // empty: every movement, one by one
        QTest::newRow("TC-06, the sixteen sums") << "TFrmAnexo_VI" << 16 << QList<int>{4, 8, 10, 12, 14, 16};
        QTest::newRow("TC-07, the movements") << "TFrmAnexo_VII" << 0 << QList<int>{};
        QTest::newRow("FP-II") << "TFrmFunPrev_II" << 100 << QList<int>{5, 25, 50, 75, 100};
        QList<int> steps;
        for (int i = 1; i <= 17; ++i)
            steps << i;
        QTest::newRow("RCL") << "TImpAnexo3" << 17 << steps;
        QTest::newRow("TC-02 shows none") << "TFrmAnexo_II" << -1 << QList<int>{};
    }

    void progressBar()
    {
        QFETCH(QString, window);
        QFETCH(int, maximum);
        QFETCH(QList<int>, positions);
        RecordingDialogs dlg;
        std::unique_ptr<AnnexWindow> w;
        if (window == QLatin1String("TImpAnexo3")) {
            auto *rcl = new TImpAnexo3;
            rcl->month = 3;
            w.reset(rcl);
        } else {
            w.reset(annexFactory(window)(nullptr));
        }
        int previews = 0;
        w->previewer = [&](report::Report &) { ++previews; };
        w->receive(march());
        if (maximum < 0) {
            QVERIFY(!w->ProgressBar1);
            return;
        }
        QVERIFY(w->ProgressBar1);
        QList<int> seen;
        connect(w->ProgressBar1, &QProgressBar::valueChanged, this, [&](int v) { seen << v; });
        w->show();
        QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
        QVERIFY2(dlg.messages.isEmpty(), qPrintable(dlg.texts().join(u'|')));
        QCOMPARE(previews, 1);
        if (maximum == 0) {
            const int movements =
                int(AnexoVII(dm->Conexao.db(), QDate(2012, 3, 1), QDate(2012, 3, 31)).compute().rows.size());
            QVERIFY(movements > 1);
            maximum = movements;
            for (int i = 1; i <= movements; ++i)
                positions << i;
        }
        QCOMPARE(w->ProgressBar1->maximum(), maximum);
        QCOMPARE(seen, positions);
    }

    // Any other failure of the computation is shown, on the window's thread.
    void failureShown()
    {
        RecordingDialogs dlg;
        DefinedAnnexWindow w(definition([](const AnnexInput &in) -> AnnexReport {
            in.connection->scalar(QStringLiteral("SELECT NADA FROM TABELA_QUE_NAO_EXISTE"));
            return {};
        }));
        int previews = 0;
        w.previewer = [&](report::Report &) { ++previews; };
        w.receive(march());
        w.SpeedButton1->click();
        QCOMPARE(previews, 0);
        QCOMPARE(dlg.messages.size(), 1);
        QCOMPARE(dm->Conexao.db().scalar(QStringLiteral("SELECT 3 FROM RDB$DATABASE")).toInt(), 3);
    }

private:
    std::unique_ptr<test::ProductFixture> m_fx;
    std::unique_ptr<Tdm> m_dm;
};

QTEST_MAIN(TstAnnexWindow)
#include "tst_annexwindow.moc"
