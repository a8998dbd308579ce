#include "referencewindows.h"

#include "allocationmapping.h"
#include "datasetmodel.h"
#include "datecelldelegate.h"
#include "dialogs.h"
#include "dm.h"
#include "help.h"
#include "lookups.h"
#include "modalhost.h"
#include "referencedates.h"
#include "registerbase.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

namespace divuv {

namespace {

QPushButton *button(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

// The grid's colours; its DATA cells are typed as in a date box.
class ColourDelegate : public DateCellDelegate {
public:
    using Colour = std::function<QColor(int row, int column, bool selected)>;
    ColourDelegate(Colour colour, QObject *parent) : DateCellDelegate(parent), m_colour(std::move(colour)) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        DateCellDelegate::initStyleOption(option, index);
        option->backgroundBrush = m_colour(index.row(), index.column(), option->state & QStyle::State_Selected);
        option->state &= ~QStyle::State_Selected;
        option->palette.setColor(QPalette::Text, Qt::black);
    }

private:
    Colour m_colour;
};

} // namespace

// ---- TfrmAcerto ------------------------------------------------------------

TfrmAcerto::TfrmAcerto(QWidget *parent) : TfrmAcerto(*dm, parent) {}

TfrmAcerto::TfrmAcerto(Tdm &data, QWidget *parent) : QDialog(parent), m_data(data)
{
    setObjectName(QStringLiteral("frmAcerto"));
    setWindowTitle(QStringLiteral("Acerta Informações Gerais para Importação"));
    auto *l = new QVBoxLayout(this);
    const std::pair<QString, ReferenceTarget> groups[] = {
        {QStringLiteral(" Acerto de Cadastro de Programas (Orçamento) "), ReferenceTarget::Programa},
        {QStringLiteral(" Acerto de Cadastro de Ação (Orçamento)"), ReferenceTarget::Acao},
        {QStringLiteral(" Acerto de Cadastro de Unidades Orçamentárias (Orçamento)"), ReferenceTarget::Unidade},
        {QStringLiteral(" Acerto de Dotação (Orçamento)"), ReferenceTarget::Ficha}};
    QLineEdit **edits[] = {&Edit1, &Edit2, &Edit3, &Edit4};
    QComboBox **lists[] = {&cboAno, &cboAno2, &cboAno3, &cboAno4};
    int i = 0;
    for (const auto &[caption, target] : groups) {
        auto *g = new QGroupBox(caption, this);
        auto *gl = new QHBoxLayout(g);
        auto *e = new QLineEdit(g);
        e->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        auto *c = new QComboBox(g);
        c->setObjectName(i == 0 ? QStringLiteral("cboAno") : QStringLiteral("cboAno%1").arg(i + 1));
        auto *lookup = button(QStringLiteral("..."), g);
        auto *run = button(QStringLiteral("Executar"), g);
        gl->addWidget(e, 1);
        gl->addWidget(lookup);
        gl->addWidget(new QLabel(QStringLiteral("Referência"), g));
        gl->addWidget(c);
        gl->addWidget(run);
        *edits[i] = e;
        *lists[i] = c;
        const ReferenceTarget t = target;
        connect(run, &QPushButton::clicked, this, [this, t] { Executar(t); });
        connect(lookup, &QPushButton::clicked, this, [this, t] { Consultar(t); });
        l->addWidget(g);
        ++i;
    }
    auto *bottom = new QHBoxLayout;
    auto *help = button(QStringLiteral("A&juda"), this);
    auto *back = button(QStringLiteral("&Voltar"), this);
    bottom->addWidget(help);
    bottom->addStretch();
    bottom->addWidget(back);
    l->addLayout(bottom);
    connect(help, &QPushButton::clicked, this, [] { AbreAjuda(QStringLiteral("::/IDH_Topic140.htm")); });
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAcerto::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Mostrar();
}

void TfrmAcerto::Mostrar()
{
    const QStringList months = referenceMonths(recordedExerciseYear(m_data.Conexao.db()));
    for (QComboBox *c : {cboAno, cboAno2, cboAno3, cboAno4}) {
        c->clear();
        c->addItems(months);
        c->setCurrentIndex(-1);
    }
}

QLineEdit *TfrmAcerto::edit(ReferenceTarget t) const
{
    switch (t) {
    case ReferenceTarget::Programa:
        return Edit1;
    case ReferenceTarget::Acao:
        return Edit2;
    case ReferenceTarget::Unidade:
        return Edit3;
    case ReferenceTarget::Ficha:
        break;
    }
    return Edit4;
}

QComboBox *TfrmAcerto::list(ReferenceTarget t) const
{
    switch (t) {
    case ReferenceTarget::Programa:
        return cboAno;
    case ReferenceTarget::Acao:
        return cboAno2;
    case ReferenceTarget::Unidade:
        return cboAno3;
    case ReferenceTarget::Ficha:
        break;
    }
    return cboAno4;
}

bool TfrmAcerto::Executar(ReferenceTarget target)
{
    QComboBox *c = list(target);
    QLineEdit *e = edit(target);
    const bool ok = setReference(m_data.Conexao.db(), target, c->currentText(), e->text());
    if (!ok) {
        if (c->currentIndex() < 0)
            c->setFocus();
        else
            e->setFocus();
    }
    return ok;
}

void TfrmAcerto::Consultar(ReferenceTarget target)
{
    const ReferenceLookup l = referenceLookup(target);
    TfrmCosulta w(m_data.Conexao, this);
    w.filtro = l.filtro;
    w.campo = l.campo;
    w.cds.setCommandText(l.filtro);
    if (MostraModalComFundo(&w) == 1 && w.cds.isActive() && !w.cds.isEmpty())
        edit(target)->setText(w.cds.string(l.keyColumn));
    edit(target)->setFocus();
}

// ---- account windows -------------------------------------------------------

AccountReferenceWindow::AccountReferenceWindow(Tdm &data, AccountReferences::Kind kind, QWidget *parent)
    : QDialog(parent), accounts(data, kind), m_data(data)
{
    auto *l = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    if (kind == AccountReferences::Bank) {
        cboEnt = new QComboBox(this);
        cboEnt->setObjectName(QStringLiteral("cboEnt"));
        cboEnt->setMinimumWidth(300);
        top->addWidget(cboEnt);
        auto *apply = button(QStringLiteral("A&plicar"), this);
        top->addWidget(apply);
        connect(apply, &QPushButton::clicked, this, [this] { Aplicar(); });
    } else {
        top->addWidget(new QLabel(QStringLiteral("Conta"), this));
        edConta = new QLineEdit(this);
        edConta->setObjectName(QStringLiteral("edConta"));
        top->addWidget(edConta);
        JwDateFiltro = new DateBox(this);
        JwDateFiltro->setObjectName(QStringLiteral("JwDateFiltro"));
        top->addWidget(JwDateFiltro);
        btnFiltrar = button(QStringLiteral("&Filtrar"), this);
        top->addWidget(btnFiltrar);
        auto *corrigir = button(QStringLiteral("&Corrigir Datas"), this);
        top->addWidget(corrigir);
        connect(btnFiltrar, &QPushButton::clicked, this, [this] { Filtrar(); });
        connect(edConta, &QLineEdit::returnPressed, this, [this] { Filtrar(); });
        connect(corrigir, &QPushButton::clicked, this, [this] { CorrigirDatas(); });
    }
    top->addStretch();
    edData = new DateBox(this);
    edData->setObjectName(QStringLiteral("edData"));
    top->addWidget(edData);
    btnAlterarTodas = button(QStringLiteral("&Alterar Todas"), this);
    top->addWidget(btnAlterarTodas);
    connect(btnAlterarTodas, &QPushButton::clicked, this, [this] { AlterarTodas(); });
    l->addLayout(top);

    grid = new QTableView(this);
    m_model = new DataSetModel(&accounts.cdsConta, grid);
    if (kind == AccountReferences::Chart) {
        m_model->setColumns({"DT_INSERIR", "CONTA", "TITCO", "D_C"}, {"DATA", "CONTA", "TITCO", "D_C"});
    } else {
        m_model->setColumns({"DT_INSERIR", "CONTA", "BANCO", "AGENCIA", "RECUR", "BALCO", "EMPRESA", "NOME"},
                            {"DATA", "CONTA", "BC", "AG", "TITULO", "PLANO", "EP", "ENTIDADE"});
        m_model->setReadOnlyColumns({"CONTA", "BANCO", "AGENCIA", "RECUR", "BALCO", "EMPRESA", "NOME"});
    }
    m_model->connectView(grid);
    grid->setItemDelegate(new ColourDelegate([this](int r, int c, bool s) { return cellColour(r, c, s); }, grid));
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    connect(m_model, &DataSetModel::editFailed, this, [](const QString &m) { ShowMessage(m); });
    l->addWidget(grid, 1);

    auto *bottom = new QHBoxLayout;
    auto *help = button(QStringLiteral("A&juda"), this);
    bottom->addWidget(help);
    bottom->addStretch();
    btnOK = button(QStringLiteral("&Salvar"), this);
    btncancelar = button(QStringLiteral("&Voltar"), this);
    bottom->addWidget(btnOK);
    bottom->addWidget(btncancelar);
    l->addLayout(bottom);
    const QString topic = kind == AccountReferences::Chart ? QStringLiteral("::/IDH_Topic120.htm")
                                                           : QStringLiteral("::/IDH_Topic130.htm");
    connect(help, &QPushButton::clicked, this, [topic] { AbreAjuda(topic); });
    connect(btnOK, &QPushButton::clicked, this, [this] { Salvar(); });
    connect(btncancelar, &QPushButton::clicked, this, [this] { reject(); });
    resize(820, 560);
}

void AccountReferenceWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown && !event->spontaneous())
        Mostrar();
}

