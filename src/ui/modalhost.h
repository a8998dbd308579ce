#pragma once
// Dialogs shown modally over a dark translucent backdrop that covers the work
// area of the screen, so everything behind the dialog is dimmed. Up to five
// backdrops can be stacked (a dialog over a backdrop opening another).

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QDialog;
class QEventLoop;

namespace divuv {

// One backdrop: borderless, dark grey (red, green and blue 83), opacity
// 200/255, over the work area. Once its own modal loop runs, its timer shows
// X modally; X's modal result ends the backdrop's loop.
class TFrmFundo : public QWidget {
    Q_OBJECT
public:
    // level 1 to 5; levels 4 and 5 tick after 50 ms, the others after 100 ms.
    explicit TFrmFundo(int level);
    ~TFrmFundo() override;

    int level() const { return m_level; }
    QTimer *Timer1() const { return m_timer; }

    // The window to show over the backdrop.
    QPointer<QDialog> X;
    // The window the backdrop is transient for while it runs: the dialog of
    // the backdrop below, or the main window (nullptr when there is none).
    QWidget *owner() const;

    // Shows the backdrop modally until X ends; returns X's modal result.
    int run();
    // Ends the backdrop's loop with result (X is hidden if still shown).
    void finish(int result);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tick();
    void releaseX();

    int m_level;
    QTimer *m_timer;
    QEventLoop *m_loop = nullptr;
    int m_result = 0;
    bool m_xShown = false;
    bool m_xWasModal = false;
    QPointer<QWidget> m_owner;
};

inline constexpr int MaxBackdrops = 5;

// Shows form modally over the first free backdrop and returns its modal
// result: the value the dialog ended with through done() (mrOk for accept(),
// mrCancel for reject() and for the window's close box). Returns 0 (mrNone)
// and shows nothing when all five backdrops are in use. The caller creates
// form before the call and frees it after. An exception that escapes while
// the dialog runs closes the dialog and the backdrop and goes on to the
// caller.
int MostraModalComFundo(QDialog *form);

// The backdrop of level 1 to 5 while it is in use, else nullptr.
TFrmFundo *backdropInUse(int level);
// Number of backdrops in use.
int backdropsInUse();

} // namespace divuv
