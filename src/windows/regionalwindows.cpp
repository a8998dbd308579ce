#include "regionalwindows.h"

#include "apperror.h"
#include "dialogs.h"
#include "paths.h"
#include "regionais.h"
#include "regionais_report.h"
#include "report.h"
#include "reportformat.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace divuv {

namespace {

QLabel *titlePanel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Panel);
    l->setMinimumHeight(36);
    return l;
}

void smallDialog(QDialog *w)
{
    w->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    w->setModal(true);
}

// Table 3's company columns: several lines each, edited in the memo editor
// only (a one-line editor in the cell would lose the line breaks).
constexpr int ParticipantsColumn = 2;
constexpr int WinnersColumn = 3;

bool isMemoColumn(int column)
{
    return column == ParticipantsColumn || column == WinnersColumn;
}

// Table 3's amount columns: INICIAL and ADITIVOS.
constexpr int FirstAmountColumn = 4;

// An amount as typed into the grid, with the Brazilian decimal comma
// ("1.234,56": the dots group thousands) or a plain decimal point, read
// exactly. An empty cell is no amount (a null value). False for text that is
// not a number or an amount Money cannot hold.
bool typedAmount(const QString &typed, QVariant *out)
{
    QString n = typed.trimmed();
    *out = QVariant();
    if (n.isEmpty())
        return true;
    if (n.contains(QLatin1Char(',')))
        n = n.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const Money m = Money::fromText(n, &ok);
    if (ok)
        *out = QVariant::fromValue(m);
    return ok;
}

// An amount as the report prints it ("1.234,56").
QString amountText(const Money &value)
{
    return report::formatNumber(value, report::kMoney);
}

// Every amount cell, the one being edited too, shows the amount as the
// report prints it; what is typed is kept in that form when it is an amount.
class AmountColumn : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &) const override { return shown(value.toString()); }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setText(shown(index.data(Qt::EditRole).toString()));
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            model->setData(index, shown(line->text()));
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }

private:
    static QString shown(const QString &text)
    {
        QVariant amount;
        return typedAmount(text, &amount) && !amount.isNull() ? amountText(amount.value<Money>()) : text;
    }
};

class NoInlineEditor : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return nullptr;
    }
};

} // namespace

TTabela::TTabela(Which which, QWidget *parent) : AnnexWindow(parent), m_which(which)
{
    smallDialog(this);
    const bool one = which == I;
    setObjectName(one ? QStringLiteral("Tabela_I") : QStringLiteral("Tabela_II"));
    setWindowTitle(one ? QStringLiteral("Tabela I") : QStringLiteral("Tabela II"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(
        titlePanel(one ? QStringLiteral("Informações Gerais") : QStringLiteral("Relatório de Empenhos"), this));
    auto *text = new QLabel(
        one ? QStringLiteral("Este relatório relaciona também as empresas que participaram de processos licitatórios "
                             "sem vencê-los. O empenho sem processo licitatório mostra \"não há\".")
            : QStringLiteral("1 - O total empenhado é a soma dos empenhos ainda não liquidados.\n"
                             "2 - O total liquidado é a soma dos empenhos liquidados e ainda não pagos.\n"
                             "3 - O total pago é a soma dos empenhos já pagos."),
        this);
    text->setWordWrap(true);
    v->addWidget(text);
    auto *h = new QHBoxLayout;
    h->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnCancelar = new QPushButton(QStringLiteral("&Fechar"), this);
    h->addWidget(BitBtn1);
    h->addWidget(btnCancelar);
    v->addLayout(h);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, 220);
}

void TTabela::BitBtn1Click()
{
    BitBtn1->setEnabled(false);
    btnCancelar->setEnabled(false);
    repaint();
    // The buttons come back also after an error, so "Fechar" stays usable.
    runAnnex(m_which == I ? AnnexBuilder(tabelaIAnnex) : AnnexBuilder(tabelaIIAnnex));
    BitBtn1->setEnabled(true);
    btnCancelar->setEnabled(true);
    repaint();
}

MemoEditor::MemoEditor(const QString &caption, const QString &text, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MemoEditor"));
    setWindowTitle(caption);
    setSizeGripEnabled(true);
    auto *v = new QVBoxLayout(this);
    memo = new QPlainTextEdit(this);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setPlainText(text);
    memo->moveCursor(QTextCursor::End);
    v->addWidget(memo, 1);
    auto *buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    btnCancelar = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    v->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(420, 280);
}

QString MemoEditor::text() const
{
    return memo->toPlainText();
}

TTabela_III::TTabela_III(QWidget *parent, const QString &folder) : AnnexWindow(parent), m_folder(folder)
{
    smallDialog(this);
    setObjectName(QStringLiteral("Tabela_III"));
    setWindowTitle(QStringLiteral("Tabela III"));
    if (m_folder.isEmpty())
        m_folder = localPath(RetornaDiretorio(QStringLiteral("D")));
    auto *v = new QVBoxLayout(this);
    v->addWidget(titlePanel(QStringLiteral("Processo Licitatório"), this));
    wwDBGrid1 = new QTableWidget(0, 6, this);
    const QStringList titles{QStringLiteral("Nº do Processo"),
                             QStringLiteral("Modalidade da Lic."),
                             QStringLiteral("Empresas Participantes (F2)"),
                             QStringLiteral("Empresa(s) Vencedora (s) (F2)"),
                             QStringLiteral("Valor Contrato Inicial"),
                             QStringLiteral("Valor de Termos Aditivos")};
    wwDBGrid1->setHorizontalHeaderLabels(titles); // the columns fit their titles and contents (WindowFit)
    wwDBGrid1->setWordWrap(true);
    auto *memoColumns = new NoInlineEditor(wwDBGrid1);
    wwDBGrid1->setItemDelegateForColumn(ParticipantsColumn, memoColumns);
    wwDBGrid1->setItemDelegateForColumn(WinnersColumn, memoColumns);
    auto *amounts = new AmountColumn(wwDBGrid1);
    for (int c = FirstAmountColumn; c < 6; ++c)
        wwDBGrid1->setItemDelegateForColumn(c, amounts);
    wwDBGrid1->installEventFilter(this);
    connect(wwDBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (isMemoColumn(column))
            editMemo();
    });
    v->addWidget(wwDBGrid1, 1);
    auto *h = new QHBoxLayout;
    for (const char *hint : {"Setas de Direção = Navegação", "Ctrl + Del = Delete", "F2 = Inserir empresas"})
        h->addWidget(new QLabel(QString::fromUtf8(hint), this));
    h->addStretch();
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    BtnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    btncancelar = new QPushButton(QStringLiteral("&Fechar"), this);
    h->addWidget(btnOK);
    h->addWidget(BtnImprimir);
    h->addWidget(btncancelar);
    v->addLayout(h);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { Imprime(); });
    connect(btncancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto *del = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), this);
    connect(del, &QShortcut::activated, this, [this] { deleteCurrentRow(); });
    // Typing in the last (blank) row appends it and opens a new blank row.
    connect(wwDBGrid1, &QTableWidget::cellChanged, this, [this](int row, int) {
        if (row == wwDBGrid1->rowCount() - 1)
            appendBlankRow();
    });
    resize(960, 480);
}

