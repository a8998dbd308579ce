#include "dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace divuv {
namespace {

Dialogs *g_installed = nullptr;

QtDialogs &qtDialogs()
{
    static QtDialogs q;
    return q;
}

struct ButtonDef {
    int result;
    QString text;
    QMessageBox::ButtonRole role;
};

QList<ButtonDef> buttonsOf(MsgButtons b)
{
    const ButtonDef ok{mrOk, QStringLiteral("OK"), QMessageBox::AcceptRole};
    const ButtonDef cancel{mrCancel, QStringLiteral("Cancelar"), QMessageBox::RejectRole};
    const ButtonDef yes{mrYes, QStringLiteral("&Sim"), QMessageBox::YesRole};
    const ButtonDef no{mrNo, QStringLiteral("&Não"), QMessageBox::NoRole};
    const ButtonDef retry{mrRetry, QStringLiteral("&Repetir"), QMessageBox::AcceptRole};
    const ButtonDef abort{mrAbort, QStringLiteral("&Anular"), QMessageBox::RejectRole};
    const ButtonDef ignore{mrIgnore, QStringLiteral("&Ignorar"), QMessageBox::AcceptRole};
    switch (b) {
    case MsgButtons::Ok: return {ok};
    case MsgButtons::OkCancel: return {ok, cancel};
    case MsgButtons::YesNo: return {yes, no};
    case MsgButtons::YesNoCancel: return {yes, no, cancel};
    case MsgButtons::RetryCancel: return {retry, cancel};
    case MsgButtons::AbortRetryIgnore: return {abort, retry, ignore};
    }
    return {ok};
}

int closedResult(MsgButtons b)
{
    switch (b) {
    case MsgButtons::Ok: return mrOk;
    case MsgButtons::YesNo: return mrNo;
    case MsgButtons::AbortRetryIgnore: return mrAbort;
    default: return mrCancel;
    }
}

} // namespace

Dialogs &Dialogs::instance()
{
    return g_installed ? *g_installed : qtDialogs();
}

void Dialogs::install(Dialogs *d)
{
    g_installed = d;
}

QString applicationTitle()
{
    return QStringLiteral("DIV-UV");
}

int QtDialogs::message(const MessageRequest &r)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(r.caption.isEmpty() ? applicationTitle() : r.caption);
    // The texts break lines with a carriage return, as the platform's boxes did.
    QString shown = r.text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(shown);
    switch (r.icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    QList<std::pair<QAbstractButton *, int>> map;
    const auto defs = buttonsOf(r.buttons);
    for (const ButtonDef &def : defs) {
        QPushButton *b = box.addButton(def.text, def.role);
        map.append({b, def.result});
        if (def.result == r.defaultButton || (r.defaultButton == mrNone && map.size() == 1))
            box.setDefaultButton(b);
    }
    box.exec();
    for (const auto &[button, result] : map)
        if (box.clickedButton() == button)
            return result;
    return closedResult(r.buttons);
}

QString QtDialogs::file(const FileRequest &r)
{
    QWidget *parent = QApplication::activeWindow();
    switch (r.kind) {
    case FileRequest::Open:
        return QFileDialog::getOpenFileName(parent, r.caption, r.directory, r.filter);
    case FileRequest::Save: {
        QString start = r.directory;
        if (!r.fileName.isEmpty())
            start = start.isEmpty() ? r.fileName : start + QLatin1Char('/') + r.fileName;
        return QFileDialog::getSaveFileName(parent, r.caption, start, r.filter);
    }
    case FileRequest::Directory:
        return QFileDialog::getExistingDirectory(parent, r.caption, r.directory);
    }
    return {};
}

bool QtDialogs::inputText(const QString &caption, const QString &prompt, QString &value)
{
    bool ok = false;
    const QString v = QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok)
        value = v;
    return ok;
}

RecordingDialogs::RecordingDialogs()
{
    Dialogs::install(this);
}

RecordingDialogs::~RecordingDialogs()
{
    if (&Dialogs::instance() == this)
        Dialogs::install(nullptr);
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
    Dialogs::instance().message({text, QString(), MsgIcon::None, MsgButtons::Ok, mrNone});
}

int MessageBox(const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons, int defaultButton)
{
    return Dialogs::instance().message({text, caption, icon, buttons, defaultButton});
}

int MessageDlg(const QString &text, MsgIcon icon, MsgButtons buttons, int defaultButton)
{
    QString caption;
    switch (icon) {
    case MsgIcon::Warning: caption = QStringLiteral("Aviso"); break;
    case MsgIcon::Error: caption = QStringLiteral("Erro"); break;
    case MsgIcon::Information: caption = QStringLiteral("Informações"); break;
    case MsgIcon::Question: caption = QStringLiteral("Confirmação"); break;
    case MsgIcon::None: caption = applicationTitle(); break;
    }
    return Dialogs::instance().message({text, caption, icon, buttons, defaultButton});
}

} // namespace divuv
