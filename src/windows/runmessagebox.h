#pragma once
// A message of a run (the monthly court files, the COP file) shown as the
// windows show it: its box, a plain notice, the database error handler or
// the error box.

#include "courtfilerun.h"

#include <QObject>
#include <QPointer>

namespace divuv {

void showRunMessage(const RunMessage &message);

// The box that answers a close asked for while a run works ("Aguarde o
// Término..."). It is stale as soon as the run speaks again or ends: the
// window calls dismiss() then, and the box goes by itself, so it never stays
// under the run's last message. Used on the window's thread.
class RunWaitBox {
public:
    RunWaitBox();
    ~RunWaitBox();
    // Shows text (caption "Atenção", information icon) until the user closes
    // it or dismiss() is called.
    void show(const QString &text);
    void dismiss();

private:
    QPointer<QObject> m_open; // the box on screen goes when it is destroyed
};

} // namespace divuv
