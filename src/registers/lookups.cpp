/*
 * Lookup dialogs for banks, companies, link codes (vinculos), current accounts and a generic
 * query, together with the helpers that build their SQL. Each dialog owns a read-only DataSet on
 * the given connection, shows it through makeGrid, and ends with addButtons' OK and Cancel. In the
 * dialogs that use EnterChooses or a double-click connection, those also press OK. Data is loaded
 * in showEvent only for shows requested by the program. TFrmpesqconta builds its WHERE clause with
 * contaSearchSql, remembers the last chosen account in one process-wide string, checks the group
 * and code prefixes when their boxes lose focus, and opens TFrmPesquisaVinculo when nothing
 * matches. That dialog turns its rows into a two-level tree and moves its data set to the chosen
 * code.
 */
#include "lookups.h"

#include "backgroundwork.h"
#include "checklistfilter.h"
#include "database.h"
#include "dataconnection.h"
#include "datasetmodel.h"
#include "dialogs.h"
#include "gridsorting.h"
#include "money.h"
#include "numeric.h"
#include "registerbase.h"
#include "sqlfilters.h"
#include "text.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace divuv {
namespace {

// An amount as "#,0.00;-#,0.00" shows it: "." between thousands, "," before
// the two decimals, rounded half away from zero.
QString amountText(Money value)
{
    // Worked example: a fixed text of "-1234567,89" gives digits "1234567,89" with the comma at 7.
    // Dots go in at 4 and then at 1, giving "1.234.567", and the result is "-1.234.567,89". The
    // sign is split off first so it is never counted as a digit when grouping.
    const QString fixed = value.toString(2, u',');
    const bool negative = fixed.startsWith(QLatin1Char('-'));
    const QString digits = fixed.mid(negative ? 1 : 0);
    const qsizetype comma = digits.indexOf(QLatin1Char(','));
    QString grouped = digits.left(comma);
    for (qsizetype at = grouped.size() - 3; at > 0; at -= 3)
        grouped.insert(at, QLatin1Char('.'));
    return (negative ? QStringLiteral("-") : QString()) + grouped + digits.mid(comma);
}

// The amount columns: "#,0.00;-#,0.00".
class AmountDelegate : public StripedDelegate {
public:
    using StripedDelegate::StripedDelegate;
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        // Int and LongLong values are read as Money units through fromUnits, not as whole amounts.
        if (value.metaType() == QMetaType::fromType<Money>())
            return amountText(value.value<Money>());
        const QMetaType::Type t = QMetaType::Type(value.typeId());
        if (t == QMetaType::Int || t == QMetaType::LongLong)
            return amountText(Money::fromUnits(value.toLongLong()));
        if (t == QMetaType::Double || t == QMetaType::Float) {
            // The product keeps these amounts in DOUBLE PRECISION columns.
            bool ok = false;
            // When a double cannot be converted to Money (ok false), the default text of the value
            // is shown instead of a formatted amount.
            const Money amount = Money::fromDouble(value.toDouble(), &ok);
            if (ok)
                return amountText(amount);
        }
        return QStyledItemDelegate::displayText(value, locale);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // Amounts are right-aligned on top of the striped look.
        StripedDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        // A NUMERIC column's amount: the model shows its plain text; the Money is formatted here.
        const QVariant value = index.data(DataSetModel::ValueRole);
        // Only a non-null Money in ValueRole replaces the cell's text, so empty cells stay blank.
        if (value.metaType() == QMetaType::fromType<Money>() && !value.isNull())
            option->text = displayText(value, option->locale);
    }
};

// A read-only grid over ds showing fields; the model is returned. The
// fields in amountFields are shown as amounts.
DataSetModel *makeGrid(QTableView *grid, DataSet &ds, const QStringList &fields, const QStringList &titles,
                       const RowColours &colours, const QStringList &amountFields = {})
{
    // Every column gets the striped look first; the amount columns then get their own delegate,
    // found by their position in fields.
    DataSetModel *model = showStripedList(grid, ds, fields, titles, colours);
    for (const QString &f : amountFields) {
        const int column = int(fields.indexOf(f));
        // An amount field not among the shown fields is skipped.
        if (column >= 0)
            grid->setItemDelegateForColumn(column, new AmountDelegate(colours, grid));
    }
    return model;
}

