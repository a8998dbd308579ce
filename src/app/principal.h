#pragma once
// The main window: a multiple-document area with a side bar of function
// groups, the menus of registers and mappings, and a five-panel status bar.

#include <QMainWindow>
#include <QPointer>

#include <functional>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QToolBox;
class QAction;
class QPushButton;

namespace divuv {

class TFrmPrincipalQJ2012 : public QMainWindow {
    Q_OBJECT
public:
    // args: the launch arguments without the program name (token, user).
    explicit TFrmPrincipalQJ2012(const QStringList &args, QWidget *parent = nullptr);
    ~TFrmPrincipalQJ2012() override;

    // How a command shows its window.
    enum class Mode { Child, Modal, Backdrop, Action };
    struct Command {
        QString caption;
        QString windowClass; // empty for plain actions
        Mode mode = Mode::Child;
        std::function<void()> run; // set for built windows and actions; empty -> disabled
    };

    // Opens w as the single maximised child (closing the visible active one
    // first). Returns false when the active child refused to close.
    bool openChild(QWidget *w);
    QWidget *activeChild() const;
    // "Sair": closes the visible active child, or the program when none.
    void sair();

    QString statusPanel(int index) const;
    // The menu entry and the side-bar button of a caption as shown (without
    // its accelerator's "&").
    QAction *menuAction(const QString &caption) const;
    QPushButton *sideButton(const QString &caption) const;
    // Runs the first-showing work now (tests call it; a real start does it on show).
    bool firstShow();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void buildMenus();
    void buildSideBar();
    void buildStatusBar();
    void runCommand(const Command &c);

    QMdiArea *m_mdi = nullptr;
    QToolBox *m_sideBar = nullptr;
    QList<QLabel *> m_panels;
    QList<QAction *> m_actions;
    QList<QPushButton *> m_sideButtons;
    bool m_shown = false;
};

// The single instance, while it exists.
extern QPointer<TFrmPrincipalQJ2012> FrmPrincipalQJ2012;

// Creates the window whose class name is given, or nullptr when that window
// is not part of this build yet. parent: the main window.
QWidget *createWindow(const QString &windowClass, QWidget *parent);
bool windowAvailable(const QString &windowClass);
// The class names of every window createWindow makes, in alphabetical order.
QStringList windowClasses();

} // namespace divuv
