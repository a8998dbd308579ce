#pragma once
// The monthly run that writes the court data files: checks, set-up, every
// file of the registry in order, cancellation, a file's gate stopping the
// run, and the end messages. A plain class over a database connection that
// shows nothing itself: it speaks only through its observer (progress, and
// every message as data); the window turns those into boxes, a test or a
// benchmark reads them.
//
// The run owns its output folder from its last check to its end (another run
// into the same folder is refused with a message naming it) and reads every
// file in one snapshot of the database: what other users commit meanwhile is
// in no file of the set. The files are written aside and moved into place
// only when every one is written (stagedfolder.h). The error list is one of
// the set's files, named as they are: prefix + "LOG_ERROS.XML", moved into
// place with them, so each set keeps its own; the program folder's
// "LOG_ERROS.XML" is a copy of the last completed run's. A run that stops, is
// cancelled or fails leaves the folder, the set's list and that copy as they
// were and saves its own rows as "LOG_ERROS_GERACAO_INTERROMPIDA.XML" beside
// the copy (removed by the next completed run); they stay in errorList() for
// the window to show and print, and its status lines say that the files it
// wrote were not kept.
//
// The window calls run() on a thread of its own and cancel() from its own
// thread. The connection is asked for and used on the run's thread only, and
// so are the status and error lists: each of their changes is handed to the
// observer as a copy of the line or row, and the run goes on without waiting
// for it. Read the lists themselves (statusList(), errorList()) only while no
// run is active.

#include "courtfile.h"
#include "errorlist.h"
#include "memtable.h"
#include "stagedfolder.h"
#include "statuslist.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <mutex>

namespace divuv {

// A message of the run for the user, in the order the run gives them.
struct RunMessage {
    enum class Kind {
        Box, // a box with `caption` and `icon`
        Notice, // a plain message under the program's title
        DatabaseError, // a database error's text, for the database error handler
        Error, // any other error that ended the run, for the error box
    };
    enum class Icon { Information, Warning };

    Kind kind = Kind::Box;
    QString text;
    QString caption;
    Icon icon = Icon::Information;
};

// What the window does while a run goes on. Every method has an empty
// default: a test observes nothing. The methods are called on the thread the
// run works on.
class GeraArquivoObserver {
public:
    enum class Control { Mes, Empresa, Caminho };

