#include "qj_anexos.h"

#include "annexwindow.h"
#include "apperror.h"
#include "dialogs.h"
#include "mainvalues.h"
#include "optionaldateedit.h"
#include "selectormarks.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace divuv {

const QString AnexoIndisponivel = QStringLiteral("Este relatório ainda não está disponível nesta versão do sistema.");

namespace {

const QString kAtencao = QStringLiteral("Atenção");

} // namespace

TfrmQJ_ANEXOS::TfrmQJ_ANEXOS(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmQJ_ANEXOS"));
    setWindowTitle(QStringLiteral("ANEXOS"));
    setAttribute(Qt::WA_DeleteOnClose);

    factoryFor = [](const QString &cls) { return annexFactory(cls); };
    execDialog = [](AnnexWindow &w) { return w.exec(); };

    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;

    auto *mesBox = new QGroupBox(QStringLiteral(" Mês de Referência "), this);
    auto *ml = new QHBoxLayout(mesBox);
    cbMesRef = new QComboBox(mesBox);
    cbMesRef->addItem(QString());
    for (int m = 1; m <= 12; ++m)
        cbMesRef->addItem(QStringLiteral("%1 - %2").arg(m, 2, 10, QLatin1Char('0')).arg(Meses.at(m - 1)));
    cbMesRef->setMaxVisibleItems(12);
    ml->addWidget(cbMesRef);
    top->addWidget(mesBox);

    auto *perBox = new QGroupBox(QStringLiteral(" Filtra por Período "), this);
    auto *pl = new QHBoxLayout(perBox);
    jwDTINI = new OptionalDateEdit(perBox);
    jwDTFIM = new OptionalDateEdit(perBox);
    pl->addWidget(jwDTINI);
    pl->addWidget(new QLabel(QStringLiteral("Até"), perBox));
    pl->addWidget(jwDTFIM);
    top->addWidget(perBox);

    GroupBox2 = new QGroupBox(QStringLiteral(" Vinc Receita/Despesa "), this);
    auto *gl = new QHBoxLayout(GroupBox2);
    gl->addWidget(new QLabel(QStringLiteral("Grupo"), GroupBox2));
    edVingrupo = new QLineEdit(GroupBox2);
    gl->addWidget(edVingrupo);
    btnconsultaPre = new QToolButton(GroupBox2);
    btnconsultaPre->setToolTip(QStringLiteral("Consulta tabela de Vinculos"));
    gl->addWidget(btnconsultaPre);
    LGRUPO = new QLabel(GroupBox2);
    gl->addWidget(LGRUPO);
    gl->addWidget(new QLabel(QStringLiteral("Codigo"), GroupBox2));
    edVinCodigo = new QLineEdit(GroupBox2);
    gl->addWidget(edVinCodigo);
    LCODIGO = new QLabel(GroupBox2);
    gl->addWidget(LCODIGO);
    GroupBox2->setVisible(false);
    top->addWidget(GroupBox2);
    top->addStretch();
    lay->addLayout(top);

    ListView1 = new QTreeWidget(this);
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("ANEXOS"), QStringLiteral("DEMONSTRATIVO")});
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->header()->resizeSection(0, 160);
    for (const AnnexEntry &e : annexEntries()) {
        auto *item = new QTreeWidgetItem(ListView1, {e.anexo, e.demonstrativo});
        if (!annexAvailable(e.windowClass)) {
            for (int c = 0; c < 2; ++c) {
                item->setForeground(c, palette().brush(QPalette::Disabled, QPalette::Text));
                item->setToolTip(c, AnexoIndisponivel);
            }
        }
    }
    lay->addWidget(ListView1, 1);

    connect(ListView1, &QTreeWidget::itemClicked, this, [this] { ListView1Click(); });
    jwDTINI->installEventFilter(this);
}

TfrmQJ_ANEXOS::~TfrmQJ_ANEXOS() = default;

