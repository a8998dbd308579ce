#include "principal.h"

#include "apperror.h"
#include "dialogs.h"
#include "dm.h"
#include "help.h"
#include "mainvalues.h"
#include "modalhost.h"
#include "paths.h"
#include "startup.h"
#include "uimg.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBox>
#include <QVBoxLayout>

namespace divuv {

QPointer<TFrmPrincipalQJ2012> FrmPrincipalQJ2012;

namespace {

// The product's duplicate-supplier tool, started from the program folder.
const QString kDuplicateTool = QStringLiteral("AcertaCadastrosDuplicados");
const QString kDuplicateToolAddress = QStringLiteral("https://drux.example/downloads/AcertaCadastrosDuplicados");

// The tool in the program folder under its name, or under its name with the
// Windows extension (either in any case); empty when neither is there.
QString duplicateToolPath()
{
    for (const QString &name : {kDuplicateTool, kDuplicateTool + QStringLiteral(".exe")}) {
        const QString path = localPath(QDir(programDir()).filePath(name));
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

void runDuplicateTool()
{
    QString reason;
    try {
        const QString path = duplicateToolPath();
        if (path.isEmpty()) {
            MessageBox(
                QStringLiteral("O arquivo Necessário para Execução do Programa não foi Localizado\" !\r\rArquivo: \"") +
                    kDuplicateTool + QStringLiteral("\"\r\rFaça um Donwload do Arquivo em: \"") +
                    kDuplicateToolAddress + QStringLiteral("\"!\r\rSalve em: ") + programDir(),
                QStringLiteral("Atenção"), MsgIcon::Information);
            return;
        }
        if (ExecutaPrograma(QStringLiteral("\"") + path + QStringLiteral("\""), &reason))
            return;
    } catch (const std::exception &e) {
        reason = QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    // Why it did not start goes between the box's two lines.
    MessageBox(QStringLiteral("Houve Algum Problema Com o \"Acerta Cadastros Duplicados\" !\r\r") +
                   (reason.isEmpty() ? QString() : reason + QStringLiteral("\r\r")) +
                   QStringLiteral("               Favor Verificar !!!               "),
               QStringLiteral("Atenção"), MsgIcon::Information);
}

} // namespace

TFrmPrincipalQJ2012::TFrmPrincipalQJ2012(const QStringList &args, QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmPrincipalQJ2012"));
    FrmPrincipalQJ2012 = this;
    setWindowTitle(mainWindowCaption(programDir()));

    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Title strip with "Sair".
    auto *strip = new QWidget(central);
    strip->setObjectName(QStringLiteral("pnlTitulo"));
    strip->setAutoFillBackground(true);
    auto *stripLayout = new QHBoxLayout(strip);
    auto *title = new QLabel(QStringLiteral("DIV-UV"), strip);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    title->setFont(f);
    stripLayout->addWidget(title);
    stripLayout->addStretch();
    auto *sairButton = new QPushButton(QStringLiteral("&Sair"), strip);
    sairButton->setObjectName(QStringLiteral("btnSair"));
    connect(sairButton, &QPushButton::clicked, this, &TFrmPrincipalQJ2012::sair);
    stripLayout->addWidget(sairButton);
    outer->addWidget(strip);

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    auto *side = new QWidget(central);
    side->setFixedWidth(210);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(4, 4, 4, 4);
    m_sideBar = new QToolBox(side);
    sideLayout->addWidget(m_sideBar, 1);
    auto *help = new QPushButton(QStringLiteral("Arquivo de &Help"), side);
    help->setObjectName(QStringLiteral("btnHelp"));
    connect(help, &QPushButton::clicked, this, [] { AbreAjuda(QStringLiteral("::/IDH_Topic30.htm")); });
    m_sideButtons.append(help);
    sideLayout->addWidget(help);
    body->addWidget(side);

    m_mdi = new QMdiArea(central);
    m_mdi->setViewMode(QMdiArea::SubWindowView);
    body->addWidget(m_mdi, 1);
    outer->addLayout(body, 1);
    setCentralWidget(central);

    buildSideBar();
    buildMenus();
    buildStatusBar();

    m_panels[2]->setText(args.size() > 1 ? args[1] : QString());
    m_panels[3]->setText(QStringLiteral("Versão : ") + VersaoExecutavel());
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

TFrmPrincipalQJ2012::~TFrmPrincipalQJ2012() = default;

void TFrmPrincipalQJ2012::buildStatusBar()
{
    const int widths[] = {70, 300, 130, 130, 200};
    for (int i = 0; i < 5; ++i) {
        auto *l = new QLabel(statusBar());
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(widths[i]);
        l->setFrameShape(QFrame::StyledPanel);
        statusBar()->addWidget(l, i == 4 ? 1 : 0);
        m_panels.append(l);
    }
    m_panels[4]->setText(QStringLiteral("Tribunal de Contas do Estado de Morvenda"));
}

void TFrmPrincipalQJ2012::runCommand(const Command &c)
{
    if (c.run)
        c.run();
}

namespace {

// A command that opens a window of the given class, when it is built.
TFrmPrincipalQJ2012::Command windowCommand(TFrmPrincipalQJ2012 *main, const QString &caption, const QString &cls,
                                           TFrmPrincipalQJ2012::Mode mode, std::function<void(QWidget *)> prepare = {},
                                           std::function<void()> before = {})
{
    TFrmPrincipalQJ2012::Command c{caption, cls, mode, {}};
    if (!windowAvailable(cls))
        return c; // not part of this build: shown disabled
    c.run = [main, cls, mode, prepare, before] {
        if (before)
            before();
        QWidget *w = createWindow(cls, main);
        if (!w)
            return;
        if (prepare)
            prepare(w);
        switch (mode) {
        case TFrmPrincipalQJ2012::Mode::Child:
            if (!main->openChild(w))
                delete w;
            break;
        case TFrmPrincipalQJ2012::Mode::Backdrop:
            if (auto *d = qobject_cast<QDialog *>(w))
                MostraModalComFundo(d);
            delete w;
            break;
        case TFrmPrincipalQJ2012::Mode::Modal:
            if (auto *d = qobject_cast<QDialog *>(w))
                d->exec();
            delete w;
            break;
        case TFrmPrincipalQJ2012::Mode::Action:
            delete w;
            break;
        }
    };
    return c;
}

// The allocation mapping opened on one of its tabs under a title.
std::function<void(QWidget *)> fm9Tab(const QString &title, const QString &tab)
{
    return [title, tab](QWidget *w) {
        QMetaObject::invokeMethod(w, "setTitulo", Q_ARG(QString, title));
        QMetaObject::invokeMethod(w, "mostraSomenteAba", Q_ARG(QString, tab));
    };
}

} // namespace

void TFrmPrincipalQJ2012::buildSideBar()
{
    using M = Mode;
    const QList<std::pair<QString, QList<Command>>> groups = {
        {QStringLiteral("S A G R E S"),
         {windowCommand(this, QStringLiteral("G&erar Arquivos"), QStringLiteral("TfrmGeraArquivoTXT"), M::Child)}},
        {QStringLiteral("ANEXOS"),
         {windowCommand(this, QStringLiteral("&ANEXOS"), QStringLiteral("TfrmQJ_ANEXOS"), M::Child),
          windowCommand(this, QStringLiteral("&LC101"), QStringLiteral("TfrmQJ_LC101"), M::Child),
          windowCommand(this, QStringLiteral("REGI&ONAIS"), QStringLiteral("TfrmQJ_REGIONAIS"), M::Child)}},
        {QStringLiteral("PLANILHA"),
         {windowCommand(this, QStringLiteral("&Planilha"), QStringLiteral("TFrmPlanilhaExecel"), M::Modal)}},
        {QStringLiteral("LAYOUT COP"),
         {windowCommand(this, QStringLiteral("&4.320"), QStringLiteral("TfrmCOP"), M::Child)}},
    };
    for (const auto &[group, commands] : groups) {
        auto *page = new QWidget(m_sideBar);
        auto *l = new QVBoxLayout(page);
        l->setContentsMargins(2, 2, 2, 2);
        for (const Command &c : commands) {
            auto *b = new QPushButton(c.caption, page);
            b->setObjectName(QStringLiteral("btn_") + c.windowClass);
            b->setMinimumHeight(48);
            if (DMImg) {
                b->setIcon(sideBarIcon(c.windowClass));
                b->setIconSize(QSize(32, 32));
            }
            b->setEnabled(bool(c.run));
            connect(b, &QPushButton::clicked, this, [this, c] { runCommand(c); });
            l->addWidget(b);
            m_sideButtons.append(b);
        }
        l->addStretch();
        m_sideBar->addItem(page, group);
    }
}

void TFrmPrincipalQJ2012::buildMenus()
{
    using M = Mode;
    auto addMenu = [this](const QString &title, const QList<Command> &commands, bool hidden = false) {
        QMenu *menu = menuBar()->addMenu(title);
        for (const Command &c : commands) {
            QAction *a = menu->addAction(c.caption);
            a->setObjectName(c.windowClass);
            a->setEnabled(bool(c.run));
            connect(a, &QAction::triggered, this, [this, c] { runCommand(c); });
            m_actions.append(a);
        }
        menu->menuAction()->setVisible(!hidden);
        return menu;
    };

    addMenu(QStringLiteral("   &Cadastros Auxiliares"),
            {windowCommand(this, QStringLiteral("Cadastro do &Técnico Responsável pelo Envio"),
                           QStringLiteral("TFrmTecnicoResponsavel"), M::Backdrop),
             windowCommand(this, QStringLiteral("Cadastro de &Agentes Políticos"), QStringLiteral("TFrmAgPolitico"),
                           M::Backdrop),
             windowCommand(this, QStringLiteral("Cadastro de &Ordenadores de Despesas (por Unidade Orçamentária)"),
                           QStringLiteral("TFrmAgPoliticoOrdenador"), M::Backdrop),
             windowCommand(this, QStringLiteral("Cadastro de &Gestores (por Unidade Orçamentária)"),
                           QStringLiteral("TFrmAgPoliticoGestorUnidade"), M::Backdrop, {},
                           [] { resetManagersWithoutUnit(dm->Conexao.db()); })});

    QMenu *rel = addMenu(
        QStringLiteral("   &Relacionamento das Tabelas"),
        {windowCommand(this, QStringLiteral("Relacionamento das &Entidades Contábeis (DRUX - SAGRES)"),
                       QStringLiteral("TFSagreEntidade"), M::Backdrop),
         windowCommand(this, QStringLiteral("Relacionamento dos &Vinculos de Aplicação"),
                       QStringLiteral("TFrmRelacionarFonte"), M::Backdrop),
         windowCommand(this, QStringLiteral("0&8. Relacionamento Receita Orçamentária"), QStringLiteral("TFM9"),
                       M::Modal,
                       fm9Tab(QStringLiteral("   08 - Relacionamento da Receita Orçamentária"),
                              QStringLiteral("tabOrcamentaria"))),
         windowCommand(this, QStringLiteral("0&9. Relacionamento Receita Extra"), QStringLiteral("TFM9"), M::Backdrop,
                       fm9Tab(QStringLiteral("   09 - Relacionamento da Receita Extra"), QStringLiteral("tReceita"))),
         windowCommand(this, QStringLiteral("&10. Relacionamento Despesa Extra"), QStringLiteral("TFM9"), M::Backdrop,
                       fm9Tab(QStringLiteral("   10 - Relacionamento da Despesa Extra"), QStringLiteral("tDespesa")))});
    // Present but hidden, and it does nothing.
    QAction *units = new QAction(QStringLiteral("Relacionamento das &Unidades Orçamentárias (DRUX - SAGRES)"), rel);
    units->setVisible(false);
    rel->insertAction(rel->actions().value(2), units);

    Command dup{QStringLiteral("Acerta Cadastros &Duplicador  (Fornecedores)"), QString(), M::Action, runDuplicateTool};
    addMenu(QStringLiteral("   &Utilitários"),
            {windowCommand(this, QStringLiteral("Acertar Envio do &Elenco Contábil"),
                           QStringLiteral("TfrmContaContabilVK"), M::Backdrop),
             windowCommand(this, QStringLiteral("Acertar Envio das &Contas Correntes"),
                           QStringLiteral("TfrmContaCorrenteVK"), M::Backdrop),
             dup,
             windowCommand(this, QStringLiteral("Acerta &Informações Gerais para Importação"),
                           QStringLiteral("TfrmAcerto"), M::Backdrop),
             windowCommand(this,
                           QStringLiteral("&Relatório para Localizar Unidades Orçamentárias com Entidades Diferentes"),
                           QStringLiteral("TfrmRelUnidade"), M::Backdrop),
             windowCommand(this, QStringLiteral("Caminho do Editor de &Texto (Bloco de Notas)"),
                           QStringLiteral("TfrmCaminhoNotas"), M::Backdrop)});

    QMenu *cfg = addMenu(QStringLiteral("   Con&figurações"),
                         {windowCommand(this, QStringLiteral("&Parâmetros de Transferência (SAGRES)"),
                                        QStringLiteral("TFrmEnte"), M::Backdrop),
                          windowCommand(this, QStringLiteral("Configurar Elenco Contabil para as Contas &Caixa"),
                                        QStringLiteral("TFrmParamCaixa"), M::Backdrop)},
                         true);
    for (QAction *a : cfg->actions())
        a->setVisible(false);
}

bool TFrmPrincipalQJ2012::openChild(QWidget *w)
{
    if (QMdiSubWindow *active = m_mdi->activeSubWindow(); active && active->isVisible()) {
        if (!active->close())
            return false;
    }
    setUpdatesEnabled(false);
    w->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sub = m_mdi->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    connect(w, &QObject::destroyed, sub, [sub] { sub->close(); });
    sub->showMaximized();
    setUpdatesEnabled(true);
    return true;
}

QWidget *TFrmPrincipalQJ2012::activeChild() const
{
    QMdiSubWindow *s = m_mdi->activeSubWindow();
    return (s && s->isVisible()) ? s->widget() : nullptr;
}

void TFrmPrincipalQJ2012::sair()
{
    if (QMdiSubWindow *s = m_mdi->activeSubWindow(); s && s->isVisible()) {
        s->close();
        return;
    }
    close();
}

QString TFrmPrincipalQJ2012::statusPanel(int index) const
{
    return m_panels.value(index) ? m_panels[index]->text() : QString();
}

namespace {

// A caption as shown, without the "&" that marks its accelerator.
QString shownCaption(QString text)
{
    static const QString marker = QStringLiteral("\x01");
    return text.replace(QStringLiteral("&&"), marker).remove(QLatin1Char('&')).replace(marker, QStringLiteral("&"));
}

} // namespace

QAction *TFrmPrincipalQJ2012::menuAction(const QString &caption) const
{
    for (QAction *a : m_actions)
        if (shownCaption(a->text()) == caption)
            return a;
    return nullptr;
}

QPushButton *TFrmPrincipalQJ2012::sideButton(const QString &caption) const
{
    for (QPushButton *b : m_sideButtons)
        if (shownCaption(b->text()) == caption)
            return b;
    return nullptr;
}

bool TFrmPrincipalQJ2012::firstShow()
{
    m_shown = true;
    if (!dm)
        return false; // no data module (a test of the window alone)
    try {
        // off the window's thread: a server that does not answer keeps the
        // program waiting up to the connection's bound, never unpainted
        openConnectionWaiting(dm->Conexao, this);
        db::Connection &c = dm->Conexao.db();
        const ClientRecord client = readClientRecord(c);
        EntidadeTipo2 = client.entidadeTipo2;
        m_panels[0]->setText(client.exercicio);
        AnoExercicio = client.exercicio.trimmed().toInt();
        m_panels[1]->setText(client.nome);
        applyStartupFixes(c);
        return true;
    } catch (const ConnectionAborted &) {
        // the program is ending; the box has been shown
    } catch (const std::exception &e) {
        // Shown as any other unhandled error; the window stays.
        reportError(e);
    }
    return false;
}

void TFrmPrincipalQJ2012::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (!m_shown)
        QTimer::singleShot(0, this, [this] { firstShow(); });
}

void TFrmPrincipalQJ2012::closeEvent(QCloseEvent *e)
{
    m_mdi->closeAllSubWindows();
    if (!m_mdi->subWindowList().isEmpty()) {
        e->ignore(); // a child refused (a run is active)
        return;
    }
    e->accept();
}

void TFrmPrincipalQJ2012::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && (QApplication::focusWidget() == nullptr || QApplication::focusWidget() == this)) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

} // namespace divuv
