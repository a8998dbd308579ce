#include "registerbase.h"

#include "backgroundwork.h"
#include "browseedit.h"
#include "database.h"
#include "datasetmodel.h"
#include "dialogs.h"
#include "dm.h"
#include "gridsorting.h"
#include "help.h"
#include "savepattern.h"
#include "sqlfilters.h"
#include "taxid.h"
#include "text.h"
#include "trataerros.h"

#include <QAbstractItemView>
#include <QBrush>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>

namespace divuv {

// ---------------------------------------------------------------------------
// FieldBinder

FieldBinder::FieldBinder(DataSet &ds, QObject *parent) : QObject(parent), m_ds(ds)
{
    connect(&ds, &DataSet::reset, this, &FieldBinder::refresh);
    connect(&ds, &DataSet::currentChanged, this, &FieldBinder::refresh);
    connect(&ds, &DataSet::rowChanged, this, &FieldBinder::refresh);
    connect(&ds, &DataSet::stateChanged, this, &FieldBinder::refresh);
}

void FieldBinder::bind(QLineEdit *edit, const QString &field)
{
    edit->setProperty("dataField", field);
    const int f = m_ds.fieldIndex(field);
    if (f >= 0 && m_ds.fieldDef(f).type == FieldType::String && m_ds.fieldDef(f).size > 0)
        edit->setMaxLength(m_ds.fieldDef(f).size);
    m_bindings.append({edit, field, {}, {}});
    connect(edit, &QLineEdit::textChanged, this,
            [this, edit](const QString &text) { write(edit, text.isEmpty() ? QVariant() : QVariant(text)); });
}

void FieldBinder::bindDocument(QLineEdit *edit, const QString &field, const QString &label)
{
    bindDigitsOf(edit, field, label);
}

void FieldBinder::bindDigits(QLineEdit *edit, const QString &field, const QString &label)
{
    static const QRegularExpression typed(QStringLiteral("[0-9 ().+/-]*"));
    edit->setValidator(new QRegularExpressionValidator(typed, edit));
    bindDigitsOf(edit, field, label);
}

void FieldBinder::bindDigitsOf(QLineEdit *edit, const QString &field, const QString &label)
{
    edit->setProperty("dataField", field);
    const int f = m_ds.fieldIndex(field);
    const int size = f >= 0 && m_ds.fieldDef(f).type == FieldType::String ? m_ds.fieldDef(f).size : 0;
    m_bindings.append({edit, field, {}, label, std::max(size, 0)});
    connect(edit, &QLineEdit::textChanged, this, [this, edit, size](const QString &text) {
        const QString digits = SoNumeros(text);
        if (size > 0 && digits.size() > size)
            return; // kept out of the row: refused when the box is left or the record saved
        write(edit, digits.isEmpty() ? QVariant() : QVariant(digits));
    });
}

const FieldBinder::Binding *FieldBinder::bindingOf(QWidget *widget) const
{
    for (const Binding &b : m_bindings)
        if (b.widget == widget)
            return &b;
    return nullptr;
}

QString FieldBinder::tooManyDigits(QWidget *widget) const
{
    const Binding *b = bindingOf(widget);
    auto *edit = qobject_cast<QLineEdit *>(widget);
    if (!b || !edit || b->digits <= 0)
        return {};
    const qsizetype typed = SoNumeros(edit->text()).size();
    if (typed <= b->digits)
        return {};
    return QStringLiteral("Campo \"%1\" aceita no máximo %2 dígitos; foram digitados %3.")
        .arg(b->label)
        .arg(b->digits)
        .arg(typed);
}

QWidget *FieldBinder::firstWithTooManyDigits() const
{
    for (const Binding &b : m_bindings)
        if (!tooManyDigits(b.widget).isEmpty())
            return b.widget;
    return nullptr;
}

void FieldBinder::bind(DateBox *box, const QString &field)
{
    box->setProperty("dataField", field);
    m_bindings.append({box, field, {}, {}});
    connect(box, &DateBox::valueChanged, this,
            [this, box](const QDate &d) { write(box, d.isValid() ? QVariant(d) : QVariant()); });
}

void FieldBinder::bind(QComboBox *box, const QString &field, const QStringList &items, const QStringList &values)
{
    box->setProperty("dataField", field);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    m_bindings.append({box, field, values, {}});
    connect(box, &QComboBox::currentIndexChanged, this, [this, box, values](int index) {
        write(box, index >= 0 && index < values.size() ? QVariant(values.at(index)) : QVariant());
    });
}

void FieldBinder::bind(QCheckBox *box, const QString &field, const QString &checkedValue, const QString &uncheckedValue)
{
    box->setProperty("dataField", field);
    m_bindings.append({box, field, {checkedValue, uncheckedValue}, {}});
    connect(box, &QCheckBox::toggled, this,
            [this, box, checkedValue, uncheckedValue](bool on) { write(box, on ? checkedValue : uncheckedValue); });
}

void FieldBinder::write(QWidget *widget, const QVariant &value)
{
    if (m_loading)
        return;
    if (m_ds.state() != DataSetState::Edit && m_ds.state() != DataSetState::Insert) {
        refresh(); // nothing to write to: the control shows the row again
        return;
    }
    for (const Binding &b : std::as_const(m_bindings)) {
        if (b.widget != widget)
            continue;
        m_writing = widget;
        try {
            m_ds.setValue(b.field, value);
        } catch (const DataSetError &e) {
            m_writing = nullptr;
            ShowMessage(e.message());
            refresh();
            return;
        }
        m_writing = nullptr;
    }
}

void FieldBinder::show(const Binding &b, const QVariant &value, bool hasRow)
{
    if (auto *e = qobject_cast<QLineEdit *>(b.widget)) {
        const QString text = hasRow && !value.isNull() ? textOfValue(value) : QString();
        // While the row is edited, a document or number box keeps what was
        // typed: its punctuation, and digits too many for the column.
        const bool editing = m_ds.state() == DataSetState::Edit || m_ds.state() == DataSetState::Insert;
        if (b.digits > 0 && editing && (SoNumeros(e->text()) == text || !tooManyDigits(e).isEmpty()))
            return;
        if (e->text() != text)
            e->setText(text);
    } else if (auto *d = qobject_cast<DateBox *>(b.widget)) {
        d->setValue(hasRow ? value.toDate() : QDate());
    } else if (auto *c = qobject_cast<QComboBox *>(b.widget)) {
        c->setCurrentIndex(hasRow && !value.isNull() ? int(b.values.indexOf(textOfValue(value))) : -1);
    } else if (auto *x = qobject_cast<QCheckBox *>(b.widget)) {
        x->setChecked(hasRow && !value.isNull() && textOfValue(value) == b.values.value(0));
    }
}

void FieldBinder::refresh()
{
    m_loading = true;
    const bool hasRow = m_ds.isActive() && (m_ds.recordCount() > 0 || m_ds.state() == DataSetState::Insert);
    for (const Binding &b : std::as_const(m_bindings)) {
        if (b.widget == m_writing)
            continue;
        const bool known = hasRow && m_ds.fieldIndex(b.field) >= 0;
        show(b, known ? m_ds.value(b.field) : QVariant(), known);
    }
    m_loading = false;
}

// ---------------------------------------------------------------------------
// Lists

RowColours registerListColours()
{
    return {QColor(218, 218, 197), QColor(249, 249, 247), QColor(255, 182, 108)};
}

RowColours lookupListColours()
{
    return {QColor(239, 239, 230), QColor(247, 247, 239), QColor(247, 222, 156)};
}

DataSetModel *setUpListGrid(QTableView *grid, DataSet &ds, const QStringList &fields, const QStringList &titles,
                            const RowColours &colours)
{
    DataSetModel *model = showStripedList(grid, ds, fields, titles, colours);
    connectTitleSorting(grid);
    return model;
}

void openList(DataSet &ds, Tdm &data, const BoundSql &sql)
{
    ds.close();
    db::Query q(data.Conexao.db(), sql.sql);
    q.exec(sql.values);
    ds.open(q);
    q.close();
}

QString campoObrigatorio(const QString &label)
{
    return QStringLiteral("Campo \"") + label + QStringLiteral("\" de Preenchimento Obrigatório");
}

bool codigoPesquisa(const QString &text, qint64 &codigo)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok) {
        ShowMessage(CodigoPesquisaInvalido);
        return false;
    }
    codigo = n;
    return true;
}

