/*
 * Builds the two mapping dialogs on LinkMapping and EntityMapping. Each dialog puts a grid over
 * its mapping's dataset through DataSetModel, with only the court code column editable. A delegate
 * paints each cell from the window's cellColour, which asks the mapping whether the row's code is
 * flagged. The list opens on the first requested show, saving is left to the mapping, and reject
 * runs the mapping's close before the dialog closes. The link dialog also offers a court code
 * picker on F2 and a description strip under the grid.
 */
#include "codemappingwindows.h"

#include "apperror.h"
#include "datasetmodel.h"
#include "dialogs.h"
#include "dm.h"
#include "help.h"
#include "tflista.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace divuv {

namespace {

const QColor kOdd(218, 218, 197);
const QColor kEven(249, 249, 247);
const QColor kFlagged(255, 128, 128);
const QColor kSelected(255, 182, 108);
const QColor kSelectedFlagged(255, 0, 0);

// auxiliaryTablesFolder may throw AppError; the dialog is then still built, with an empty folder.
QString safeTablesFolder()
{
    try {
        return auxiliaryTablesFolder();
    } catch (const AppError &) {
        return {};
    }
}

// The colours of a mapping's grid: stripes by record number; the code cell
// flagged when empty or unknown; the selected cell orange, or red when the
// code is flagged.
QColor mappingColour(int row, bool codeColumn, bool flagged, bool selected)
{
    // Precedence: a selected code cell (red if flagged, orange if not), then any selected cell,
    // then a flagged code cell, then stripes. Row 0 gives (0+1)%2 = 1, so kOdd; row 1 gives kEven.
    if (selected && codeColumn)
        return flagged ? kSelectedFlagged : kSelected;
    if (selected)
        return kSelected;
    if (codeColumn && flagged)
        return kFlagged;
    return (row + 1) % 2 ? kOdd : kEven;
}

class ColourDelegate : public QStyledItemDelegate {
public:
    using Colour = std::function<QColor(int row, int column, bool selected)>;
    ColourDelegate(Colour colour, QObject *parent) : QStyledItemDelegate(parent), m_colour(std::move(colour)) {}

protected:
    // The delegate paints the selection itself: it computes the background with the selected flag,
    // then clears the selected state so the style draws no highlight of its own, and forces black
    // text to stay readable on these light colours.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->backgroundBrush = m_colour(index.row(), index.column(), option->state & QStyle::State_Selected);
        option->state &= ~QStyle::State_Selected;
        option->palette.setColor(QPalette::Text, Qt::black);
    }

private:
    Colour m_colour;
};

// The model is returned through the reference; model and delegate are parented to the grid and die
// with it. Every field except the editable one is made read-only, and edits the model refuses are
// shown to the user.
QTableView *mappingGrid(QWidget *parent, DataSetModel *&model, DataSet &ds, const QStringList &fields,
                        const QStringList &titles, const QString &editable, ColourDelegate::Colour colour)
{
    auto *grid = new QTableView(parent);
    model = new DataSetModel(&ds, grid);
    model->setColumns(fields, titles);
    QStringList readOnly = fields;
    readOnly.removeAll(editable);
    model->setReadOnlyColumns(readOnly);
    model->connectView(grid);
    grid->setItemDelegate(new ColourDelegate(std::move(colour), grid));
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    QObject::connect(model, &DataSetModel::editFailed, grid, [](const QString &m) { ShowMessage(m); });
    return grid;
}

// Builds the hint labels, then help, ok and cancel at the right. autoDefault is off so none of the
// buttons becomes the default that Enter would press.
QHBoxLayout *footer(QWidget *parent, const QStringList &hints, QToolButton *&help, QPushButton *&ok,
                    const QString &okText, QPushButton *&cancel)
{
    auto *l = new QHBoxLayout;
    for (const QString &h : hints)
        l->addWidget(new QLabel(h, parent));
    l->addStretch();
    help = new QToolButton(parent);
    help->setText(QStringLiteral("?"));
    l->addWidget(help);
    ok = new QPushButton(okText, parent);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setAutoDefault(false);
    l->addWidget(ok);
    cancel = new QPushButton(QStringLiteral("&Voltar"), parent);
    cancel->setObjectName(QStringLiteral("btncancelar"));
    cancel->setAutoDefault(false);
    l->addWidget(cancel);
    return l;
}

} // namespace

