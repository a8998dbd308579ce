#pragma once
// The one seam through which the program shows message boxes, asks questions
// and picks files. Windows call the free functions below; the program installs
// the Qt implementation, tests install a recording fake with scripted answers.

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace divuv {

enum class MsgIcon { None, Information, Warning, Error, Question };

// Modal results, numbered as the callers expect (OK 1, Cancel 2, ...).
enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

// Button sets of a box.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

struct MessageRequest {
    QString text;
    QString caption; // empty: the application title
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    int defaultButton = mrNone; // mrNone: the first button
};

struct FileRequest {
    enum Kind { Open, Save, Directory } kind = Open;
    QString caption;
    QString directory; // start folder
    QString fileName;  // proposed name (Save)
    QString filter;    // Qt filter string, e.g. "Texto (*.txt)"
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Returns the modal result of the button pressed (a closed box is mrCancel,
    // or mrOk for a box with only OK).
    virtual int message(const MessageRequest &request) = 0;
    // Returns the chosen path, or an empty string when cancelled.
    virtual QString file(const FileRequest &request) = 0;
    // A one-line text question; false when cancelled. value holds the default on entry.
    virtual bool inputText(const QString &caption, const QString &prompt, QString &value) = 0;

    // The installed implementation (the Qt one unless a test installed another).
    static Dialogs &instance();
    // Installs d (not owned); nullptr restores the Qt implementation.
    static void install(Dialogs *d);
};

// Qt message boxes and file dialogs, parented to the active window.
class QtDialogs : public Dialogs {
public:
    int message(const MessageRequest &request) override;
    QString file(const FileRequest &request) override;
    bool inputText(const QString &caption, const QString &prompt, QString &value) override;
};

// Records every request and answers from a script (tests).
class RecordingDialogs : public Dialogs {
public:
    RecordingDialogs();  // installs itself
    ~RecordingDialogs() override; // restores the Qt implementation

    QList<MessageRequest> messages;
    QList<FileRequest> files;
    QStringList prompts;

    // Answers given in order; when the script runs out: mrOk for boxes with an
    // OK button, else mrYes / mrRetry / mrAbort as the first button; an empty
    // path; inputText cancelled.
    QList<int> messageAnswers;
    QStringList fileAnswers;
    QList<std::pair<bool, QString>> inputAnswers;

    int message(const MessageRequest &request) override;
    QString file(const FileRequest &request) override;
    bool inputText(const QString &caption, const QString &prompt, QString &value) override;

    // Texts of the recorded boxes, in order.
    QStringList texts() const;
    void clear();
};

// The application title used as the caption of plain boxes ("DIV-UV").
QString applicationTitle();

// A plain box under the application title (the platform's ShowMessage).
void ShowMessage(const QString &text);
// A box with an explicit caption, icon and buttons; returns the modal result.
int MessageBox(const QString &text, const QString &caption, MsgIcon icon = MsgIcon::None,
               MsgButtons buttons = MsgButtons::Ok, int defaultButton = mrNone);
// The typed dialog: captions "Aviso" (warning), "Erro" (error),
// "Informações" (information), "Confirmação" (question).
int MessageDlg(const QString &text, MsgIcon icon, MsgButtons buttons = MsgButtons::Ok, int defaultButton = mrNone);

} // namespace divuv