QPushButton *registerButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QToolButton *registerToolButton(QWidget *parent, const QString &name, Qt::ArrowType arrow, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    if (text.isEmpty())
        b->setArrowType(arrow);
    else
        b->setText(text);
    return b;
}

// ---------------------------------------------------------------------------
// RegisterWindow

namespace {

// The message of an error that escaped an action.
QString errorText(const std::exception &e)
{
    if (auto *d = dynamic_cast<const db::DbError *>(&e))
        return d->message();
    if (auto *s = dynamic_cast<const DataSetError *>(&e))
        return s->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

RegisterWindow::RegisterWindow(Tdm &d, DataSet &rec, QWidget *parent)
    : QDialog(parent), data(d), record(rec), cdsLista(QStringLiteral("cdsLista"))
{
    cdsLista.setReadOnly(true);
    binder = new FieldBinder(record, this);

    BitInsirir = registerButton(this, QStringLiteral("BitInsirir"), QStringLiteral("&Inserir"));
    BitAlterar = registerButton(this, QStringLiteral("BitAlterar"), QStringLiteral("&Alterar"));
    BitExcluir = registerButton(this, QStringLiteral("BitExcluir"), QStringLiteral("&Excluir"));
    BitOk = registerButton(this, QStringLiteral("BitOk"), QStringLiteral("&Ok"));
    BitCancelar = registerButton(this, QStringLiteral("BitCancelar"), QStringLiteral("&Cancelar"));
    BitSair = registerButton(this, QStringLiteral("BitSair"), QStringLiteral("&Voltar"));
    BitOk->setProperty("tag", 55);
    BitCancelar->setProperty("tag", 55);
    spFirst = registerToolButton(this, QStringLiteral("spFirst"), Qt::NoArrow, QStringLiteral("|<"));
    spPrior = registerToolButton(this, QStringLiteral("spPrior"), Qt::LeftArrow);
    spNext = registerToolButton(this, QStringLiteral("spNext"), Qt::RightArrow);
    spLast = registerToolButton(this, QStringLiteral("spLast"), Qt::NoArrow, QStringLiteral(">|"));
    spHelp = registerToolButton(this, QStringLiteral("spHelp"), Qt::NoArrow, QStringLiteral("?"));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    pnMsg = new QLabel(this);
    pnMsg->setObjectName(QStringLiteral("pnMsg"));

    connect(BitInsirir, &QPushButton::clicked, this, &RegisterWindow::Inserir);
    connect(BitAlterar, &QPushButton::clicked, this, &RegisterWindow::Alterar);
    connect(BitExcluir, &QPushButton::clicked, this, [this] { Excluir(); });
    connect(BitOk, &QPushButton::clicked, this, [this] { Ok(); });
    connect(BitCancelar, &QPushButton::clicked, this, &RegisterWindow::Cancelar);
    connect(BitSair, &QPushButton::clicked, this, &RegisterWindow::reject);
    connect(spFirst, &QToolButton::clicked, this, &RegisterWindow::Primeiro);
    connect(spPrior, &QToolButton::clicked, this, &RegisterWindow::Anterior);
    connect(spNext, &QToolButton::clicked, this, &RegisterWindow::Proximo);
    connect(spLast, &QToolButton::clicked, this, &RegisterWindow::Ultimo);
    connect(spHelp, &QToolButton::clicked, this, &RegisterWindow::Ajuda);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { EscolheLinha(index.row()); });
    // The strip follows the rows the grid shows, also when the list is
    // closed without being read again.
    connect(&cdsLista, &DataSet::reset, this, &RegisterWindow::showCount);
}

RegisterWindow::~RegisterWindow() = default;

void RegisterWindow::createSearch()
{
    // The search box is outside the browse and edit modes (which would empty
    // and disable it): it is used in browse mode.
    edPesquisar = new QLineEdit(this);
    // Alt+G: Alt+C is "&Cancelar"'s
    rdCodigo = new QRadioButton(QStringLiteral("Códi&go"), this);
    rdDescricao = new QRadioButton(QStringLiteral("&Descrição"), this);
    rdDescricao->setChecked(true);
    BitPesquisar = registerButton(this, QStringLiteral("BitPesquisar"), QStringLiteral("&Pesquisar"));
    connect(BitPesquisar, &QPushButton::clicked, this, [this] { Pesquisar(); });
    connect(edPesquisar, &QLineEdit::returnPressed, this, [this] { Pesquisar(); });
}

QHBoxLayout *RegisterWindow::commandBar(const QList<QWidget *> &extra)
{
    auto *row = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(spFirst), static_cast<QWidget *>(spPrior), static_cast<QWidget *>(spNext),
                       static_cast<QWidget *>(spLast)})
        row->addWidget(w);
    row->addSpacing(12);
    for (QPushButton *b : {BitInsirir, BitAlterar, BitExcluir, BitOk, BitCancelar})
        row->addWidget(b);
    for (QWidget *w : extra)
        row->addWidget(w);
    row->addStretch(1);
    row->addWidget(BitSair);
    row->addWidget(spHelp);
    return row;
}

