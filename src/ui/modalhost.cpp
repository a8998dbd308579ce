#include "modalhost.h"

#include "dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWindow>

#include <array>
#include <memory>

namespace divuv {
namespace {

std::array<TFrmFundo *, MaxBackdrops> g_backdrops{};

// A dialog that ended through reject() or its close box reports 0; the
// callers expect cancel.
int modalResultOf(int dialogResult)
{
    return dialogResult == QDialog::Rejected ? int(mrCancel) : dialogResult;
}

QRect workArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QRect(0, 0, 800, 600);
    const QRect available = screen->availableGeometry();
    return available.isEmpty() ? screen->geometry() : available;
}

// The window a backdrop belongs to: the dialog of the backdrop below it, or
// the program's main window.
QWidget *backdropOwner(int level)
{
    if (level > 1) {
        const TFrmFundo *below = g_backdrops[level - 2];
        if (below && below->X && below->X->isVisible())
            return below->X;
    }
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops)
        if (qobject_cast<QMainWindow *>(w) && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

QWidget *TFrmFundo::owner() const
{
    return m_owner;
}

TFrmFundo::TFrmFundo(int level)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_level(level), m_timer(new QTimer(this))
{
    setObjectName(level == 1 ? QStringLiteral("FrmFundo") : QStringLiteral("FrmFundo%1").arg(level));
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(83, 83, 83));
    setPalette(p);
    setAutoFillBackground(true);
    setWindowOpacity(200.0 / 255.0);
    setGeometry(workArea());

    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(level >= 4 ? 50 : 100);
    connect(m_timer, &QTimer::timeout, this, &TFrmFundo::tick);
    m_timer->start();
}

TFrmFundo::~TFrmFundo()
{
    releaseX();
}

void TFrmFundo::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Count again from the moment the backdrop shows, so it paints before the
    // dialog comes up over it.
    if (!m_xShown)
        m_timer->start();
}

int TFrmFundo::run()
{
    setWindowModality(Qt::ApplicationModal);
    // Without an owner a window manager may put the backdrop under the main
    // window; as the main window's transient it stays between the main window
    // and the dialog shown over it.
    m_owner = backdropOwner(m_level);
    if (m_owner && m_owner->windowHandle()) {
        winId();
        windowHandle()->setTransientParent(m_owner->windowHandle());
    }
    show();
    QEventLoop loop;
    m_loop = &loop;
    struct Reset {
        TFrmFundo *self;
        ~Reset()
        {
            self->m_loop = nullptr;
            self->releaseX();
            self->hide();
        }
    } reset{this};
    loop.exec(QEventLoop::DialogExec);
    return m_result;
}

void TFrmFundo::finish(int result)
{
    m_timer->stop();
    m_result = result;
    releaseX();
    if (m_loop)
        m_loop->exit();
}

void TFrmFundo::tick()
{
    m_timer->stop();
    if (!X) {
        finish(mrCancel);
        return;
    }
    // Shown like QDialog::exec(), but the loop is the backdrop's: the dialog
    // ends the backdrop when it hides, with the result it was given.
    m_xWasModal = X->testAttribute(Qt::WA_ShowModal);
    X->setAttribute(Qt::WA_ShowModal, true);
    X->setResult(0);
    X->installEventFilter(this);
    m_xShown = true;
    try {
        X->show();
        X->raise();
        X->activateWindow();
    } catch (...) {
        finish(mrCancel);
        throw;
    }
}

bool TFrmFundo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == X && m_xShown) {
        if (event->type() == QEvent::Hide)
            finish(modalResultOf(X->result()));
        else if (event->type() == QEvent::Destroy)
            finish(mrCancel);
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmFundo::releaseX()
{
    if (!m_xShown)
        return;
    m_xShown = false;
    if (X) {
        X->removeEventFilter(this);
        if (X->isVisible())
            X->hide();
        X->setAttribute(Qt::WA_ShowModal, m_xWasModal);
    }
}

int MostraModalComFundo(QDialog *form)
{
    if (!form)
        return mrNone;
    int slot = -1;
    for (int i = 0; i < MaxBackdrops && slot < 0; ++i)
        if (!g_backdrops[i])
            slot = i;
    if (slot < 0)
        return mrNone;

    struct Slot {
        int index;
        std::unique_ptr<TFrmFundo> backdrop;
        ~Slot() { g_backdrops[index] = nullptr; }
    } s{slot, std::make_unique<TFrmFundo>(slot + 1)};
    g_backdrops[slot] = s.backdrop.get();
    s.backdrop->X = form;
    return s.backdrop->run();
}

TFrmFundo *backdropInUse(int level)
{
    return level >= 1 && level <= MaxBackdrops ? g_backdrops[level - 1] : nullptr;
}

int backdropsInUse()
{
    int n = 0;
    for (TFrmFundo *b : g_backdrops)
        n += b ? 1 : 0;
    return n;
}

} // namespace divuv
