#include "geraarquivotxt.h"

#include "apperror.h"
#include "backgroundwork.h"
#include "budgetunitcheck.h"
#include "database.h"
#include "dialogs.h"
#include "dm.h"
#include "folderpicker.h"
#include "help.h"
#include "lookups.h"
#include "mainvalues.h"
#include "modalhost.h"
#include "paths.h"
#include "picturehelp.h"
#include "reportpreview.h"
#include "reportshow.h"
#include "runmessagebox.h"
#include "stagedfile.h"
#include "statuslegend.h"
#include "text.h"
#include "texteditor.h"
#include "trataerros.h"
#include "waitwindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>

namespace divuv {

namespace {

const QString Atencao = QStringLiteral("Atenção");

QString unidadeGestoraWarning()
{
    return QStringLiteral("Antes de Gerar os Arquivos Certifique-se que os Relacionamentos da \"Unidade Gestora\"\r"
                          "Estão Corretos e de Acordo Com os Códigos do S A G R E S!\r"
                          "\r"
                          "Para isso Utilize o Menu:\r"
                          "   > Relacionamento das Tabelas\r"
                          "      >> Relacionamento das Entidades Contábeis (DRUX - SAGRES)");
}

void tipoNaoDefinido(const QString &empresa, bool cadastrada)
{
    MessageBox(GeraArquivoRun::tipoNaoDefinido(empresa, cadastrada), QStringLiteral("Lançamento interrompido!!!"),
               MsgIcon::Warning);
}

QString textOf(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// Every row of the grid as tall as its text, wrapped at its column's width:
// a row when it is added, and every row again once the columns' widths
// settle (a long list is measured once after a drag, not at each step).
void fitRowsToText(QTableView *grid)
{
    grid->setWordWrap(true);
    auto *settle = new QTimer(grid);
    settle->setSingleShot(true);
    settle->setInterval(100);
    QObject::connect(settle, &QTimer::timeout, grid, [grid] { grid->resizeRowsToContents(); });
    QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionResized, settle, qOverload<>(&QTimer::start));
    QObject::connect(grid->model(), &QAbstractItemModel::rowsInserted, grid,
                     [grid](const QModelIndex &, int first, int last) {
                         for (int row = first; row <= last; ++row)
                             grid->resizeRowToContents(row);
                     });
}

// The entity pick list on the data module's connection.
bool pickEntity(QWidget *parent, EntityChoice *choice)
{
    if (!dm)
        return false;
    TFrmPesquisaEmpresa lookup(dm->Conexao, parent);
    if (MostraModalComFundo(&lookup) != mrOk)
        return false;
    choice->empresa = lookup.cdsLocEmpresa.string(QStringLiteral("EMPRESA"));
    choice->nome = lookup.cdsLocEmpresa.string(QStringLiteral("NOME"));
    choice->codaudesp = lookup.cdsLocEmpresa.string(QStringLiteral("CODAUDESP"));
    return true;
}

} // namespace

// ---------------------------------------------------------------------------

TfrmGeraArquivoTXT::TfrmGeraArquivoTXT(QWidget *parent, std::function<db::Connection &()> connection)
    : QWidget(parent), m_connection(std::move(connection)), m_entityLookup(pickEntity)
{
    m_run = std::make_unique<GeraArquivoRun>(runConnectionFor(m_connection, m_attachment));
    m_run->setObserver(this);
    setObjectName(QStringLiteral("frmGeraArquivoTXT"));
    setWindowTitle(QStringLiteral("Gerar Arquivos"));
    build();
}

TfrmGeraArquivoTXT::~TfrmGeraArquivoTXT()
{
    m_run->setObserver(nullptr);
}

void TfrmGeraArquivoTXT::build()
{
    auto *top = new QVBoxLayout(this);

    auto *title = new QHBoxLayout;
    pTitulo = new QLabel(QStringLiteral("S A G R E S  -  "), this);
    pTitulo->setObjectName(QStringLiteral("pTitulo"));
    QFont f = pTitulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 6);
    pTitulo->setFont(f);
    lblVersao = new QLabel(QStringLiteral("Sagres Versão Layout 1.3 [2012]"), this);
    spHelp = new QToolButton(this);
    spHelp->setObjectName(QStringLiteral("spHelp"));
    spHelp->setText(QStringLiteral("?"));
    title->addWidget(pTitulo);
    title->addStretch();
    title->addWidget(lblVersao);
    title->addWidget(spHelp);
    top->addLayout(title);

