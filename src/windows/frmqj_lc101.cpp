#include "frmqj_lc101.h"

#include "apperror.h"
#include "datapacket.h"
#include "dialogs.h"
#include "dm.h"
#include "lc101_report.h"
#include "mainvalues.h"
#include "paths.h"
#include "selectormarks.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace divuv {

QString lc101SemBaseAnterior(int year)
{
    const QString ano = QString::number(year);
    return QStringLiteral("Não foi encontrada a Base de Dados do ano Anterior (%1) ! Os meses de %1 serão impressos "
                          "sem os valores dessa base.")
        .arg(ano);
}

namespace {

// Closes the previous year's connection when the run ends.
struct PreviousYear {
    db::Connection *conn = nullptr;
    ~PreviousYear()
    {
        if (conn && dm)
            dm->ConexaoAnt.close();
    }
};

QString entity2()
{
    if (!dm || dm->qrCliente.recordCount() == 0)
        return QString();
    return dm->qrCliente.string(QStringLiteral("CLNT2"));
}

void saveResult(const QString &path, const MemTable &t)
{
    QString error;
    if (!DataPacket::save(path, t, &error))
        throw AppError(error);
}

} // namespace

db::Connection *openPreviousYear(int exerciseYear)
{
    const QString ano = DruxConfig::read().ano.trimmed();
    bool ok = false;
    int year = ano.toInt(&ok);
    if (!ok)
        year = exerciseYear;
    const QString file = QStringLiteral("DRUX") + QString::number(year - 1) + QStringLiteral(".FDB");
    // Tried where the connection opens it: the previous year's database location ("BA").
    if (!ok || !TestaBancoDados(file, QStringLiteral("BA"))) {
        MessageBox(lc101SemBaseAnterior(year - 1), QStringLiteral("Atenção"), MsgIcon::Warning);
        return nullptr;
    }
    return &dm->ConexaoAnt.db();
}

QString lc101DataFolder()
{
    return localPath(RetornaDiretorio(QStringLiteral("D")));
}

TImpAnexo3::TImpAnexo3(QWidget *parent) : AnnexWindow(parent)
{
    setObjectName(QStringLiteral("ImpAnexo3"));
    makeBatchWindow();
}

void TImpAnexo3::SpeedButton1Click()
{
    try {
        const ClientInfo client = refreshClient();
        PreviousYear prev;
        prev.conn = openPreviousYear(client.exerciseYear);
        const QString folder = lc101DataFolder();
        const bool chamber = EntidadeTipo2;
        RclResult result;
        const AnnexProgress progress = progressReporter();
        const bool done = computeOnAttachment(
            [&](db::Connection &conn) {
                result = Lc101Rcl(conn, prev.conn, month, client.exerciseYear, folder, chamber).compute(progress);
            },
            {prev.conn});
        showLastProgress();
        if (!done)
            return;
        report::Report r = buildRclReport(result);
        printReport(r, [&](report::Report &rep) { fillRclReport(rep, result, client); });
        // The working set of the bimester, kept when the preview closes.
        saveResult(QDir(folder).filePath(rclResultFileName(result.bimestre)), result.table());
    } catch (const std::exception &e) {
        reportError(e);
    }
}

TImpAnexo10::TImpAnexo10(QWidget *parent) : AnnexWindow(parent)
{
    setObjectName(QStringLiteral("ImpAnexo10"));
    setWindowTitle(QStringLiteral("Anexo I Modelo 10"));
    makeBatchWindow();
}