void AccountReferenceWindow::Mostrar()
{
    m_shown = true;
    if (cboEnt) {
        cboEnt->clear();
        cboEnt->addItems(entityItems(m_data));
        cboEnt->setCurrentIndex(0);
    } else {
        m_data.CdsEntidade.close();
        m_data.CdsEntidade.open();
    }
    accounts.open();
}

bool AccountReferenceWindow::AlterarTodas()
{
    if (!accounts.setAll(edData->value())) {
        edData->setFocus();
        return false;
    }
    return true;
}

void AccountReferenceWindow::Filtrar()
{
    if (edConta)
        accounts.filter(edConta->text(), JwDateFiltro->value());
}

void AccountReferenceWindow::CorrigirDatas()
{
    accounts.corrigirDatas();
}

bool AccountReferenceWindow::Aplicar()
{
    if (!cboEnt)
        return false;
    const QString item = cboEnt->currentText();
    int empresa = 0;
    if (item.trimmed().isEmpty() || !entityOfItem(item, empresa)) {
        MessageBox(QStringLiteral("Selecione uma Entidade ..."), QStringLiteral("ATENÇÃO"), MsgIcon::Information);
        return false;
    }
    accounts.open(empresa);
    return true;
}

bool AccountReferenceWindow::Salvar()
{
    // A DATA cell left with text that is no date: said, nothing saved.
    if (!DateCellDelegate::datesReady(grid))
        return false;
    return accounts.save();
}