    auto *inputs = new QGridLayout;
    auto *gMes = new QGroupBox(QStringLiteral(" Selecione a Referência "), this);
    auto *lMes = new QHBoxLayout(gMes);
    cboMesSAGRES = new QComboBox(gMes);
    cboMesSAGRES->setObjectName(QStringLiteral("cboMesSAGRES"));
    for (int m = 1; m <= 12; ++m)
        cboMesSAGRES->addItem(QStringLiteral("%1 - ").arg(m, 2, 10, QLatin1Char('0')) + Meses.at(m - 1));
    cboMesSAGRES->setPlaceholderText(QStringLiteral(" <Escolha o Mês>"));
    cboMesSAGRES->setCurrentIndex(-1);
    lMes->addWidget(cboMesSAGRES);

    auto *gCam = new QGroupBox(QStringLiteral(" Salvo Arquivos em: "), this);
    auto *lCam = new QHBoxLayout(gCam);
    edCaminho = new QLineEdit(gCam);
    edCaminho->setObjectName(QStringLiteral("edCaminho"));
    btnAbrir = new QToolButton(gCam);
    btnAbrir->setObjectName(QStringLiteral("btnAbrir"));
    btnAbrir->setText(QStringLiteral("..."));
    lCam->addWidget(edCaminho);
    lCam->addWidget(btnAbrir);

