#pragma once
// The program's own errors: an operation that cannot go on raises AppError with
// the text for the user. Code that catches errors at the top of an action
// shows them through reportError(), which skips an error whose box was
// already shown where it arose.

#include <QString>

#include <exception>
#include <stdexcept>

namespace divuv {

class AppError : public std::runtime_error {
public:
    explicit AppError(const QString &message, bool alreadyShown = false);
    const QString &message() const { return m_message; }
    // True when the text was shown to the user before the error was raised.
    bool alreadyShown() const { return m_shown; }

private:
    QString m_message;
    bool m_shown;
};

// Shows the text of e (AppError, db::DbError or any std::exception) in a box
// under the application title with the error icon, unless it was already shown.
void reportError(const std::exception &e);

} // namespace divuv