// OK and cancel buttons at the bottom of layout; results 1 and 2.
void addButtons(QDialog *dialog, QBoxLayout *layout, QPushButton *&ok, QPushButton *&cancel,
                const QString &okText = QStringLiteral("&OK"), const QString &cancelText = QStringLiteral("&Cancelar"))
{
    ok = new QPushButton(okText, dialog);
    cancel = new QPushButton(cancelText, dialog);
    // Auto-default is off, so Enter in an edit box never presses OK or Cancel implicitly.
    for (QPushButton *b : {ok, cancel})
        b->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    // The dialog's result is mrOk or mrCancel, which callers such as TFrmpesqconta::abreVinculos
    // compare against.
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog] { dialog->done(mrOk); });
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->done(mrCancel); });
}

// Enter in a lookup's list chooses its current row, as OK does.
class EnterChooses : public QObject {
public:
    // The filter is parented to the list, so it is destroyed together with the list.
    EnterChooses(QAbstractItemView *list, QPushButton *ok) : QObject(list), m_ok(ok) { list->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Return and Enter are consumed so the list does not also act on them.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_ok->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPushButton *m_ok;
};

// A code typed at the start of a code: taken literally, followed by "%";
// spacesAsAny: each space stands for any one character.
BoundSql likePrefix(const QString &column, const QString &text, bool spacesAsAny)
{
    QString pattern = likePattern(text, false, true);
    // Spaces still in the pattern after likePattern become the single-character wildcard. With
    // spacesAsAny, "1 3" matches any code starting with 1, any character, then 3.
    if (spacesAsAny)
        pattern.replace(QLatin1Char(' '), QLatin1Char('_'));
    BoundSql condition(column);
    condition += likeValue(pattern);
    return condition;
}

bool filled(const QString &text)
{
    // Text of only whitespace counts as not filled.
    return !text.trimmed().isEmpty();
}

} // namespace

void openWithValues(DataSet &ds, DataConnection &connection, const QString &sql, const QVariantList &values)
{
    // The data set is closed before the query runs, so it holds the old rows only until the new
    // query replaces them.
    ds.close();
    db::Query q(connection.db(), sql);
    q.exec(values);
    ds.open(q);
    q.close();
}

// ---------------------------------------------------------------------------

QList<VinculoGroup> buildVinculoTree(DataSet &ds)
{
    QList<VinculoGroup> groups;
    const int g = ds.fieldIndex(QStringLiteral("VINGRUPO"));
    const int gn = ds.fieldIndex(QStringLiteral("VINGRUPONOME"));
    const int c = ds.fieldIndex(QStringLiteral("VINCODIGO"));
    const int cn = ds.fieldIndex(QStringLiteral("VINCODIGONOME"));
    // A field missing from the data set (index below zero) reads as empty text, so the tree can
    // still be built.
    auto text = [&](int row, int field) { return field < 0 ? QString() : ds.valueAt(row, field).toString(); };
    QString previous;
    for (int row = 0; row < ds.recordCount(); ++row) {
        const QString grupo = text(row, g);
        const QString groupText = grupo + QStringLiteral("   ") + text(row, gn);
        // A new group starts only when the group text differs from the previous row's, so rows
        // must come sorted by group. Worked example: rows (01,A,001,X), (01,A,002,Y), (02,B,001,Z)
        // give "01   A" with leaves "01 001   X" and "01 002   Y", then "02   B". An empty data
        // set gives no groups.
        if (groups.isEmpty() || groupText != previous) {
            groups.append({grupo, groupText, {}});
            previous = groupText;
        }
        const QString codigo = text(row, c);
        groups.last().leaves.append(
            {grupo, codigo, grupo + QLatin1Char(' ') + codigo + QStringLiteral("   ") + text(row, cn)});
    }
    return groups;
}