    auto *gUni = new QGroupBox(QStringLiteral(" Unidade Gestora: "), this);
    auto *lUni = new QHBoxLayout(gUni);
    edUnidade = new QLineEdit(gUni);
    edUnidade->setObjectName(QStringLiteral("edUnidade"));
    edUnidade->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), edUnidade));
    lUni->addWidget(edUnidade);

    auto *gEmp = new QGroupBox(QStringLiteral(" Selecione a Entidade Contábil: "), this);
    auto *lEmp = new QHBoxLayout(gEmp);
    edEmpresa = new QLineEdit(gEmp);
    edEmpresa->setObjectName(QStringLiteral("edEmpresa"));
    edEmpresa->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), edEmpresa));
    edEmpresa->setMaximumWidth(80);
    btnEntidade = new QToolButton(gEmp);
    btnEntidade->setObjectName(QStringLiteral("btnEntidade"));
    btnEntidade->setText(QStringLiteral("..."));
    lblNome = new QLabel(gEmp);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    lEmp->addWidget(edEmpresa);
    lEmp->addWidget(btnEntidade);
    lEmp->addWidget(lblNome, 1);

    chINICIAL = new QCheckBox(QStringLiteral("Não Exportar Arquivos Iniciais"), this);
    chINICIAL->setObjectName(QStringLiteral("chINICIAL"));
    chINICIAL->setToolTip(QStringLiteral("01. ORÇAMENTO\n24. RESTOS INSCRITOS\n29. SALDO INICIAL"));
    chElenco = new QCheckBox(QStringLiteral("Exportar Elenco Contábil"), this);
    chElenco->setObjectName(QStringLiteral("chElenco"));
    chElenco->setChecked(true);
    rzChEmpresa = new QCheckBox(QStringLiteral("Exportar Somente Dados da Prefeitura"), this);
    rzChEmpresa->setObjectName(QStringLiteral("rzChEmpresa"));
    rzChEmpresa->setVisible(false);
    BitVerificacao = new QPushButton(QStringLiteral("&Verificar Unidade Orçamentária"), this);
    BitVerificacao->setObjectName(QStringLiteral("BitVerificacao"));

    inputs->addWidget(gMes, 0, 0);
    inputs->addWidget(gCam, 0, 1, 1, 2);
    inputs->addWidget(gUni, 1, 0);
    inputs->addWidget(gEmp, 1, 1, 1, 2);
    auto *options = new QHBoxLayout;
    options->addWidget(chINICIAL);
    options->addWidget(chElenco);
    options->addWidget(rzChEmpresa);
    options->addStretch();
    options->addWidget(BitVerificacao);
    inputs->addLayout(options, 2, 0, 1, 3);
    // the month and the unit as wide as they need, the folder and the
    // entity's name take the rest
    inputs->setColumnStretch(1, 1);
    inputs->setColumnStretch(2, 1);
    top->addLayout(inputs);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    top->addWidget(lblStatus);

    RzSplitter1 = new QSplitter(Qt::Vertical, this);
    RzSplitter1->setObjectName(QStringLiteral("RzSplitter1"));
    auto *upper = new QWidget(RzSplitter1);
    auto *lUpper = new QVBoxLayout(upper);
    lUpper->setContentsMargins(0, 0, 0, 0);
    lstStatus = new QTableView(upper);
    lstStatus->setObjectName(QStringLiteral("lstStatus"));
    m_statusModel = new StatusListModel(this);
    lstStatus->setModel(m_statusModel);
    lstStatus->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstStatus->setSelectionMode(QAbstractItemView::SingleSelection);
    lstStatus->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstStatus->verticalHeader()->hide();
    lstStatus->setShowGrid(false);
    lUpper->addWidget(lstStatus);
    lUpper->addLayout(statusLegend(upper, StatusList::Estados, StatusListModel::stateIcon, StatusListModel::legenda));

    DBGridLog = new QTableView(RzSplitter1);
    DBGridLog->setObjectName(QStringLiteral("DBGridLog"));
    m_errorModel = new ErrorListModel(this);
    DBGridLog->setModel(m_errorModel);
    DBGridLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridLog->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridLog->verticalHeader()->hide();
    const QColor sel = ErrorListModel::corSelecao();
    DBGridLog->setStyleSheet(
        QStringLiteral("QTableView { selection-background-color: %1; selection-color: black; }").arg(sel.name()));
    DBGridLog->setColumnWidth(ErrorListModel::ColStatus, 30);
    DBGridLog->setColumnWidth(ErrorListModel::ColSeq, 50);
    DBGridLog->setColumnWidth(ErrorListModel::ColTipo, 220);
    DBGridLog->setColumnWidth(ErrorListModel::ColId, 140);
    DBGridLog->setColumnWidth(ErrorListModel::ColErro, 320);
    DBGridLog->horizontalHeader()->setStretchLastSection(true);
    // an error or its solution often takes two lines
    fitRowsToText(DBGridLog);
    RzSplitter1->addWidget(upper);
    RzSplitter1->addWidget(DBGridLog);
    top->addWidget(RzSplitter1, 1);

    GParte = new QProgressBar(this);
    GParte->setObjectName(QStringLiteral("GParte"));
    GParte->setValue(0);
    GTodos = new QProgressBar(this);
    GTodos->setObjectName(QStringLiteral("GTodos"));
    GTodos->setMaximum(int(m_run->files().size()));
    GTodos->setValue(0);
    top->addWidget(GParte);
    top->addWidget(GTodos);

    auto *buttons = new QHBoxLayout;
    BitParar = new QPushButton(QStringLiteral("Ca&ncelar"), this);
    BitParar->setObjectName(QStringLiteral("BitParar"));
    btnVisualizar = new QPushButton(QStringLiteral("&Imprimir Erros"), this);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    btnVisualizar->setVisible(false);
    btnGeraArq = new QPushButton(QStringLiteral("&Gerar Arquivos"), this);
    btnGeraArq->setObjectName(QStringLiteral("btnGeraArq"));
    buttons->addStretch();
    buttons->addWidget(btnVisualizar);
    buttons->addWidget(BitParar);
    buttons->addWidget(btnGeraArq);
    top->addLayout(buttons);

    connect(cboMesSAGRES, &QComboBox::currentIndexChanged, this, [this] { cboMesSAGRESChange(); });
    connect(btnAbrir, &QToolButton::clicked, this, [this] { btnAbrirClick(); });
    connect(edEmpresa, &QLineEdit::editingFinished, this, [this] { edEmpresaExit(); });
    connect(btnEntidade, &QToolButton::clicked, this, [this] { btnEntidadeClick(); });
    connect(btnGeraArq, &QPushButton::clicked, this, [this] { btnGeraArqClick(); });
    connect(BitParar, &QPushButton::clicked, this, [this] { BitPararClick(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
    connect(BitVerificacao, &QPushButton::clicked, this, [this] { BitVerificacaoClick(); });
    connect(spHelp, &QToolButton::clicked, this, [] { AbreAjuda(QStringLiteral("::/IDH_Topic160.htm")); });
    connect(lstStatus, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { lstStatusDblClick(i.row()); });
    connect(m_statusModel, &StatusListModel::lineAdded, this, [this](int row) {
        lstStatus->scrollTo(m_statusModel->index(row, 0));
        lstStatus->setFocus();
    });
    connect(m_errorModel, &ErrorListModel::rowAdded, this, [this] { errorRowAdded(); });
    btnEntidade->setEnabled(bool(m_entityLookup));
}

void TfrmGeraArquivoTXT::setEntityLookup(EntityLookup lookup)
{
    m_entityLookup = std::move(lookup);
    btnEntidade->setEnabled(bool(m_entityLookup));
}

// ---------------------------------------------------------------------------

QString TfrmGeraArquivoTXT::readYear()
{
    const QVariant v = m_connection().scalar(QStringLiteral("SELECT MEXER FROM CADCLI"));
    return textOf(v).trimmed();
}

void TfrmGeraArquivoTXT::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmGeraArquivoTXT::FormShow()
{
    try {
        m_ano = readYear();
    } catch (const db::DbError &e) {
        TrataErroBanco(e.message());
    } catch (const std::exception &e) {
        reportError(e);
    }
    if (dm)
        dm->AnoExercicio = m_ano;
    pTitulo->setText(QStringLiteral("S A G R E S  -  ") + m_ano);
    try {
        edCaminho->setText(GeraArquivoRun::caminhoSalvo());
        edUnidade->setText(GeraArquivoRun::unidadeSalva());
    } catch (const std::exception &e) {
        reportError(e);
    }
    // A run that was killed while it moved its set into the folder left it
    // half new, half old: the move is finished now, and the user told.
    const QString folder = GeraArquivoRun::outputFolder(edCaminho->text());
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        QString error;
        const QString finished = StagedFolder::settle(folder, &error);
        if (!finished.isEmpty())
            MessageBox(finished, Atencao, MsgIcon::Information);
        else if (!error.isEmpty())
            MessageBox(QStringLiteral("A última geração de arquivos na pasta %1 foi interrompida enquanto movia os "
                                      "arquivos para ela, e a troca não pôde ser concluída: %2\rA pasta tem arquivos "
                                      "da nova geração e da anterior; gere os arquivos novamente.")
                           .arg(folder, error),
                       Atencao, MsgIcon::Warning);
    }
    setSplitterPercent(100);
    QFile layout(gridLayoutFile());
    if (layout.open(QIODevice::ReadOnly))
        DBGridLog->horizontalHeader()->restoreState(layout.readAll());
    cboMesSAGRES->setCurrentIndex(QDate::currentDate().month() - 1);
    cboMesSAGRESChange();
}

void TfrmGeraArquivoTXT::cboMesSAGRESChange()
{
    const int month = cboMesSAGRES->currentIndex() + 1;
    if (month < 1)
        return;
    chINICIAL->setChecked(month != 1);
    chElenco->setChecked(true);
}

void TfrmGeraArquivoTXT::btnAbrirClick()
{
    TfrmOpenDiretorio picker(this);
    MostraModalComFundo(&picker);
    if (!picker.DiretorioSelecionado.isEmpty())
        edCaminho->setText(picker.DiretorioSelecionado);
}

void TfrmGeraArquivoTXT::applyEntityType(const QString &tipo)
{
    const bool prefeitura = tipo == QLatin1String("1");
    rzChEmpresa->setChecked(prefeitura);
    rzChEmpresa->setVisible(prefeitura);
}

void TfrmGeraArquivoTXT::edEmpresaExit()
{
    if (m_busy) // the connection is the run's until it ends
        return;
    const QString code = edEmpresa->text();
    if (SoEspacos(code)) {
        lblNome->clear();
        return;
    }
    try {
        bool ok = false;
        const qint64 n = code.trimmed().toLongLong(&ok);
        if (!ok || n > INT_MAX) {
            btnEntidadeClick();
            return;
        }
        db::Query q(m_connection());
        q.prepare(QStringLiteral("select empresa, nome, codaudesp, TIPO from TABEMPRESA where empresa = ?"));
        q.exec({n});
        if (!q.next()) {
            btnEntidadeClick();
            return;
        }
        lblNome->setText(q.string(QStringLiteral("NOME")));
        const QString codaudesp = textOf(q.value(QStringLiteral("CODAUDESP")));
        q.close();
        useCourtCode(codaudesp);
        checkEntityType();
    } catch (const db::DbError &e) {
        TrataErroBanco(e.message());
    }
}

void TfrmGeraArquivoTXT::useCourtCode(const QString &codaudesp)
{
    if (SoEspacos(codaudesp))
        MessageBox(unidadeGestoraWarning(), Atencao, MsgIcon::Warning);
    else
        edUnidade->setText(codaudesp.trimmed());
}

void TfrmGeraArquivoTXT::checkEntityType()
{
    const QVariant v = m_connection().scalar(QStringLiteral("SELECT TIPO FROM TABEMPRESA WHERE EMPRESA = ?"),
                                             {edEmpresa->text().trimmed().toLongLong()});
    const QString tipo = textOf(v).trimmed();
    if (tipo.isEmpty()) {
        tipoNaoDefinido(edEmpresa->text(), v.isValid()); // (no row: removed meanwhile)
        return;
    }
    applyEntityType(tipo);
}

void TfrmGeraArquivoTXT::btnEntidadeClick()
{
    const EntityLookup &lookup = m_entityLookup;
    if (!lookup) {
        edEmpresa->setFocus();
        return;
    }
    try {
        EntityChoice choice;
        if (lookup(this, &choice)) {
            edEmpresa->setText(choice.empresa.trimmed());
            lblNome->setText(choice.nome);
            useCourtCode(choice.codaudesp);
            checkEntityType();
        }
    } catch (const db::DbError &e) {
        TrataErroBanco(e.message());
    } catch (const std::exception &e) {
        reportError(e);
    }
    edEmpresa->setFocus();
}

GeraArquivoParams TfrmGeraArquivoTXT::params() const
{
    GeraArquivoParams p;
    p.mes = cboMesSAGRES->currentIndex() + 1;
    p.empresa = edEmpresa->text();
    p.unidade = edUnidade->text();
    p.caminho = edCaminho->text();
    p.naoExportarIniciais = chINICIAL->isChecked();
    p.exportarElenco = chElenco->isChecked();
    p.somentePrefeitura = rzChEmpresa->isChecked();
    return p;
}

void TfrmGeraArquivoTXT::setInputsEnabled(bool enabled)
{
    for (QWidget *w :
         std::initializer_list<QWidget *>{cboMesSAGRES, edCaminho, btnAbrir, edUnidade, edEmpresa, chINICIAL, chElenco,
                                          rzChEmpresa, BitVerificacao, btnGeraArq, btnVisualizar, spHelp})
        w->setEnabled(enabled);
    btnEntidade->setEnabled(enabled && bool(m_entityLookup));
}

void TfrmGeraArquivoTXT::btnGeraArqClick()
{
    if (m_busy || m_run->isRunning())
        return;
    // A folder typed without its last separator is shown with it, as the
    // run takes it.
    edCaminho->setText(folderText(edCaminho->text()));
    const GeraArquivoParams p = params(); // frozen for the whole run
    // the data module's connection says where the year's database is
    // (asking the user here, on the window's thread, when it must)
    if (m_attachment && !m_attachment->prepare())
        return;
    m_busy = true;
    setInputsEnabled(false);
    BitParar->setEnabled(true);
    // The run reports every failure through its messages; nothing is thrown.
    runInBackground([this, &p] { withRunAttachment(m_attachment.get(), [&] { m_run->run(p); }); });
    m_busy = false;
    setInputsEnabled(true);
    BitParar->setEnabled(true);
    if (m_focusAfterRun)
        std::exchange(m_focusAfterRun, nullptr)->setFocus();
    if (!m_ano.isEmpty() || !m_run->state().ano.isEmpty())
        pTitulo->setText(QStringLiteral("S A G R E S  -  ") +
                         (m_run->state().ano.isEmpty() ? m_ano : m_run->state().ano));
}

void TfrmGeraArquivoTXT::BitPararClick()
{
    if (!m_busy)
        return;
    m_run->cancel();
    if (m_attachment) // its attachment may still be opening
        m_attachment->cancel();
}

void TfrmGeraArquivoTXT::closeEvent(QCloseEvent *event)
{
    if (m_busy || m_run->isRunning()) {
        event->ignore();
        m_waitBox.show(QStringLiteral("Aguarde o Término da Geração dos Arquivos ou Clique em \"Cancelar\"!"));
        return;
    }
    if (!m_closed) {
        m_closed = true;
        saveLayout(); // (the run saved its error list when it ended)
    }
    QWidget::closeEvent(event);
}

void TfrmGeraArquivoTXT::saveLayout()
{
    try {
        // the panel's position is a convenience: a settings file that cannot
        // be written only loses it (the run itself reports such a file)
        tceqjParamIni().WriteString(tceqj::Section, tceqj::PNLERRO, QString::number(splitterPercent()));
    } catch (const std::exception &) {
        // the settings file's folder cannot be resolved: the position is not kept
    }
    // like the panel's position: a layout that cannot be written is lost,
    // the previous one stays whole
    StagedFile(gridLayoutFile()).writeWhole(DBGridLog->horizontalHeader()->saveState());
}

QString TfrmGeraArquivoTXT::gridLayoutFile()
{
    QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUpper();
    if (exe.endsWith(QLatin1String(".EXE")))
        exe.chop(4);
    return QDir(programDir()).filePath(exe + QStringLiteral("_DBGridLog.GRD"));
}

int TfrmGeraArquivoTXT::splitterPercent() const
{
    const QList<int> sizes = RzSplitter1->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (total <= 0)
        return m_closed ? 100 : RzSplitter1->property("percent").toInt();
    return qRound(sizes.value(0) * 100.0 / total);
}

void TfrmGeraArquivoTXT::setSplitterPercent(int percent)
{
    percent = qBound(0, percent, 100);
    RzSplitter1->setProperty("percent", percent);
    const int total = qMax(100, RzSplitter1->height());
    RzSplitter1->setSizes({total * percent / 100, total - total * percent / 100});
}

void TfrmGeraArquivoTXT::errorRowAdded()
{
    QString saved;
    try {
        saved = tceqjParamIni().ReadString(tceqj::Section, tceqj::PNLERRO).trimmed();
    } catch (const std::exception &) {
    }
    setSplitterPercent(errorPanePercent(saved));
}

int TfrmGeraArquivoTXT::errorPanePercent(const QString &saved)
{
    // the list of files above keeps a tenth, the error list at least a fifth
    constexpr int kLowest = 10;
    constexpr int kHighest = 80;
    bool ok = false;
    const int value = saved.trimmed().toInt(&ok);
    if (!ok || value < kLowest || value > kHighest)
        return 70;
    return value;
}

void TfrmGeraArquivoTXT::lstStatusDblClick(int row)
{
    // (while a run works its files are still aside: a file of that name in
    // the folder is the previous set's)
    if (m_busy || row < 0 || row >= m_statusModel->count())
        return;
    AbreArquivoNoEditor(m_statusModel->line(row).caminho);
}

ErrorReportHeader TfrmGeraArquivoTXT::reportHeader()
{
    ErrorReportHeader h;
    db::Query q(m_connection());
    q.prepare(QStringLiteral("SELECT MEXER, CLNT1, ENDERE, CGC FROM CADCLI"));
    q.exec();
    if (q.next()) {
        h.exercicio = QStringLiteral("Exercício: ") + textOf(q.value(0)).trimmed();
        h.titulo = q.string(1);
        h.endereco = q.string(2);
        h.cgc = q.string(3);
    }
    q.close();
    h.referencia = QStringLiteral("Referência: ") + cboMesSAGRES->currentText();
    return h;
}

void TfrmGeraArquivoTXT::btnVisualizarClick()
{
    try {
        TFrmAguarde wait(this);
        wait.show();
        wait.repaint();
        const ErrorReportHeader header = reportHeader();
        wait.hide(); // it stays on top: it must not cover the preview
        report::Report r = relatorioErrosSagres(header, m_run->errorList()->table());
        showReport(r, productReportSetup(), {}, {}, this);
    } catch (const db::DbError &e) {
        TrataErroBanco(e.message());
    } catch (const std::exception &e) {
        reportError(e);
    }
}

void TfrmGeraArquivoTXT::BitVerificacaoClick()
{
    try {
        bool ok = false;
        const int year = readYear().toInt(&ok);
        const MemTable rows = verificaUnidadesOrcamentarias(m_connection(), ok ? year : QDate::currentDate().year());
        if (rows.isEmpty()) {
            ShowMessage(QStringLiteral("Nenhuma Inconsistência Referente as Unidades Orçamentárias Encontrada!"));
            return;
        }
        report::Report r = relatorioUnidadesSagres(reportHeader(), rows);
        showReport(r, productReportSetup(), {}, {}, this);
    } catch (const db::DbError &e) {
        TrataErroBanco(e.message());
    } catch (const std::exception &e) {
        reportError(e);
    }
}

// ---------------------------------------------------------------------------
// Progress and messages of the run

// A change of the screen at a step of the run (a list's line or row, a
// caption, the error pane): queued in order with the boxes and the progress,
// the run not waiting for it. The run waits for the window only for a box;
// after a database error that ends the program (its box closed) the run then
// still ends, without a wait on a window that no longer turns its events.
void TfrmGeraArquivoTXT::showLater(std::function<void()> f)
{
    if (isWindowThread())
        f();
    else
        postToWindowThread(this, std::move(f));
}

void TfrmGeraArquivoTXT::message(const RunMessage &m)
{
    // the run waits for the box to be closed, as the user does; a box
    // saying to wait for the run is stale by now
    onWindowThread([this, &m] {
        m_waitBox.dismiss();
        showRunMessage(m);
    });
}

void TfrmGeraArquivoTXT::focusControl(Control c)
{
    showLater([this, c] {
        QWidget *control = c == Control::Mes ? static_cast<QWidget *>(cboMesSAGRES)
            : c == Control::Empresa          ? edEmpresa
                                             : edCaminho;
        // (while the run holds the inputs off, once they are back)
        if (control->isEnabled())
            control->setFocus();
        else
            m_focusAfterRun = control;
    });
}

void TfrmGeraArquivoTXT::runStarted()
{
    showLater([this] {
        setSplitterPercent(100);
        GParte->setRange(0, 100);
        GParte->setValue(0);
        GTodos->setValue(0);
        lblStatus->clear();
        btnVisualizar->setVisible(false);
    });
}

void TfrmGeraArquivoTXT::progress(const std::function<void(Progress &)> &change)
{
    if (isWindowThread()) {
        Progress p;
        change(p);
        applyProgress(p);
        return;
    }
    // Many changes between two turns of the window's events make one post:
    // the window shows the last of them.
    bool post = false;
    {
        const std::lock_guard lock(m_progressMutex);
        change(m_progress);
        post = !std::exchange(m_progressPosted, true);
    }
    if (post)
        postToWindowThread(this, [this] {
            Progress p;
            {
                const std::lock_guard lock(m_progressMutex);
                p = std::exchange(m_progress, Progress());
                m_progressPosted = false;
            }
            applyProgress(p);
        });
}

void TfrmGeraArquivoTXT::applyProgress(const Progress &p)
{
    // The file's bar stands still at 0 until its query has counted its rows
    // (and stays so for a file without rows); then one step a row.
    if (p.newFile) {
        lblStatus->setText(p.caption);
        GParte->setRange(0, 1);
        GParte->setValue(0);
    }
    if (p.partMax >= 0) {
        GParte->setRange(0, qMax(1, p.partMax));
        GParte->setValue(0);
    }
    if (p.partPos >= 0 && GParte->maximum() > 0)
        GParte->setValue(qMin(p.partPos, GParte->maximum()));
    if (p.filesDone >= 0) {
        GTodos->setMaximum(p.filesMax);
        GTodos->setValue(qMin(p.filesDone, p.filesMax));
    }
}

void TfrmGeraArquivoTXT::fileStarted(const CourtFileDef &def)
{
    progress([&def](Progress &p) {
        p.newFile = true;
        p.caption = def.caption;
        p.partMax = -1;
        p.partPos = -1;
    });
}

void TfrmGeraArquivoTXT::partRange(int max)
{
    progress([max](Progress &p) {
        p.partMax = qMax(0, max);
        p.partPos = -1;
    });
}

void TfrmGeraArquivoTXT::partProgress(int position)
{
    progress([position](Progress &p) { p.partPos = qMax(0, position); });
}

void TfrmGeraArquivoTXT::filesProgress(int done, int max)
{
    progress([done, max](Progress &p) {
        p.filesDone = done;
        p.filesMax = max;
    });
}

void TfrmGeraArquivoTXT::statusLine(int row, const StatusList::Line &line)
{
    showLater([this, row, line] { m_statusModel->setLine(row, line); });
}

void TfrmGeraArquivoTXT::statusCleared()
{
    showLater([this] { m_statusModel->clear(); });
}

void TfrmGeraArquivoTXT::errorRow(int, const ErrorList::Row &error)
{
    showLater([this, error] { m_errorModel->addRow(error); });
}

void TfrmGeraArquivoTXT::errorsCleared()
{
    showLater([this] { m_errorModel->clear(); });
}

void TfrmGeraArquivoTXT::processEvents()
{
    // a run on a thread of its own needs nothing: the window's events go on
    if (isWindowThread())
        QCoreApplication::processEvents();
}

void TfrmGeraArquivoTXT::stopped()
{
    showLater([this] {
        m_waitBox.dismiss();
        GParte->setRange(0, 100);
        GParte->setValue(0);
        lblStatus->clear();
        btnVisualizar->setVisible(false);
    });
}

void TfrmGeraArquivoTXT::runEnded(bool showErrors)
{
    showLater([this, showErrors] {
        m_waitBox.dismiss();
        GParte->setRange(0, 100);
        GParte->setValue(0);
        GTodos->setValue(0);
        lblStatus->clear();
        btnVisualizar->setVisible(showErrors);
    });
}

void TfrmGeraArquivoTXT::showCashAccountHelp()
{
    onWindowThread([this] {
        TFrmHelp help(this);
        MostraModalComFundo(&help);
    });
}

} // namespace divuv