void TImpAnexo10::SpeedButton1Click()
{
    if (month < 1 || month > 12) {
        ShowMessage(QStringLiteral("Especifique o Mês!"));
        return;
    }
    try {
        const ClientInfo client = refreshClient();
        PreviousYear prev;
        // December's twelve months all lie in the exercise.
        if (month < 12)
            prev.conn = openPreviousYear(client.exerciseYear);
        const QString folder = dataFolder.isEmpty() ? lc101DataFolder() : dataFolder;
        const QString second = entity2();
        DtpResult result;
        if (!computeOnAttachment(
                [&](db::Connection &conn) {
                    result =
                        Lc101Dtp(conn, prev.conn, month, client.exerciseYear, client.entity, second, folder).compute();
                },
                {prev.conn}))
            return;
        report::Report r = buildDtpReport(result);
        printReport(r, [&](report::Report &rep) { fillDtpReport(rep, result, client); });
        const QString kept = dtpResultFileName(month);
        if (!kept.isEmpty())
            saveResult(QDir(folder).filePath(kept), result.table());
    } catch (const DtpModelError &e) {
        // the error, with the file's reason, then where the model is entered
        ShowMessage(QStringLiteral("Erro ao Gerar o Relatorio!!!! Tente Novamente, persistindo o Erro entre em "
                                   "Contato com o Suporte da Quarmond\r\r") +
                    e.message());
        ShowMessage(QStringLiteral("Entre na Digitação - Gestão Fiscal - Anexo 10b para solucionar o Problema"));
    } catch (const std::exception &e) {
        reportError(e);
    }
}

TfrmQJ_LC101::TfrmQJ_LC101(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmQJ_LC101"));
    setWindowTitle(QStringLiteral("LC101"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *lay = new QVBoxLayout(this);
    auto *mesBox = new QGroupBox(QStringLiteral(" Mês de Referência "), this);
    auto *ml = new QHBoxLayout(mesBox);
    cbMesRef = new QComboBox(mesBox);
    cbMesRef->addItem(QString());
    for (int m = 1; m <= 12; ++m)
        cbMesRef->addItem(QStringLiteral("%1 - %2").arg(m, 2, 10, QLatin1Char('0')).arg(Meses.at(m - 1)));
    cbMesRef->setMaxVisibleItems(12);
    ml->addWidget(cbMesRef);
    auto *top = new QHBoxLayout;
    top->addWidget(mesBox);
    top->addStretch();
    lay->addLayout(top);

    ListView2 = new QTreeWidget(this);
    ListView2->setRootIsDecorated(false);
    ListView2->setHeaderLabels({QStringLiteral("ANEXOS"), QStringLiteral("DEMONSTRATIVO")});
    ListView2->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView2->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView2->header()->resizeSection(0, 160);
    new QTreeWidgetItem(ListView2, {QStringLiteral("ANEXO I"), QStringLiteral("RCL - Receita Corrente Líquida")});
    new QTreeWidgetItem(ListView2, {QStringLiteral("ANEXO II"), QStringLiteral("DTP - Despesa Total com Pessoal")});
    lay->addWidget(ListView2, 1);
    connect(ListView2, &QTreeWidget::itemClicked, this, [this] { ListView2Click(); });
}

TfrmQJ_LC101::~TfrmQJ_LC101() = default;

bool TfrmQJ_LC101::isMarked(int row) const
{
    return rowMark(ListView2->topLevelItem(row)) == RowMark::Produced;
}

void TfrmQJ_LC101::markRow(int row)
{
    setRowMark(ListView2->topLevelItem(row), RowMark::Produced);
}

void TfrmQJ_LC101::ListView2Click()
{
    if (cbMesRef->currentText().isEmpty()) {
        MessageBox(QStringLiteral("Escolha o Mês de Referência !"), QStringLiteral("Atenção"), MsgIcon::Information);
        return;
    }
    const int month = cbMesRef->currentIndex();
    const QList<QTreeWidgetItem *> sel = ListView2->selectedItems();
    const int row = sel.isEmpty() ? -1 : ListView2->indexOfTopLevelItem(sel.first());
    const auto run = [this](AnnexWindow *w) {
        std::unique_ptr<AnnexWindow> owned(w);
        if (previewer)
            w->previewer = previewer;
        w->show();
        w->repaint();
        w->SpeedButton1->click();
        w->close();
    };
    if (row == 0) {
        auto *w = new TImpAnexo3(this);
        w->month = month;
        run(w);
    } else if (row == 1) {
        auto *w = new TImpAnexo10(this);
        w->month = month;
        run(w);
    }
    if (row >= 0)
        markRow(row);
}

} // namespace divuv
