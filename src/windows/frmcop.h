#pragma once
// "LAYOUT COP - 4.320": the child window that writes the COP layout file of
// the budget law 4.320. It gathers the month or a free period, the output
// file and the entity, runs CopRun and shows its status list (one line per
// record group), its gauges and its messages. Its choices are kept in
// "COP4320.ini". The run works on a thread of its own, so the window stays
// painted during a long query; while it is active the inputs are disabled,
// "Cancelar" stops it at once and the window refuses to close.

#include "coprun.h"
#include "geraarquivotxt.h"
#include "runattachment.h"
#include "runmessagebox.h"

#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace divuv {

class OptionalDateEdit;

class TfrmCOP : public QWidget, private CopObserver {
    Q_OBJECT
public:
    // connection: the exercise year's database; the data module's when empty.
    explicit TfrmCOP(QWidget *parent = nullptr, std::function<db::Connection &()> connection = {});
    ~TfrmCOP() override;

    CopRun &run() { return *m_run; }
    // The entity lookup of the entity button; the entity pick list on the
    // data module's connection unless replaced.
    void setEntityLookup(EntityLookup lookup) { m_entityLookup = std::move(lookup); }
    // The settings file; "COP4320.ini" of the data folder unless set.
    void setSettingsFile(const QString &localFile);

    QLabel *pTitulo;
    QComboBox *cbMesRef;
    OptionalDateEdit *jwDataIni;
    OptionalDateEdit *jwDataFim;
    QLineEdit *edCaminho;
    QToolButton *btnAbrir;
    QLineEdit *edEmpresa;
    QToolButton *btnEntidade;
    QLabel *lblNome;
    QPushButton *btnGeraArq;
    QPushButton *btnCancelar;
    QLabel *lblStatus;
    QTreeWidget *lstStatus;
    QProgressBar *GTodos;
    QProgressBar *GParte;

    // Handlers.
    void FormShow();
    void btnAbrirClick();
    void btnEntidadeClick();
    void btnGeraArqClick();
    void btnCancelarClick();
    // A run started from the button is active.
    bool isBusy() const { return m_busy; }

    // The controls as the run receives them (read when the run starts).
    CopParams params() const;
    QString mexer() const { return m_mexer; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // CopObserver
    void message(const RunMessage &m) override;
    void focusControl(Control c) override;
    void runStarted() override;
    void groupStarted(int index, const CopGroupDef &g) override;
    void statusChanged(int line) override;
    void partRange(int max) override;
    void partProgress(int position) override;
    void groupsProgress(int done, int max) override;
    void processEvents() override;
    void runEnded() override;

    void build();
    void setInputsEnabled(bool enabled);
    // Runs f on the window's thread: at once there, queued from the run's.
    void onWindow(std::function<void()> f);
    void focusNow(Control c);
    QString settingsFile() const;

    std::function<db::Connection &()> m_connection;
    // On the data module, each run works on an attachment of its own.
    std::unique_ptr<RunAttachment> m_attachment;
    std::unique_ptr<CopRun> m_run;
    EntityLookup m_entityLookup;
    QString m_settingsFile;
    QString m_mexer;
    bool m_shown = false;
    bool m_busy = false;
    RunWaitBox m_waitBox; // "Aguarde o Término..." while a run works
    std::optional<Control> m_focusAfterRun;
    // The rows of the current group, posted from the run's thread once per
    // turn of the window's events, not once per row.
    std::atomic<int> m_partPosition = 0;
    std::atomic<bool> m_partPosted = false;
};

} // namespace divuv