BoundSql contaSearchSql(const ContaSearch &s)
{
    QList<BoundSql> parts;
    // Each filled field adds one condition. Conta and recur use FiltroLike. Banco is an exact
    // match, cut to 1024 characters to fit the cast. Tipos uses the checked list. Group and code
    // are prefixes where spaces stand for any character, and balco is a prefix without that rule.
    if (filled(s.conta))
        parts << FiltroLike(QStringLiteral("DESCON.CONTA"), s.conta);
    if (filled(s.recur))
        parts << FiltroLike(QStringLiteral("DESCON.RECUR"), s.recur);
    if (filled(s.banco))
        parts << BoundSql{QStringLiteral("DESCON.BANCO = CAST(? AS VARCHAR(1024))"), {s.banco.left(1024)}};
    if (!s.tipos.isEmpty())
        parts << FiltroCheckList(s.tipos, QStringLiteral("DESCON.TIPO"));
    if (filled(s.vingrupo))
        parts << likePrefix(QStringLiteral("DESCON.VINGRUPO"), s.vingrupo, true);
    if (filled(s.vincodigo))
        parts << likePrefix(QStringLiteral("DESCON.VINCODIGO"), s.vincodigo, true);
    if (filled(s.balco))
        parts << likePrefix(QStringLiteral("DESCON.BALCO"), s.balco, false);

    BoundSql out{QStringLiteral("SELECT * FROM DESCON "), {}};
    QStringList conditions;
    // Conditions that came out empty are dropped. Values are appended in the same order as their
    // SQL, so the placeholders stay in line.
    for (const BoundSql &p : parts) {
        if (p.isEmpty())
            continue;
        conditions << p.sql;
        out.values << p.values;
    }
    // With no filters the query is just "SELECT * FROM DESCON ", which reads every account.
    if (!conditions.isEmpty())
        out.sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return out;
}

QString &ultimaContaEscolhida()
{
    // A function-local static shared by every TFrmpesqconta: OK stores the chosen CONTA, and the
    // next show of any instance moves to it.
    static QString conta;
    return conta;
}

BoundSql consultaSql(const QString &filtro, const QString &campo, const QString &text)
{
    // Only an exactly empty text skips the condition. Unlike filled, whitespace still filters.
    // Otherwise campo is appended to filtro and compared with the upper-cased pattern.
    if (text.isEmpty())
        return {filtro, {}};
    BoundSql sql(filtro + campo);
    sql += likeOperand(likePattern(upperAscii(text), true, true));
    return sql;
}

// ---------------------------------------------------------------------------

TFRMBancos::TFRMBancos(DataConnection &connection, QWidget *parent)
    : QDialog(parent), cdsBancos(QStringLiteral("cdsBancos")), m_conn(connection)
{
    setWindowTitle(QStringLiteral("Cadastro de Bancos"));
    resize(600, 400);
    cdsBancos.setConnection(&connection);
    cdsBancos.setReadOnly(true);
    grid = new QTableView(this);
    makeGrid(grid, cdsBancos, {"BANCO", "SIGLA", "NOME", "DTINIC", "CONVENIO"}, {}, lookupListColours());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    addButtons(this, layout, btnOK, btnCancelar);
    connect(grid, &QTableView::doubleClicked, btnOK, &QPushButton::click);
    new EnterChooses(grid, btnOK);
}

void TFRMBancos::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // The bank list is reread on each requested show, always ordered by BANCO.
    cdsBancos.close();
    cdsBancos.setCommandText(QStringLiteral("select * from BANCOS ORDER BY BANCO"));
    cdsBancos.open();
}

// ---------------------------------------------------------------------------

TFrmPesquisaEmpresa::TFrmPesquisaEmpresa(DataConnection &connection, QWidget *parent)
    : QDialog(parent), cdsLocEmpresa(QStringLiteral("cdsLocEmpresa")), m_conn(connection)
{
    setWindowTitle(QStringLiteral("Pesquisa de Empresas"));
    resize(600, 400);
    cdsLocEmpresa.setConnection(&connection);
    cdsLocEmpresa.setReadOnly(true);
    cdsLocEmpresa.setCommandText(
        QStringLiteral("select EMPRESA, NOME, CODAUDESP \r\nfrom TABEMPRESA \r\norder by EMPRESA"));
    grid = new QTableView(this);
    makeGrid(grid, cdsLocEmpresa, {"EMPRESA", "NOME", "CODAUDESP"},
             {QStringLiteral("EMPRESA"), QStringLiteral("NOME"), QStringLiteral("SAGRES")}, registerListColours());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    addButtons(this, layout, btnOK, btnCancelar);
    connect(grid, &QTableView::doubleClicked, btnOK, &QPushButton::click);
    new EnterChooses(grid, btnOK);
}