// ---- links -----------------------------------------------------------------

TFrmRelacionarFonte::TFrmRelacionarFonte(QWidget *parent) : TFrmRelacionarFonte(*dm, safeTablesFolder(), parent) {}

// The folder is kept both for the mapping's court table and for the picker opened on F2.
TFrmRelacionarFonte::TFrmRelacionarFonte(Tdm &data, const QString &tablesFolder, QWidget *parent)
    : QDialog(parent), mapping(data, tablesFolder), m_folder(tablesFolder)
{
    setObjectName(QStringLiteral("FrmRelacionarFonte"));
    setWindowTitle(QStringLiteral("Relacionamento dos Vinculos de Aplicação com a Tabelas do SAGRES"));
    auto *l = new QVBoxLayout(this);
    grid = mappingGrid(this, m_model, mapping.cdsFonte, {"VINCODIGO_TCE", "CODIGO", "DESCRICAO"},
                       {" SAGRES ", " Código", " Descrição"}, QStringLiteral("VINCODIGO_TCE"),
                       [this](int r, int c, bool s) { return cellColour(r, c, s); });
    grid->setObjectName(QStringLiteral("DBGrid1"));
    // The filter catches F2 for the picker and key releases for the strip.
    grid->installEventFilter(this);
    l->addWidget(grid, 1);
    auto *strip = new QHBoxLayout;
    strip->addWidget(new QLabel(QStringLiteral("DIV-UV: "), this));
    lblTitulo2 = new QLabel(this);
    lblTitulo2->setObjectName(QStringLiteral("lblTitulo2"));
    strip->addWidget(lblTitulo2, 1);
    l->addLayout(strip);
    l->addLayout(footer(this,
                        {QStringLiteral("F2 - para Localizar Vinculo"), QStringLiteral("Setas de Direção = Navegação")},
                        spHelp, btnOK, QStringLiteral("&Salvar"), btncancelar));
    connect(grid, &QTableView::clicked, this, [this] { updateStrip(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { Salvar(); });
    connect(btncancelar, &QPushButton::clicked, this, [this] { reject(); });
    connect(spHelp, &QToolButton::clicked, this, [] { AbreAjuda(QStringLiteral("::/IDH_Topic80.htm")); });
    resize(700, 500);
}

void TFrmRelacionarFonte::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The list opens only once, on the first show the program asks for; shows raised by the window
    // system and later shows do not reopen it.
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        Mostrar();
    }
}

void TFrmRelacionarFonte::Mostrar()
{
    // Set here as well, so calling Mostrar before the dialog is shown stops showEvent from opening
    // the list a second time.
    m_shown = true;
    mapping.open();
}

void TFrmRelacionarFonte::EscolherCodigo()
{
    // A closed or empty list has no row to give a code to.
    if (!mapping.cdsFonte.isActive() || mapping.cdsFonte.isEmpty())
        return;
    // Taken before the picker runs, so the chosen code goes to the row that was current when F2
    // was pressed.
    const int row = mapping.cdsFonte.recNo();
    TFLista picker(m_folder, this);
    picker.LISTA = QStringLiteral("01");
    picker.pNome->setText(QStringLiteral("01 - Relação de Vinculos de Aplicação"));
    picker.lblStatus->setText(mapping.pickerStatus(row));
    // Only a result of 1 (accepted) goes on; otherwise the row and the loaded table stay as they
    // were.
    if (picker.exec() != 1)
        return;
    // Reloaded after the picker, which may write the table file, so flags and strip use the file
    // as it now is.
    mapping.reloadCourtTable();
    // An accepted picker without a choice only reloads the table.
    if (picker.hasChoice())
        mapping.setCode(row, picker.codigoEscolhido());
    updateStrip();
}

