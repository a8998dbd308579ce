#pragma once
// "Gerar Arquivos": the child window of the monthly court data files. It
// gathers the month, entity, unit and output folder, runs GeraArquivoRun and
// shows its progress, the status list and the error list. While a run is
// active its inputs are disabled and the window refuses to close.

#include "courtfilerun.h"

#include <QWidget>

#include <functional>
#include <memory>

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

// Values of the printed reports' header.
struct ErrorReportHeader {
    QString exercicio;  // "Exercício: 2012"
    QString titulo;     // client's name
    QString endereco;
    QString cgc;
    QString referencia; // "Referência: 03 - Março"
};

// The budget-unit check: commitments of the payables whose former budget
// unit no longer exists. Fields EMPRESA, TIPO, CHAVE, VALOR, ERRO, SOLUCAO.
MemTable verificaUnidadesOrcamentarias(db::Connection &conn, int year);

// The two printed reports of the window, supplied by the report layer (the
// program installs them; without them the buttons show nothing).
struct CourtFileReports {
    // "Imprimir Erros": the error list grouped by TIPO and ID.
    std::function<void(QWidget *parent, const ErrorReportHeader &, const MemTable &errors)> relatorio;
    // "Verificar Unidade Orçamentária": the rows of verificaUnidadesOrcamentarias.
    std::function<void(QWidget *parent, const ErrorReportHeader &, const MemTable &rows)> relErro;
};
void setCourtFileReports(CourtFileReports reports);
const CourtFileReports &courtFileReports();

// The entity lookup of the window (the lookup dialogs install it): true when
// an entity was chosen, with its code, name and court code.
struct EntityChoice {
    QString empresa;
    QString nome;
    QString codaudesp;
};
using EntityLookup = std::function<bool(QWidget *parent, EntityChoice *choice)>;
void setEntityLookup(EntityLookup lookup);

class TfrmGeraArquivoTXT : public QWidget, private GeraArquivoObserver {
    Q_OBJECT
public:
    // connection: the exercise year's database; the data module's when empty.
    explicit TfrmGeraArquivoTXT(QWidget *parent = nullptr, std::function<db::Connection &()> connection = {});
    ~TfrmGeraArquivoTXT() override;

    GeraArquivoRun &run() { return *m_run; }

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
    // The grid layout file: program folder + executable name + "_DBGridLog.GRD".
    static QString gridLayoutFile();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // GeraArquivoObserver
    void focusControl(Control c) override;
    void runStarted() override;
    void fileStarted(const CourtFileDef &def) override;
    void partRange(int max) override;
    void partProgress(int position) override;
    void filesProgress(int done, int max) override;
    void processEvents() override;
    void stopped() override;
    void runEnded(bool showErrors) override;
    void showCashAccountHelp() override;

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
    std::unique_ptr<GeraArquivoRun> m_run;
    QString m_ano;
    bool m_shown = false;
    bool m_closed = false;
};

} // namespace divuv
