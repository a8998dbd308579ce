/*
 * A register window for the technicians responsible for sending the data, built over the data
 * module's cdsRESPO through the base PersonRegisterWindow. The constructor turns one table of
 * field descriptions into the registration page, binding each edit to its column. It adds the TIPO
 * combo and the deactivation box, then sets the list columns, the input order, the CPF key check
 * and the mandatory fields. listSql feeds the list page, and Excluir deletes the shown record
 * after asking for confirmation.
 */
#include "tecnicoresponsavel.h"

#include "dialogs.h"
#include "dm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace divuv {

// Uses the global data module dm.
TFrmTecnicoResponsavel::TFrmTecnicoResponsavel(QWidget *parent) : TFrmTecnicoResponsavel(*dm, parent) {}

TFrmTecnicoResponsavel::TFrmTecnicoResponsavel(Tdm &d, QWidget *parent)
    : PersonRegisterWindow(d, d.cdsRESPO, CPFResponsavelInvalido, parent)
{
    setObjectName(QStringLiteral("FrmTecnicoResponsavel"));
    setWindowTitle(QStringLiteral("Cadastro do Técnico Responsável pelo Envio"));
    resize(800, 560);
    helpTopic = QStringLiteral("::/IDH_Topic40.htm");

    PageControl1 = createPages(tsCadastro, tsVisualizar, true);

    struct Field {
        // A reference to the member pointer, so assigning f.edit in the loop fills that member.
        QLineEdit *&edit;
        const char *name;
        const char *field;
        const char *label;
    };
    const Field fields[] = {
        {DBEdit1, "DBEdit1", "CODIGO", "Código:"},
        {DBEdit9, "DBEdit9", "CPF", "CPF:"},
        {DBEdit3, "DBEdit3", "CRC", "CRC:"},
        {DBEdit2, "DBEdit2", "NOME", "Nome do Responsável:"},
        {DBEdit4, "DBEdit4", "RAZAO", "Razão Social da Empresa:"},
        {DBEdit7, "DBEdit7", "CNPJ", "CNPJ:"},
        {DBEdit8, "DBEdit8", "DDDFONE", "DDD:"},
        {DBEdit11, "DBEdit11", "FONE", "Telefone fixo:"},
        {DBEdit12, "DBEdit12", "CELULAR", "Celular:"},
        {DBEdit6, "DBEdit6", "EMAIL", "e-mail:"},
        {DBEdit13, "DBEdit13", "ENDERECO", "Logradouro:"},
        {DBEdit14, "DBEdit14", "NUMERO", "Número:"},
        {DBEdit15, "DBEdit15", "COMPLEMENTO", "Complemento:"},
        {DBEdit16, "DBEdit16", "BAIRRO", "Bairro:"},
        {DBEdit10, "DBEdit10", "MUNICIPIO", "Cidade:"},
        {DBEdit5, "DBEdit5", "ESTADO", "UF:"},
        {DBEdit17, "DBEdit17", "CEP", "CEP:"},
    };
    auto *form = new QFormLayout;
    for (const Field &f : fields) {
        f.edit = namedEdit(tsCadastro, QLatin1String(f.name));
        const QString label = QString::fromUtf8(f.label).chopped(1); // without its colon
        // The comparisons work because f.edit was assigned just above. The label without its colon
        // is passed only to the document and digit bindings.
        if (f.edit == DBEdit9 || f.edit == DBEdit7)
            binder->bindDocument(f.edit, QLatin1String(f.field), label);
        else if (f.edit == DBEdit8 || f.edit == DBEdit11 || f.edit == DBEdit12 || f.edit == DBEdit17)
            binder->bindDigits(f.edit, QLatin1String(f.field), label); // DDD, telephones, CEP
        else
            binder->bind(f.edit, QLatin1String(f.field));
        form->addRow(QString::fromUtf8(f.label), f.edit);
        // The TIPO combo is placed right after the name row; "Contador" stores "1" and "Técnico de
        // Contabilidade" stores "2".
        if (f.edit == DBEdit2) {
            RzDBComboBox1 = new QComboBox(tsCadastro);
            RzDBComboBox1->setObjectName(QStringLiteral("RzDBComboBox1"));
            binder->bind(RzDBComboBox1, QStringLiteral("TIPO"),
                         {QStringLiteral("Contador"), QStringLiteral("Técnico de Contabilidade")},
                         {QStringLiteral("1"), QStringLiteral("2")});
            form->addRow(QStringLiteral("Tipo de Técnico:"), RzDBComboBox1);
        }
    }
    // CODIGO is shown but never typed, and it is left out of the input order below.
    makeReadOnly(DBEdit1);
    RzDBCheckBox1 = new QCheckBox(QStringLiteral("Desativar esse Responsável"), tsCadastro);
    RzDBCheckBox1->setObjectName(QStringLiteral("RzDBCheckBox1"));
    binder->bind(RzDBCheckBox1, QStringLiteral("ATIVO"), QStringLiteral("N"), QStringLiteral("S"));
    form->addRow(QString(), RzDBCheckBox1);
    auto *page = new QVBoxLayout(tsCadastro);
    page->addLayout(form);
    page->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(commandBar());

    setListColumns({QStringLiteral("CODIGO"), QStringLiteral("CPF"), QStringLiteral("NOME"), QStringLiteral("TIPO")});
    // Starts at DBEdit9, the same widget that firstInput returns.
    setInputOrder({DBEdit9, DBEdit3, DBEdit2, RzDBComboBox1, DBEdit4, DBEdit7, DBEdit8, DBEdit11, DBEdit12, DBEdit6,
                   DBEdit13, DBEdit14, DBEdit15, DBEdit16, DBEdit10, DBEdit5, DBEdit17, RzDBCheckBox1});
    setKeyCheck(DBEdit9, [this] { return ChecaCPF(); });
    // Each entry names the column, the widget and the caption used for that mandatory field.
    mandatory = {{QStringLiteral("CPF"), DBEdit9, QStringLiteral("CPF do Responsável")},
                 {QStringLiteral("NOME"), DBEdit2, QStringLiteral("Nome do Responsável")},
                 {QStringLiteral("EMAIL"), DBEdit6, QStringLiteral("e-mail")},
                 {QStringLiteral("MUNICIPIO"), DBEdit10, QStringLiteral("Cidade")},
                 {QStringLiteral("ESTADO"), DBEdit5, QStringLiteral("UF")},
                 {QStringLiteral("TIPO"), RzDBComboBox1, QStringLiteral("Tipo do Responsável")}};
}

