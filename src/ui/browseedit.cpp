#include "browseedit.h"

#include "text.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>

namespace divuv {

QColor readOnlyColor()
{
    // 15263976 = 0xE8E8E8 (blue, green and red 232).
    return QColor(232, 232, 232);
}

namespace {

const char *const kEditLocked = "divuvEditLocked";

enum class Mode { Browse, Edit };

int tagOf(const QWidget *w)
{
    return w->property("tag").toInt();
}

bool isBound(const QWidget *w)
{
    return !w->property("dataField").toString().isEmpty();
}

void setBase(QWidget *w, bool grey)
{
    QPalette p = w->palette();
    const QColor c = grey ? readOnlyColor() : QApplication::palette(w).color(QPalette::Active, QPalette::Base);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, c);
    w->setPalette(p);
}

// A control disabled in browse mode shows its text as an enabled one does:
// the record is read, not greyed out.
void keepReadable(QWidget *w)
{
    QPalette p = w->palette();
    const QPalette normal = QApplication::palette(w);
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, normal.color(QPalette::Active, role));
    w->setPalette(p);
}

// Browse: disabled and grey; edit: enabled and white.
void browseGreyEditWhite(QWidget *w, Mode mode)
{
    w->setEnabled(mode == Mode::Edit);
    setBase(w, mode == Mode::Browse);
}

// Controls that are parts of a composite control (the line edit of a combo
// box or spin box, the scroll buttons of a tab bar, ...) belong to it.
bool isInnerPart(const QWidget *w)
{
    for (const QObject *p = w->parent(); p; p = p->parent()) {
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p) ||
            qobject_cast<const QTabBar *>(p) || qobject_cast<const QAbstractItemView *>(p))
            return true;
        if (p->isWidgetType() && static_cast<const QWidget *>(p)->isWindow())
            break;
    }
    return false;
}

bool isEditOnlyButtonName(const QString &name)
{
    static const QStringList names = {QStringLiteral("BTNOK"),     QStringLiteral("BTNCANCELAR"),
                                      QStringLiteral("BTNPASTA"),  QStringLiteral("BTNPASTA1"),
                                      QStringLiteral("BTNPASTA2"), QStringLiteral("BTNPASTA3")};
    return names.contains(upperAscii(name));
}

void applyToControl(QWidget *w, Mode mode)
{
    const bool browse = mode == Mode::Browse;
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QDateEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) ||
        qobject_cast<QTextEdit *>(w) || qobject_cast<QCheckBox *>(w) || qobject_cast<QComboBox *>(w))
        keepReadable(w);
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        browseGreyEditWhite(e, mode);
        if (!isBound(e))
            e->clear();
    } else if (auto *d = qobject_cast<QDateEdit *>(w)) {
        browseGreyEditWhite(d, mode);
        d->setReadOnly(browse);
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(w)) {
        if (!isBound(m)) {
            browseGreyEditWhite(m, mode);
            m->clear();
        }
    } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
        if (!isBound(t)) {
            browseGreyEditWhite(t, mode);
            t->clear();
        }
    } else if (auto *c = qobject_cast<QCheckBox *>(w)) {
        c->setEnabled(!browse);
    } else if (auto *cb = qobject_cast<QComboBox *>(w)) {
        const int tag = tagOf(cb);
        if (tag == 99)
            return;
        if (tag == 66) {
            cb->setEnabled(browse);
            setBase(cb, !browse);
        } else if (isBound(cb)) {
            cb->setEnabled(!browse);
        } else {
            browseGreyEditWhite(cb, mode);
        }
    } else if (auto *tb = qobject_cast<QToolButton *>(w)) {
        if (!browse || tagOf(tb) == 99)
            tb->setEnabled(true);
    } else if (auto *pb = qobject_cast<QPushButton *>(w)) {
        const int tag = tagOf(pb);
        if (tag == 66)
            pb->setEnabled(false);
        else if (tag == 55 || isEditOnlyButtonName(pb->objectName()))
            pb->setEnabled(!browse);
        else
            pb->setEnabled(browse);
    }
}

// Menu items of the main window, with the items of their sub-menus.
void collectMenuActions(const QList<QAction *> &actions, QList<QAction *> &out)
{
    for (QAction *a : actions) {
        if (a->isSeparator())
            continue;
        out.append(a);
        if (QMenu *m = a->menu())
            collectMenuActions(m->actions(), out);
    }
}

// Edit mode disables an enabled entry (a menu item or a button) and marks it;
// browse mode enables again the marked ones.
template <typename Entry> void lockEntry(Entry *entry, Mode mode)
{
    if (mode == Mode::Edit) {
        if (entry->isEnabled()) {
            entry->setProperty(kEditLocked, true);
            entry->setEnabled(false);
        }
    } else if (entry->property(kEditLocked).toBool()) {
        entry->setProperty(kEditLocked, QVariant());
        entry->setEnabled(true);
    }
}

// While a child window edits, the main window's menu items and tool buttons
// are disabled; the ones that were enabled are marked so browse mode gives
// back exactly those (entries disabled for other reasons stay disabled).
void lockMainWindow(QWidget *form, Mode mode)
{
    QMdiSubWindow *sub = nullptr;
    for (QWidget *p = form->parentWidget(); p; p = p->parentWidget())
        if ((sub = qobject_cast<QMdiSubWindow *>(p)))
            break;
    if (!sub)
        return;
    auto *main = qobject_cast<QMainWindow *>(sub->window());
    if (!main)
        return;

    QList<QAction *> actions;
    if (main->menuBar())
        collectMenuActions(main->menuBar()->actions(), actions);
    for (QAction *a : actions)
        lockEntry(a, mode);

    const auto buttons = main->findChildren<QToolButton *>();
    for (QToolButton *b : buttons) {
        if (isInnerPart(b))
            continue;
        bool inDocumentArea = false;
        for (QWidget *p = b->parentWidget(); p && p != main && !inDocumentArea; p = p->parentWidget())
            inDocumentArea = qobject_cast<QMdiArea *>(p) != nullptr;
        if (inDocumentArea)
            continue;
        lockEntry(b, mode);
    }
}

void applyMode(QWidget *form, Mode mode)
{
    if (!form)
        return;
    const auto widgets = form->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (w->window() != form->window() || isInnerPart(w))
            continue;
        applyToControl(w, mode);
    }
    lockMainWindow(form, mode);
}

} // namespace

void ModoConsulta(QWidget *form)
{
    applyMode(form, Mode::Browse);
}

void ModoEdicao(QWidget *form)
{
    applyMode(form, Mode::Edit);
}

} // namespace divuv
