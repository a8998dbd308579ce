/*
 * Register window for political agents, built on PersonRegisterWindow over the cdsAGENTE dataset.
 * The constructor creates the widgets, binds each to a field, and lays out the form. It then tells
 * the base class the list columns, the input order, the CPF check and the mandatory fields.
 * listSql supplies the list query, and Excluir deletes the shown record after confirmation. The
 * agent type is stored as a digit and shown through the paired text and value lists.
 */
#include "agpolitico.h"

#include "dialogs.h"
#include "dm.h"
#include "registerlookups.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace divuv {

// Paired by position with tiposAgenteValores: the text at index i is stored as value i + 1. The
// two lists must keep the same order and length.
QStringList tiposAgenteTextos()
{
    return {QStringLiteral("PREFEITO"),
            QStringLiteral("VICE-PREFEITO"),
            QStringLiteral("VEREADOR"),
            QStringLiteral("VEREADOR-PRESIDENTE"),
            QStringLiteral("SECRETÁRIO MUNICIPAL"),
            QStringLiteral("OUTROS")};
}

QStringList tiposAgenteValores()
{
    return {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
            QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")};
}

// Uses the shared dm instance; the second constructor takes the data module explicitly.
TFrmAgPolitico::TFrmAgPolitico(QWidget *parent) : TFrmAgPolitico(*dm, parent) {}

TFrmAgPolitico::TFrmAgPolitico(Tdm &d, QWidget *parent)
    : PersonRegisterWindow(d, d.cdsAGENTE, CPFAgenteInvalido, parent)
{
    setObjectName(QStringLiteral("FrmAgPolitico"));
    setWindowTitle(QStringLiteral("Cadastro de Agente Político"));
    resize(760, 520);
    helpTopic = QStringLiteral("::/IDH_Topic40.htm");

    PageControl1 = createPages(tsCadastro, tsVisualizar, false);

    DBEdit1 = namedEdit(tsCadastro, QStringLiteral("DBEdit1"));
    JwDBDateEdit1 = new DateBox(tsCadastro);
    JwDBDateEdit1->setObjectName(QStringLiteral("JwDBDateEdit1"));
    DBEdit9 = namedEdit(tsCadastro, QStringLiteral("DBEdit9"));
    DBEdit3 = namedEdit(tsCadastro, QStringLiteral("DBEdit3"));
    DBEdit4 = namedEdit(tsCadastro, QStringLiteral("DBEdit4"));
    DBEdit2 = namedEdit(tsCadastro, QStringLiteral("DBEdit2"));
    DBEdit10 = namedEdit(tsCadastro, QStringLiteral("DBEdit10"));
    DBEdit5 = namedEdit(tsCadastro, QStringLiteral("DBEdit5"));
    DBEdit6 = namedEdit(tsCadastro, QStringLiteral("DBEdit6"));
    RzDBComboBox1 = new QComboBox(tsCadastro);
    RzDBComboBox1->setObjectName(QStringLiteral("RzDBComboBox1"));

    // Each widget writes the named field of cdsAGENTE through the base class binder.
    binder->bind(DBEdit1, QStringLiteral("CODIGO"));
    binder->bind(JwDBDateEdit1, QStringLiteral("DATA"));
    binder->bind(DBEdit9, QStringLiteral("CPF"));
    binder->bindDigits(DBEdit3, QStringLiteral("RG"), QStringLiteral("RG")); // the court reads a number
    binder->bind(DBEdit4, QStringLiteral("ORGAO"));
    binder->bind(DBEdit2, QStringLiteral("NOME"));
    binder->bind(DBEdit10, QStringLiteral("MUNICIPIO"));
    binder->bind(DBEdit5, QStringLiteral("UF"));
    binder->bind(DBEdit6, QStringLiteral("EMAIL"));
    binder->bind(RzDBComboBox1, QStringLiteral("TIPO"), tiposAgenteTextos(), tiposAgenteValores());
    // CODIGO is shown but not typed, which is also why DBEdit1 is left out of the input order and
    // the mandatory list.
    makeReadOnly(DBEdit1);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Código:"), DBEdit1);
    form->addRow(QStringLiteral("Data de Cadastro:"), JwDBDateEdit1);
    form->addRow(QStringLiteral("CPF:"), DBEdit9);
    form->addRow(QStringLiteral("RG:"), DBEdit3);
    form->addRow(QStringLiteral("Orgão Expedidor:"), DBEdit4);
    form->addRow(QStringLiteral("Nome:"), DBEdit2);
    form->addRow(QStringLiteral("Cidade:"), DBEdit10);
    form->addRow(QStringLiteral("UF:"), DBEdit5);
    form->addRow(QStringLiteral("e-mail:"), DBEdit6);
    form->addRow(QStringLiteral("Tipo de Agente Político:"), RzDBComboBox1);
    auto *page = new QVBoxLayout(tsCadastro);
    page->addLayout(form);
    auto *notice = new QLabel(QStringLiteral("Atenção! A Data de Cadastro define o mês em que o registro será "
                                             "enviado ao Tribunal."),
                              tsCadastro);
    notice->setWordWrap(true);
    page->addWidget(notice);
    page->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(commandBar());

    // These names match the columns listSql selects, with TIPO produced by tipoAgenteSql().
    setListColumns({QStringLiteral("CODIGO"), QStringLiteral("CPF"), QStringLiteral("NOME"), QStringLiteral("TIPO")});
    setInputOrder({JwDBDateEdit1, DBEdit9, DBEdit3, DBEdit4, DBEdit2, DBEdit10, DBEdit5, DBEdit6, RzDBComboBox1});
    // The CPF edit gets ChecaCPF as its key check.
    setKeyCheck(DBEdit9, [this] { return ChecaCPF(); });
    // Each entry is the field, the widget and the label for that field; every bound field but
    // CODIGO is required.
    mandatory = {{QStringLiteral("DATA"), JwDBDateEdit1, QStringLiteral("Data de Cadastro")},
                 {QStringLiteral("CPF"), DBEdit9, QStringLiteral("CPF do Agente")},
                 {QStringLiteral("RG"), DBEdit3, QStringLiteral("RG do Agente")},
                 {QStringLiteral("ORGAO"), DBEdit4, QStringLiteral("Orgão Expedidor")},
                 {QStringLiteral("NOME"), DBEdit2, QStringLiteral("Nome do Agente")},
                 {QStringLiteral("MUNICIPIO"), DBEdit10, QStringLiteral("Cidade")},
                 {QStringLiteral("UF"), DBEdit5, QStringLiteral("UF")},
                 {QStringLiteral("EMAIL"), DBEdit6, QStringLiteral("e-mail")},
                 {QStringLiteral("TIPO"), RzDBComboBox1, QStringLiteral("Tipo de Agente Político")}};
}

BoundSql TFrmAgPolitico::listSql(const BoundSql &condition) const
{
    // condition.sql is appended right after the table name with no space added, and its bound
    // values pass through unchanged.
    return {QStringLiteral("SELECT CODIGO, CPF, NOME, ") + tipoAgenteSql() +
                QStringLiteral(" FROM TCEVK_AGENTEPOLITICO") + condition.sql + QStringLiteral(" ORDER BY CODIGO"),
            condition.values};
}

void TFrmAgPolitico::Excluir()
{
    // Ignored while a record is being edited, and then browse mode is not forced.
    if (isEditing())
        return;
    if (!recordShown()) {
        ShowMessage(QStringLiteral("Nenhum Agente Político foi selecionado!!!\rPara selecionar dê um duplo click no "
                                   "Agente Político que deseja excluir!!!"));
        return;
    }
    // Only a Yes answer deletes; either answer, and the no-selection case above, ends in browse
    // mode only when a record was shown.
    if (MessageBox(QStringLiteral("Deseja Realmente Excluir o Agente Político?"), QStringLiteral("DIV-UV"),
                   MsgIcon::Question, MsgButtons::YesNo) == mrYes)
        deleteShown();
    browseMode();
}

} // namespace divuv