bool TTabela_III::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == wwDBGrid1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2 && isMemoColumn(wwDBGrid1->currentColumn())) {
        editMemo();
        return true;
    }
    return AnnexWindow::eventFilter(watched, event);
}

bool TTabela_III::editMemo()
{
    const int row = wwDBGrid1->currentRow();
    const int column = wwDBGrid1->currentColumn();
    if (row < 0 || !isMemoColumn(column))
        return false;
    QString caption = wwDBGrid1->horizontalHeaderItem(column)->text();
    caption.remove(QStringLiteral(" (F2)"));
    const QTableWidgetItem *item = wwDBGrid1->item(row, column);
    MemoEditor editor(caption, item ? item->text() : QString(), this);
    if (editor.exec() != QDialog::Accepted)
        return false;
    // Through setItem, so a text put into the blank last row appends it.
    wwDBGrid1->setItem(row, column, new QTableWidgetItem(editor.text()));
    wwDBGrid1->resizeRowToContents(row);
    return true;
}

void TTabela_III::appendBlankRow()
{
    const QSignalBlocker block(wwDBGrid1);
    wwDBGrid1->insertRow(wwDBGrid1->rowCount());
}

bool TTabela_III::openTable()
{
    MemTable t;
    QString error;
    if (!openLicitProcesso(m_folder, t, &error)) {
        MessageDlg(error, MsgIcon::Error);
        return false;
    }
    const MemTable ordered = licitProcessoOrdered(t);
    const QSignalBlocker block(wwDBGrid1);
    wwDBGrid1->setRowCount(0);
    for (int i = 0; i < ordered.rowCount(); ++i) {
        wwDBGrid1->insertRow(i);
        for (int c = 0; c < 6; ++c) {
            const QVariant value = ordered.value(i, c);
            const QString text = c < 2 ? trimRight(value.toString())
                : c >= FirstAmountColumn && value.metaType() == QMetaType::fromType<Money>()
                ? amountText(value.value<Money>())
                : textOfValue(value);
            wwDBGrid1->setItem(i, c, new QTableWidgetItem(value.isNull() ? QString() : text));
        }
    }
    appendBlankRow();
    wwDBGrid1->resizeRowsToContents();
    if (wwDBGrid1->rowCount() > 0)
        wwDBGrid1->setCurrentCell(0, 0);
    return true;
}

