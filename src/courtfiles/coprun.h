#pragma once
// The run that writes the COP layout file of the budget law 4.320: checks,
// the settings file "COP4320.ini", the 14 record groups in order, and the end
// message. A plain class over a database connection that shows nothing
// itself: it speaks through its observer (progress, status lines, every
// message as data); the window turns those into boxes and gauges, a test or
// a benchmark reads them.
//
// The file is written beside the target under a temporary name and put in
// place only when every group has been written: a run that fails, is
// cancelled or is killed keeps the previous file as it was, and its status
// lines say that the groups it wrote were not kept.
//
// The run may work on a thread of its own: cancel() is then called from the
// window's thread and stops the statement running at once.

#include "copgroups.h"
#include "courtfilerun.h"
#include "statuslist.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>

namespace divuv {

class IniFile;
class StagedFile;

// What the window's controls hold when "Gerar Arquivos" is pressed.
struct CopParams {
    QString empresa; // text of the entity box
    QString nome; // the entity's name (caption under the box)
    QString referencia; // text of the month combo
    int mes = 0; // month chosen in the combo (1-12), 0 when none
    QDate dataIni; // the period's date boxes; null when empty
    QDate dataFim;
    // Text typed into a date box that is no date (shown as invalid, the box
    // holding none); empty when the box holds a date or is empty.
    QString textoIni;
    QString textoFim;
    QString caminho; // the output file
    QString mexer; // the exercise year
};

// The keys of "COP4320.ini", section "COP".
struct CopSettings {
    QString empresa;
    QString nome;
    QString referencia;
    QString caminho;

    static CopSettings read(const IniFile &ini);
    // Why the settings file cannot be read (an empty text when it can, or
    // when it does not exist yet: then every key reads as empty).
    static QString readError(const QString &fileName);
    // False (with the file's message in *error) when a key cannot be written.
    bool write(IniFile &ini, QString *error = nullptr) const;
};

// A line of the status list: one per record group. Its states are those of
// the monthly run's lines: after a run that did not put its file in place
// (cancelled or failed), a group written aside, or the group under way, is
// NaoGravado and its remark says why.
struct CopStatusLine {
    enum Estado {
        DadosIncorretos = StatusList::DadosIncorretos,
        Sucesso = StatusList::Sucesso,
        SendoPreenchido = StatusList::SendoPreenchido,
        NenhumaInformacao = StatusList::NenhumaInformacao,
        NaoGravado = StatusList::NaoGravado,
    };
    static constexpr int Estados = StatusList::Estados;

    QString arquivo; // the group's status name
    QString linhas; // rows read; empty until the group ends with rows
    QString data; // the day the group was written (short date)
    QString erros; // "0" for a group written
    int estado = SendoPreenchido;
    QString nota; // a remark shown as the line's tool tip
    // For measuring: bytes written and time taken by the group.
    qint64 bytes = 0;
    qint64 msecs = 0;
};

class CopObserver {
public:
    enum class Control { Empresa, Mes, DataIni, DataFim, Caminho };

    virtual ~CopObserver() = default;
    virtual void message(const RunMessage &) {}
    // A check failed: the control to focus (after its message).
    virtual void focusControl(Control) {}
    // The screen is reset: status list emptied, gauges at 0, caption empty.
    virtual void runStarted() {}
    // A group begins (its caption), its status line was added.
    virtual void groupStarted(int index, const CopGroupDef &) { Q_UNUSED(index); }
    // A status line changed (added or finished).
    virtual void statusChanged(int line) { Q_UNUSED(line); }
    // Rows of the current group: maximum, then position.
    virtual void partRange(int) {}
    virtual void partProgress(int) {}
    // Groups done of the maximum (14).
    virtual void groupsProgress(int done, int max)
    {
        Q_UNUSED(done);
        Q_UNUSED(max);
    }
    // The message loop may run (between groups).
    virtual void processEvents() {}
    // The run ended (always): gauges to 0, caption emptied.
    virtual void runEnded() {}
};

class CopRun {
public:
    enum class Outcome {
        CheckFailed, // a check failed: nothing written, settings untouched
        Completed, // every group written, the file in place
        Failed, // a database or file error: the previous file kept
        Cancelled, // cancel() during the run: the previous file kept
    };

    // connection: the exercise year's database.
    explicit CopRun(std::function<db::Connection &()> connection);

    void setObserver(CopObserver *observer) { m_observer = observer; }
    // The settings file; "COP4320.ini" of the data folder unless set.
    void setSettingsFile(const QString &localFile) { m_settingsFile = localFile; }
    // The groups of the run; copGroups() unless set.
    void setGroups(QList<CopGroupDef> groups) { m_groups = std::move(groups); }

    // The run ("Gerar Arquivos"). A call while a run is active returns
    // CheckFailed at once. The observer is called on the run's thread.
    // The checks, each with its message: an entity given, a number, and
    // registered; an exercise year of four digits; no date typed that is not
    // a date (never replaced by the month); a month or a period that does not
    // end before it starts and lies within the exercise year; an output file.
    Outcome run(const CopParams &params);
    bool isRunning() const { return m_running; }
    // Any thread: ends the active run as soon as it can. The statement it is
    // running is interrupted (a second at most; on a server that no longer
    // answers, the run's attachment is dropped after a few seconds:
    // db::Connection::cancelOrAbandon()); the run ends Cancelled.
    // Nothing happens when no run is active.
    void cancel();

    const QList<CopStatusLine> &statusLines() const { return m_lines; }

    // The period of the run, from the controls as they are now: both dates
    // given win; otherwise the chosen month of the exercise year; false when
    // there is neither.
    static bool periodo(const CopParams &params, QDate *inicio, QDate *fim);
    // The items of the month combo: "01 - Janeiro" ... "12 - Dezembro".
    static QStringList mesesReferencia();
    // The combo's text when nothing is chosen.
    static QString semMes() { return QStringLiteral(" <Escolha o Mês>"); }
    // Legend of a status line's state (the monthly run's).
    static QString legenda(int estado) { return StatusList::legenda(estado); }

private:
    bool checks(const CopParams &params, qint64 *empresa, QDate *inicio, QDate *fim);
    void writeSettings(const CopParams &params);
    void throwIfCancelled() const;
    void attach(db::Connection *connection);
    void box(const QString &text, RunMessage::Kind kind = RunMessage::Kind::Box,
             RunMessage::Icon icon = RunMessage::Icon::Information);
    Outcome cancelled(StagedFile &out, const CopParams &params, const std::function<void()> &detach);
    // A run that does not put its file in place (cancelled or failed): the
    // lines of the groups it wrote aside, and of the group under way, say
    // that the file does not hold them. Before the run's message, so that no
    // line on screen under it says otherwise.
    void linesNotKept(const CopParams &params);
    // The end message's note on settings that could not be written.
    QString settingsNote() const;

    std::function<db::Connection &()> m_connection;
    CopObserver m_noObserver;
    CopObserver *m_observer = nullptr;
    QString m_settingsFile;
    QList<CopGroupDef> m_groups;
    QList<CopStatusLine> m_lines;
    std::atomic<bool> m_running = false;
    std::atomic<bool> m_cancel = false;
    // Guards the flags and the connection of the active run against cancel()
    // from another thread.
    std::mutex m_connectionMutex;
    db::Connection *m_active = nullptr;
    QString m_settingsError;

    CopObserver &observer() { return m_observer ? *m_observer : m_noObserver; }
};

} // namespace divuv
