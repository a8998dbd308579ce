/*
 * Implements the COP layout-file window. build() lays out the month and period pickers, the output
 * path, the entity, the status list and the gauges. FormShow() loads the saved settings on the
 * first show, and btnGeraArqClick() takes params() and runs CopRun through runInBackground. The
 * window is the run's CopObserver, and because a callback may arrive on the run's thread,
 * onWindow() moves each widget update to the window's thread. m_busy covers the whole run and is
 * checked by the generate button and by closeEvent; focus requests made during the run wait until
 * the inputs are enabled again.
 */
#include "frmcop.h"

#include "apperror.h"
#include "backgroundwork.h"
#include "database.h"
#include "dialogs.h"
#include "dm.h"
#include "ini.h"
#include "lookups.h"
#include "modalhost.h"
#include "optionaldateedit.h"
#include "paths.h"
#include "runmessagebox.h"
#include "statuslegend.h"
#include "trataerros.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace divuv {

namespace {

// Caption of the warning boxes.
const QString Atencao = QStringLiteral("Atenção");

// The entity pick list on the data module's connection.
bool pickEntity(QWidget *parent, EntityChoice *choice)
{
    // Without the data module there is no connection to search, so the lookup reports no choice.
    if (!dm)
        return false;
    TFrmPesquisaEmpresa lookup(dm->Conexao, parent);
    // Only an OK close of the modal list counts as a choice. The code and name are then read from
    // the lookup's current record.
    if (MostraModalComFundo(&lookup) != mrOk)
        return false;
    choice->empresa = lookup.cdsLocEmpresa.string(QStringLiteral("EMPRESA"));
    choice->nome = lookup.cdsLocEmpresa.string(QStringLiteral("NOME"));
    return true;
}

// The image of a status line's state.
QIcon stateIcon(int estado)
{
    const QStyle *st = QApplication::style();
    // Any state not listed here gets the information icon.
    switch (estado) {
    case CopStatusLine::DadosIncorretos:
        return st->standardIcon(QStyle::SP_MessageBoxCritical);
    case CopStatusLine::Sucesso:
        return st->standardIcon(QStyle::SP_DialogApplyButton);
    case CopStatusLine::SendoPreenchido:
        return st->standardIcon(QStyle::SP_BrowserReload);
    case CopStatusLine::NaoGravado:
        return st->standardIcon(QStyle::SP_BrowserStop);
    default:
        return st->standardIcon(QStyle::SP_MessageBoxInformation);
    }
}

} // namespace

TfrmCOP::TfrmCOP(QWidget *parent, std::function<db::Connection &()> connection)
    : QWidget(parent), m_connection(std::move(connection)), m_entityLookup(pickEntity)
{
    // m_connection and m_attachment are declared before m_run, so both are already constructed
    // when runConnectionFor receives them.
    m_run = std::make_unique<CopRun>(runConnectionFor(m_connection, m_attachment));
    // The window observes its own run, and the destructor detaches it again.
    m_run->setObserver(this);
    setObjectName(QStringLiteral("frmCOP"));
    setWindowTitle(QStringLiteral("LAYOUT COP - 4.320"));
    build();
}

TfrmCOP::~TfrmCOP()
{
    // Detaching first keeps run callbacks from reaching a window that is being destroyed.
    m_run->setObserver(nullptr);
}

void TfrmCOP::setSettingsFile(const QString &localFile)
{
    m_settingsFile = localFile;
    // The run is given the same path, so the window and the run use one settings file.
    m_run->setSettingsFile(localFile);
}

QString TfrmCOP::settingsFile() const
{
    // An empty path means none was set, and the file of cop4320Ini() is used.
    return m_settingsFile.isEmpty() ? cop4320Ini().fileName() : m_settingsFile;
}

