#include "runmessagebox.h"

#include "apperror.h"
#include "dialogs.h"
#include "trataerros.h"

namespace divuv {

void showRunMessage(const RunMessage &m)
{
    switch (m.kind) {
    case RunMessage::Kind::Box:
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

} // namespace divuv
