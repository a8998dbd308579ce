/*
 * Builds the three parameter dialogs and wires their buttons to the settings functions of
 * moduleparams.h, which do the checks, the writes and the messages. Each dialog fills its fields
 * in showEvent when the show comes from the program, not the window system, so an explicit show
 * reloads the stored values. TFrmParamCaixa loads only on its first show, so later shows keep its
 * open data set and edit. Its line edit is bound to TCEVKCAIXA through a FieldBinder, so the value
 * travels through param.cdsCadCli and the binder is refreshed after every open or save.
 */
#include "paramwindows.h"

#include "dialogs.h"
#include "dm.h"
#include "modalhost.h"
#include "picturehelp.h"
#include "registerbase.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace divuv {

namespace {

// The texts use '\r' as a line break; turning it into '\n' makes QLabel break there, so "a\rb"
// shows as two lines.
QLabel *note(const QString &text, QWidget *parent)
{
    QString t = text;
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    auto *l = new QLabel(t, parent);
    l->setWordWrap(true);
    return l;
}

QPushButton *button(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    // With auto-default off, pressing Enter in a field does not click the button.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// ---- the text editor -------------------------------------------------------

TfrmCaminhoNotas::TfrmCaminhoNotas(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCaminhoNotas"));
    setWindowTitle(QStringLiteral("Selecione o Aplicativo de Edição de Texto para Visualizar os Arquivos"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(note(QStringLiteral("Selecione o Caminho do Aplicativo para Visualizar o Conteúdo do Arquivo "
                                     "Gerado,\rpara visualizar o arquivo basta dar um duplo clique no arquivo "
                                     "desejado\r\rEx: C:\\windows\\notepad.exe"),
                      this));
    auto *row = new QHBoxLayout;
    edCaminho = new QLineEdit(this);
    edCaminho->setObjectName(QStringLiteral("edCaminho"));
    row->addWidget(edCaminho, 1);
    btnArquivo = new QToolButton(this);
    btnArquivo->setText(QStringLiteral("..."));
    row->addWidget(btnArquivo);
    l->addLayout(row);
    btnSalvar = button(QStringLiteral("&Salvar"), this);
    l->addWidget(btnSalvar, 0, Qt::AlignRight);
    connect(btnArquivo, &QToolButton::clicked, this, [this] { EscolherArquivo(); });
    // The bool from Salvar is ignored here; the save function has already shown its message, and
    // the dialog stays open.
    connect(btnSalvar, &QPushButton::clicked, this, [this] { Salvar(); });
    resize(520, 180);
}

void TfrmCaminhoNotas::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring from minimized; skipping
    // them keeps typed text that was not saved.
    if (!event->spontaneous())
        Mostrar();
}

void TfrmCaminhoNotas::Mostrar()
{
    edCaminho->setText(readEditorPath());
}

void TfrmCaminhoNotas::EscolherArquivo()
{
    // An existing program is chosen, not a file to write: the programs of
    // this machine have no extension to filter on, so the dialog lists the
    // files the user may run.
    FileRequest r;
    r.kind = FileRequest::Open;
    r.programs = true;
    // The filter "*" lists every file, so files without an extension show too.
    r.filter = QStringLiteral("Aplicativos (*)");
    const QString chosen = Dialogs::instance().file(r);
    // An empty result means the file dialog was cancelled, and the typed path is kept.
    if (!chosen.isEmpty())
        edCaminho->setText(chosen);
}

bool TfrmCaminhoNotas::Salvar()
{
    // The text goes to the save exactly as typed, without trimming.
    return saveEditorPath(edCaminho->text());
}

// ---- transfer parameters ---------------------------------------------------

TFrmEnte::TFrmEnte(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmEnte"));
    setWindowTitle(QStringLiteral("Parâmetros de Configuração ..."));
    auto *l = new QVBoxLayout(this);

    auto *g1 = new QGroupBox(QStringLiteral("..:: Código da Unidade Gestora transferidora  ::.."), this);
    auto *l1 = new QVBoxLayout(g1);
    edEnte = new QLineEdit(g1);
    edEnte->setObjectName(QStringLiteral("edEnte"));
    l1->addWidget(edEnte);
    l1->addWidget(note(QStringLiteral("Obs: Informe o Código do SAGRES para a \rEntidade que Transfere para a "
                                      "Prefeitura (Código da Câmara)"),
                       g1));
    l->addWidget(g1);

    auto *g2 = new QGroupBox(QStringLiteral("..:: Codificação das Transferências Recebidas e Concedidas  ::.."), this);
    auto *l2 = new QVBoxLayout(g2);
    l2->addWidget(
        note(QStringLiteral("Obs: Informe o Códido de Receita e Despesa Extra-Orçamentária usado\rpara fazer "
                            "Transferências para a Câmara.\r\rA Orientação do TCE é que seja informado no Arquivo de "
                            "Transferências \rRecebidas e ou Concedidas Somente as Transferências Relacionadas com \ra "
                            "Câmara Municipal, as Demais devem ser Relacionadas em Receita e ou\rDespesa "
                            "Extra-Orçamentária.\r\rPreencha os Campos abaixo com suas Respectivas Codificações:"),
             g2));
    auto *codes = new QHBoxLayout;
    codes->addWidget(new QLabel(QStringLiteral("Código da Receita Extra"), g2));
    edReceita = new QLineEdit(g2);
    edReceita->setObjectName(QStringLiteral("edReceita"));
    codes->addWidget(edReceita);
    codes->addWidget(new QLabel(QStringLiteral("Código da Despesa Extra"), g2));
    edDespesa = new QLineEdit(g2);
    edDespesa->setObjectName(QStringLiteral("edDespesa"));
    codes->addWidget(edDespesa);
    l2->addLayout(codes);
    l->addWidget(g2);

    auto *g3 = new QGroupBox(QStringLiteral("..:: Parâmetros de Licitação ::.."), this);
    auto *l3 = new QVBoxLayout(g3);
    chLicita = new QCheckBox(QStringLiteral("Usar Cadastro de Licitação do Módulo DEZ-UV (DRUX 8)"), g3);
    chLicita->setObjectName(QStringLiteral("chLicita"));
    l3->addWidget(chLicita);
    // The group is hidden, yet Mostrar still sets the box and Salvar writes it back, so the stored
    // LICITACAO value survives each save.
    g3->hide();
    l->addWidget(g3);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnSalvar = button(QStringLiteral("&Salvar"), this);
    btnVoltar = button(QStringLiteral("&Voltar"), this);
    buttons->addWidget(btnSalvar);
    buttons->addWidget(btnVoltar);
    l->addLayout(buttons);
    connect(btnSalvar, &QPushButton::clicked, this, [this] { Salvar(); });
    // Result 2 closes the dialog as a cancel; saving never closes it.
    connect(btnVoltar, &QPushButton::clicked, this, [this] { done(2); });
}

void TFrmEnte::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Mostrar();
}

void TFrmEnte::Mostrar()
{
    const TransferParams p = readTransferParams();
    edEnte->setText(p.ente);
    edReceita->setText(p.receita);
    edDespesa->setText(p.despesa);
    chLicita->setChecked(p.licitacao);
}

bool TFrmEnte::Salvar()
{
    // The braced values follow the field order of TransferParams: ente, receita, despesa,
    // licitacao.
    return saveTransferParams({edEnte->text(), edReceita->text(), edDespesa->text(), chLicita->isChecked()});
}

// ---- cash account ----------------------------------------------------------

TFrmParamCaixa::TFrmParamCaixa(QWidget *parent) : TFrmParamCaixa(*dm, parent) {}

// param is built from data before the body runs, so the binder below can bind to param.cdsCadCli.
TFrmParamCaixa::TFrmParamCaixa(Tdm &data, QWidget *parent) : QDialog(parent), param(data)
{
    setObjectName(QStringLiteral("FrmParamCaixa"));
    setWindowTitle(QStringLiteral("Configuração do Elenco Contábil para as Contas Caixa"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(note(QStringLiteral("Código da Conta Contábil (Balco) + 2 Digitos para Entidade -  Exemplo: "
                                     "31110101  = balco (311101) + entidade (01) "),
                      this));
    DBEdit1 = new QLineEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    l->addWidget(DBEdit1);
    m_binder = new FieldBinder(param.cdsCadCli, this);
    m_binder->bind(DBEdit1, QStringLiteral("TCEVKCAIXA"));
    auto *buttons = new QHBoxLayout;
    btnHelp = button(QStringLiteral("Help"), this);
    buttons->addWidget(btnHelp);
    buttons->addStretch();
    btnSalvar = button(QStringLiteral("&Salvar"), this);
    btnVoltar = button(QStringLiteral("&Voltar"), this);
    buttons->addWidget(btnSalvar);
    buttons->addWidget(btnVoltar);
    l->addLayout(buttons);
    connect(btnSalvar, &QPushButton::clicked, this, [this] { Salvar(); });
    connect(btnVoltar, &QPushButton::clicked, this, [this] { done(2); });
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        TFrmHelp help(this);
        // The help dialog lives on the stack and is destroyed when the modal call returns.
        MostraModalComFundo(&help);
    });
}

void TFrmParamCaixa::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_shown is set in Mostrar, so the first program show loads the row and later shows keep the
    // set as it is.
    if (!m_shown && !event->spontaneous())
        Mostrar();
}

void TFrmParamCaixa::Mostrar()
{
    m_shown = true;
    param.open();
    // Without the refresh, the edit would not show the TCEVKCAIXA of the freshly opened row.
    m_binder->refresh();
}

bool TFrmParamCaixa::Salvar()
{
    const bool ok = param.save();
    // After a successful save the row is put back into edit mode, so the field can be changed
    // again without reopening.
    if (ok && !param.cdsCadCli.isEmpty())
        param.cdsCadCli.edit();
    // The refresh runs on failure too, so the edit matches whatever value the data set now holds.
    m_binder->refresh();
    return ok;
}

void TFrmParamCaixa::reject()
{
    // Escape and the window's close button reach reject, which drops the pending edit and closes
    // the set before the dialog closes.
    param.close();
    QDialog::reject();
}

} // namespace divuv
