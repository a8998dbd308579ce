/*
 * Runs the allocation mapping dialog. build() lays out the entity filter, the three tabs and the
 * footer. mostraSomenteAba then hides every tab but one, creates the AllocationMapping for that
 * variant and builds that tab's grid through setUpGrid, which also creates grid, lblTitulo and the
 * mark buttons, so those pointers are usable only after it. The first non-spontaneous show calls
 * Abrir to fill the entity list and open the mapping. Buttons, the context menu and F2 forward to
 * the mapping, while MappingDelegate paints each cell with the colour from cellColour and toggles
 * column 0 between "S" and "N".
 */
#include "fm9.h"

#include "apperror.h"
#include "datasetmodel.h"
#include "dialogs.h"
#include "dm.h"
#include "help.h"
#include "tflista.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace divuv {

namespace {

// Cell colours chosen by cellColour: the two stripes, the flagged court-code cell, and the
// selected cell without and with a flag.
const QColor kOdd(218, 218, 197);
const QColor kEven(249, 249, 247);
const QColor kFlagged(255, 128, 128);
const QColor kSelected(255, 182, 108);
const QColor kSelectedFlagged(255, 0, 0);

// When auxiliaryTablesFolder throws AppError the folder is left empty instead of failing the
// construction of the window.
QString safeTablesFolder()
{
    try {
        return auxiliaryTablesFolder();
    } catch (const AppError &) {
        return {};
    }
}

// Paints the mapping's grid: stripes, the flagged court code, the "TCE" check
// box storing "S"/"N".
class MappingDelegate : public QStyledItemDelegate {
public:
    // The delegate keeps the window pointer so every paint asks TFM9::cellColour, which reads the
    // live mapping.
    MappingDelegate(TFM9 *window, QObject *parent) : QStyledItemDelegate(parent), m_window(window) {}

protected:
    // The selected state is cleared after the colour is taken, so the style does not draw its own
    // highlight over the brush from cellColour. Column 0 is drawn as a check box, checked only for
    // the exact text "S", with its text removed.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const bool selected = option->state & QStyle::State_Selected;
        option->backgroundBrush = m_window->cellColour(index.row(), index.column(), selected);
        option->state &= ~QStyle::State_Selected;
        option->palette.setColor(QPalette::Text, Qt::black);
        if (index.column() == 0) {
            option->features |= QStyleOptionViewItem::HasCheckIndicator;
            option->checkState = index.data().toString() == QLatin1String("S") ? Qt::Checked : Qt::Unchecked;
            option->text.clear();
        }
    }

    // A mouse release or Space on column 0 flips the stored value through setData ("S" becomes
    // "N", anything else becomes "S"). The event counts as handled only when setData succeeds.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (index.column() == 0 &&
            (event->type() == QEvent::MouseButtonRelease ||
             (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space))) {
            const bool on = index.data().toString() == QLatin1String("S");
            return model->setData(index, on ? QStringLiteral("N") : QStringLiteral("S"), Qt::EditRole);
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    // Column 0 never gets a text editor, so double clicks and typed keys cannot put free text into
    // it; its value changes only through editorEvent.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.column() == 0)
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

private:
    TFM9 *m_window;
};

} // namespace

// The no-argument form uses the global dm data module and the folder from safeTablesFolder.
TFM9::TFM9(QWidget *parent) : TFM9(*dm, safeTablesFolder(), parent) {}

TFM9::TFM9(Tdm &data, const QString &tablesFolder, QWidget *parent)
    : QDialog(parent), m_data(data), m_folder(tablesFolder)
{
    setObjectName(QStringLiteral("FM9"));
    build();
}

TFM9::~TFM9() = default;