QWidget *RegisterWindow::listPanel(QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    if (edPesquisar) {
        auto *search = new QHBoxLayout;
        search->addWidget(edPesquisar, 1);
        search->addWidget(rdCodigo);
        search->addWidget(rdDescricao);
        search->addWidget(BitPesquisar);
        layout->addLayout(search);
    }
    layout->addWidget(DBGrid1, 1);
    auto *strip = new QHBoxLayout;
    strip->addWidget(pnMsg, 1);
    strip->addWidget(new QLabel(QStringLiteral("Clique no título da coluna para ordenar"), page));
    layout->addLayout(strip);
    return page;
}

void RegisterWindow::setListColumns(const QStringList &fields, const QStringList &titles)
{
    m_listModel = setUpListGrid(DBGrid1, cdsLista, fields, titles, registerListColours());
}

void RegisterWindow::setInputOrder(const QList<QWidget *> &inputs)
{
    m_inputs = inputs;
    for (QWidget *w : inputs)
        w->installEventFilter(this);
}

void RegisterWindow::makeReadOnly(QLineEdit *edit)
{
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    QPalette p = edit->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, readOnlyColor());
    edit->setPalette(p);
}

void RegisterWindow::setKeyCheck(QWidget *input, std::function<bool()> check)
{
    m_keyChecks.append({input, std::move(check)});
}

