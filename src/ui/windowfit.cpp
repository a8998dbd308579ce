#include "windowfit.h"

#include "dialogs.h"
#include "stripedrows.h"

#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTableView>

namespace divuv {

namespace {

// The title bar's icon and its three buttons.
constexpr int kTitleBarButtons = 160;

} // namespace

WindowFit::WindowFit(QObject *parent) : QObject(parent) {}

QString WindowFit::shownTitle(const QWidget *window)
{
    // (the program names itself with applicationTitle(); the platform
    // writes it after every other title)
    const QString title = window->windowTitle();
    const QString program = applicationTitle();
    if (title.isEmpty() || title.endsWith(program))
        return title.isEmpty() ? program : title;
    return title + QStringLiteral(" \u2014 ") + program;
}

int WindowFit::titleWidth(const QWidget *window)
{
    QFont f = window->font();
    f.setBold(true); // as most title bars write it
    return QFontMetrics(f).horizontalAdvance(shownTitle(window)) + kTitleBarButtons;
}

bool WindowFit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Polish) {
        auto *grid = qobject_cast<QTableView *>(watched);
        if (grid && !grid->objectName().startsWith(QLatin1String("qt_")))
            fitColumns(grid);
    } else if (event->type() == QEvent::Show) {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (dialog && dialog->isWindow() && !qobject_cast<QMessageBox *>(dialog) &&
            !(dialog->windowFlags() & Qt::FramelessWindowHint) && !dialog->windowTitle().isEmpty()) {
            const int need = titleWidth(dialog);
            if (dialog->minimumWidth() < need)
                dialog->setMinimumWidth(qMin(need, dialog->maximumWidth()));
        }
    }
    return false;
}

} // namespace divuv
