#include "focuscolor.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace divuv {
namespace {

bool isInput(QWidget *w)
{
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
        qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w);
}

const char kSaved[] = "divuvFocusPalette";

} // namespace

FocusColor::FocusColor(QObject *parent) : QObject(parent) {}

bool FocusColor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || !isInput(w) || w->property("tag").toInt() == 99)
        return false;
    if (event->type() == QEvent::FocusIn) {
        if (!w->property(kSaved).isValid())
            w->setProperty(kSaved, QVariant::fromValue(w->palette()));
        QPalette p = w->palette();
        p.setColor(QPalette::Base, color());
        w->setPalette(p);
    } else if (w->property(kSaved).isValid()) {
        w->setPalette(w->property(kSaved).value<QPalette>());
        w->setProperty(kSaved, QVariant());
    }
    return false;
}

} // namespace divuv
