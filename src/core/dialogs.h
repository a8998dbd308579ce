#pragma once
// The one seam through which the program shows message boxes, asks questions
// and picks files. Windows and engines call the free functions below; the
// program installs the windowed implementation (QtDialogs, in the ui library),
// tests install a recording fake with scripted answers. With nothing
// installed, a box is written to the standard error and answered with its
// default button, and file and text questions are cancelled, so a console
// program needs no installation.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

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
    // A box that goes stale (a "wait for the end" while the work ends): it
    // closes by itself, as if closed without a button, when this object is
    // destroyed. Null: the box waits for the user.
    QPointer<QObject> closedBy;
};

struct FileRequest {
    enum Kind { Open, Save, Directory } kind = Open;
    QString caption;
    QString directory; // start folder
    QString fileName; // proposed name (Save)
    QString filter; // Qt filter string, e.g. "Texto (*.txt)"
    // Save: the filter shown chosen (one of filter's, ";;"-separated); when
    // the user accepts, the one left chosen is written back here.
    QString *selectedFilter = nullptr;
    bool programs = false; // Open: lists only the files the user may run (and the folders)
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

    // The installed implementation (the console one when none is installed).
    static Dialogs &instance();
    // Installs d (not owned); nullptr restores the console implementation.
    static void install(Dialogs *d);
};

// One button of a box: its modal result and its caption.
struct MsgButton {
    int result;
    QString text;
};
// The buttons of a set, in the order shown: "OK", "Cancelar", "&Sim", "&Não",
// "&Repetir", "&Anular", "&Ignorar".
QList<MsgButton> buttonsOf(MsgButtons buttons);
// The result of the button a box answers with when Enter is pressed: the
// request's default button when it is one of its set, else the first.
int defaultResult(const MessageRequest &request);
// The result of a box closed without a button: mrOk for a box with only OK,
// mrNo for Yes/No, mrAbort for Abort/Retry/Ignore, else mrCancel.
int closedResult(MsgButtons buttons);

// Records every request and answers from a script (tests).
class RecordingDialogs : public Dialogs {
public:
    RecordingDialogs(); // installs itself
    ~RecordingDialogs() override; // restores the implementation installed before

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

private:
    Dialogs *m_previous;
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