    virtual ~GeraArquivoObserver() = default;
    // A message: a check failed, the element table is missing, the run was
    // cancelled or stopped by a file's gate, the end message, the January
    // reminder, the text of the error that ended the run.
    virtual void message(const RunMessage &) {}
    // A check failed: the control to give the focus to (after its message).
    virtual void focusControl(Control) {}
    // Set-up: the screen is reset (error pane closed, lists and bars empty).
    virtual void runStarted() {}
    // A file begins: its caption.
    virtual void fileStarted(const CourtFileDef &) {}
    // Rows of the current file: the rows its query found (once they are
    // known, with the first row) and the rows done (about a hundred steps a
    // file, the last one always). A file without rows reports none, or 0.
    virtual void partRange(int) {}
    virtual void partProgress(int) {}
    // Files done of the number of files of the run.
    virtual void filesProgress(int, int) {}
    // The status list: a line added (row == the number of lines so far) or
    // changed, as it is now; or the list emptied.
    virtual void statusLine(int row, const StatusList::Line &line)
    {
        Q_UNUSED(row);
        Q_UNUSED(line);
    }
    virtual void statusCleared() {}
    // The error list: a row appended, as it is kept (the window opens its
    // error pane); or the list emptied.
    virtual void errorRow(int row, const ErrorList::Row &error)
    {
        Q_UNUSED(row);
        Q_UNUSED(error);
    }
    virtual void errorsCleared() {}
    // The message loop runs once (a cancel request may arrive) when the run
    // works on the window's thread.
    virtual void processEvents() {}
    // A file's gate stopped the run (status list already cleared).
    virtual void stopped() {}
    // End-of-run clean-up (always): bars to 0, caption emptied, buttons back.
    // showErrors: there are error rows to print ("Imprimir Erros" visible):
    // a completed run that ended with errors, or a run that a failure ended
    // after it found errors. After a stop or a cancel it stays hidden (the
    // rows stay in the list on screen).
    virtual void runEnded(bool showErrors) { Q_UNUSED(showErrors); }
    // January: the picture of the cash-account link, after its reminder.
    virtual void showCashAccountHelp() {}
};

class GeraArquivoRun : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        CheckFailed, // a check failed: nothing changed
        Completed, // every file written, end message given
        Stopped, // a file's gate stopped the run
        Cancelled, // "Operação Cancelada!!"
        Failed, // a database or file error ended the run
    };

    // connection: the exercise year's database (opened on first use).
    explicit GeraArquivoRun(std::function<db::Connection &()> connection, QObject *parent = nullptr);
    ~GeraArquivoRun() override;

    void setObserver(GeraArquivoObserver *observer) { m_observer = observer; }
    // The files of the run; the registry's (courtFiles()) unless set.
    void setFiles(QList<CourtFileDef> files) { m_files = std::move(files); }
    const QList<CourtFileDef> &files() const { return m_files; }

    // The run (the "Gerar Arquivos" button). Not reentrant: a call while a
    // run is active returns CheckFailed at once.
    Outcome run(const GeraArquivoParams &params);
    // The "Cancelar" button, from any thread: the statement running is
    // interrupted and the run ends at once, keeping the previous set. A
    // statement on a server that does not stop it within a few seconds (the
    // server no longer answers) ends with the run's attachment, dropped
    // (db::Connection::cancelOrAbandon()): give the run an attachment of its
    // own.
    void cancel();
    bool isRunning() const { return m_running; }

    StatusList *statusList() { return &m_status; }
    ErrorList *errorList() { return &m_errors; }
    // State of the last run.
    bool errorFlag() const { return m_errorFlag; }
    bool dataFound() const { return m_dataFound; }
    const RunState &state() const { return m_state; }

    // ---- Rules shared with the window ----

    // ZerosEsquerda(unit, 6) + MM + YYYY of the period's last day.
    static QString filePrefix(const QString &unidade, const QDate &dtFim);
    // The folder of an output folder text, typed with or without its final
    // "\" (or "/"), as a local path (typedFolder, paths.h); empty for no text.
    static QString outputFolder(const QString &caminho);
    // Settings of "TCEQJPARAM.ini", section "TCEQJ".
    static QString caminhoSalvo();
    static QString unidadeSalva();
    // The end message for the pair of flags.
    static QString mensagemFinal(bool errorFlag, bool dataFound);
    // The message of an entity without a type (caption "Lançamento
    // interrompido!!!"); one that is not registered at all says so first.
    static QString tipoNaoDefinido(const QString &empresa, bool cadastrada);
    // Name of the court expense-element table in the auxiliary-tables folder.
    static QString elementTableName() { return QStringLiteral("TCEQJ_ELEMENTODESP_2012.XML"); }

private:
    enum class Step { Next, Stop, Cancel };

    bool checks(const GeraArquivoParams &params);
    void setUp();
    QString readYear();
    EntityFilter buildEntityFilter();
    // Every file of the list in order, the year and the entity filter read
    // again where an entry asks. False when the run must end (cancel or stop).
    bool runFiles();
    Step runFile(const CourtFileDef &def);
    // Why a file of the set could not be created or written at path.
    QString writeFailureReason(const QString &path, int err) const;
    bool cancelRequested();
    // The run's connection, asked for on the run's thread; cancel() reaches
    // the statement it runs.
    db::Connection &connection();
    void releaseConnection();
    void cancelled();
    // A run that does not put its set in place (cancelled or failed): the
    // lines of the files it wrote aside, and of the file under way, say
    // that the folder does not hold them. Before the run's message, so that
    // no line on screen under it says otherwise.
    void linesNotKept();
    void stop();
    void endOfRun();
    void loadElementTable();
    // The set's error list: prefix + "LOG_ERROS.XML".
    QString errorListName() const;
    void box(const QString &text, const QString &caption = QStringLiteral("Atenção"),
             RunMessage::Icon icon = RunMessage::Icon::Information);
    void notice(const QString &text);

    std::function<db::Connection &()> m_connection;
    GeraArquivoObserver m_noObserver;
    GeraArquivoObserver *m_observer = nullptr;
    QList<CourtFileDef> m_files;
    StatusList m_status;
    ErrorList m_errors;
    StagedFolder m_staged;
    RunState m_state;
    MemTable m_elements;
    QString m_entityType;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_running = false;
    std::mutex m_activeMutex;
    db::Connection *m_active = nullptr; // the connection in use by the run
    bool m_errorFlag = false;
    bool m_dataFound = false;
    int m_filesDone = 0;
    // What the run could not do though it went on (a check skipped, the
    // settings not saved): each becomes a row of the error list, and the run
    // ends as a run with errors that names it.
    QList<std::pair<QString, QString>> m_notDone; // what, and how to mend it
    QString m_currentFile; // the file being written, for a message

    GeraArquivoObserver &observer() { return m_observer ? *m_observer : m_noObserver; }
};

} // namespace divuv