bool RegisterWindow::recordShown() const
{
    return record.isActive() && (record.recordCount() > 0 || record.state() == DataSetState::Insert);
}

void RegisterWindow::browseMode()
{
    ModoConsulta(this);
    m_editing = false;
    regreyReadOnly();
}

void RegisterWindow::editMode()
{
    ModoEdicao(this);
    m_editing = true;
    regreyReadOnly();
}

// Boxes that only show keep their grey in both modes.
void RegisterWindow::regreyReadOnly()
{
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (e->isReadOnly() && !e->property("dataField").toString().isEmpty())
            makeReadOnly(e);
}

void RegisterWindow::focusInput(QWidget *w)
{
    if (w)
        w->setFocus(Qt::OtherFocusReason);
}

void RegisterWindow::AbreLista(const BoundSql &condition)
{
    m_condition = condition;
    openList(cdsLista, data, listSql(condition));
    listShown();
}

void RegisterWindow::searchList(const BoundSql &condition)
{
    m_condition = condition;
    openInBackground(cdsLista, data.Conexao.db(), listSql(condition));
    listShown();
}

void RegisterWindow::listShown()
{
    fitColumns(DBGrid1);
    showCount();
}

void RegisterWindow::showCount()
{
    // A list that is not open (a search that failed or was given up on closed
    // it) shows no rows, and the strip counts none.
    pnMsg->setText(cdsLista.isActive() ? QStringLiteral(".: ") + QString::number(cdsLista.recordCount()) +
                           QStringLiteral(" Registros encontrados.")
                                       : QString());
}

void RegisterWindow::Mostrar()
{
    record.close();
    try {
        AbreLista();
    } catch (const std::exception &e) {
        TrataErroBanco(errorText(e));
    }
    browseMode();
}

