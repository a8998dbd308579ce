/*
 * Holds the workbook windows of the annual and court exports and the regional selector that opens
 * them. WorkbookExportRunner runs one WorkbookExport off the window's thread on a connection it is
 * given, drives a label and a bar meanwhile, and turns a cancel into a cancelled result. The
 * annual lists dialog and the court spreadsheet dialog check their inputs, build the export and
 * hand it to the runner on the data module's connection. Until the runner returns, they disable
 * the controls that would query that connection and turn their close into a cancel. The regional
 * selector opens the monthly annex windows or the annual dialogs for the row clicked and marks
 * that row.
 */
#include "workbookwindows.h"

#include "annualcommitmentlist.h"
#include "annualexpenselist.h"
#include "annualrevenuelist.h"
#include "apperror.h"
#include "backgroundwork.h"
#include "courtspreadsheet.h"
#include "dates.h"
#include "dialogs.h"
#include "dm.h"
#include "help.h"
#include "ini.h"
#include "lookups.h"
#include "mainvalues.h"
#include "modalhost.h"
#include "optionaldateedit.h"
#include "paths.h"
#include "progresssteps.h"
#include "regionalwindows.h"
#include "retentionflags.h"
#include "selectormarks.h"
#include "stagedfile.h"
#include "stripedrows.h"
#include "syserror.h"
#include "trataerros.h"
#include "workbookexport.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <climits>