bool TfrmQJ_ANEXOS::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == jwDTINI) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                jwDTINI->commit();
                jwDTFIM->setFocus();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && !AnnexWindow::computationRunning()) {
            // What is being typed is taken before the rule reads the date.
            jwDTINI->commit();
            jwDTINIExit();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmQJ_ANEXOS::jwDTINIExit()
{
    const QDate start = jwDTINI->value();
    if (!start.isValid())
        return;
    int year = 0;
    if (!exerciseYear(start.year(), year))
        return;
    jwDTFIM->setValue(lastDayOfMonth(start.month(), year));
    jwDTFIM->setFocus();
}

bool TfrmQJ_ANEXOS::exerciseYear(int fallback, int &year) const
{
    try {
        year = refreshClient().exerciseYear;
    } catch (const std::exception &e) {
        reportError(e);
        return false;
    }
    if (year <= 0)
        year = fallback;
    return true;
}

int TfrmQJ_ANEXOS::selectedRow() const
{
    const QList<QTreeWidgetItem *> sel = ListView1->selectedItems();
    return sel.isEmpty() ? -1 : ListView1->indexOfTopLevelItem(sel.first());
}

bool TfrmQJ_ANEXOS::isMarked(int row) const
{
    return rowMark(ListView1->topLevelItem(row)) == RowMark::Produced;
}

void TfrmQJ_ANEXOS::markRow(int row)
{
    setRowMark(ListView1->topLevelItem(row), RowMark::Produced);
}

void TfrmQJ_ANEXOS::ListView1Click()
{
    const int month = cbMesRef->currentIndex() < 0 ? 0 : cbMesRef->currentIndex();
    OptionalDateEdit *missing = month != 0 ? nullptr
        : jwDTINI->isEmpty()               ? jwDTINI
        : jwDTFIM->isEmpty()               ? jwDTFIM
                                           : nullptr;
    if (missing) {
        MessageBox(QStringLiteral("Especifique um Periodo ou Escolha o Mês de Referência!"), kAtencao,
                   MsgIcon::Information);
        missing->setFocus();
        return;
    }
    int year = 0;
    if (!exerciseYear(month ? QDate::currentDate().year() : jwDTINI->value().year(), year))
        return;
    AnnexPeriod p;
    computeAnnexPeriod(month, year, jwDTINI->value(), jwDTFIM->value(), &p);
    // A month overwrites whatever dates were typed.
    jwDTINI->setValue(p.shownStart);
    jwDTFIM->setValue(p.shownEnd);
    m_period = p;
    PeriodoInicio = p.inicio;
    PeriodoFim = p.fim;

    const int row = selectedRow();
    if (row < 0 || row >= annexEntries().size())
        return;
    if (runRow(row))
        markRow(row);
}

bool TfrmQJ_ANEXOS::runRow(int row)
{
    const AnnexEntry &e = annexEntries().at(row);
    const int month = cbMesRef->currentIndex() < 0 ? 0 : cbMesRef->currentIndex();
    if (e.needsMonth && month == 0) {
        MessageBox(QStringLiteral("É Necessário Escolher o Mês de Referência para Esse Relatório!"), kAtencao,
                   MsgIcon::Information);
        cbMesRef->setFocus();
        return false;
    }
    const AnnexFactory factory = factoryFor ? factoryFor(e.windowClass) : AnnexFactory();
    if (!factory) {
        MessageBox(AnexoIndisponivel, kAtencao, MsgIcon::Information);
        return false;
    }

    AnnexRequest req;
    req.month = month;
    req.monthText = month ? cbMesRef->currentText() : QString();
    req.tag = annexTagFor(e, month);
    if (e.period) {
        req.dtaInicio = m_period.inicio;
        req.dtaFim = m_period.fim;
    }
    req.shownStart = m_period.shownStart;
    req.shownEnd = m_period.shownEnd;
    req.vinGrupo = edVingrupo->text().trimmed();
    req.vinCodigo = edVinCodigo->text().trimmed();

    try {
        std::unique_ptr<AnnexWindow> w(factory(this));
        if (!w)
            return false;
        w->receive(req);
        if (e.run == AnnexRun::Dialog) {
            if (execDialog)
                execDialog(*w);
        } else {
            w->show();
            w->repaint();
            if (w->SpeedButton1)
                w->SpeedButton1->click();
            w->close();
        }
    } catch (const std::exception &ex) {
        reportError(ex);
        return false;
    }
    return true;
}

} // namespace divuv