TFrmPesquisaEmpresa::~TFrmPesquisaEmpresa()
{
    cdsLocEmpresa.close();
}

void TFrmPesquisaEmpresa::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The company query is opened only on the first show, so later shows of the same dialog keep
    // the rows already read.
    if (!event->spontaneous() && !cdsLocEmpresa.isActive())
        cdsLocEmpresa.open();
}

// ---------------------------------------------------------------------------

TFrmPesquisaVinculo::TFrmPesquisaVinculo(DataConnection &connection, QWidget *parent)
    : QDialog(parent), cdsLocVinculo(QStringLiteral("cdsLocVinculo")), m_conn(connection)
{
    setWindowTitle(QStringLiteral("DIV-UV"));
    resize(520, 480);
    cdsLocVinculo.setConnection(&connection);
    cdsLocVinculo.setReadOnly(true);

    auto *title = new QLabel(QStringLiteral("  Pesquisa de Vínculos"), this);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    paintSelection(TreeView1, lookupListColours().selected);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(TreeView1, 1);
    addButtons(this, layout, btnOK, btnCancelar);

    // Clicking a group moves the current item to its first code, which through currentItemChanged
    // also moves the data set.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (item && !item->parent() && item->childCount() > 0)
            TreeView1->setCurrentItem(item->child(0)); // a group selects its first code
    });
    // While CARREGA rebuilds the tree, current-item changes are ignored, since clearing and
    // filling the tree fires them.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_loading)
            PEGA();
    });
    // a double click on any node is OK (on a group, after its click has
    // selected its first code)
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, btnOK, &QPushButton::click);
    TreeView1->installEventFilter(this);
}

TFrmPesquisaVinculo::~TFrmPesquisaVinculo()
{
    cdsLocVinculo.close();
}

void TFrmPesquisaVinculo::CARREGA()
{
    // m_loading stays set for the whole rebuild so PEGA does not run against a half-built tree.
    m_loading = true;
    // The ORDER BY group then code is what buildVinculoTree needs to put each group's codes under
    // a single node.
    openWithValues(
        cdsLocVinculo, m_conn,
        QStringLiteral("SELECT VINCODIGO.*,VINGRUPO.VINGRUPONOME FROM VINCODIGO LEFT JOIN VINGRUPO ON "
                       "VINGRUPO.VINGRUPO=VINCODIGO.VINGRUPO ORDER BY VINCODIGO.VINGRUPO,VINCODIGO.VINCODIGO"));
    cdsLocVinculo.setIndexFieldNames(QStringLiteral("VINGRUPO;VINCODIGO"));
    TreeView1->clear();
    QFont groupFont(QStringLiteral("Arial"));
    groupFont.setBold(true);
    for (const VinculoGroup &g : buildVinculoTree(cdsLocVinculo)) {
        auto *top = new QTreeWidgetItem(TreeView1, QStringList{g.text});
        // Group nodes carry only GrupoRole; leaves carry GrupoRole and CodigoRole, which PEGA uses
        // to find their row.
        top->setData(0, GrupoRole, g.grupo);
        top->setBackground(0, QColor(51, 98, 115));
        top->setForeground(0, Qt::white);
        top->setFont(0, groupFont);
        for (const VinculoLeaf &l : g.leaves) {
            auto *leaf = new QTreeWidgetItem(top, QStringList{l.text});
            leaf->setData(0, GrupoRole, l.grupo);
            leaf->setData(0, CodigoRole, l.codigo);
        }
    }
    TreeView1->expandAll();
    m_loading = false;
}