QWidget *TFrmTecnicoResponsavel::firstInput() const
{
    return DBEdit9;
}

BoundSql TFrmTecnicoResponsavel::listSql(const BoundSql &condition) const
{
    // The condition goes straight after the table name, so it must bring its own WHERE or be
    // empty. TIPO is turned into the same labels as the combo: '1' is CONTADOR and '2' is TÉCNICO
    // DE CONTABILIDADE.
    return {QStringLiteral("SELECT   CODIGO, CPF, NOME,   CASE TIPO     WHEN '1' THEN 'CONTADOR'     WHEN '2' THEN "
                           "'TÉCNICO DE CONTABILIDADE'   END AS TIPO FROM TCEVK_RESPOSANVEL ") +
                condition.sql + QStringLiteral(" ORDER BY CODIGO"),
            condition.values};
}

void TFrmTecnicoResponsavel::Excluir()
{
    // While a record is being edited, deletion is ignored without a message.
    if (isEditing())
        return;
    if (MessageBox(QStringLiteral("Deseja Realmente Excluir o Técnico Responsável?"), QStringLiteral("DIV-UV"),
                   MsgIcon::Question, MsgButtons::YesNo) != mrYes)
        return;
    // After a yes, the window returns to browse mode whether or not a record was shown to delete.
    if (recordShown())
        deleteShown();
    browseMode();
}

} // namespace divuv