void RegisterWindow::openRecord(const QVariant &codigo)
{
    record.close();
    record.setParam(QStringLiteral("CODIGO"), codigo.isNull() ? QVariant(0) : codigo);
    record.open();
}

void RegisterWindow::EscolheLinha(int row)
{
    if (m_editing || !cdsLista.isActive() || cdsLista.isEmpty() || row < 0 || row >= cdsLista.recordCount())
        return;
    navigate([this, row] {
        cdsLista.setRecNo(row);
        openRecord(cdsLista.value(QStringLiteral("CODIGO")));
        rowChosen();
    });
}

void RegisterWindow::Inserir()
{
    if (m_editing)
        return;
    try {
        editMode();
        openRecord(0);
        record.append();
    } catch (const std::exception &e) {
        discardChanges(record, data.Conexao);
        browseMode();
        TrataErroBanco(errorText(e));
        return;
    }
    showRecordFields();
    focusInput(firstInput());
}

void RegisterWindow::Alterar()
{
    if (m_editing || !recordShown())
        return;
    editMode();
    record.edit();
    showRecordFields();
    focusInput(firstInput());
}

bool RegisterWindow::validate()
{
    // A date typed wrong holds no date: it is corrected, not saved as empty.
    for (DateBox *box : findChildren<DateBox *>()) {
        box->commit();
        if (box->hasInvalidText()) {
            ShowMessage(DataInvalida);
            focusInput(box);
            return false;
        }
    }
    // Digits beyond a column are refused, never cut.
    if (QWidget *w = binder->firstWithTooManyDigits()) {
        ShowMessage(binder->tooManyDigits(w));
        focusInput(w);
        return false;
    }
    for (const Mandatory &m : std::as_const(mandatory)) {
        const QVariant v = record.value(m.field);
        const bool empty =
            v.isNull() || (v.typeId() == QMetaType::QDate ? !v.toDate().isValid() : textOfValue(v).trimmed().isEmpty());
        if (empty) {
            ShowMessage(campoObrigatorio(m.label));
            focusInput(m.widget);
            return false;
        }
    }
    return true;
}

bool RegisterWindow::saveRecord()
{
    return saveGuarded(record, data.Conexao);
}

bool RegisterWindow::Ok()
{
    if (!m_editing)
        return false;
    if (!validate())
        return false;
    if (!saveRecord()) {
        // The database refused the row (its message was shown): the edit
        // stays, to be corrected or cancelled.
        if (record.isActive() && record.state() == DataSetState::Browse && record.recordCount() > 0)
            record.edit();
        focusInput(firstInput());
        return false;
    }
    try {
        AbreLista(m_condition);
    } catch (const std::exception &e) {
        TrataErroBanco(errorText(e));
    }
    browseMode();
    return true;
}

void RegisterWindow::Cancelar()
{
    if (!m_editing)
        return;
    discardChanges(record, data.Conexao);
    browseMode();
}

bool RegisterWindow::deleteShown()
{
    record.remove();
    if (!saveRecord()) {
        // a refused deletion brings the row back; nothing stays pending
        discardChanges(record, data.Conexao);
        return false;
    }
    try {
        AbreLista(m_condition);
    } catch (const std::exception &e) {
        TrataErroBanco(errorText(e));
    }
    return true;
}

void RegisterWindow::navigate(const std::function<void()> &move)
{
    if (m_editing)
        return;
    try {
        move();
    } catch (const std::exception &) {
        MessageBox(QStringLiteral("Erro ao Abrir o Registro!"), QStringLiteral("Erro"), MsgIcon::Error);
    }
    browseMode();
}

void RegisterWindow::Primeiro()
{
    navigate([this] {
        AbreLista();
        cdsLista.first();
        openRecord(cdsLista.value(QStringLiteral("CODIGO")));
    });
}

void RegisterWindow::Ultimo()
{
    navigate([this] {
        AbreLista();
        cdsLista.last();
        openRecord(cdsLista.value(QStringLiteral("CODIGO")));
    });
}