void TFrmPesquisaVinculo::PEGA()
{
    QTreeWidgetItem *item = TreeView1->currentItem();
    // With no current item the user is told to pick a code and focus returns to the tree.
    if (!item) {
        MessageBox(QStringLiteral("Clique duas vezes sobre o grupo e escolha o vínculo!"), QStringLiteral("Atenção"));
        TreeView1->setFocus();
        return;
    }
    if (!item->parent())
        return; // a group: the data set stays where it is
    const QString grupo = item->data(0, GrupoRole).toString();
    const QString codigo = item->data(0, CodigoRole).toString();
    if (grupo.isEmpty() || codigo.isEmpty() || !cdsLocVinculo.isActive())
        return;
    const int g = cdsLocVinculo.fieldIndex(QStringLiteral("VINGRUPO"));
    const int c = cdsLocVinculo.fieldIndex(QStringLiteral("VINCODIGO"));
    // A linear scan moves the data set to the row matching both the group and the code; with no
    // match the current row stays where it was. abreVinculos reads its fields from that row after
    // OK.
    for (int row = 0; row < cdsLocVinculo.recordCount(); ++row)
        if (cdsLocVinculo.valueAt(row, g).toString() == grupo && cdsLocVinculo.valueAt(row, c).toString() == codigo) {
            cdsLocVinculo.setRecNo(row);
            return;
        }
}

void TFrmPesquisaVinculo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // The tree is rebuilt from the database on each requested show.
    CARREGA();
    TreeView1->setFocus();
}

bool TFrmPesquisaVinculo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TreeView1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnOK->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------

TFrmpesqconta::TFrmpesqconta(DataConnection &connection, QWidget *parent)
    : QDialog(parent), cdsLocDescon(QStringLiteral("cdsLocDescon")), m_conn(connection)
{
    setWindowTitle(QStringLiteral("Pesquisa de contas"));
    resize(820, 520);
    cdsLocDescon.setConnection(&connection);
    cdsLocDescon.setReadOnly(true);

    EDITCONTA = new QLineEdit(this);
    editRECUR = new QLineEdit(this);
    editbanco = new QLineEdit(this);
    edVingrupo = new QLineEdit(this);
    edVinCodigo = new QLineEdit(this);
    edbalco = new QLineEdit(this);
    ENS = new QListWidget(this);
    // The items are checked off before the itemChanged connection further down, so building the
    // list does not start a search.
    for (const char *t : {"FM", "FO", "EI", "EF"}) {
        auto *item = new QListWidgetItem(QString::fromLatin1(t), ENS);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    ENS->setMaximumHeight(90);
    LGRUPO = new QLabel(this);
    LCODIGO = new QLabel(this);
    btnVinculo = new QToolButton(this);
    btnVinculo->setText(QStringLiteral("..."));
    btnVinculo->setToolTip(QStringLiteral("Consulta tabela de Vinculos"));
    btnProcurar = new QPushButton(QStringLiteral("&Procurar"), this);
    btnNovo = new QPushButton(QStringLiteral("&Novo"), this);
    btnNovo->setToolTip(QStringLiteral("Cadastrar Nova Conta Corrente"));
    for (QPushButton *b : {btnProcurar, btnNovo})
        b->setAutoDefault(false);

    auto *fields = new QGridLayout;
    int r = 0;
    auto add = [&](const QString &label, QWidget *w, QWidget *extra = nullptr) {
        fields->addWidget(new QLabel(label, this), r, 0);
        fields->addWidget(w, r, 1);
        if (extra)
            fields->addWidget(extra, r, 2);
        ++r;
    };
    add(QStringLiteral("Conta:"), EDITCONTA);
    add(QStringLiteral("Título:"), editRECUR);
    add(QStringLiteral("Banco:"), editbanco);
    add(QStringLiteral("Grupo:"), edVingrupo, LGRUPO);
    add(QStringLiteral("Código:"), edVinCodigo, LCODIGO);
    add(QStringLiteral("Plano:"), edbalco, btnVinculo);
    auto *top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addWidget(ENS);
    auto *actions = new QVBoxLayout;
    actions->addWidget(btnProcurar);
    actions->addWidget(btnNovo);
    actions->addStretch(1);
    top->addLayout(actions);

    grid = new QTableView(this);
    DataSetModel *model =
        makeGrid(grid, cdsLocDescon,
                 {"BANCO", "CONTA", "RECUR", "DEBIT", "CREDI", "SALDO", "BALCO", "TIPO", "VINGRUPO", "VINCODIGO"}, {},
                 lookupListColours(), {"DEBIT", "CREDI", "SALDO"});
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid, 1);
    addButtons(this, layout, btnOK, btnCancelar, QStringLiteral("&Ok"));

    connect(btnProcurar, &QPushButton::clicked, this, &TFrmpesqconta::Procurar);
    for (QLineEdit *e : {EDITCONTA, editRECUR, editbanco, edVingrupo, edVinCodigo, edbalco})
        connect(e, &QLineEdit::returnPressed, this, &TFrmpesqconta::Procurar);
    // Checking or unchecking a type reruns the search straight away.
    connect(ENS, &QListWidget::itemChanged, this, &TFrmpesqconta::Procurar);
    connect(btnVinculo, &QToolButton::clicked, this, &TFrmpesqconta::abreVinculos);
    connect(grid, &QTableView::doubleClicked, btnOK, &QPushButton::click);
    new EnterChooses(grid, btnOK);
    // On the same click that closes the dialog, the current CONTA becomes the account to return to
    // on the next show.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (cdsLocDescon.isActive() && !cdsLocDescon.isEmpty())
            ultimaContaEscolhida() = cdsLocDescon.string(QStringLiteral("CONTA"));
    });
    // a title click orders by that column and goes to the first row
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, model](int column) {
        const QString field = model->fieldAt(column);
        if (field.isEmpty() || !cdsLocDescon.isActive())
            return;
        // Ordering by the clicked column replaces the RECUR order set by Procurar.
        cdsLocDescon.setIndexFieldNames(field);
        cdsLocDescon.first();
    });
    // Focus loss on these two boxes runs the prefix checks in eventFilter; abreVinculos detaches
    // them while it fills the boxes.
    edVingrupo->installEventFilter(this);
    edVinCodigo->installEventFilter(this);

    // The vinculo lookup is run through this replaceable function; by default it is a modal exec.
    execVinculo = [](TFrmPesquisaVinculo &d) { return d.exec(); };
}