void TFM9::build()
{
    auto *outer = new QVBoxLayout(this);
    pNome = new QLabel(this);
    pNome->setObjectName(QStringLiteral("pNome"));
    auto *top = new QHBoxLayout;
    top->addWidget(pNome, 1);
    auto *group = new QGroupBox(QStringLiteral(" Selecione a Entidade "), this);
    auto *gl = new QHBoxLayout(group);
    cboEnt = new QComboBox(group);
    cboEnt->setObjectName(QStringLiteral("cboEnt"));
    cboEnt->setMinimumWidth(300);
    gl->addWidget(cboEnt);
    BitAplicar = new QPushButton(QStringLiteral("&Filtrar"), group);
    BitAplicar->setObjectName(QStringLiteral("BitAplicar"));
    BitAplicar->setAutoDefault(false);
    gl->addWidget(BitAplicar);
    top->addWidget(group);
    outer->addLayout(top);

    tabs = new QTabWidget(this);
    tabOrcamentaria = new QWidget;
    tabOrcamentaria->setObjectName(QStringLiteral("tabOrcamentaria"));
    tReceita = new QWidget;
    tReceita->setObjectName(QStringLiteral("tReceita"));
    tDespesa = new QWidget;
    tDespesa->setObjectName(QStringLiteral("tDespesa"));
    tabs->addTab(tabOrcamentaria, QStringLiteral("RECEITA ORÇAMENTÁRIA"));
    tabs->addTab(tReceita, QStringLiteral("FICHA DE RECEITA"));
    tabs->addTab(tDespesa, QStringLiteral("FICHA DE DESPESA"));
    outer->addWidget(tabs, 1);

    auto *footer = new QHBoxLayout;
    footer->addWidget(new QLabel(QStringLiteral("F2 - para Relacionar com o TCE "), this));
    footer->addWidget(new QLabel(QStringLiteral("Setas de Direção = Navegação"), this));
    footer->addStretch();
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("?"));
    footer->addWidget(SpeedButton2);
    btnOK = new QPushButton(QStringLiteral("&Salvar"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAutoDefault(false);
    footer->addWidget(btnOK);
    btncancelar = new QPushButton(QStringLiteral("&Voltar"), this);
    btncancelar->setObjectName(QStringLiteral("btncancelar"));
    btncancelar->setAutoDefault(false);
    footer->addWidget(btncancelar);
    outer->addLayout(footer);

    // These actions go through the window's methods, which all return quietly while no mapping
    // exists yet.
    connect(BitAplicar, &QPushButton::clicked, this, [this] { Filtrar(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { Salvar(); });
    connect(btncancelar, &QPushButton::clicked, this, [this] { reject(); });
    // The help button does nothing until mostraSomenteAba has created the mapping, because the
    // topic comes from it.
    connect(SpeedButton2, &QToolButton::clicked, this, [this] {
        if (m_mapping)
            AbreAjuda(m_mapping->helpTopic());
    });
    resize(900, 600);
}

void TFM9::setTitulo(const QString &title)
{
    pNome->setText(title);
}

// Any name other than "tReceita" or "tDespesa", an unknown one included, selects the budget
// revenue tab. For example, "tDespesa" keeps only the third tab and builds the ExtraExpense
// mapping and grid.
void TFM9::mostraSomenteAba(const QString &tab)
{
    AllocationKind kind = AllocationKind::BudgetRevenue;
    QWidget *page = tabOrcamentaria;
    if (tab == QLatin1String("tReceita")) {
        kind = AllocationKind::ExtraRevenue;
        page = tReceita;
    } else if (tab == QLatin1String("tDespesa")) {
        kind = AllocationKind::ExtraExpense;
        page = tDespesa;
    }
    // Only the chosen page stays visible, and the loop runs from the last index to the first.
    for (int i = tabs->count() - 1; i >= 0; --i)
        if (tabs->widget(i) != page)
            tabs->setTabVisible(i, false);
    tabs->setCurrentWidget(page);
    // The mapping must exist before setUpGrid, since the grid's model is built over
    // m_mapping->list.
    m_mapping = std::make_unique<AllocationMapping>(m_data, kind, m_folder);
    setWindowTitle(m_mapping->caption());

    // Object names are set after setUpGrid because grid, lblTitulo, BitMarcar and BitDesmar are
    // created there, per variant.
    switch (kind) {
    case AllocationKind::BudgetRevenue:
        setUpGrid(page, {"EXP_TCE", "COD_TCE", "CODRE", "FICHA", "NOMRE"},
                  {"TCE", "PLANO TCE [F2]", "COD RECEITA", "FICHA", "NOME RECEITA"});
        grid->setObjectName(QStringLiteral("wwDBGrid4"));
        lblTitulo->setObjectName(QStringLiteral("lblTitulo2"));
        BitMarcar->setObjectName(QStringLiteral("BitMarcar"));
        BitDesmar->setObjectName(QStringLiteral("BitDesmar"));
        break;
    case AllocationKind::ExtraRevenue:
        setUpGrid(page, {"EXP_TCE", "COD_TCE", "BALCOEMP", "FICHA", "NOMRE", "CODRE"},
                  {"TCE", "PLANO TCE [F2]", "BALCO", "FICHA", "NOME RECEITA", "COD RECEITA"});
        grid->setObjectName(QStringLiteral("wwDBGrid1"));
        lblTitulo->setObjectName(QStringLiteral("lblTituloREC"));
        BitMarcar->setObjectName(QStringLiteral("BitMarcarREC"));
        BitDesmar->setObjectName(QStringLiteral("BitDesmarREC"));
        break;
    case AllocationKind::ExtraExpense:
        setUpGrid(page, {"EXP_TCE", "COD_TCE", "BALCOEMP", "FICHA", "NOME", "CODLO"},
                  {"TCE", "PLANO TCE [F2]", "BALCO", "FICHA", "NOME", "COD DESPESA"});
        grid->setObjectName(QStringLiteral("wwDBGrid2"));
        lblTitulo->setObjectName(QStringLiteral("lblTituloDESP"));
        BitMarcar->setObjectName(QStringLiteral("BitMarcarDESP"));
        BitDesmar->setObjectName(QStringLiteral("BitDesmarDESP"));
        break;
    }
}

void TFM9::setUpGrid(QWidget *page, const QStringList &fields, const QStringList &titles)
{
    auto *l = new QVBoxLayout(page);
    grid = new QTableView(page);
    m_model = new DataSetModel(&m_mapping->list, grid);
    m_model->setColumns(fields, titles);
    // Only the first two columns, the TCE check and the court code, stay editable. In the budget
    // revenue case CODRE, FICHA and NOMRE become read-only.
    QStringList readOnly = fields.mid(2);
    m_model->setReadOnlyColumns(readOnly);
    m_model->connectView(grid);
    grid->setItemDelegate(new MappingDelegate(this, grid));
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    // The event filter sends F2 on the grid to EscolherCodigo.
    grid->installEventFilter(this);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Unlike the buttons below, the context menu marks or unmarks every row and then saves at once
    // (saveAfter true).
    connect(grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu;
        menu.addAction(QStringLiteral("Marcar Todos os Itens"), this, [this] { Marcar(true, true); });
        menu.addAction(QStringLiteral("Desmarcar Todos os Itens"), this, [this] { Marcar(false, true); });
        menu.exec(grid->viewport()->mapToGlobal(pos));
    });
    connect(m_model, &DataSetModel::editFailed, this, [](const QString &m) { ShowMessage(m); });
    // Moving the current cell refreshes the description strip for the new row.
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { updateStrip(); });
    l->addWidget(grid, 1);

    auto *buttons = new QHBoxLayout;
    BitMarcar = new QPushButton(QStringLiteral("&Marcar Todos"), page);
    BitDesmar = new QPushButton(QStringLiteral("&Desmarcar Todos"), page);
    for (QPushButton *b : {BitMarcar, BitDesmar}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    connect(BitMarcar, &QPushButton::clicked, this, [this] { Marcar(true); });
    connect(BitDesmar, &QPushButton::clicked, this, [this] { Marcar(false); });
    // Only the budget revenue variant gets automatic classification and the correction notice. In
    // the other variants BitClassificar and lblCorrigido stay nullptr, so Abrir checks
    // lblCorrigido first.
    if (m_mapping->kind() == AllocationKind::BudgetRevenue) {
        BitClassificar = new QPushButton(QStringLiteral("Classificação &Automática"), page);
        BitClassificar->setObjectName(QStringLiteral("BitClassificar"));
        BitClassificar->setAutoDefault(false);
        buttons->addWidget(BitClassificar);
        connect(BitClassificar, &QPushButton::clicked, this, [this] { Classificar(); });
        lblCorrigido = new QLabel(QStringLiteral("Algumas Receitas foram Corrigidas Automáticamente, Clique em "
                                                 "\"Salvar\""),
                                  page);
        lblCorrigido->setObjectName(QStringLiteral("lblCorrigido"));
        lblCorrigido->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
        lblCorrigido->hide();
        buttons->addWidget(lblCorrigido);
    }
    buttons->addStretch();
    l->addLayout(buttons);
    auto *strip = new QHBoxLayout;
    strip->addWidget(new QLabel(QStringLiteral("DIV-UV: "), page));
    lblTitulo = new QLabel(page);
    strip->addWidget(lblTitulo, 1);
    l->addLayout(strip);
}

void TFM9::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored, so only the first show requested by the program opens the data.
    if (!m_opened && !event->spontaneous())
        Abrir();
}

void TFM9::Abrir()
{
    // The guard lets callers call Abrir before showing the window without it opening a second time
    // on the first show.
    if (m_opened)
        return;
    m_opened = true;
    // No tab chosen by the opener means the budget revenue variant.
    if (!m_mapping)
        mostraSomenteAba(QStringLiteral("tabOrcamentaria"));
    cboEnt->clear();
    cboEnt->addItems(entityItems(m_data));
    // The first entity is selected, but the list is not filtered until the user presses Filtrar.
    cboEnt->setCurrentIndex(0);
    m_mapping->open();
    // The notice shows whether opening made automatic corrections that still need saving.
    if (lblCorrigido)
        lblCorrigido->setVisible(m_mapping->corrected);
    updateStrip();
}

void TFM9::Filtrar()
{
    if (m_mapping)
        m_mapping->filter(cboEnt->currentText());
    updateStrip();
}

void TFM9::Classificar()
{
    if (!m_mapping)
        return;
    m_mapping->classify();
    // layoutChanged is emitted by hand so the grid rereads every row the mapping reclassified in
    // place.
    m_model->layoutChanged();
}

void TFM9::Marcar(bool send, bool saveAfter)
{
    if (!m_mapping)
        return;
    m_mapping->markAll(send);
    if (saveAfter)
        Salvar();
}

void TFM9::EscolherCodigo()
{
    // Without rows there is no current row to give a code to.
    if (!m_mapping || m_mapping->list.isEmpty())
        return;
    // The row is read before the picker runs, so the code goes to the row that was current when F2
    // was pressed.
    const int row = m_mapping->list.recNo();
    TFLista picker(m_folder, this);
    picker.LISTA = m_mapping->lista();
    picker.pNome->setText(m_mapping->pickerTitle());
    picker.lblStatus->setText(m_mapping->pickerStatus(row));
    // For budget revenue the picker's code box starts with the first four characters of the row's
    // CODRE, which narrows its list to codes typed with that prefix.
    if (m_mapping->kind() == AllocationKind::BudgetRevenue)
        picker.edCodigo->setText(
            m_mapping->list.valueAt(row, m_mapping->list.fieldIndex(QStringLiteral("CODRE"))).toString().left(4));
    // Only result 1 carries on; any other result leaves both the row and the court table
    // untouched.
    if (picker.exec() != 1)
        return;
    // The court table is reloaded after every accepted picker, even when nothing was chosen.
    m_mapping->reloadCourtTable();
    if (picker.hasChoice())
        m_mapping->setCode(row, picker.codigoEscolhido());
    updateStrip();
}

bool TFM9::Salvar()
{
    if (!m_mapping)
        return false;
    return m_mapping->save();
}

// The mapping is closed before the dialog is rejected. The Voltar button and Escape both reach
// this override.
void TFM9::reject()
{
    if (m_mapping)
        m_mapping->close();
    QDialog::reject();
}

// A selected cell takes the selection colour, red when its row is flagged. Otherwise only the code
// column of a flagged row is marked. Stripes count rows from one: row 0 gives (0+1)%2 = 1, the
// kOdd colour, and row 1 gives kEven.
QColor TFM9::cellColour(int row, int column, bool selected) const
{
    const bool codeColumn = column == 1;
    const bool flagged = m_mapping && m_mapping->codeFlagged(row);
    if (selected)
        return flagged ? kSelectedFlagged : kSelected;
    if (codeColumn && flagged)
        return kFlagged;
    return (row + 1) % 2 ? kOdd : kEven;
}

void TFM9::updateStrip()
{
    // Without a mapping, a strip label, rows or a current row, the strip keeps its old text.
    if (!m_mapping || !lblTitulo || m_mapping->list.isEmpty() || m_mapping->list.recNo() < 0)
        return;
    const QString text = m_mapping->descriptionStrip(m_mapping->list.recNo());
    // A null text leaves the previous description, while an empty but non-null one clears it.
    if (!text.isNull())
        lblTitulo->setText(text);
}

bool TFM9::eventFilter(QObject *watched, QEvent *event)
{
    // F2 is consumed here, because with EditKeyPressed among the edit triggers the grid would
    // otherwise open an editor on it.
    if (watched == grid && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2) {
        EscolherCodigo();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace divuv