bool TFrmRelacionarFonte::Salvar()
{
    return mapping.save();
}

void TFrmRelacionarFonte::reject()
{
    // reject is what Qt calls for Escape and the close box as well, so pending edits are discarded
    // on every way out.
    mapping.close();
    QDialog::reject();
}

QColor TFrmRelacionarFonte::cellColour(int row, int column, bool selected) const
{
    return mappingColour(row, column == 0, mapping.codeFlagged(row), selected);
}

void TFrmRelacionarFonte::updateStrip()
{
    // recNo is negative when there is no current record.
    if (!mapping.cdsFonte.isActive() || mapping.cdsFonte.recNo() < 0)
        return;
    const QString text = mapping.descriptionStrip(mapping.cdsFonte.recNo());
    // Null means the table file is missing and the label keeps its text; an empty string clears
    // it.
    if (!text.isNull())
        lblTitulo2->setText(text);
}

bool TFrmRelacionarFonte::eventFilter(QObject *watched, QEvent *event)
{
    // Consuming F2 keeps the grid from starting its own cell editing, which F2 triggers by
    // default.
    if (watched == grid && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2) {
        EscolherCodigo();
        return true;
    }
    // Arrow keys move the current row; the strip follows it on release.
    if (watched == grid && event->type() == QEvent::KeyRelease)
        updateStrip();
    return QDialog::eventFilter(watched, event);
}

// ---- entities --------------------------------------------------------------

TFSagreEntidade::TFSagreEntidade(QWidget *parent) : TFSagreEntidade(*dm, parent) {}

TFSagreEntidade::TFSagreEntidade(Tdm &data, QWidget *parent) : QDialog(parent), mapping(data)
{
    setObjectName(QStringLiteral("FSagreEntidade"));
    setWindowTitle(QStringLiteral("Relacionamento das Entidades Contábeis (DRUX - SAGRES)"));
    auto *l = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("  Relacionamento do Códigos da Entidade com os Códigos SAGRES"), this);
    title->setObjectName(QStringLiteral("pNome"));
    l->addWidget(title);
    grid = mappingGrid(this, m_model, mapping.cdsEntidade, {"EMPRESA", "NOME", "CODAUDESP"},
                       {"Empresa", "Descrição da Unidade", "Código SAGRES"}, QStringLiteral("CODAUDESP"),
                       [this](int r, int c, bool s) { return cellColour(r, c, s); });
    grid->setObjectName(QStringLiteral("DBGrid1"));
    l->addWidget(grid, 1);
    l->addLayout(footer(this, {}, spHelp, btnOK, QStringLiteral("&OK"), btncancelar));
    connect(btnOK, &QPushButton::clicked, this, [this] { Salvar(); });
    connect(btncancelar, &QPushButton::clicked, this, [this] { reject(); });
    connect(spHelp, &QToolButton::clicked, this, [] { AbreAjuda(QStringLiteral("::/IDH_Topic70.htm")); });
    resize(700, 450);
}

void TFSagreEntidade::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The same once-only opening as the link dialog, here set only through Mostrar.
    if (!m_shown && !event->spontaneous())
        Mostrar();
}

void TFSagreEntidade::Mostrar()
{
    m_shown = true;
    mapping.open();
}

bool TFSagreEntidade::Salvar()
{
    return mapping.save();
}

void TFSagreEntidade::reject()
{
    mapping.close();
    QDialog::reject();
}

QColor TFSagreEntidade::cellColour(int row, int column, bool selected) const
{
    // Column 2 is CODAUDESP, the code column of the entity grid.
    return mappingColour(row, column == 2, mapping.codeFlagged(row), selected);
}

} // namespace divuv