MemTable TTabela_III::rows() const
{
    MemTable t(licitProcessoFields());
    for (int i = 0; i < wwDBGrid1->rowCount(); ++i) {
        QVariantList values;
        bool any = false;
        for (int c = 0; c < 6; ++c) {
            const QTableWidgetItem *item = wwDBGrid1->item(i, c);
            const QString text = item ? item->text() : QString();
            any = any || !text.trimmed().isEmpty();
            if (c >= FirstAmountColumn) {
                QVariant amount; // null for an unreadable amount: amountsReadable() refuses those first
                typedAmount(text, &amount);
                values << amount;
            } else {
                values << (text.isEmpty() ? QVariant() : QVariant(text));
            }
        }
        if (any)
            t.appendRow(values);
    }
    return t;
}

void TTabela_III::deleteCurrentRow(bool ask)
{
    const int row = wwDBGrid1->currentRow();
    if (row < 0 || row == wwDBGrid1->rowCount() - 1)
        return;
    if (ask && MessageDlg(QStringLiteral("Excluir o registro?"), MsgIcon::Question, MsgButtons::YesNo) != mrYes)
        return;
    const QSignalBlocker block(wwDBGrid1);
    wwDBGrid1->removeRow(row);
}

bool TTabela_III::amountsReadable()
{
    for (int i = 0; i < wwDBGrid1->rowCount(); ++i) {
        for (int c = FirstAmountColumn; c < 6; ++c) {
            const QTableWidgetItem *item = wwDBGrid1->item(i, c);
            QVariant amount;
            if (!item || typedAmount(item->text(), &amount))
                continue;
            wwDBGrid1->setCurrentCell(i, c);
            MessageDlg(QStringLiteral("Valor inválido na linha %1, coluna \"%2\": \"%3\". Informe o valor como "
                                      "1.234,56.")
                           .arg(i + 1)
                           .arg(wwDBGrid1->horizontalHeaderItem(c)->text(), item->text().trimmed()),
                       MsgIcon::Warning);
            return false;
        }
    }
    return true;
}

void TTabela_III::btnOKClick()
{
    if (!amountsReadable())
        return;
    QString error;
    if (!saveLicitProcesso(m_folder, rows(), &error)) {
        MessageDlg(error, MsgIcon::Error);
        return;
    }
    MessageDlg(QStringLiteral("Dados Salvos !"), MsgIcon::Information);
}

void TTabela_III::Imprime()
{
    if (!amountsReadable())
        return;
    const MemTable current = rows();
    runAnnex([current](const AnnexInput &in) { return tabelaIIIAnnex(in, current); });
}

TFRMANEXO_EXTRA::TFRMANEXO_EXTRA(QWidget *parent) : AnnexWindow(parent)
{
    smallDialog(this);
    setObjectName(QStringLiteral("FRMANEXO_EXTRA"));
    setWindowTitle(QStringLiteral("Anexo Extra"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(titlePanel(QStringLiteral("Escolha o Tipo dos Empenhos"), this));
    rd = new QButtonGroup(this);
    int id = 0;
    for (const char *text : {"Orçamentários", "Extra-Orçamentários", "Restos a Pagar"}) {
        auto *b = new QRadioButton(QString::fromUtf8(text), this);
        rd->addButton(b, id++);
        v->addWidget(b);
    }
    rd->button(0)->setChecked(true);
    auto *h = new QHBoxLayout;
    h->addStretch();
    BTNIMPRIME = new QPushButton(QStringLiteral("&Imprimir"), this);
    btncancelar = new QPushButton(QStringLiteral("&Fechar"), this);
    h->addWidget(BTNIMPRIME);
    h->addWidget(btncancelar);
    v->addLayout(h);
    connect(BTNIMPRIME, &QPushButton::clicked, this, [this] { BTNIMPRIMEClick(); });
    connect(btncancelar, &QPushButton::clicked, this, &QDialog::reject);
    resize(360, 220);
}

void TFRMANEXO_EXTRA::BTNIMPRIMEClick()
{
    // No template override for this report (the annex table says so): the
    // window's own layout, filled with the run's texts, is previewed.
    try {
        AnnexInput in;
        in.tag = Tag;
        in.monthText = request().monthText;
        in.client = refreshClient();
        const AnexoExtraKind kind = AnexoExtraKind(rd->checkedId());
        AnnexReport out;
        if (!computeOnAttachment([&](db::Connection &c) {
                in.connection = &c;
                out = anexoExtraAnnex(in, kind);
            })) {
            close();
            return;
        }
        printReport(out.report, out.fill);
    } catch (const std::exception &e) {
        reportError(e);
    }
    close();
}

} // namespace divuv
