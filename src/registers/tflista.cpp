/*
 * A code-picker dialog whose filtering and choice live in a CodePicker member; the window only
 * feeds it and shows its rows. Each search copies LISTA and both texts into the picker and runs
 * pesquisar. It then resets CodePickerModel so the grid rereads the rows, and restores the
 * picker's current row in the grid. Moving in the grid sends the row back to the picker, which is
 * where codigoEscolhido reads from. Searches run when the program shows the dialog, on each change
 * in the code box, on Enter in either box and on the button.
 */
#include "tflista.h"

#include "dialogs.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace divuv {

// The filtered rows of the picker, for the grid. Rows are painted by their
// record number (1-based): odd and even rows in two shades.
class CodePickerModel : public QAbstractTableModel {
public:
    // Holds a reference to the picker and reads every count and value from it.
    explicit CodePickerModel(CodePicker &picker, QObject *parent) : QAbstractTableModel(parent), m_picker(picker) {}

    // The empty begin/end pair tells attached views that every row may have changed after the
    // picker refilters.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

    // A flat table: a valid parent index has no rows or columns below it.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_picker.rowCount(); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return index.column() == 0 ? m_picker.codigoAt(index.row()) : m_picker.descricaoAt(index.row());
        case Qt::BackgroundRole:
            // The record number is row + 1, so row 0 (record 1, odd) gets (218, 218, 197) and row
            // 1 (record 2) gets (249, 249, 247).
            return QBrush((index.row() + 1) % 2 ? QColor(218, 218, 197) : QColor(249, 249, 247));
        case Qt::ForegroundRole:
            return QBrush(Qt::black);
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return section == 0 ? QStringLiteral(" Código") : QStringLiteral(" Descrição");
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    // Cells can be selected but not edited.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    CodePicker &m_picker;
};

// Resolves the auxiliary-tables folder before delegating to the other constructor.
TFLista::TFLista(QWidget *parent) : TFLista(auxiliaryTablesFolder(), parent) {}

TFLista::TFLista(const QString &folder, QWidget *parent) : QDialog(parent), m_picker(folder)
{
    setWindowTitle(QStringLiteral("LISTA"));
    resize(640, 480);

    pNome = new QLabel(this);
    pNome->setObjectName(QStringLiteral("pNome"));
    pNome->setAlignment(Qt::AlignCenter);
    QFont titleFont = pNome->font();
    titleFont.setBold(true);
    pNome->setFont(titleFont);
    pNome->setFrameShape(QFrame::Panel);
    pNome->setMinimumHeight(28);

    edCodigo = new QLineEdit(this);
    edCodigo->setObjectName(QStringLiteral("edCodigo"));
    edPesquisa = new QLineEdit(this);
    edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
    BitPesquisar = new QPushButton(QStringLiteral("Pesquisa"), this);
    BitPesquisar->setObjectName(QStringLiteral("BitPesquisar"));

    auto *codigoLabel = new QLabel(QStringLiteral("Código:"), this);
    codigoLabel->setBuddy(edCodigo);
    auto *pesquisaLabel = new QLabel(QStringLiteral("Descrição:"), this);
    pesquisaLabel->setBuddy(edPesquisa);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(codigoLabel);
    searchRow->addWidget(edCodigo, 1);
    searchRow->addWidget(pesquisaLabel);
    searchRow->addWidget(edPesquisa, 3);
    searchRow->addWidget(BitPesquisar);

    m_model = new CodePickerModel(m_picker, this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_model);
    // With no editing and a single whole-row selection, the grid only serves to choose a row.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // The code column is fixed at 110 pixels and the description stretches over the rest.
    DBGrid1->setColumnWidth(0, 110);
    // The highlight is also set for the inactive group, so the chosen row stays coloured while the
    // focus is in a search box.
    QPalette gridPalette = DBGrid1->palette();
    gridPalette.setColor(QPalette::Highlight, QColor(255, 182, 108));
    gridPalette.setColor(QPalette::HighlightedText, Qt::black);
    gridPalette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(255, 182, 108));
    gridPalette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    DBGrid1->setPalette(gridPalette);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setAutoFillBackground(true);
    QFont statusFont = lblStatus->font();
    statusFont.setBold(true);
    lblStatus->setFont(statusFont);
    lblStatus->setStyleSheet(
        QStringLiteral("QLabel { background-color: rgb(0, 64, 64); color: yellow; padding: 3px; }"));

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btncancelar = new QPushButton(QStringLiteral("&Voltar"), this);
    btncancelar->setObjectName(QStringLiteral("btncancelar"));
    spHelp = new QToolButton(this);
    spHelp->setObjectName(QStringLiteral("spHelp"));
    spHelp->setText(QStringLiteral("?"));
    // Enter in the boxes searches; no button takes it as the default
    for (QPushButton *b : {BitPesquisar, btnOK, btncancelar}) {
        // With no default or autodefault button, Enter in a line edit only emits returnPressed and
        // cannot press a button.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(spHelp);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btncancelar);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pNome);
    layout->addLayout(searchRow);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(lblStatus);
    layout->addLayout(buttons);

    connect(BitPesquisar, &QPushButton::clicked, this, &TFLista::BitPesquisarClick);
    // The code box searches on every keystroke; the description waits for Enter or the button.
    connect(edCodigo, &QLineEdit::textChanged, this, &TFLista::BitPesquisarClick);
    connect(edCodigo, &QLineEdit::returnPressed, this, &TFLista::BitPesquisarClick);
    connect(edPesquisa, &QLineEdit::returnPressed, this, &TFLista::BitPesquisarClick);
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btncancelar, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(spHelp, &QToolButton::clicked, this, [] { CodePicker::showHelp(); });
    connect(DBGrid1, &QTableView::doubleClicked, btnOK, &QPushButton::click);
    // An invalid current index, as after a model reset, sets the picker's row to -1.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_picker.setCurrent(current.isValid() ? current.row() : -1); });

    edCodigo->installEventFilter(this);
    edPesquisa->installEventFilter(this);
    DBGrid1->installEventFilter(this);
}

void TFLista::BitPesquisarClick()
{
    // LISTA is copied on every search, so a value set after construction is used.
    m_picker.lista = LISTA;
    m_picker.codigo = edCodigo->text();
    m_picker.pesquisa = edPesquisa->text();
    m_picker.pesquisar();
    m_model->reset();
    // After the reset the grid has no current index. Setting it again also fires
    // currentRowChanged, which hands the same row back to the picker. When the picker has no row,
    // the grid stays without one.
    if (m_picker.current() >= 0)
        DBGrid1->setCurrentIndex(m_model->index(m_picker.current(), 0));
}

void TFLista::reject()
{
    // Escape and closing the window end with mrCancel, just as the Voltar button does.
    done(mrCancel);
}

void TFLista::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events from the window system, such as a restore from minimised, are spontaneous and do
    // not search again. The program's show does search, after the caller has set LISTA and
    // edCodigo.
    if (!event->spontaneous())
        BitPesquisarClick();
}

bool TFLista::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Down in either search box moves into the grid.
        if ((watched == edCodigo || watched == edPesquisa) && key->key() == Qt::Key_Down) {
            DBGrid1->setFocus();
            return true;
        }
        // Enter in the grid confirms through the OK button, the same path as a double-click.
        if (watched == DBGrid1 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            btnOK->click();
            return true;
        }
        if (watched == DBGrid1 && key->key() == Qt::Key_Delete)
            return true; // rows cannot be deleted; refused without a message
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace divuv
