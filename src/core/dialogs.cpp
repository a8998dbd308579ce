#include "dialogs.h"

#include <cstdio>

namespace divuv {
namespace {

Dialogs *g_installed = nullptr;

// What a program without windows shows: the box on the standard error,
// answered as if Enter were pressed.
class ConsoleDialogs : public Dialogs {
public:
    int message(const MessageRequest &r) override
    {
        QString text = r.text;
        text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' '));
        const QString caption = r.caption.isEmpty() ? applicationTitle() : r.caption;
        std::fprintf(stderr, "[%s] %s\n", qPrintable(caption), qPrintable(text));
        return defaultResult(r);
    }
    QString file(const FileRequest &) override { return {}; }
    bool inputText(const QString &, const QString &, QString &) override { return false; }
};

ConsoleDialogs &consoleDialogs()
{
    static ConsoleDialogs c;
    return c;
}

} // namespace

Dialogs &Dialogs::instance()
{
    return g_installed ? *g_installed : consoleDialogs();
}

void Dialogs::install(Dialogs *d)
{
    g_installed = d;
}

QString applicationTitle()
{
    return QStringLiteral("DIV-UV");
}

QList<MsgButton> buttonsOf(MsgButtons b)
{
    const MsgButton ok{mrOk, QStringLiteral("OK")};
    const MsgButton cancel{mrCancel, QStringLiteral("Cancelar")};
    const MsgButton yes{mrYes, QStringLiteral("&Sim")};
    const MsgButton no{mrNo, QStringLiteral("&Não")};
    const MsgButton retry{mrRetry, QStringLiteral("&Repetir")};
    const MsgButton abort{mrAbort, QStringLiteral("&Anular")};
    const MsgButton ignore{mrIgnore, QStringLiteral("&Ignorar")};
    switch (b) {
    case MsgButtons::Ok:
        return {ok};
    case MsgButtons::OkCancel:
        return {ok, cancel};
    case MsgButtons::YesNo:
        return {yes, no};
    case MsgButtons::YesNoCancel:
        return {yes, no, cancel};
    case MsgButtons::RetryCancel:
        return {retry, cancel};
    case MsgButtons::AbortRetryIgnore:
        return {abort, retry, ignore};
    }
    return {ok};
}

int defaultResult(const MessageRequest &request)
{
    const QList<MsgButton> buttons = buttonsOf(request.buttons);
    for (const MsgButton &b : buttons)
        if (b.result == request.defaultButton)
            return b.result;
    return buttons.first().result;
}

int closedResult(MsgButtons b)
{
    switch (b) {
    case MsgButtons::Ok:
        return mrOk;
    case MsgButtons::YesNo:
        return mrNo;
    case MsgButtons::AbortRetryIgnore:
        return mrAbort;
    default:
        return mrCancel;
    }
}

RecordingDialogs::RecordingDialogs() : m_previous(g_installed)
{
    Dialogs::install(this);
}

RecordingDialogs::~RecordingDialogs()
{
    if (g_installed == this)
        Dialogs::install(m_previous);
}

int RecordingDialogs::message(const MessageRequest &request)
{
    messages.append(request);
    if (!messageAnswers.isEmpty())
        return messageAnswers.takeFirst();
    return buttonsOf(request.buttons).first().result;
}

QString RecordingDialogs::file(const FileRequest &request)
{
    files.append(request);
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

bool RecordingDialogs::inputText(const QString &caption, const QString &prompt, QString &value)
{
    prompts.append(caption + QLatin1Char('|') + prompt);
    if (inputAnswers.isEmpty())
        return false;
    const auto [ok, text] = inputAnswers.takeFirst();
    if (ok)
        value = text;
    return ok;
}

QStringList RecordingDialogs::texts() const
{
    QStringList out;
    for (const MessageRequest &m : messages)
        out.append(m.text);
    return out;
}

void RecordingDialogs::clear()
{
    messages.clear();
    files.clear();
    prompts.clear();
}

void ShowMessage(const QString &text)
{
    Dialogs::instance().message({text, QString(), MsgIcon::None, MsgButtons::Ok, mrNone, {}});
}

int MessageBox(const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons, int defaultButton)
{
    return Dialogs::instance().message({text, caption, icon, buttons, defaultButton, {}});
}

int MessageDlg(const QString &text, MsgIcon icon, MsgButtons buttons, int defaultButton)
{
    QString caption;
    switch (icon) {
    case MsgIcon::Warning:
        caption = QStringLiteral("Aviso");
        break;
    case MsgIcon::Error:
        caption = QStringLiteral("Erro");
        break;
    case MsgIcon::Information:
        caption = QStringLiteral("Informações");
        break;
    case MsgIcon::Question:
        caption = QStringLiteral("Confirmação");
        break;
    case MsgIcon::None:
        caption = applicationTitle();
        break;
    }
    return Dialogs::instance().message({text, caption, icon, buttons, defaultButton, {}});
}

} // namespace divuv