ContaSearch TFrmpesqconta::search() const
{
    // Fields follow ContaSearch's order; the fourth, the types, is filled below from the checked
    // items in list order.
    ContaSearch s{EDITCONTA->text(),  editRECUR->text(),   editbanco->text(), {},
                  edVingrupo->text(), edVinCodigo->text(), edbalco->text()};
    for (int i = 0; i < ENS->count(); ++i)
        if (ENS->item(i)->checkState() == Qt::Checked)
            s.tipos << ENS->item(i)->text();
    return s;
}

void TFrmpesqconta::Procurar()
{
    // After the background query, rows are ordered by RECUR and the first one is made current.
    openInBackground(cdsLocDescon, m_conn.db(), contaSearchSql(search()));
    cdsLocDescon.setIndexFieldNames(QStringLiteral("RECUR"));
    cdsLocDescon.first();
    grid->setFocus();
}

void TFrmpesqconta::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // Each requested show rereads every account unfiltered, whatever was last searched, and then
    // moves to the last chosen account if there is one.
    openWithValues(cdsLocDescon, m_conn, QStringLiteral("SELECT * FROM DESCON "));
    if (!ultimaContaEscolhida().isEmpty())
        cdsLocDescon.locate(QStringLiteral("CONTA"), ultimaContaEscolhida());
    grid->setFocus();
}

bool TFrmpesqconta::eventFilter(QObject *watched, QEvent *event)
{
    // FocusOut is only observed, not consumed, so the edit still loses focus normally.
    if (event->type() == QEvent::FocusOut) {
        if (watched == edVingrupo)
            edVingrupoExit();
        else if (watched == edVinCodigo)
            edVinCodigoExit();
    }
    return QDialog::eventFilter(watched, event);
}

namespace {

// Whether sql finds a row, asked off the window's thread.
bool anyRow(DataConnection &connection, const BoundSql &sql)
{
    db::Connection &c = connection.db();
    bool found = false;
    InputHold hold;
    // found is set inside the background task and returned once runInBackground has come back:
    // true when the query yields at least one row.
    runInBackground([&] {
        db::Query q(c, sql.sql);
        q.exec(sql.values);
        found = q.next();
        q.close();
    });
    return found;
}

} // namespace

