// Work on a thread of its own: the window's events go on meanwhile, a box the
// work asks for is shown on the window's thread and answered to the work, and
// a failure of the work reaches the caller.

#include "backgroundwork.h"
#include "qtdialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <stdexcept>

using namespace divuv;

class TestBackgroundWork : public QObject {
    Q_OBJECT

private slots:
    void windowEventsGoOnDuringTheWork()
    {
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
        timer.start(10);
        QThread *workThread = nullptr;
        runInBackground([&] {
            workThread = QThread::currentThread();
            QThread::msleep(300);
        });
        QVERIFY(workThread && workThread != QThread::currentThread());
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    }

    void failureReachesTheCaller()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, runInBackground([] { throw std::runtime_error("x"); }));
    }

    void boxAskedByTheWorkIsAnsweredOnTheWindowThread()
    {
        QtDialogs dialogs;
        Dialogs::install(&dialogs);
        QThread *boxThread = nullptr;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            boxThread = QThread::currentThread();
            for (QAbstractButton *b : box->buttons())
                if (b->text() == QStringLiteral("&Não"))
                    b->click();
        });
        poll.start(20);
        int answer = mrNone;
        runInBackground([&] {
            answer = MessageBox(QStringLiteral("Continuar?"), QStringLiteral("Confirmação"), MsgIcon::Question,
                                MsgButtons::YesNo);
        });
        Dialogs::install(nullptr);
        QCOMPARE(answer, int(mrNo));
        QCOMPARE(boxThread, QThread::currentThread());
    }

    // The program asked to end while the work waits for the window: the work
    // is still served and the call returns, rather than both threads waiting.
    void programEndRequestedWhileTheWorkWaitsForTheWindow()
    {
        bool served = false;
        QTimer::singleShot(50, [] { QCoreApplication::exit(0); });
        runInBackground([&] {
            QThread::msleep(200); // the exit arrives meanwhile
            onWindowThread([&] { served = true; });
        });
        QVERIFY(served);
    }

    void postsArriveInOrder()
    {
        QObject context;
        QStringList seen;
        runInBackground([&] {
            for (int i = 0; i < 100; ++i)
                postToWindowThread(&context, [&seen, i] { seen.append(QString::number(i)); });
            onWindowThread([] {}); // the posts before it have run
        });
        QCOMPARE(seen.size(), 100);
        QCOMPARE(seen.first(), QStringLiteral("0"));
        QCOMPARE(seen.last(), QStringLiteral("99"));
    }
};

QTEST_MAIN(TestBackgroundWork)
#include "tst_backgroundwork.moc"
