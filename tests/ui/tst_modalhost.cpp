// The modal host: results of the hosted dialog, stacking up to five levels,
// the slot freed after each call, and errors passed on to the caller.

#include "dialogs.h"
#include "modalhost.h"

#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <stdexcept>

using namespace divuv;

namespace {

// A dialog that, once shown, runs its script from a single-shot timer.
class ScriptedDialog : public QDialog {
public:
    explicit ScriptedDialog(std::function<void(ScriptedDialog *)> script) : m_script(std::move(script)) {}
    bool wasShown = false;
    bool visibleBackdropBelow = false;
    int depthSeen = 0;

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        wasShown = true;
        depthSeen = backdropsInUse();
        if (TFrmFundo *b = backdropInUse(depthSeen))
            visibleBackdropBelow = b->isVisible() && b->X == this;
        QTimer::singleShot(0, this, [this] { m_script(this); });
    }

private:
    std::function<void(ScriptedDialog *)> m_script;
};

// Opens nested dialogs through the host, `levels` deep beyond this one; each
// records the result of the level it opened.
struct Nest {
    QList<int> results; // result of the call made at level i (i = 0 outermost)
    QList<int> depths; // backdrops in use seen by each dialog that showed
    QList<bool> shown; // whether the dialog of each call was shown
    int target = 0;

    int open(int level)
    {
        ScriptedDialog dlg([this, level](ScriptedDialog *self) {
            if (level < target) {
                const int r = open(level + 1);
                results[level + 1] = r;
            }
            self->done(mrOk);
        });
        while (results.size() <= level) {
            results.append(-1);
            shown.append(false);
            depths.append(-1);
        }
        const int r = MostraModalComFundo(&dlg);
        shown[level] = dlg.wasShown;
        depths[level] = dlg.wasShown ? dlg.depthSeen : 0;
        return r;
    }
};

} // namespace

class TestModalHost : public QObject {
    Q_OBJECT
private slots:
    void result_data();
    void result();
    void nestingStopsAtFive();
    void slotFreedAfterEachCall();
    void errorReachesCaller();
    void nullFormShowsNothing();
    void backdropIsTransientForItsOwner();
};

void TestModalHost::result_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("expected");
    // how: 0 accept(), 1 reject(), 2 close box (close()), 3 done(mrYes), 4 done(mrOk), 5 hide()
    QTest::newRow("accept gives OK") << 0 << int(mrOk);
    QTest::newRow("reject gives Cancel") << 1 << int(mrCancel);
    QTest::newRow("close box gives Cancel") << 2 << int(mrCancel);
    QTest::newRow("done(Yes) passes through") << 3 << int(mrYes);
    QTest::newRow("done(OK)") << 4 << int(mrOk);
    QTest::newRow("hidden without result is Cancel") << 5 << int(mrCancel);
}

void TestModalHost::result()
{
    QFETCH(int, how);
    QFETCH(int, expected);
    ScriptedDialog dlg([how](ScriptedDialog *self) {
        switch (how) {
        case 0:
            self->accept();
            break;
        case 1:
            self->reject();
            break;
        case 2:
            self->close();
            break;
        case 3:
            self->done(mrYes);
            break;
        case 4:
            self->done(mrOk);
            break;
        case 5:
            self->hide();
            break;
        }
    });
    QCOMPARE(MostraModalComFundo(&dlg), expected);
    QVERIFY(dlg.wasShown);
    QVERIFY(dlg.visibleBackdropBelow);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(backdropsInUse(), 0);
}

void TestModalHost::nestingStopsAtFive()
{
    Nest nest;
    nest.target = 5; // levels 0..5: six calls, the sixth must be refused
    const int outer = nest.open(0);
    QCOMPARE(outer, int(mrOk));
    for (int level = 0; level < 5; ++level) {
        QVERIFY2(nest.shown[level], qPrintable(QStringLiteral("level %1 not shown").arg(level + 1)));
        QCOMPARE(nest.depths[level], level + 1);
    }
    for (int level = 1; level < 5; ++level)
        QCOMPARE(nest.results[level], int(mrOk));
    QVERIFY(!nest.shown[5]);
    QCOMPARE(nest.results[5], int(mrNone));
    QCOMPARE(backdropsInUse(), 0);
}

void TestModalHost::slotFreedAfterEachCall()
{
    for (int round = 0; round < 3; ++round) {
        QPointer<TFrmFundo> seen;
        ScriptedDialog dlg([&seen](ScriptedDialog *self) {
            seen = backdropInUse(1);
            self->accept();
        });
        QCOMPARE(MostraModalComFundo(&dlg), int(mrOk));
        QCOMPARE(dlg.depthSeen, 1);
        QVERIFY(!seen); // the backdrop was freed
        QVERIFY(!backdropInUse(1));
    }
}

void TestModalHost::errorReachesCaller()
{
    ScriptedDialog dlg([](ScriptedDialog *) { throw std::runtime_error("falha"); });
    bool caught = false;
    try {
        MostraModalComFundo(&dlg);
    } catch (const std::runtime_error &e) {
        caught = QByteArray(e.what()) == "falha";
    }
    QVERIFY(caught);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(backdropsInUse(), 0);

    // The host works normally afterwards.
    ScriptedDialog next([](ScriptedDialog *self) { self->accept(); });
    QCOMPARE(MostraModalComFundo(&next), int(mrOk));
}

void TestModalHost::nullFormShowsNothing()
{
    QCOMPARE(MostraModalComFundo(nullptr), int(mrNone));
    QCOMPARE(backdropsInUse(), 0);
}

// The backdrop sits between the main window and the dialog: it is the main
// window's transient, and a second backdrop the first dialog's.
void TestModalHost::backdropIsTransientForItsOwner()
{
    QMainWindow main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QWindow *firstOwner = nullptr, *secondOwner = nullptr, *firstDialog = nullptr;
    ScriptedDialog outer([&](ScriptedDialog *self) {
        TFrmFundo *first = backdropInUse(1);
        firstOwner = first && first->windowHandle() ? first->windowHandle()->transientParent() : nullptr;
        firstDialog = self->windowHandle();
        ScriptedDialog inner([&](ScriptedDialog *in) {
            TFrmFundo *second = backdropInUse(2);
            secondOwner = second && second->windowHandle() ? second->windowHandle()->transientParent() : nullptr;
            in->accept();
        });
        MostraModalComFundo(&inner);
        self->accept();
    });
    QCOMPARE(MostraModalComFundo(&outer), int(mrOk));
    QVERIFY(main.windowHandle());
    QCOMPARE(firstOwner, main.windowHandle());
    QVERIFY(firstDialog);
    QCOMPARE(secondOwner, firstDialog);
}

QTEST_MAIN(TestModalHost)
#include "tst_modalhost.moc"