void TFrmpesqconta::edVingrupoExit()
{
    const QString grupo = edVingrupo->text();
    // An empty group is not checked.
    if (grupo.isEmpty())
        return;
    BoundSql sql(QStringLiteral("select * FROM VINGRUPO WHERE "));
    sql += likePrefix(QStringLiteral("VINGRUPO"), grupo, false);
    if (!anyRow(m_conn, sql)) {
        MessageBox(QStringLiteral("Não existem vinculos iniciando com ") + grupo, QStringLiteral("Atenção"));
        abreVinculos();
    }
}

void TFrmpesqconta::edVinCodigoExit()
{
    const QString codigo = edVinCodigo->text();
    if (codigo.isEmpty())
        return;
    const QString grupo = edVingrupo->text();
    BoundSql sql(QStringLiteral("select * FROM VINCODIGO WHERE "));
    // Both the group prefix and the code prefix must match the same VINCODIGO row.
    sql += likePrefix(QStringLiteral("VINGRUPO"), grupo, false);
    sql += QStringLiteral(" and ");
    sql += likePrefix(QStringLiteral("VINCODIGO"), codigo, false);
    if (!anyRow(m_conn, sql)) {
        MessageBox(QStringLiteral("Não existem vinculos iniciando com grupo \"") + grupo +
                       QStringLiteral("\" and subgrupo iniciando com \"") + codigo + QStringLiteral("\""),
                   QStringLiteral("Atenção"));
        abreVinculos();
    }
}

void TFrmpesqconta::abreVinculos()
{
    TFrmPesquisaVinculo lookup(m_conn, this);
    // The boxes are filled only after OK with a current row in the lookup's data set.
    if (execVinculo(lookup) == mrOk && lookup.cdsLocVinculo.isActive() && !lookup.cdsLocVinculo.isEmpty()) {
        // the fields are filled without running their exit checks again
        edVingrupo->removeEventFilter(this);
        edVinCodigo->removeEventFilter(this);
        edVingrupo->setText(lookup.cdsLocVinculo.string(QStringLiteral("VINGRUPO")));
        edVinCodigo->setText(lookup.cdsLocVinculo.string(QStringLiteral("VINCODIGO")));
        LGRUPO->setText(lookup.cdsLocVinculo.string(QStringLiteral("VINGRUPONOME")));
        LCODIGO->setText(lookup.cdsLocVinculo.string(QStringLiteral("VINCODIGONOME")));
        edVingrupo->setFocus();
        edVingrupo->installEventFilter(this);
        edVinCodigo->installEventFilter(this);
        return;
    }
    // After cancel the group box takes focus with its check still attached, so leaving it checks
    // again.
    edVingrupo->setFocus();
}

// ---------------------------------------------------------------------------

TfrmCosulta::TfrmCosulta(DataConnection &connection, QWidget *parent)
    : QDialog(parent), cds(QStringLiteral("cds")), m_conn(connection)
{
    setWindowTitle(QStringLiteral("Cosulta ..."));
    resize(640, 460);
    cds.setConnection(&connection);
    cds.setReadOnly(true);
    ED = new QLineEdit(this);
    btnPesquisar = new QPushButton(QStringLiteral("&Pesquisar"), this);
    btnPesquisar->setAutoDefault(false);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(ED, 1);
    searchRow->addWidget(btnPesquisar);
    grid = new QTableView(this);
    // No fields are given, so the columns are left to showStripedList, and connectTitleSorting
    // handles title clicks.
    m_model = makeGrid(grid, cds, {}, {}, registerListColours());
    connectTitleSorting(grid);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(grid, 1);
    addButtons(this, layout, btnOK, btnCancelar);
    connect(btnPesquisar, &QPushButton::clicked, this, &TfrmCosulta::Pesquisar);
    connect(ED, &QLineEdit::returnPressed, this, &TfrmCosulta::Pesquisar);
    connect(grid, &QTableView::doubleClicked, btnOK, &QPushButton::click);
    new EnterChooses(grid, btnOK);
}

void TfrmCosulta::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The data is reopened on a show only once a command text has been set.
    if (!event->spontaneous() && !cds.commandText().isEmpty()) {
        cds.close();
        cds.open();
    }
}

void TfrmCosulta::Pesquisar()
{
    // filtro and campo come from the caller; ED's text becomes the LIKE operand built by
    // consultaSql.
    openInBackground(cds, m_conn.db(), consultaSql(filtro, campo, ED->text()));
}

} // namespace divuv
