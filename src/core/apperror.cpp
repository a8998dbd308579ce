#include "apperror.h"

#include "database.h"
#include "dialogs.h"
#include "trataerros.h"

namespace divuv {

AppError::AppError(const QString &message, bool alreadyShown)
    : std::runtime_error(message.toStdString()), m_message(message), m_shown(alreadyShown)
{
}

void reportError(const std::exception &e)
{
    QString text;
    if (const auto *app = dynamic_cast<const AppError *>(&e)) {
        if (app->alreadyShown())
            return;
        text = app->message();
    } else if (const auto *db = dynamic_cast<const db::DbError *>(&e)) {
        text = databaseErrorText(*db);
        // an engine's text left as it is has a box of its own there
        if (text == db->message() && db->gdsCode() != 0) {
            TrataErroBanco(text);
            return;
        }
    } else {
        text = QString::fromUtf8(e.what());
    }
    MessageBox(text, applicationTitle(), MsgIcon::Error);
}

} // namespace divuv
