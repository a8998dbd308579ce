#pragma once
// "Gerar Arquivos": the child window of the monthly court data files. It
// gathers the month, entity, unit and output folder, runs GeraArquivoRun and
// shows its progress, its messages (as boxes), the status list and the error
// list, and prints the error list and the budget-unit check. The run works on
// a thread of its own while the window stays painted and hears "Cancelar";
// its inputs are disabled meanwhile and the window refuses to close.

#include "courtfilerun.h"
#include "database.h"
#include "errorlistmodel.h"
#include "errorlistreports.h"
#include "runattachment.h"
#include "runmessagebox.h"
#include "statuslistmodel.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTableView;
class QToolButton;

namespace divuv {

// An entity chosen in the entity lookup: its code, name and court code.
struct EntityChoice {
    QString empresa;
    QString nome;
    QString codaudesp;
};
// The entity lookup of the window: true when an entity was chosen.
using EntityLookup = std::function<bool(QWidget *parent, EntityChoice *choice)>;

class TfrmGeraArquivoTXT : public QWidget, private GeraArquivoObserver {
    Q_OBJECT
public:
    // connection: the exercise year's database, for the window and its run.
    // When empty the window uses the data module's, and each run an
    // attachment of its own to the same database, opened and closed on the
    // run's thread (the other windows go on using the data module's).
    explicit TfrmGeraArquivoTXT(QWidget *parent = nullptr, std::function<db::Connection &()> connection = {});
    ~TfrmGeraArquivoTXT() override;

    GeraArquivoRun &run() { return *m_run; }
    // The lists as the window shows them (lstStatus, DBGridLog).
    StatusListModel *statusModel() const { return m_statusModel; }
    ErrorListModel *errorModel() const { return m_errorModel; }
    // The entity lookup of the "..." button; the entity pick list on the data
    // module's connection unless replaced (an empty lookup disables the button).
    void setEntityLookup(EntityLookup lookup);

    QLabel *pTitulo;
    QLabel *lblVersao;
    QComboBox *cboMesSAGRES;
    QLineEdit *edCaminho;
    QToolButton *btnAbrir;
    QLineEdit *edUnidade;
    QLineEdit *edEmpresa;
    QLabel *lblNome;
    QToolButton *btnEntidade;
    QCheckBox *chINICIAL;
    QCheckBox *chElenco;
    QCheckBox *rzChEmpresa;
    QPushButton *BitVerificacao;
    QLabel *lblStatus;
    QTableView *lstStatus;
    QTableView *DBGridLog;
    QSplitter *RzSplitter1;
    QProgressBar *GParte;
    QProgressBar *GTodos;
    QPushButton *BitParar;
    QPushButton *btnVisualizar;
    QPushButton *btnGeraArq;
    QToolButton *spHelp;

    // Handlers.
    void FormShow();
    void cboMesSAGRESChange();
    void btnAbrirClick();
    void edEmpresaExit();
    void btnEntidadeClick();
    void btnGeraArqClick();
    void BitPararClick();
    void btnVisualizarClick();
    void BitVerificacaoClick();
    void lstStatusDblClick(int row);

    // The choices as the run receives them.
    GeraArquivoParams params() const;
    // Percentage of the height given to the status list.
    int splitterPercent() const;
    void setSplitterPercent(int percent);
    // The splitter percentage that opens the error pane from the saved
    // setting: empty, "99" or not a number give 70, and so does a position
    // that would leave the error list too low to be seen (a window closed
    // with the pane shut saves 100).
    static int errorPanePercent(const QString &saved);
    // The grid layout file: program folder + executable name + "_DBGridLog.GRD".
    static QString gridLayoutFile();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // GeraArquivoObserver
    void message(const RunMessage &m) override;
    void focusControl(Control c) override;
    void runStarted() override;
    void fileStarted(const CourtFileDef &def) override;
    void partRange(int max) override;
    void partProgress(int position) override;
    void filesProgress(int done, int max) override;
    void statusLine(int row, const StatusList::Line &line) override;
    void statusCleared() override;
    void errorRow(int row, const ErrorList::Row &error) override;
    void errorsCleared() override;
    void processEvents() override;
    void stopped() override;
    void runEnded(bool showErrors) override;
    void showCashAccountHelp() override;

    // The bars and the caption, as the run last left them; posted to the
    // window's thread once for many changes.
    struct Progress {
        bool newFile = false;
        QString caption;
        int partMax = -1; // -1: unchanged
        int partPos = -1; // -1: unchanged
        int filesDone = -1; // -1: unchanged
        int filesMax = 0;
    };
    void progress(const std::function<void(Progress &)> &change);
    void applyProgress(const Progress &p);
    void showLater(std::function<void()> f);

    void build();
    void setInputsEnabled(bool enabled);
    void applyEntityType(const QString &tipo);
    void useCourtCode(const QString &codaudesp);
    void checkEntityType();
    void errorRowAdded();
    void saveLayout();
    ErrorReportHeader reportHeader();
    QString readYear();

    std::function<db::Connection &()> m_connection;
    // On the data module, each run works on an attachment of its own.
    std::unique_ptr<RunAttachment> m_attachment;
    std::unique_ptr<GeraArquivoRun> m_run;
    StatusListModel *m_statusModel = nullptr;
    ErrorListModel *m_errorModel = nullptr;
    EntityLookup m_entityLookup;
    QString m_ano;
    bool m_shown = false;
    bool m_closed = false;
    bool m_busy = false; // a run works on its own thread
    QWidget *m_focusAfterRun = nullptr; // the control a failed check names, focused once enabled again
    RunWaitBox m_waitBox; // "Aguarde o Término..." while a run works
    std::mutex m_progressMutex;
    Progress m_progress;
    bool m_progressPosted = false;
};

} // namespace divuv