void RegisterWindow::Proximo()
{
    navigate([this] {
        if (!cdsLista.isActive())
            AbreLista();
        if (recordShown())
            cdsLista.locate(QStringLiteral("CODIGO"), record.value(QStringLiteral("CODIGO")));
        cdsLista.next();
        openRecord(cdsLista.value(QStringLiteral("CODIGO")));
    });
}

void RegisterWindow::Anterior()
{
    navigate([this] {
        if (!cdsLista.isActive())
            AbreLista();
        if (recordShown())
            cdsLista.locate(QStringLiteral("CODIGO"), record.value(QStringLiteral("CODIGO")));
        cdsLista.prior();
        openRecord(cdsLista.value(QStringLiteral("CODIGO")));
    });
}

bool RegisterWindow::Pesquisar()
{
    if (m_editing || !edPesquisar)
        return false;
    BoundSql condition;
    if (rdCodigo->isChecked()) {
        qint64 codigo = 0;
        if (!codigoPesquisa(edPesquisar->text(), codigo))
            return false;
        condition = {QStringLiteral(" WHERE CODIGO = ?"), {codigo}};
    } else {
        // The name containing the text as typed ("%" and "_" are characters).
        condition = BoundSql(QStringLiteral(" WHERE NOME"));
        condition += likeValue(likePattern(edPesquisar->text(), true, true));
    }
    try {
        searchList(condition);
    } catch (const std::exception &e) {
        TrataErroBanco(errorText(e));
        return false;
    }
    return true;
}

void RegisterWindow::Ajuda()
{
    AbreAjuda(helpTopic);
}

void RegisterWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        Mostrar();
    }
}

void RegisterWindow::reject()
{
    if (m_editing)
        return; // "&Ok" or "&Cancelar" first
    QDialog::reject();
}

void RegisterWindow::done(int result)
{
    // closing closes the record and the list
    record.close();
    cdsLista.close();
    QDialog::done(result);
}

void RegisterWindow::closeEvent(QCloseEvent *event)
{
    if (m_editing) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool RegisterWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *w = qobject_cast<QWidget *>(watched);
        const int i = int(m_inputs.indexOf(w));
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (i >= 0 && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down || key == Qt::Key_Up)) {
            if (const QString tooMany = binder->tooManyDigits(w); !tooMany.isEmpty()) {
                ShowMessage(tooMany);
                return true; // the focus stays
            }
            for (const auto &c : std::as_const(m_keyChecks))
                if (c.first == w && !c.second())
                    return true; // the focus stays
            const int step = key == Qt::Key_Up ? -1 : 1;
            for (int j = i + step; j >= 0 && j < m_inputs.size(); j += step) {
                QWidget *next = m_inputs.at(j);
                if (next->isEnabled() && next->focusPolicy() != Qt::NoFocus) {
                    focusInput(next);
                    break;
                }
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QLineEdit *RegisterWindow::namedEdit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QTabWidget *RegisterWindow::createPages(QWidget *&record, QWidget *&list, bool recordFirst)
{
    auto *pages = new QTabWidget(this);
    record = new QWidget(pages);
    createSearch();
    list = listPanel(pages);
    pages->addTab(record, QStringLiteral(" Cadastro "));
    pages->addTab(list, QStringLiteral(" Visualizar "));
    pages->setCurrentWidget(recordFirst ? record : list);
    return pages;
}

// ---------------------------------------------------------------------------
// PersonRegisterWindow

PersonRegisterWindow::PersonRegisterWindow(Tdm &data, DataSet &record, const QString &invalidCpf, QWidget *parent)
    : RegisterWindow(data, record, parent), m_invalidCpf(invalidCpf)
{
}

bool PersonRegisterWindow::ChecaCPF()
{
    if (ValidaCPF(DBEdit9->text()))
        return true;
    ShowMessage(m_invalidCpf);
    focusInput(DBEdit9);
    return false;
}

void PersonRegisterWindow::rowChosen()
{
    PageControl1->setCurrentWidget(tsCadastro);
}

void PersonRegisterWindow::showRecordFields()
{
    PageControl1->setCurrentWidget(tsCadastro);
}

bool PersonRegisterWindow::validate()
{
    // an invalid CPF is not saved, however the box was left
    return RegisterWindow::validate() && ChecaCPF();
}

} // namespace divuv
