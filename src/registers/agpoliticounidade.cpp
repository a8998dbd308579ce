/*
 * Builds the window shared by the manager and expense-authoriser registers, which differ only in
 * the UnitAgentTexts passed in: the table that the list and the deletes use, plus the captions,
 * questions and help topic. The record is bound field by field to the boxes. A typed agent or unit
 * code is checked against TCEVK_AGENTEPOLITICO or TABUNIDADE when its box loses focus or the row
 * is validated, or it is filled in from a lookup window. setAgent and setUnit copy the found
 * values, including the display-only names, into the record. CadastraTodasUnidades reuses the row
 * being edited, then appends one row per budget unit and saves each before the next.
 */
#include "agpoliticounidade.h"

#include "database.h"
#include "dialogs.h"
#include "dm.h"
#include "modalhost.h"
#include "registerbase.h"
#include "registerlookups.h"
#include "savepattern.h"
#include "trataerros.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>

namespace divuv {

// Texts of the manager register over TCEVK_GESTOR, given in the field order of UnitAgentTexts.
UnitAgentTexts registroGestores()
{
    return {QStringLiteral("TCEVK_GESTOR"),
            QStringLiteral("Cadastro de Gestores por Unidade Orçamentária "),
            QStringLiteral("Cadastrar Gestor para todas as &Unidade Orçamentárias"),
            QStringLiteral("Atenção! não cadastre o mesmo gestor\npara a mesma unidade no mesmo período!"),
            QStringLiteral("Deseja Realmente Excluir Toda a Lista de Gestores?"),
            QStringLiteral("Deseja Cadastrar o Mesmo Gestor para Todas a Unidades Orçamentárias?"),
            QStringLiteral("Gestores Cadastrados Com Sucesso!"),
            QStringLiteral("::/IDH_Topic60.htm")};
}

// The same for the expense-authoriser register over TCEVK_ORDENADOR. The strings are taken by
// position, so their order must match the fields of UnitAgentTexts.
UnitAgentTexts registroOrdenadores()
{
    return {QStringLiteral("TCEVK_ORDENADOR"),
            QStringLiteral("Cadastro de Ordenador de Despesa"),
            QStringLiteral("Cadastrar Ordenador para todas as &Unidade Orçamentárias"),
            QStringLiteral("Atenção! não cadastre o mesmo ordenador\npara a mesma unidade no mesmo período!"),
            QStringLiteral("Deseja Realmente Excluir Toda a Lista de Ordenadores?"),
            QStringLiteral("Deseja Cadastrar o Mesmo Ordenador de Despesa para Todas a Unidades Orçamentárias?"),
            QStringLiteral("Ordenadores de Despesa Cadastrados Com Sucesso!"),
            QStringLiteral("::/IDH_Topic50.htm")};
}

namespace {

const QString kCodigoAg = QStringLiteral("CODIGO_AG");
const QString kCpf = QStringLiteral("CPF");
const QString kNome = QStringLiteral("NOME");
const QString kUnidade = QStringLiteral("UNIDADE");
const QString kNomeUnidade = QStringLiteral("NOME_UNIDADE");
const QString kDtIni = QStringLiteral("DTINI");
const QString kDtFim = QStringLiteral("DTFIM");

// Buttons created with editOnly carry the "tag" property 55. Of this window's buttons, only
// BitExcluirTodos is created without it.
QPushButton *button(QWidget *parent, const QString &name, const QString &text, bool editOnly)
{
    QPushButton *b = registerButton(parent, name, text);
    if (editOnly)
        b->setProperty("tag", 55);
    return b;
}

// The agent's and unit's names are joined in for display: they may be set
// while editing, and are never written to the table.
void displayOnly(DataSet &ds, const QStringList &fields)
{
    UpdateOptions o = ds.updateOptions();
    for (const QString &f : fields) {
        ds.fieldDefRef(f).readOnly = false;
        // The check ignores case, so a field already listed under any capitalisation is not added
        // a second time.
        if (!o.readOnlyFields.contains(f, Qt::CaseInsensitive))
            o.readOnlyFields << f;
    }
    ds.setUpdateOptions(o);
}

// True while the record holds a row being altered or inserted. The code checks, the lookups and
// CadastraTodasUnidades do nothing outside these two states.
bool editingRow(const DataSet &ds)
{
    return ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert;
}

} // namespace

UnitAgentWindow::UnitAgentWindow(Tdm &d, DataSet &rec, const UnitAgentTexts &t, QWidget *parent)
    : RegisterWindow(d, rec, parent), texts(t)
{
    setWindowTitle(texts.caption);
    resize(860, 560);
    helpTopic = texts.helpTopic;
    // CPF, NOME and NOME_UNIDADE come from the joins in listSql, not from the register's own
    // table.
    displayOnly(record, {kCpf, kNome, kNomeUnidade});

    DBEdit1 = namedEdit(this, QStringLiteral("DBEdit1"));
    // Only whole numbers from 0 to INT_MAX can be typed, which is the range DBEdit1Exit reads with
    // toInt.
    DBEdit1->setValidator(new QIntValidator(0, INT_MAX, DBEdit1));
    DBEdit3 = namedEdit(this, QStringLiteral("DBEdit3"));
    DBEdit4 = namedEdit(this, QStringLiteral("DBEdit4"));
    btnPasta = button(this, QStringLiteral("btnPasta"), QStringLiteral("..."), true);
    DBEdit2 = namedEdit(this, QStringLiteral("DBEdit2"));
    DBEdit5 = namedEdit(this, QStringLiteral("DBEdit5"));
    btnPasta1 = button(this, QStringLiteral("btnPasta1"), QStringLiteral("..."), true);
    JwDBDateEdit1 = new DateBox(this);
    JwDBDateEdit1->setObjectName(QStringLiteral("JwDBDateEdit1"));
    JwDBDateEdit2 = new DateBox(this);
    JwDBDateEdit2->setObjectName(QStringLiteral("JwDBDateEdit2"));
    btnPasta2 = button(this, QStringLiteral("btnPasta2"), texts.allUnitsButton, true);
    BitExcluirTodos = button(this, QStringLiteral("BitExcluirTodos"), QStringLiteral("Excluir &Todos"),
                             false); // Alt+E is "&Excluir"'s
    lblAviso = new QLabel(texts.notice, this);

    binder->bind(DBEdit1, kCodigoAg);
    binder->bind(DBEdit3, kCpf);
    binder->bind(DBEdit4, kNome);
    binder->bind(DBEdit2, kUnidade); // as wide as the column: the whole unit code
    binder->bind(DBEdit5, kNomeUnidade);
    binder->bind(JwDBDateEdit1, kDtIni);
    binder->bind(JwDBDateEdit2, kDtFim);
    // The CPF, agent-name and unit-name boxes only show what setAgent and setUnit store.
    for (QLineEdit *e : {DBEdit3, DBEdit4, DBEdit5})
        makeReadOnly(e);

    auto *panel = new QGridLayout;
    panel->addWidget(new QLabel(QStringLiteral("Agente Político:"), this), 0, 0);
    panel->addWidget(DBEdit1, 0, 1);
    panel->addWidget(btnPasta, 0, 2);
    panel->addWidget(DBEdit3, 0, 3);
    panel->addWidget(DBEdit4, 0, 4);
    panel->addWidget(new QLabel(QStringLiteral("Unidade Orçamentária:"), this), 1, 0);
    panel->addWidget(DBEdit2, 1, 1);
    panel->addWidget(btnPasta1, 1, 2);
    panel->addWidget(DBEdit5, 1, 3, 1, 2);
    panel->addWidget(new QLabel(QStringLiteral("Data Inicial:"), this), 2, 0);
    panel->addWidget(JwDBDateEdit1, 2, 1);
    panel->addWidget(new QLabel(QStringLiteral("Data Final:"), this), 2, 3);
    panel->addWidget(JwDBDateEdit2, 2, 4);
    panel->addWidget(btnPasta2, 3, 1, 1, 4);
    panel->setColumnStretch(4, 1);
    for (QPushButton *b : {btnPasta, btnPasta1})
        b->setFixedWidth(32);
    DBEdit1->setMinimumWidth(90);
    DBEdit2->setMinimumWidth(110);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(panel);
    layout->addWidget(lblAviso);
    layout->addLayout(commandBar({BitExcluirTodos}));
    layout->addWidget(listPanel(this), 1);

    // The first list names the columns that listSql reads and the second gives their headings:
    // CODIGO and UNIDADE both appear as COD, and NOME_UNIDADE is headed UNIDADE.
    setListColumns({QStringLiteral("CODIGO"), QStringLiteral("CPF"), kNome, kUnidade, kNomeUnidade, kDtIni, kDtFim},
                   {QStringLiteral("COD"), QStringLiteral("CPF"), kNome, QStringLiteral("COD"),
                    QStringLiteral("UNIDADE"), kDtIni, kDtFim});
    setInputOrder({DBEdit1, DBEdit2, JwDBDateEdit1, JwDBDateEdit2});
    // Each entry ties a record field to the box that gets focus and to the label named when the
    // field is empty. DTFIM is not listed, so the end date may be left empty.
    mandatory = {{kCodigoAg, DBEdit1, QStringLiteral("Agente Político")},
                 {kUnidade, DBEdit2, QStringLiteral("Unidade Orçamentária")},
                 {kDtIni, JwDBDateEdit1, QStringLiteral("Data Inicial")}};

    connect(btnPasta, &QPushButton::clicked, this, &UnitAgentWindow::PesquisaAgente);
    connect(btnPasta1, &QPushButton::clicked, this, &UnitAgentWindow::PesquisaUnidade);
    connect(btnPasta2, &QPushButton::clicked, this, [this] { CadastraTodasUnidades(); });
    connect(BitExcluirTodos, &QPushButton::clicked, this, &UnitAgentWindow::ExcluirTodos);
}

QWidget *UnitAgentWindow::firstInput() const
{
    return DBEdit1;
}

BoundSql UnitAgentWindow::listSql(const BoundSql &condition) const
{
    // The condition's SQL is appended right after the joins and its values are passed on
    // unchanged, so it must bring its own leading space and clause. The inner join hides rows
    // whose agent is absent from TCEVK_AGENTEPOLITICO. The left join keeps rows whose unit is
    // absent from TABUNIDADE, with a null NOME_UNIDADE. DISTINCT drops rows that come out
    // identical.
    return {QStringLiteral("SELECT DISTINCT X.CODIGO, X.CODIGO_AG, A.CPF, A.NOME, X.UNIDADE, T.NOME AS NOME_UNIDADE, "
                           "X.DTINI, X.DTFIM FROM ") +
                texts.table +
                QStringLiteral(" X INNER JOIN TCEVK_AGENTEPOLITICO A ON A.CODIGO = X.CODIGO_AG "
                               "LEFT JOIN TABUNIDADE T ON T.CODLO = X.UNIDADE") +
                condition.sql,
            condition.values};
}

void UnitAgentWindow::setAgent(const QVariant &codigo, const QVariant &cpf, const QVariant &nome)
{
    record.setValue(kCodigoAg, codigo);
    record.setValue(kCpf, cpf);
    record.setValue(kNome, nome);
}

void UnitAgentWindow::setUnit(const QVariant &codlo, const QVariant &nome)
{
    record.setValue(kUnidade, codlo);
    record.setValue(kNomeUnidade, nome);
}

bool UnitAgentWindow::DBEdit1Exit()
{
    const QString typed = DBEdit1->text().trimmed();
    // An empty box, or a row not being edited, counts as success with nothing checked. An empty
    // agent is left for the required-field check to report.
    if (typed.isEmpty() || !editingRow(record))
        return true;
    bool number = false;
    // Text that toInt cannot read skips the query and ends below as an unknown code.
    const int codigo = typed.toInt(&number);
    if (number) {
        try {
            db::Query q(data.Conexao.db(),
                        QStringLiteral("SELECT CODIGO, CPF, NOME FROM TCEVK_AGENTEPOLITICO WHERE CODIGO = ?"));
            q.exec({codigo});
            if (q.next()) {
                const QVariant c = q.value(0), cpf = q.value(1), nome = q.value(2);
                q.close();
                setAgent(c, cpf, nome);
                return true;
            }
        } catch (const db::DbError &e) {
            TrataErroBanco(e.message());
            return false;
        }
    }
    // An unknown code sets the code, CPF and name all to null and sends focus back to the box. For
    // example, typing 999 when no agent has that code empties all three.
    setAgent({}, {}, {});
    ShowMessage(AgenteNaoEncontrado);
    focusInput(DBEdit1);
    return false;
}

bool UnitAgentWindow::DBEdit2Exit()
{
    const QString typed = DBEdit2->text().trimmed();
    if (typed.isEmpty() || !editingRow(record))
        return true;
    try {
        db::Query q(data.Conexao.db(),
                    QStringLiteral("SELECT DISTINCT CODLO, NOME FROM TABUNIDADE WHERE PODER <> '99' AND "
                                   "CODLO = CAST(? AS VARCHAR(1024))"));
        // The unit code is compared as text and cut to 1024 characters to fit the CAST. A unit
        // whose PODER is '99' is never accepted.
        q.exec({typed.left(1024)});
        if (q.next()) {
            const QVariant codlo = q.value(0), nome = q.value(1);
            q.close();
            setUnit(codlo, nome);
            return true;
        }
    } catch (const db::DbError &e) {
        TrataErroBanco(e.message());
        return false;
    }
    // As with the agent, an unknown unit sets both UNIDADE and NOME_UNIDADE to null.
    setUnit({}, {});
    ShowMessage(UnidadeNaoEncontrada);
    focusInput(DBEdit2);
    return false;
}

bool UnitAgentWindow::validate()
{
    // a code typed and not yet checked (the box not left) is checked now
    if (!DBEdit1Exit() || !DBEdit2Exit())
        return false;
    // The base class's checks, including the mandatory list, run only after both codes are found.
    // Because of the short-circuit, a bad agent code stops the check before the unit is looked up,
    // so only one message appears.
    return RegisterWindow::validate();
}

void UnitAgentWindow::PesquisaAgente()
{
    if (!isEditing() || !editingRow(record))
        return;
    TFrmPesqAgentePublico f(data, this);
    // When execPesqAgente is set, it is used instead of the modal display. Either way, its result
    // is compared with mrOk.
    const int result = execPesqAgente ? execPesqAgente(f) : MostraModalComFundo(&f);
    DataSet &row = f.cdsPesquisa;
    // On mrOk, the row under cdsPesquisa's cursor supplies the agent, and its CODIGO column
    // becomes CODIGO_AG. Any other outcome, including cancelling the lookup, clears the agent
    // already in the record.
    if (result == mrOk && row.isActive() && !row.isEmpty())
        setAgent(row.value(QStringLiteral("CODIGO")), row.value(kCpf), row.value(kNome));
    else
        setAgent({}, {}, {});
    focusInput(DBEdit1);
}

void UnitAgentWindow::PesquisaUnidade()
{
    if (!isEditing() || !editingRow(record))
        return;
    TFrmPesqUnidadeOrc f(data, this);
    const int result = execPesqUnidade ? execPesqUnidade(f) : MostraModalComFundo(&f);
    DataSet &row = f.cdsPesquisa;
    if (result == mrOk && row.isActive() && !row.isEmpty())
        setUnit(row.value(QStringLiteral("CODLO")), row.value(kNome));
    else
        setUnit({}, {});
    focusInput(DBEdit1);
}

void UnitAgentWindow::Excluir()
{
    // This is ignored while a row is being edited. Otherwise the shown row, if there is one, is
    // deleted, and the window goes back to browse mode in either case.
    if (isEditing())
        return;
    if (recordShown())
        deleteShown();
    browseMode();
}

void UnitAgentWindow::ExcluirTodos()
{
    if (isEditing())
        return;
    if (MessageBox(texts.deleteAllQuestion, QStringLiteral("DIV-UV"), MsgIcon::None, MsgButtons::YesNo) != mrYes)
        return;
    try {
        // qrAux is shared through the data module, so it is closed and its parameters are cleared
        // before the DELETE is set.
        data.qrAux.close();
        data.qrAux.clearParams();
        // There is no WHERE: every row of the register's table is removed, for all agents and
        // units.
        data.qrAux.setSql(QStringLiteral("DELETE FROM ") + texts.table);
        data.qrAux.execSql(); // committed on its own
    } catch (const db::DbError &e) {
        TrataErroBanco(e.message());
        return;
    }
    // The record is closed and the list reopened only after the DELETE has succeeded. A failed
    // reload is reported, but the delete stands.
    record.close();
    try {
        AbreLista();
    } catch (const db::DbError &e) {
        TrataErroBanco(e.message());
    }
    ShowMessage(QStringLiteral("Operação Realizada com Sucesso!"));
}

bool UnitAgentWindow::CadastraTodasUnidades()
{
    if (!isEditing() || !editingRow(record))
        return false;
    // The checks run in this order: an agent typed, the agent found (DBEdit1Exit shows its own
    // message), a start date, then the user's consent. Nothing is saved when any of them fails.
    if (DBEdit1->text().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Selecione um Agente Político Antes de Continuar!, Operação Cancelada."));
        return false;
    }
    if (!DBEdit1Exit())
        return false;
    if (record.isNull(kDtIni)) {
        ShowMessage(QStringLiteral("Data Inicial não pode Ser Vázia!, Operação Cancelada."));
        return false;
    }
    if (MessageBox(texts.allUnitsQuestion, QStringLiteral("DIV-UV"), MsgIcon::None, MsgButtons::YesNo) != mrYes)
        return false;

    DataSet &units = data.cdsAux;
    try {
        // The budget units of the current exercise year are read into the shared cdsAux. A
        // database error shows its own message, and any other exception shows its what() text.
        openList(units, data, unidadesSql(anoExercicio(data), {}, true));
    } catch (const std::exception &e) {
        const auto *d = dynamic_cast<const db::DbError *>(&e);
        TrataErroBanco(d ? d->message() : QString::fromLocal8Bit(e.what()));
        return false;
    }
    if (units.isEmpty()) {
        ShowMessage(QStringLiteral("Nenhuma Unidade Orçamentária Encontrada, Operação Cancelada!"));
        return false;
    }

    // These values are taken from the edited row before the loop, because from the second unit on
    // the record holds newly appended rows.
    const QVariant agente = record.value(kCodigoAg);
    const QVariant cpf = record.value(kCpf);
    const QVariant nome = record.value(kNome);
    const QVariant dtIni = record.value(kDtIni);
    const QVariant dtFim = record.value(kDtFim);
    // For example, with units A, B and C, A goes on the row being edited and is saved. B and C
    // each get a new appended row, and each is saved before the next unit is read.
    for (int i = 0; i < units.recordCount(); ++i) {
        units.setRecNo(i);
        try {
            if (i > 0) {
                openRecord(0);
                record.append(); // CODIGO 0: the database gives the key
            } else if (!editingRow(record)) {
                record.edit();
            }
            // The first unit goes on the row being edited; a row being
            // altered keeps its key.
            setAgent(agente, cpf, nome);
            setUnit(units.value(QStringLiteral("CODLO")), units.value(kNome));
            record.setValue(kDtIni, dtIni);
            record.setValue(kDtFim, dtFim);
        } catch (const std::exception &e) {
            const auto *d = dynamic_cast<const db::DbError *>(&e);
            TrataErroBanco(d ? d->message() : QString::fromLocal8Bit(e.what()));
            Cancelar();
            return false;
        }
        if (!saveRecord()) {
            // The units before this one stay saved; this one stays in edit.
            if (record.isActive() && record.state() == DataSetState::Browse && record.recordCount() > 0)
                record.edit();
            return false;
        }
    }
    // Ok() is reached only after every unit has been saved.
    ShowMessage(texts.allUnitsDone);
    Ok();
    return true;
}

bool UnitAgentWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving either code box runs its check, except when focus leaves because another window
    // became active or a popup opened. The check's result is dropped because it shows its own
    // messages. The event always continues on to RegisterWindow's filter.
    if (event->type() == QEvent::FocusOut && isEditing() && (watched == DBEdit1 || watched == DBEdit2)) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == DBEdit1)
                DBEdit1Exit();
            else
                DBEdit2Exit();
        }
    }
    return RegisterWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------

TFrmAgPoliticoGestorUnidade::TFrmAgPoliticoGestorUnidade(QWidget *parent) : TFrmAgPoliticoGestorUnidade(*dm, parent) {}

// The manager register over the data module's cdsGESTOR. The constructor without a Tdm passes the
// global dm.
TFrmAgPoliticoGestorUnidade::TFrmAgPoliticoGestorUnidade(Tdm &d, QWidget *parent)
    : UnitAgentWindow(d, d.cdsGESTOR, registroGestores(), parent)
{
    setObjectName(QStringLiteral("FrmAgPoliticoGestorUnidade"));
}

TFrmAgPoliticoOrdenador::TFrmAgPoliticoOrdenador(QWidget *parent) : TFrmAgPoliticoOrdenador(*dm, parent) {}

// The expense-authoriser register over the data module's cdsORDENADOR.
TFrmAgPoliticoOrdenador::TFrmAgPoliticoOrdenador(Tdm &d, QWidget *parent)
    : UnitAgentWindow(d, d.cdsORDENADOR, registroOrdenadores(), parent)
{
    setObjectName(QStringLiteral("FrmAgPoliticoOrdenador"));
}

} // namespace divuv
