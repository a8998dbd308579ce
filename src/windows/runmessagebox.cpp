/*
 * Shows a run's messages by their kind, and the single wait box a close may raise during a run.
 * The box lasts as long as a bare QObject handed to the dialog as closedBy, so deleting that
 * object from dismiss, the destructor or show itself removes the box; the QPointer turns null once
 * it is gone.
 */
#include "runmessagebox.h"

#include "apperror.h"
#include "dialogs.h"
#include "trataerros.h"

namespace divuv {

void showRunMessage(const RunMessage &m)
{
    switch (m.kind) {
    case RunMessage::Kind::Box:
        // Any icon but Warning shows as information.
        MessageBox(m.text, m.caption, m.icon == RunMessage::Icon::Warning ? MsgIcon::Warning : MsgIcon::Information);
        break;
    case RunMessage::Kind::Notice:
        ShowMessage(m.text);
        break;
    case RunMessage::Kind::DatabaseError:
        TrataErroBanco(m.text);
        break;
    case RunMessage::Kind::Error:
        reportError(AppError(m.text));
        break;
    }
}

RunWaitBox::RunWaitBox() = default;
RunWaitBox::~RunWaitBox()
{
    delete m_open.data();
}

void RunWaitBox::show(const QString &text)
{
    if (m_open)
        return; // already on screen
    QPointer<QObject> open = new QObject;
    m_open = open;
    MessageRequest r;
    r.text = text;
    r.caption = QStringLiteral("Atenção");
    r.icon = MsgIcon::Information;
    r.closedBy = open;
    Dialogs::instance().message(r);
    delete open.data(); // closed by the user (dismissed: gone already)
}

void RunWaitBox::dismiss()
{
    delete m_open.data();
}

} // namespace divuv