void TfrmCOP::build()
{
    auto *top = new QVBoxLayout(this);

    pTitulo = new QLabel(QStringLiteral("LAYOUT COP - 4.320"), this);
    pTitulo->setObjectName(QStringLiteral("pTitulo"));
    QFont f = pTitulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 6);
    pTitulo->setFont(f);
    top->addWidget(pTitulo);

    auto *periodo = new QHBoxLayout;
    auto *gMes = new QGroupBox(QStringLiteral(" Por Referência "), this);
    auto *lMes = new QHBoxLayout(gMes);
    cbMesRef = new QComboBox(gMes);
    cbMesRef->setObjectName(QStringLiteral("cbMesRef"));
    cbMesRef->addItems(CopRun::mesesReferencia());
    // With index -1 the combo shows this placeholder, and params() treats -1 as no month.
    cbMesRef->setPlaceholderText(CopRun::semMes());
    cbMesRef->setCurrentIndex(-1);
    lMes->addWidget(cbMesRef);
    periodo->addWidget(gMes);

    auto *gPeriodo = new QGroupBox(QStringLiteral(" Por Período "), this);
    auto *lPeriodo = new QHBoxLayout(gPeriodo);
    jwDataIni = new OptionalDateEdit(gPeriodo);
    jwDataIni->setObjectName(QStringLiteral("jwDataIni"));
    jwDataFim = new OptionalDateEdit(gPeriodo);
    jwDataFim->setObjectName(QStringLiteral("jwDataFim"));
    lPeriodo->addWidget(jwDataIni);
    lPeriodo->addWidget(new QLabel(QStringLiteral("até"), gPeriodo));
    lPeriodo->addWidget(jwDataFim);
    periodo->addWidget(gPeriodo);
    periodo->addStretch();
    top->addLayout(periodo);

    auto *gCaminho = new QGroupBox(QStringLiteral(" Salvar Arquivo em:  ( Nome do Arquivo = Lei4320.txt )"), this);
    auto *lCaminho = new QHBoxLayout(gCaminho);
    edCaminho = new QLineEdit(gCaminho);
    edCaminho->setObjectName(QStringLiteral("edCaminho"));
    btnAbrir = new QToolButton(gCaminho);
    btnAbrir->setObjectName(QStringLiteral("btnAbrir"));
    btnAbrir->setText(QStringLiteral("..."));
    lCaminho->addWidget(edCaminho);
    lCaminho->addWidget(btnAbrir);
    top->addWidget(gCaminho);

    auto *gEntidade = new QGroupBox(QStringLiteral(" Entidade Contábil: "), this);
    auto *lEntidade = new QHBoxLayout(gEntidade);
    edEmpresa = new QLineEdit(gEntidade);
    edEmpresa->setObjectName(QStringLiteral("edEmpresa"));
    edEmpresa->setMaximumWidth(80);
    btnEntidade = new QToolButton(gEntidade);
    btnEntidade->setObjectName(QStringLiteral("btnEntidade"));
    btnEntidade->setText(QStringLiteral("..."));
    lblNome = new QLabel(gEntidade);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    lEntidade->addWidget(edEmpresa);
    lEntidade->addWidget(btnEntidade);
    lEntidade->addWidget(lblNome, 1);
    top->addWidget(gEntidade);

    btnGeraArq = new QPushButton(QStringLiteral("&Gerar Arquivos"), this);
    btnGeraArq->setObjectName(QStringLiteral("btnGeraArq"));
    btnCancelar = new QPushButton(QStringLiteral("Ca&ncelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    // Cancel is enabled only while a run is active.
    btnCancelar->setEnabled(false);
    auto *acoes = new QHBoxLayout;
    acoes->addStretch();
    acoes->addWidget(btnGeraArq);
    acoes->addWidget(btnCancelar);
    top->addLayout(acoes);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    top->addWidget(lblStatus);

    lstStatus = new QTreeWidget(this);
    lstStatus->setObjectName(QStringLiteral("lstStatus"));
    lstStatus->setRootIsDecorated(false);
    lstStatus->setHeaderLabels(
        {QStringLiteral("Arquivo Gerado"), QStringLiteral("Linhas"), QStringLiteral("Data"), QStringLiteral("Erros")});
    lstStatus->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    top->addWidget(lstStatus, 1);

    // The legend lists the CopStatusLine states with the same icons the status lines use.
    top->addLayout(statusLegend(this, CopStatusLine::Estados, stateIcon, CopRun::legenda));

    GTodos = new QProgressBar(this);
    GTodos->setObjectName(QStringLiteral("GTodos"));
    GParte = new QProgressBar(this);
    GParte->setObjectName(QStringLiteral("GParte"));
    // Both gauges start with a range of 0 to 100. partRange and groupsProgress reshape them during
    // a run.
    for (QProgressBar *g : {GTodos, GParte}) {
        g->setRange(0, 100);
        g->setValue(0);
        top->addWidget(g);
    }

    connect(btnAbrir, &QToolButton::clicked, this, [this] { btnAbrirClick(); });
    connect(btnEntidade, &QToolButton::clicked, this, [this] { btnEntidadeClick(); });
    connect(btnGeraArq, &QPushButton::clicked, this, [this] { btnGeraArqClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
}

void TfrmCOP::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Settings load only on the first show, so hiding and reshowing the window keeps what the user
    // typed.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmCOP::FormShow()
{
    // The settings are read first, and readError then names a file that could not be read. The
    // warning does not stop the rest of the load.
    const CopSettings s = CopSettings::read(IniFile(settingsFile()));
    const QString unreadable = CopSettings::readError(settingsFile());
    if (!unreadable.isEmpty())
        MessageBox(unreadable, Atencao, MsgIcon::Warning);
    edEmpresa->setText(s.empresa);
    lblNome->setText(s.nome);
    edCaminho->setText(s.caminho);
    // The window starts with no month and an empty period, whatever the file holds.
    cbMesRef->setCurrentIndex(-1);
    jwDataIni->clear();
    jwDataFim->clear();
    try {
        // MEXER from CADCLI reaches every run through params(), and NULL becomes an empty string.
        // On a database error the error is shown and m_mexer keeps its value.
        const QVariant v = m_connection().scalar(QStringLiteral("SELECT MEXER FROM CADCLI"));
        m_mexer = v.isNull() ? QString() : v.toString().trimmed();
    } catch (const db::DbError &e) {
        TrataErroBanco(e.message());
    } catch (const std::exception &e) {
        reportError(e);
    }
}

void TfrmCOP::btnAbrirClick()
{
    FileRequest r;
    r.kind = FileRequest::Save;
    r.caption = QStringLiteral("Salvando Arquivo Texto");
    r.filter = QStringLiteral("Arquivo Texto (*.txt)");
    QString file = Dialogs::instance().file(r);
    if (file.isEmpty())
        return;
    // A name without an extension gets ".txt", and a name with any other extension is kept as it
    // is.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".txt"); // the dialog's default extension
    edCaminho->setText(file);
}

void TfrmCOP::btnEntidadeClick()
{
    // With no lookup set, the button only moves the focus to the entity code.
    if (m_entityLookup) {
        try {
            EntityChoice choice;
            if (m_entityLookup(this, &choice)) {
                edEmpresa->setText(choice.empresa.trimmed());
                lblNome->setText(choice.nome);
            }
        } catch (const db::DbError &e) {
            TrataErroBanco(e.message());
        } catch (const std::exception &e) {
            reportError(e);
        }
    }
    edEmpresa->setFocus();
}

CopParams TfrmCOP::params() const
{
    CopParams p;
    p.empresa = edEmpresa->text();
    p.nome = lblNome->text();
    // Index -1 (no month) gives mes 0, and the first month gives 1.
    p.mes = cbMesRef->currentIndex() + 1;
    p.referencia = cbMesRef->currentIndex() < 0 ? CopRun::semMes() : cbMesRef->currentText();
    p.dataIni = jwDataIni->value();
    p.dataFim = jwDataFim->value();
    // Text typed into a date box that does not form a valid date is passed on, so the run can
    // report it. A valid or empty box passes an empty string.
    p.textoIni = jwDataIni->hasInvalidText() ? jwDataIni->typedText() : QString();
    p.textoFim = jwDataFim->hasInvalidText() ? jwDataFim->typedText() : QString();
    p.caminho = edCaminho->text();
    p.mexer = m_mexer;
    return p;
}

void TfrmCOP::setInputsEnabled(bool enabled)
{
    // btnCancelar is not in this list; it is switched on its own so it stays usable during a run.
    for (QWidget *w : std::initializer_list<QWidget *>{cbMesRef, jwDataIni, jwDataFim, edCaminho, btnAbrir, edEmpresa,
                                                       btnEntidade, btnGeraArq})
        w->setEnabled(enabled);
}

void TfrmCOP::btnGeraArqClick()
{
    // A click while a run is active does nothing, whether the run was started here or is still
    // running on the run object.
    if (m_busy || m_run->isRunning())
        return;
    // A date still being typed is taken as leaving its box would (the
    // button's shortcut does not move the focus).
    jwDataIni->commit();
    jwDataFim->commit();
    const CopParams p = params(); // the controls as they are now
    // the data module's connection says where the year's database is
    // (asking the user here, on the window's thread, when it must)
    if (m_attachment && !m_attachment->prepare())
        return;
    // m_busy and the disabled inputs mark the run; closeEvent, focusControl and a second click all
    // check m_busy.
    m_busy = true;
    setInputsEnabled(false);
    btnCancelar->setEnabled(true);
    try {
        // p is captured by value, so the run works on the snapshot taken above.
        runInBackground([this, p] { withRunAttachment(m_attachment.get(), [&] { m_run->run(p); }); });
    } catch (const std::exception &e) {
        reportError(e);
    }
    // These steps treat the run as over once runInBackground has returned. They restore the idle
    // state in reverse order.
    btnCancelar->setEnabled(false);
    setInputsEnabled(true);
    m_busy = false;
    // A check that failed named its control while the inputs were off.
    if (m_focusAfterRun) {
        focusNow(*m_focusAfterRun);
        m_focusAfterRun.reset();
    }
}

void TfrmCOP::btnCancelarClick()
{
    // Disabled at once so that repeated clicks do not cancel twice.
    btnCancelar->setEnabled(false);
    m_run->cancel();
    if (m_attachment) // its attachment may still be opening
        m_attachment->cancel();
}

void TfrmCOP::closeEvent(QCloseEvent *event)
{
    // Closing during a run is refused and a wait box is shown. The box is dismissed by runEnded or
    // by the next run message.
    if (m_busy || m_run->isRunning()) {
        event->ignore();
        m_waitBox.show(QStringLiteral("Aguarde o Término da Geração do Arquivo!"));
        return;
    }
    QWidget::closeEvent(event);
}

// ---------------------------------------------------------------------------
// Progress and messages of the run

void TfrmCOP::onWindow(std::function<void()> f)
{
    // On the window's thread f runs at once, so a callback made there takes effect before it
    // returns.
    if (isWindowThread())
        f();
    else
        postToWindowThread(this, std::move(f));
}

void TfrmCOP::message(const RunMessage &m)
{
    // The run waits for the box, as it would on the window's thread; a box
    // saying to wait for the run is stale by now.
    onWindowThread([this, m] {
        m_waitBox.dismiss();
        showRunMessage(m);
    });
}

void TfrmCOP::focusControl(Control c)
{
    onWindow([this, c] {
        // During a run the inputs are disabled and cannot take focus, so the request is kept until
        // btnGeraArqClick enables them again. A later request replaces an earlier one.
        if (m_busy)
            m_focusAfterRun = c;
        else
            focusNow(c);
    });
}

void TfrmCOP::focusNow(Control c)
{
    switch (c) {
    case Control::Empresa:
        edEmpresa->setFocus();
        break;
    case Control::Mes:
        cbMesRef->setFocus();
        break;
    case Control::DataIni:
        jwDataIni->setFocus();
        break;
    case Control::DataFim:
        jwDataFim->setFocus();
        break;
    case Control::Caminho:
        edCaminho->setFocus();
        break;
    }
}

void TfrmCOP::runStarted()
{
    onWindow([this] {
        // Each run starts with an empty list and zeroed gauges. repaint() draws at once instead of
        // waiting for the event loop.
        lstStatus->clear();
        GTodos->setValue(0);
        GParte->setValue(0);
        lblStatus->clear();
        repaint();
    });
}

void TfrmCOP::groupStarted(int, const CopGroupDef &g)
{
    // The caption is copied because g is a reference that a queued call could outlive.
    onWindow([this, caption = g.caption] {
        lblStatus->setText(caption);
        lblStatus->repaint();
    });
}

void TfrmCOP::statusChanged(int line)
{
    // The line as it is now: the run goes on changing its list meanwhile.
    onWindow([this, line, l = m_run->statusLines().at(line)] {
        // Status lines are added in order, so an index that has no item yet gets a new item at the
        // end. The new item is selected and scrolled into view.
        QTreeWidgetItem *item = lstStatus->topLevelItem(line);
        if (!item) {
            item = new QTreeWidgetItem(lstStatus);
            lstStatus->setCurrentItem(item);
            lstStatus->scrollToItem(item);
            lstStatus->setFocus();
        }
        item->setText(0, l.arquivo);
        item->setText(1, l.linhas);
        item->setText(2, l.data);
        item->setText(3, l.erros);
        item->setIcon(0, stateIcon(l.estado));
        item->setData(0, Qt::UserRole, l.estado);
        // The tooltip is the line's note, or the legend text of its state when the note is empty.
        item->setToolTip(0, l.nota.isEmpty() ? CopRun::legenda(l.estado) : l.nota);
    });
}

void TfrmCOP::partRange(int max)
{
    // The position is reset on the calling thread, so a value left from the previous group is not
    // shown.
    m_partPosition = 0;
    // qMax turns a negative max into 0, which also gives the busy bar.
    onWindow([this, max] {
        // No rows known yet (the group's query runs): a busy bar.
        GParte->setRange(0, qMax(0, max));
        GParte->setValue(0);
    });
}

void TfrmCOP::partProgress(int position)
{
    // The latest position is always stored, and only the posting is coalesced. For example, rows 1
    // to 500 reported before the window handles its events post one update, and that update shows
    // 500.
    m_partPosition = position;
    if (m_partPosted.exchange(true))
        return; // the window has not shown the last one yet
    onWindow([this] {
        // The flag is cleared before the position is read, so a row reported after this read posts
        // a new update.
        m_partPosted = false;
        // The value is clamped to the maximum in case the run reports more rows than it announced.
        GParte->setValue(qMin(m_partPosition.load(), GParte->maximum()));
        GParte->repaint();
    });
}

void TfrmCOP::groupsProgress(int done, int max)
{
    onWindow([this, done, max] {
        GTodos->setMaximum(max);
        // done is capped at max so the bar never overflows its range.
        GTodos->setValue(qMin(done, max));
        repaint();
    });
}

void TfrmCOP::processEvents()
{
    // From the run's thread this does nothing, because only the window's thread may run its event
    // loop.
    if (isWindowThread())
        QCoreApplication::processEvents();
}

void TfrmCOP::runEnded()
{
    onWindow([this] {
        // The wait box is dismissed and the gauges are reset. The status list is kept, so the
        // results stay visible after the run.
        m_waitBox.dismiss();
        GTodos->setValue(0);
        GParte->setRange(0, 100);
        GParte->setValue(0);
        lblStatus->clear();
        repaint();
    });
}

} // namespace divuv