void AccountReferenceWindow::reject()
{
    accounts.close();
    done(2);
}

QColor AccountReferenceWindow::cellColour(int row, int column, bool selected) const
{
    if (selected)
        return QColor(255, 182, 108);
    if (column == 0 && accounts.dateFlagged(row))
        return QColor(255, 128, 128);
    return (row + 1) % 2 ? QColor(218, 218, 197) : QColor(249, 249, 247);
}

TfrmContaContabilVK::TfrmContaContabilVK(QWidget *parent) : TfrmContaContabilVK(*dm, parent) {}

TfrmContaContabilVK::TfrmContaContabilVK(Tdm &data, QWidget *parent)
    : AccountReferenceWindow(data, AccountReferences::Chart, parent)
{
    setObjectName(QStringLiteral("frmContaContabilVK"));
    setWindowTitle(QStringLiteral("Acerta Elenco Contábil para Exportar para o  SAGRES"));
}

TfrmContaCorrenteVK::TfrmContaCorrenteVK(QWidget *parent) : TfrmContaCorrenteVK(*dm, parent) {}

TfrmContaCorrenteVK::TfrmContaCorrenteVK(Tdm &data, QWidget *parent)
    : AccountReferenceWindow(data, AccountReferences::Bank, parent)
{
    setObjectName(QStringLiteral("frmContaCorrenteVK"));
    setWindowTitle(QStringLiteral("Acerta Conta Corrente para Exportar para o  SAGRES"));
}

} // namespace divuv