namespace divuv {

namespace {

const QString Atencao = QStringLiteral("Atenção");

// The exercise year comes from the client row (field MEXER) and is read anew on each call. It is
// the current year when there is no data module, when the value is not positive, or when the query
// throws (the error is reported first).
int exerciseYear()
{
    if (dm) {
        try {
            // Closed and opened again so the value is read from the database each time rather than
            // from a row already fetched.
            dm->qrCliente.close();
            dm->qrCliente.open();
            const int y = int(dm->qrCliente.integer(QStringLiteral("MEXER")));
            if (y > 0)
                return y;
        } catch (const std::exception &e) {
            reportError(e);
        }
    }
    return QDate::currentDate().year();
}

// Twelve entries, each the month number padded to two digits followed by the matching entry of
// Meses; for example, month 3 becomes "03 - " followed by Meses[2]. The selectors' month indexes
// rely on this order.
QStringList monthTexts()
{
    QStringList out;
    for (int m = 1; m <= 12; ++m)
        out << QStringLiteral("%1 - %2").arg(m, 2, 10, QLatin1Char('0')).arg(Meses.at(m - 1));
    return out;
}

// Puts content alone in a titled group box parented to parent; content moves into the box's
// layout.
QGroupBox *group(const QString &title, QWidget *content, QWidget *parent)
{
    auto *g = new QGroupBox(title, parent);
    auto *l = new QHBoxLayout(g);
    l->addWidget(content);
    return g;
}

// The retention flags' grid: every cell's text black on the colour of its
// record (odd and even record numbers), the current cell in a colour of its
// own; a flag cell shows, instead of its letter, a box with a mark when the
// flag is set.
class FlagGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Row 0 (record 1) gets the first colour, row 1 the second, and so on alternately; a current
    // cell takes its own colour whatever its row.
    static QColor background(int row, bool current)
    {
        if (current)
            return QColor(247, 222, 156);
        return (row + 1) % 2 ? QColor(239, 239, 230) : QColor(247, 247, 239);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        // A cell counts as current when it is selected or when it is the view's current index, so
        // the cursor cell is coloured even without a selection.
        const bool current = (o.state & QStyle::State_Selected) || (view && view->currentIndex() == index);
        const QColor back = background(index.row(), current);
        painter->fillRect(o.rect, back);
        // The style must not paint its own selection or focus highlight over the colour just
        // filled.
        o.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        o.backgroundBrush = back;
        o.palette.setColor(QPalette::Text, Qt::black);
        // Columns 0 to 3 are the four flags. Their letter is cleared so only the drawn box shows,
        // and the box is ticked when the cell holds "S".
        const bool flag = index.column() < 4;
        if (flag)
            o.text.clear();
        QStyle *style = o.widget ? o.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
        if (flag)
            paintFlag(painter, o.rect.topLeft() + QPoint(5, 1), index.data().toString() == QLatin1String("S"));
    }

private:
    static void paintFlag(QPainter *painter, const QPoint &at, bool set)
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        // A 13-pixel white box with a grey border. The border rectangle is one pixel smaller so it
        // stays inside the 13 pixels, and only the tick is drawn with antialiasing.
        const QRect box(at, QSize(13, 13));
        painter->fillRect(box, Qt::white);
        painter->setPen(QColor(96, 96, 96));
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        if (set) {
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->setPen(QPen(QColor(0, 112, 0), 2));
            painter->drawPolyline(QPolygon({at + QPoint(3, 6), at + QPoint(5, 9), at + QPoint(10, 3)}));
        }
        painter->restore();
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Exports off the window's thread

WorkbookExportRunner::WorkbookExportRunner(QWidget *label, QProgressBar *bar, QObject *parent)
    : QObject(parent), m_label(label), m_bar(bar)
{
    // Their room is kept while they are hidden: showing them takes none from
    // the window's controls, and the window keeps its size through a run.
    for (QWidget *w : std::initializer_list<QWidget *>{m_label, m_bar}) {
        QSizePolicy keep = w->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        w->setSizePolicy(keep);
    }
}

// Returns once the background work has ended, with the export's result, or with a cancelled result
// when this runner's cancel stopped a statement. Any other failure is rethrown only after the
// label and bar are hidden and the connection is forgotten.
WorkbookRun WorkbookExportRunner::run(const WorkbookExport &e, db::Connection &connection, const QString &target)
{
    // Reset for each run so that a cancel from the previous run cannot stop this one. m_connection
    // is what cancel uses; cancel does nothing while it is null.
    m_cancel = false;
    m_connection = &connection;
    m_label->setVisible(true);
    // The bar stands still at 0 while the query runs; from the first record
    // on its maximum is the number of records, one step a record (the window
    // hears of them about a hundred times, and of the last one).
    m_bar->setRange(0, 1);
    m_bar->setValue(0);
    m_bar->setVisible(true);
    WorkbookRun result;
    std::exception_ptr failure;
    try {
        runInBackground([&] {
            try {
                ProgressSteps steps;
                // write calls this with the records done and the total. steps.due thins the
                // updates, and only those are posted, because the bar lives on the window's
                // thread. Returning false asks write to stop.
                result = e.write(connection, target, [this, &steps](qint64 records, qint64 total) {
                    if (steps.due(records, total)) {
                        // Both values are clamped to int for the bar: a total of 3,000,000,000
                        // records gives a maximum of 2,147,483,647, and the value never exceeds
                        // the maximum.
                        const int max = int(qMin<qint64>(total, INT_MAX));
                        const int value = int(qMin<qint64>(records, max));
                        postToWindowThread(m_bar, [bar = m_bar, max, value] {
                            bar->setRange(0, max);
                            bar->setValue(value);
                        });
                    }
                    return !m_cancel.load();
                });
            } catch (const db::DbError &error) {
                // Any other database error passes on to the window. One caused by this cancel,
                // recognised either by the error itself or by the flag, becomes a cancelled
                // result.
                if (!error.isCancelled() && !m_cancel.load())
                    throw;
                // Stopped inside the query or a fetch: the workbook, if
                // started, was dropped with the unwinding.
                result = WorkbookRun();
                result.cancelled = true;
            }
        });
    } catch (...) {
        // Caught rather than left to unwind, so the bar, the label and the connection are reset
        // below in every case.
        failure = std::current_exception();
    }
    // A cancel asked for when no statement ran would stop the next one.
    if (m_cancel.load())
        connection.clearCancel();
    m_connection = nullptr;
    m_bar->setVisible(false);
    m_label->setVisible(false);
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

// Does nothing unless a run holds a connection. The flag is set before the statement is stopped,
// so the progress callback and the error handler both see the cancel, whichever notices it first.
void WorkbookExportRunner::cancel()
{
    if (!m_connection)
        return;
    m_cancel = true;
    m_connection->cancelOperation();
}

// ---------------------------------------------------------------------------
// Annual lists

TFRMANEXO_ANUAIS::TFRMANEXO_ANUAIS(int list, QWidget *parent) : QDialog(parent), m_list(list)
{
    // The object name follows the list number, 1 to 3. A number outside that range is bounded, so
    // 0 takes the first name and 4 the third.
    static const char *const names[] = {"FRMANEXO_ANUAIS", "FRMANEXO_ANUAIS_II", "FRMANEXO_ANUAIS_III"};
    setObjectName(QLatin1String(names[qBound(1, list, 3) - 1]));
    setWindowTitle(list == 1 ? QStringLiteral("Relação de Empenhos, Liquidações e Pagamentos")
                             : (list == 2 ? QStringLiteral("TCE - QJ ") : QStringLiteral("TCE - QJ")));
    auto *outer = new QHBoxLayout(this);
    // Only list 3 has the retention flags grid: one row per ficha, with the four flag columns
    // drawn by FlagGridDelegate and toggled by a click through flagClick, and the description
    // column taking the remaining width.
    if (list == 3) {
        auto *flags = new QWidget(this);
        auto *fl = new QVBoxLayout(flags);
        auto *heading = new QLabel(QStringLiteral("Selecione as Fichas correspondentes a retenções de INSS, IRRF, "
                                                  "ISSQN e RPPS "),
                                   flags);
        heading->setWordWrap(true);
        fl->addWidget(heading);
        DBGrid1 = new QTableWidget(0, 6, flags);
        DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
        DBGrid1->setHorizontalHeaderLabels({QStringLiteral("INSS"), QStringLiteral("RPPS"), QStringLiteral("IRRF"),
                                            QStringLiteral("ISSQN"), QStringLiteral("FICHA"),
                                            QStringLiteral("Descrição da Ficha")});
        // Cells are never edited in place; a flag changes only through cellClicked, which saves it
        // first.
        DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
        DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
        DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
        DBGrid1->setItemDelegate(new FlagGridDelegate(DBGrid1));
        for (int c = 0; c < 4; ++c)
            DBGrid1->setColumnWidth(c, 48);
        DBGrid1->horizontalHeader()->setStretchLastSection(true);
        fl->addWidget(DBGrid1);
        outer->addWidget(flags, 1);
        connect(DBGrid1, &QTableWidget::cellClicked, this, &TFRMANEXO_ANUAIS::flagClick);
    }
    auto *v = new QVBoxLayout;
    outer->addLayout(v);
    auto *title = new QLabel(
        list == 1 ? QStringLiteral("Escolha o Tipo dos Empenhos")
                  : (list == 2 ? QStringLiteral("Relação da Receita") : QStringLiteral("Relação da Despesa")),
        this);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    v->addWidget(title);
    // List 1 offers the commitment kind. The button's position, 0 to 3, becomes
    // AnnualCommitmentList::Kind in gerarClick, and the last button is the default.
    if (list == 1) {
        auto *kinds = new QGroupBox(this);
        auto *kl = new QHBoxLayout(kinds);
        for (const char *t : {"Orçamentários", "Extra-Orçamentários", "Restos a Pagar", "Todos"}) {
            rd.append(new QRadioButton(QString::fromUtf8(t), kinds));
            kl->addWidget(rd.last());
        }
        rd.last()->setChecked(true);
        v->addWidget(kinds);
    }
    auto *dates = new QHBoxLayout;
    JwIni = new OptionalDateEdit(this);
    JwFim = new OptionalDateEdit(this);
    dates->addWidget(group(QStringLiteral("Data Inicial:"), JwIni, this));
    dates->addWidget(group(QStringLiteral("Data Final:"), JwFim, this));
    if (list == 1) {
        // The category box exists only for list 1; its mask takes digits in the shape
        // 9.9.99.99.99, with "_" for a blank place.
        editcategoria = new QLineEdit(this);
        editcategoria->setInputMask(QStringLiteral("9.9.99.99.99;_"));
        dates->addWidget(group(QStringLiteral("Categoria:"), editcategoria, this));
    }
    v->addLayout(dates);
    auto *file = new QWidget(this);
    auto *fl = new QHBoxLayout(file);
    fl->setContentsMargins(0, 0, 0, 0);
    edCaminho = new QLineEdit(file);
    btnAbrir = new QPushButton(QStringLiteral("..."), file);
    fl->addWidget(edCaminho);
    fl->addWidget(btnAbrir);
    v->addWidget(group(QStringLiteral(" Salvar o Arquivo em: "), file, this));
    auto *help = new QLabel(QStringLiteral("A planilha abrange todo o exercício. Escolha onde o arquivo XLSX será "
                                           "salvo e depois clique em \"Gerar Planilha\"."),
                            this);
    help->setWordWrap(true);
    v->addWidget(help);
    lblAguarde = new QLabel(QStringLiteral("Aguarde..."), this);
    lblAguarde->setVisible(false);
    progress = new QProgressBar(this);
    progress->setVisible(false);
    v->addWidget(lblAguarde);
    v->addWidget(progress);
    auto *buttons = new QHBoxLayout;
    btnGerar = new QPushButton(QStringLiteral("&Gerar Planilha"), this);
    btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    buttons->addStretch();
    buttons->addWidget(btnGerar);
    buttons->addWidget(btnFechar);
    v->addLayout(buttons);
    connect(btnAbrir, &QPushButton::clicked, this, &TFRMANEXO_ANUAIS::btnAbrirClick);
    connect(btnGerar, &QPushButton::clicked, this, &TFRMANEXO_ANUAIS::gerarClick);
    // The runner shows lblAguarde and progress while it works; meanwhile Close cancels the export
    // instead of closing.
    exportRunner = new WorkbookExportRunner(lblAguarde, progress, this);
    connect(btnFechar, &QPushButton::clicked, this, [this] {
        if (exportRunner->isRunning())
            exportRunner->cancel();
        else
            reject();
    });
    // Lists 2 and 3 move between the date boxes with Enter and the arrow keys (eventFilter); list
    // 1 keeps the boxes' own keys.
    if (list != 1) {
        JwIni->installEventFilter(this);
        JwFim->installEventFilter(this);
    }
    // No button is the dialog's default: Enter in a box presses none ("..."
    // was the first, and Enter in the path opened the save dialog); a button
    // that has the focus is pressed by Enter as by Space.
    for (QPushButton *b : {btnAbrir, btnGerar, btnFechar}) {
        b->setAutoDefault(false);
        b->installEventFilter(this);
    }
    edCaminho->installEventFilter(this);
    connect(JwFim, &OptionalDateEdit::editingFinished, this, [this] {
        // Only lists 2 and 3 check the order here, and only when both dates are set; gerarClick
        // does not compare the two dates.
        if (m_list != 1 && JwIni->value().isValid() && JwFim->value().isValid() && JwIni->value() > JwFim->value()) {
            MessageBox(QStringLiteral("A Data Inicial não deve ser posterior a Data Final"), applicationTitle());
            JwIni->setFocus();
        }
    });
}

bool TFRMANEXO_ANUAIS::eventFilter(QObject *watched, QEvent *event)
{
    // Enter without Alt or Ctrl, in the path box or on a button, is consumed here: in the path box
    // it moves the focus on, and on a button it clicks that button.
    if (event->type() == QEvent::KeyPress && (watched == edCaminho || qobject_cast<QPushButton *>(watched))) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
            if (watched == edCaminho)
                focusNextChild(); // on to "...", as from the date boxes
            else
                static_cast<QPushButton *>(watched)->click();
            return true;
        }
    }
    if ((watched == JwIni || watched == JwFim) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Alt with an arrow opens the calendar, as in any date box.
        if (!(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Down:
                focusNextChild(); // the box takes what was typed as it is left
                return true;
            case Qt::Key_Up:
                focusPreviousChild();
                return true;
            default:
                break;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFRMANEXO_ANUAIS::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show caused by the system, such as restoring a minimized window, keeps the fields as the
    // user left them. A show from the program resets them to their defaults for the exercise.
    if (event->spontaneous())
        return;
    if (!rd.isEmpty())
        rd.last()->setChecked(true);
    // Only list 1 remembers its path, under TCEQJ/CAMINHO_ANUAIS, which done writes back.
    if (m_list == 1)
        edCaminho->setText(tceqjParamIni().ReadString(QStringLiteral("TCEQJ"), QStringLiteral("CAMINHO_ANUAIS")));
    const int year = exerciseYear();
    // The dates default to the whole exercise year, 1 January to 31 December.
    JwIni->setValue(QDate(year, 1, 1));
    JwFim->setValue(QDate(year, 12, 31));
    if (DBGrid1) {
        loadFlags();
        // Widened after loading, so the width covers the descriptions just read.
        giveFlagsTheirRoom();
    }
}

void TFRMANEXO_ANUAIS::giveFlagsTheirRoom()
{
    // The window opens as wide as the flag grid needs for every description
    // whole, as far as the screen allows (beyond that, the grid's columns
    // share what there is).
    const int need = wholeColumnsWidth(DBGrid1);
    const QScreen *s = screen();
    const int others = width() - DBGrid1->width(); // the rest of the window, laid out
    // Room is the screen's available width less the rest of the window and its frame. For example,
    // a 1920-pixel screen, a 900-pixel window whose grid is 500 pixels wide, and 16 pixels of
    // frame leave 1920−400−16 = 1504. Without a screen, the grid gets all the width it needs.
    const int room = s ? s->availableGeometry().width() - others - (frameGeometry().width() - width()) : need;
    const int wanted = qMin(need, room);
    // The grid only ever grows: a wanted width no greater than its current minimum changes
    // nothing.
    if (wanted <= DBGrid1->minimumWidth())
        return;
    DBGrid1->setMinimumWidth(wanted);
    // Laid out again now, before the window is on screen: it takes its new
    // width and is placed again for it.
    layout()->activate();
    adjustPosition(parentWidget());
}

void TFRMANEXO_ANUAIS::loadFlags()
{
    // Nothing is done for lists without the grid or without a data module. A query error is
    // reported and leaves the grid as it was.
    if (!DBGrid1 || !dm)
        return;
    try {
        const QList<RetentionFlagRow> rows = loadRetentionFlags(dm->Conexao.db());
        // The grid is rebuilt from scratch. Column 4 holds the ficha number as text, which
        // flagClick reads back as the row's key.
        DBGrid1->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            for (int f = 0; f < 4; ++f)
                DBGrid1->setItem(r, f, new QTableWidgetItem(rows[r].flags[f]));
            DBGrid1->setItem(r, 4, new QTableWidgetItem(QString::number(rows[r].ficha)));
            DBGrid1->setItem(r, 5, new QTableWidgetItem(rows[r].nomre));
        }
    } catch (const std::exception &e) {
        reportError(e);
    }
}

void TFRMANEXO_ANUAIS::flagClick(int row, int column)
{
    // Acts only on a flag column of a row that has a ficha, and never while an export holds the
    // connection.
    if (!DBGrid1 || !dm || exportRunner->isRunning() || column < 0 || column > 3 || !DBGrid1->item(row, 4))
        return;
    RetentionFlagRow r;
    r.ficha = DBGrid1->item(row, 4)->text().toLongLong();
    for (int f = 0; f < 4; ++f)
        r.flags[f] = DBGrid1->item(row, f)->text();
    // The toggled copy is saved first, and the cells change only once the save has succeeded, so
    // after a database error the grid still shows the flags as they were.
    const RetentionFlagRow t = toggledRetentionFlag(r, RetentionFlag(column));
    try {
        saveRetentionFlags(dm->Conexao.db(), t);
    } catch (const db::DbError &e) {
        MessageBox(QStringLiteral("Atenção: O seguinte erro ocorreu: \n\n") + databaseErrorText(e) +
                       QStringLiteral("\n\nOperação Cancelada !!!"),
                   applicationTitle(), MsgIcon::Error);
        return;
    }
    for (int f = 0; f < 4; ++f)
        DBGrid1->item(row, f)->setText(t.flags[f]);
}

void TFRMANEXO_ANUAIS::closeEvent(QCloseEvent *event)
{
    // A close while exporting becomes a cancel. The window stays open until the user closes it
    // again after the export has returned.
    if (exportRunner->isRunning()) {
        exportRunner->cancel();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Every way out of the dialog goes through done: Close, Escape and the success path. While
// exporting, done only cancels. Otherwise, list 1 writes its path, warning when the file cannot be
// written, and the dialog closes regardless.
void TFRMANEXO_ANUAIS::done(int result)
{
    if (exportRunner->isRunning()) {
        exportRunner->cancel();
        return;
    }
    if (m_list == 1) {
        IniFile ini = tceqjParamIni();
        if (!ini.WriteString(QStringLiteral("TCEQJ"), QStringLiteral("CAMINHO_ANUAIS"), edCaminho->text()))
            MessageBox(QStringLiteral("A pasta não foi gravada em %1: %2")
                           .arg(QFileInfo(ini.fileName()).fileName(), fileErrorReason(ini.fileName())),
                       QStringLiteral("ATENÇÃO"), MsgIcon::Warning);
    }
    QDialog::done(result);
}

void TFRMANEXO_ANUAIS::btnAbrirClick()
{
    FileRequest r;
    r.kind = FileRequest::Save;
    r.filter = QStringLiteral("Arquivos XLSX (*.xlsx)");
    const QString chosen = Dialogs::instance().file(r);
    if (chosen.isEmpty())
        return;
    // A missing extension is added, compared without regard to case: "lista" becomes "lista.xlsx",
    // and "lista.XLSX" stays as it is.
    edCaminho->setText(chosen.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) ? chosen
                                                                                    : chosen + QStringLiteral(".xlsx"));
}

// Returns the category as typed, with every place of the mask kept. With mask 9.9.99.99.99;_ and
// 3.1.90 typed, the text shown is 3.1.90.__.__, and this returns 3.1.90. followed by two spaces, a
// dot and two spaces. It is empty for lists without the box.
QString TFRMANEXO_ANUAIS::typedCategory() const
{
    if (!editcategoria)
        return {};
    // text() leaves the blank positions out, so "3.1.90" followed by blanks
    // reads "3.1.90..": the text shown keeps every position, a blank one as
    // the mask's blank character.
    const QString mask = editcategoria->inputMask();
    const qsizetype semicolon = mask.lastIndexOf(u';');
    // The blank is the character after the last ";", or a space when the mask names none.
    const QChar blank = semicolon >= 0 && semicolon + 1 < mask.size() ? mask.at(semicolon + 1) : QChar(u' ');
    QString typed = editcategoria->displayText();
    typed.replace(blank, u' ');
    return typed;
}

// Checks the path, the start date and the end date in that order, focusing the first bad one. It
// then builds only the list this dialog shows and runs it; the three locals outlive the run,
// because the runner returns only when the export has ended.
void TFRMANEXO_ANUAIS::gerarClick()
{
    if (exportRunner->isRunning())
        return;
    if (edCaminho->text().isEmpty()) {
        MessageDlg(QStringLiteral("Caminho do Arquivo não Informado ou Inválido."), MsgIcon::Warning);
        return;
    }
    if (!JwIni->value().isValid()) {
        MessageDlg(QStringLiteral("Data Inicial Inválida!"), MsgIcon::Error);
        JwIni->setFocus();
        return;
    }
    if (!JwFim->value().isValid()) {
        MessageDlg(QStringLiteral("Data Final Inválida!"), MsgIcon::Error);
        JwFim->setFocus();
        return;
    }
    AnnualCommitmentList commitments;
    AnnualRevenueList revenue;
    AnnualExpenseList expense;
    const WorkbookExport *e = nullptr;
    if (m_list == 1) {
        commitments.start = JwIni->value();
        commitments.end = JwFim->value();
        for (int i = 0; i < rd.size(); ++i)
            if (rd[i]->isChecked())
                commitments.kind = AnnualCommitmentList::Kind(i);
        commitments.category = typedCategory();
        e = &commitments;
    } else if (m_list == 2) {
        revenue.start = JwIni->value();
        revenue.end = JwFim->value();
        e = &revenue;
    } else {
        expense.start = JwIni->value();
        expense.end = JwFim->value();
        e = &expense;
    }
    btnGerar->setEnabled(false);
    // A flag is saved through the connection the export holds meanwhile.
    if (DBGrid1)
        DBGrid1->setEnabled(false);
    // While the export runs, Close reads Cancelar and cancels the export (see the lambda in the
    // constructor).
    btnFechar->setText(QStringLiteral("&Cancelar"));
    WorkbookRun run;
    bool failed = false;
    try {
        run = exportRunner->run(*e, dm->Conexao.db(), edCaminho->text());
    } catch (const std::exception &ex) {
        failed = true;
        reportError(ex);
    }
    btnGerar->setEnabled(true);
    if (DBGrid1)
        DBGrid1->setEnabled(true);
    btnFechar->setText(QStringLiteral("&Fechar"));
    // A failure has already been reported, and a cancel needs no message; both leave the dialog
    // open.
    if (failed || run.cancelled)
        return;
    if (!run.ok) {
        MessageDlg(run.error, MsgIcon::Error);
        return;
    }
    MessageDlg(QStringLiteral("Arquivo Criado com Sucesso:\n\n") + edCaminho->text(), MsgIcon::Information);
    // done with mrOk stores list 1's path and closes the dialog.
    done(mrOk);
}

// ---------------------------------------------------------------------------
// Court spreadsheet

TFrmPlanilhaExecel::TFrmPlanilhaExecel(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPlanilhaExecel"));
    setWindowTitle(QStringLiteral("DIV-UV"));
    auto *v = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("  Criar Planilha para Tribunal de Contas"), this);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    v->addWidget(title);
    auto *period = new QHBoxLayout;
    cbMesRef = new QComboBox(this);
    // The month box starts with no month chosen and a prompt as its text, so currentText matches
    // no month until one is picked.
    cbMesRef->setEditable(true);
    // Enter in the box chooses a month typed whole; it adds nothing to the list.
    cbMesRef->setInsertPolicy(QComboBox::NoInsert);
    cbMesRef->addItems(monthTexts());
    cbMesRef->setCurrentIndex(-1);
    const QString chooseMonth = QStringLiteral(" <Escolha o Mês>");
    cbMesRef->setEditText(chooseMonth);
    cbMesRef->setMinimumContentsLength(int(chooseMonth.size())); // shown whole
    period->addWidget(group(QStringLiteral(" Por Referência "), cbMesRef, this));
    auto *dates = new QWidget(this);
    auto *dl = new QHBoxLayout(dates);
    dl->setContentsMargins(0, 0, 0, 0);
    jwDataIni = new OptionalDateEdit(dates);
    jwDataFim = new OptionalDateEdit(dates);
    dl->addWidget(jwDataIni);
    dl->addWidget(new QLabel(QStringLiteral("até"), dates));
    dl->addWidget(jwDataFim);
    period->addWidget(group(QStringLiteral(" Por Período "), dates, this));
    v->addLayout(period);
    auto *ent = new QWidget(this);
    auto *el = new QHBoxLayout(ent);
    el->setContentsMargins(0, 0, 0, 0);
    edEmpresa = new QLineEdit(ent);
    edEmpresa->setMaximumWidth(80);
    btnEntidade = new QPushButton(QStringLiteral("..."), ent);
    lblNome = new QLabel(ent);
    el->addWidget(edEmpresa);
    el->addWidget(btnEntidade);
    el->addWidget(lblNome, 1);
    v->addWidget(group(QStringLiteral(" Entidade Contábil:   (não selecione para consolidar)"), ent, this));
    chPagamentos = new QCheckBox(QStringLiteral("Gerar Somente os Pagamentos"), this);
    chRestos = new QCheckBox(QStringLiteral("Mostrar os Empenhos de Restos à Pagar"), this);
    v->addWidget(chPagamentos);
    v->addWidget(chRestos);
    lblAtencao = new QLabel(QStringLiteral("Aguarde.... gerando arquivo, processo pode demorar vários minutos."), this);
    lblAtencao->setVisible(false);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setVisible(false);
    v->addWidget(lblAtencao);
    v->addWidget(ProgressBar);
    auto *buttons = new QHBoxLayout;
    BitPlanilha = new QPushButton(QStringLiteral("&Criar Planilha .xlsx"), this);
    BitFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    buttons->addStretch();
    buttons->addWidget(BitPlanilha);
    buttons->addWidget(BitFechar);
    v->addLayout(buttons);
    // The spreadsheet is always written to the system's temporary folder; the user may copy it
    // elsewhere when no program opens it (workbookNotOpened).
    outputFolder = QDir::tempPath();
    // Enter presses no button (the entity picker was the dialog's first).
    for (QPushButton *b : {btnEntidade, BitPlanilha, BitFechar})
        b->setAutoDefault(false);
    // A month chosen shows its period in the date boxes (the annex selector's
    // rule); dates typed afterwards are the period of the run.
    connect(cbMesRef, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index −1 (no month) leaves the dates alone; a month fills both boxes with its period in
        // the exercise year.
        if (index < 0)
            return;
        const MonthPeriod chosen = monthPeriod(exerciseYear(), index + 1);
        jwDataIni->setValue(chosen.first);
        jwDataFim->setValue(chosen.last);
    });
    connect(BitPlanilha, &QPushButton::clicked, this, &TFrmPlanilhaExecel::BitPlanilhaClick);
    connect(btnEntidade, &QPushButton::clicked, this, &TFrmPlanilhaExecel::btnEntidadeClick);
    exportRunner = new WorkbookExportRunner(lblAtencao, ProgressBar, this);
    connect(BitFechar, &QPushButton::clicked, this, [this] {
        if (exportRunner->isRunning())
            exportRunner->cancel();
        else
            reject();
    });
}

void TFrmPlanilhaExecel::btnEntidadeClick()
{
    if (!dm)
        return;
    // Shown modally over a background. The fields change only on OK, and the focus returns to the
    // code box either way.
    TFrmPesquisaEmpresa lookup(dm->Conexao, this);
    if (MostraModalComFundo(&lookup) == mrOk) {
        edEmpresa->setText(lookup.cdsLocEmpresa.string(QStringLiteral("EMPRESA")));
        lblNome->setText(lookup.cdsLocEmpresa.string(QStringLiteral("NOME")));
    }
    edEmpresa->setFocus();
}

void TFrmPlanilhaExecel::BitPlanilhaClick()
{
    if (exportRunner->isRunning())
        return;
    // A date still being typed is taken as leaving its box would (the
    // button's shortcut does not move the focus).
    jwDataIni->commit();
    jwDataFim->commit();
    // The period is taken from the controls as they stand now; a date typed
    // that is no date is refused, never replaced by the month chosen.
    PeriodInput period;
    period.start = jwDataIni->value();
    period.end = jwDataFim->value();
    // A date box's text is passed on only when it is not a valid date, so checkPeriod can refuse
    // it instead of reading an empty date.
    period.startText = jwDataIni->hasInvalidText() ? jwDataIni->typedText() : QString();
    period.endText = jwDataFim->hasInvalidText() ? jwDataFim->typedText() : QString();
    // The month is 0 when the text matches no entry, as with the prompt; an entry found at index 2
    // gives 3.
    period.month = cbMesRef->findText(cbMesRef->currentText()) + 1;
    period.exerciseYear = exerciseYear();
    const PeriodCheck checked = checkPeriod(period);
    if (!checked.ok()) {
        MessageBox(checked.message, Atencao, MsgIcon::Information);
        // The focus goes to the control the check names; a month problem, or no control named,
        // both send it to the month box.
        switch (checked.focus) {
        case PeriodCheck::Control::Start:
            jwDataIni->setFocus();
            break;
        case PeriodCheck::Control::End:
            jwDataFim->setFocus();
            break;
        case PeriodCheck::Control::Month:
        case PeriodCheck::Control::None:
            cbMesRef->setFocus();
            break;
        }
        return;
    }
    CourtSpreadsheet s;
    s.start = checked.start;
    s.end = checked.end;
    // An entity code that does not parse stops the run; parseEntity fills s.entity.
    if (!CourtSpreadsheet::parseEntity(edEmpresa->text(), &s.entity)) {
        MessageBox(QStringLiteral("Código da Entidade Contábil inválido: informe somente números."), Atencao,
                   MsgIcon::Information);
        edEmpresa->setFocus();
        return;
    }
    s.paymentsOnly = chPagamentos->isChecked();
    s.withRemainders = chRestos->isChecked();
    // Each run gets a new name from the current time, in the form yyyyMMdd_HHmmss, so runs at
    // least a second apart never overwrite each other.
    const QString path =
        QDir(outputFolder)
            .filePath(QStringLiteral("Planilha_TCE_%1.xlsx")
                          .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"))));
    BitPlanilha->setEnabled(false);
    // The entity picker queries through the connection the export holds.
    btnEntidade->setEnabled(false);
    WorkbookRun run;
    bool failed = false;
    try {
        run = exportRunner->run(s, dm->Conexao.db(), path);
    } catch (const std::exception &e) {
        failed = true;
        reportError(e);
    }
    BitPlanilha->setEnabled(true);
    btnEntidade->setEnabled(true);
    if (failed || run.cancelled)
        return;
    // Results are taken in order: no rows, then a failure, then the file is handed to the desktop.
    // Only a cancel or an exception returns without a message.
    if (run.empty) {
        ShowMessage(QStringLiteral("Sem Dados para Exportar..."));
        return;
    }
    if (!run.ok) {
        ShowMessage(QStringLiteral("\\Ocorreu erro ao executar a transferência\\\n\n") + run.error);
        return;
    }
    // When no program opens the file, the user is offered the chance to keep a copy elsewhere.
    if (openWithDesktop(QUrl::fromLocalFile(path)))
        ShowMessage(QStringLiteral("Fim da Exportação!, Salve o Arquivo."));
    else
        workbookNotOpened(path);
}

void TFrmPlanilhaExecel::workbookNotOpened(const QString &path)
{
    const QString where = QDir::toNativeSeparators(path);
    // Yes is the default answer; any other answer leaves the file in the temporary folder.
    if (MessageBox(QStringLiteral("A planilha foi gerada, mas nenhum programa deste computador abriu o arquivo.\r\r"
                                  "Ela está em:\r") +
                       where + QStringLiteral("\r\rDeseja salvá-la em outra pasta?"),
                   Atencao, MsgIcon::Warning, MsgButtons::YesNo, mrYes) != mrYes)
        return;
    FileRequest r;
    r.kind = FileRequest::Save;
    r.caption = QStringLiteral("Salvar Planilha");
    r.directory = QDir::homePath();
    r.fileName = QFileInfo(path).fileName();
    r.filter = QStringLiteral("Planilha (*.xlsx)");
    QString target = Dialogs::instance().file(r);
    if (target.isEmpty())
        return;
    // ".xlsx" is added only when the chosen name has no extension at all, so "planilha.bak" keeps
    // its own.
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".xlsx");
    QFile source(path);
    // The whole file is read into memory and written through StagedFile. The reason shown is the
    // source's error when the source could not be opened, and the copy's error otherwise.
    StagedFile copy(target);
    if (!source.open(QIODevice::ReadOnly) || !copy.writeWhole(source.readAll())) {
        const QString why = source.isOpen() ? copy.errorReason() : source.errorString();
        MessageBox(QStringLiteral("A planilha não foi salva em ") + QDir::toNativeSeparators(target) +
                       QStringLiteral(": ") + why + QStringLiteral("\r\rEla continua em:\r") + where,
                   Atencao, MsgIcon::Warning);
        return;
    }
    MessageBox(QStringLiteral("Planilha salva em:\r") + QDir::toNativeSeparators(target), Atencao,
               MsgIcon::Information);
}

// ---------------------------------------------------------------------------
// Regional selector

TfrmQJ_REGIONAIS::TfrmQJ_REGIONAIS(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmQJ_REGIONAIS"));
    setWindowTitle(QStringLiteral("Relatórios Regionais"));
    auto *v = new QVBoxLayout(this);
    cbMesRef = new QComboBox(this);
    // The empty first entry means no month: the months sit at indexes 1 to 12, so currentIndex is
    // the month number itself.
    cbMesRef->addItem(QString());
    cbMesRef->addItems(monthTexts());
    cbMesRef->setMaxVisibleItems(12);
    v->addWidget(group(QStringLiteral(" Mês de Referência "), cbMesRef, this));
    ListView3 = new QTreeWidget(this);
    ListView3->setHeaderLabels({QStringLiteral("ANEXOS"), QStringLiteral("DEMONSTRATIVO")});
    ListView3->setRootIsDecorated(false);
    ListView3->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Row order matters to ListView3Click: rows 0 to 3 open the monthly annex windows, and rows 4
    // to 6 open the annual lists 1 to 3.
    const QList<QStringList> rows = {{"TABELA I", "Informações Gerais"},
                                     {"TABELA II", "Relatório de Empenhos"},
                                     {"TABELA III", "Processo Licitatório"},
                                     {"ANEXO ", "Empenhos/Liquidações/Pagamentos"},
                                     {"ANUAIS", "Empenhos/Liquidações/Pagamentos"},
                                     {"ANUAIS II", "Relação da Receita"},
                                     {"ANUAIS III", "Relação da Despesa"}};
    for (const QStringList &r : rows)
        new QTreeWidgetItem(ListView3, r);
    v->addWidget(ListView3, 1);
    // The way dialogs are shown; ListView3Click goes through it for every window it opens.
    execDialog = [](QDialog &d) { MostraModalComFundo(&d); };
    connect(ListView3, &QTreeWidget::itemClicked, this, [this] { ListView3Click(); });
}

bool TfrmQJ_REGIONAIS::isMarked(int row) const
{
    // Only Produced counts; a MonthMissing row reads as not marked.
    return rowMark(ListView3->topLevelItem(row)) == RowMark::Produced;
}

void TfrmQJ_REGIONAIS::ListView3Click()
{
    const QList<QTreeWidgetItem *> sel = ListView3->selectedItems();
    const int row = sel.isEmpty() ? -1 : ListView3->indexOfTopLevelItem(sel.first());
    auto mark = [&](RowMark m) {
        if (row >= 0)
            setRowMark(ListView3->topLevelItem(row), m);
    };
    // Without a month, the row is marked with the warning first. A monthly row, or no row at all,
    // then stops with a message, while an annual row goes on, since those lists cover the whole
    // exercise.
    if (cbMesRef->currentText().isEmpty()) {
        mark(RowMark::MonthMissing);
        if (row < 4 || row > 6) {
            MessageBox(QStringLiteral("Escolha o Mês de Referência !"), Atencao, MsgIcon::Information);
            return;
        }
    }
    if (row >= 4 && row <= 6) {
        // row − 3 gives the list: row 4 opens list 1, and row 6 opens list 3.
        TFRMANEXO_ANUAIS w(row - 3, this);
        w.setProperty("Tag", 99);
        try {
            execDialog(w);
        } catch (const std::exception &e) {
            reportError(e);
        }
    }
    if (row >= 0 && row <= 3) {
        AnnexRequest request;
        // month is the combo index, which the blank first entry makes 1 for the first month; the
        // same number goes into the tag.
        request.month = cbMesRef->currentIndex();
        request.monthText = cbMesRef->currentText();
        request.tag = request.month;
        try {
            std::unique_ptr<AnnexWindow> w;
            if (row <= 1)
                w = std::make_unique<TTabela>(row == 0 ? TTabela::I : TTabela::II, this);
            else if (row == 2)
                w = std::make_unique<TTabela_III>(this);
            else
                w = std::make_unique<TFRMANEXO_EXTRA>(this);
            w->receive(request);
            w->setProperty("Tag", request.tag);
            auto *t3 = qobject_cast<TTabela_III *>(w.get());
            // TTabela_III is shown only when openTable succeeds; the other windows are shown at
            // once.
            if (!t3 || t3->openTable())
                execDialog(*w);
        } catch (const std::exception &e) {
            reportError(e);
        }
    }
    // Any row clicked ends up marked Produced, replacing a MonthMissing warning, whether its
    // window ran, was refused or failed.
    if (row >= 0)
        mark(RowMark::Produced);
}

} // namespace divuv
