#include "frmextrato.h"

#include "annex.h"
#include "apperror.h"
#include "database.h"
#include "dialogs.h"
#include "dm.h"
#include "extrato_report.h"
#include "lookups.h"
#include "optionaldateedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace divuv {

TFrmextrato::TFrmextrato(QWidget *parent) : AnnexWindow(parent)
{
    setObjectName(QStringLiteral("Frmextrato"));
    setWindowTitle(QStringLiteral("Extrato Bancário"));
    auto *lay = new QVBoxLayout(this);

    auto *periodo = new QGroupBox(QStringLiteral("PERIODO"), this);
    auto *pl = new QHBoxLayout(periodo);
    DataInicial = new OptionalDateEdit(periodo);
    DataFinal = new OptionalDateEdit(periodo);
    pl->addWidget(new QLabel(QStringLiteral("De:"), periodo));
    pl->addWidget(DataInicial);
    pl->addWidget(new QLabel(QStringLiteral("Até:"), periodo));
    pl->addWidget(DataFinal);
    lay->addWidget(periodo);

    auto *tipo = new QGroupBox(QStringLiteral("TIPO DE EXTRATO"), this);
    auto *tl = new QGridLayout(tipo);
    checkconta = new QRadioButton(QStringLiteral("Conta Numero..."), tipo);
    editconta = new QLineEdit(tipo);
    btnconsulta = new QPushButton(QStringLiteral("..."), tipo);
    checkbanco = new QRadioButton(QStringLiteral("Contas do Banco..."), tipo);
    editbanco = new QLineEdit(tipo);
    btnconsultabancos = new QPushButton(QStringLiteral("..."), tipo);
    tl->addWidget(checkconta, 0, 0);
    tl->addWidget(new QLabel(QStringLiteral("Conta"), tipo), 0, 1);
    tl->addWidget(editconta, 0, 2);
    tl->addWidget(btnconsulta, 0, 3);
    tl->addWidget(checkbanco, 1, 0);
    tl->addWidget(new QLabel(QStringLiteral("Banco"), tipo), 1, 1);
    tl->addWidget(editbanco, 1, 2);
    tl->addWidget(btnconsultabancos, 1, 3);
    chordem = new QComboBox(tipo);
    chordem->addItems({QStringLiteral("Cheque"), QStringLiteral("Valor")});
    tl->addWidget(new QLabel(QStringLiteral("Ordem"), tipo), 2, 1);
    tl->addWidget(chordem, 2, 2);
    lay->addWidget(tipo);
    chpage = new QCheckBox(QStringLiteral("Mudar de Pagina na mudança  de conta"), this);
    CHCAIXA = new QCheckBox(QStringLiteral("Não Mostrar Tesouraria/Caixa"), this);
    checkdesconto = new QCheckBox(QStringLiteral("Não Mostrar Lançamentos de Descontos (Conta caixa)"), this);
    lay->addWidget(chpage);
    lay->addWidget(CHCAIXA);
    lay->addWidget(checkdesconto);

    auto *buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnCancelar = new QPushButton(QStringLiteral("&Fechar"), this);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(btnCancelar);
    lay->addLayout(buttons);

    checkconta->setChecked(true);
    checkcontaClick();
    connect(checkconta, &QRadioButton::clicked, this, &TFrmextrato::checkcontaClick);
    connect(checkbanco, &QRadioButton::clicked, this, &TFrmextrato::checkbancoClick);
    connect(btnconsulta, &QPushButton::clicked, this, &TFrmextrato::btnconsultaClick);
    connect(btnconsultabancos, &QPushButton::clicked, this, &TFrmextrato::btnconsultabancosClick);
    connect(editconta, &QLineEdit::editingFinished, this, &TFrmextrato::editcontaExit);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmextrato::BitBtn1Click);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget *w :
         std::initializer_list<QWidget *>{DataInicial, DataFinal, checkconta, checkbanco, editconta, editbanco})
        w->installEventFilter(this);
    execConta = [](TFrmpesqconta &d) { return d.exec(); };
    execBancos = [](TFRMBancos &d) { return d.exec(); };
}

bool TFrmextrato::eventFilter(QObject *watched, QEvent *event)
{
    // The bank box is checked every time the focus leaves it for another
    // control of the window (not when a box or another window takes it
    // meanwhile, nor for "Fechar", which closes the window whatever the bank
    // says): while the bank is unknown, each time.
    if (watched == editbanco && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // (the focus has already moved when the box hears that it lost it)
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            QApplication::focusWidget() != btnCancelar)
            editbancoExit();
        return AnnexWindow::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return AnnexWindow::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_F1 && (watched == editconta || watched == editbanco)) {
        if (watched == editconta)
            btnconsultaClick();
        else
            btnconsultabancosClick();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
        focusNextChild();
        return true;
    }
    if (key == Qt::Key_Up) {
        focusPreviousChild();
        return true;
    }
    return AnnexWindow::eventFilter(watched, event);
}

void TFrmextrato::receive(const AnnexRequest &request)
{
    AnnexWindow::receive(request);
    DataInicial->setValue(request.shownStart);
    DataFinal->setValue(request.shownEnd);
    DataInicial->setFocus();
}

ExtratoArgs TFrmextrato::args() const
{
    ExtratoArgs a;
    a.inicio = DataInicial->value();
    a.fim = DataFinal->value();
    const QString conta = editconta->text().trimmed();
    const QString banco = editbanco->text().trimmed();
    a.conta = checkconta->isChecked() && !conta.isEmpty() ? editconta->text() : QStringLiteral("%");
    a.banco = checkbanco->isChecked() && !banco.isEmpty() ? editbanco->text() : QStringLiteral("%");
    a.ordem = chordem->currentText().at(0);
    a.semCaixa = CHCAIXA->isChecked();
    a.semDescontos = checkdesconto->isChecked();
    return a;
}

void TFrmextrato::BitBtn1Click()
{
    if (DataInicial->isEmpty()) {
        MessageBox(QStringLiteral("Entre com a data inicial"), QString());
        DataInicial->setFocus();
        return;
    }
    if (DataFinal->isEmpty()) {
        MessageBox(QStringLiteral("Entre com a data final"), QString());
        DataFinal->setFocus();
        return;
    }
    const ExtratoArgs a = args();
    const bool newPage = chpage->isChecked();
    try {
        ExtratoResult result;
        if (!computeOnAttachment([&](db::Connection &c) { result = Extrato(c, a).compute(); }))
            return;
        if (result.rows.isEmpty()) {
            MessageBox(QStringLiteral("Não existe movimentação no periodo especificado!"), QString());
            return;
        }
        // The statement has no report template (the annex table says so):
        // its own layout always.
        report::Report r = buildExtratoReport(result, newPage);
        const ClientInfo client = refreshClient();
        printReport(r, [&](report::Report &rep) { fillExtratoReport(rep, client, a.inicio, a.fim); });
    } catch (const std::exception &e) {
        reportError(e);
    }
}

void TFrmextrato::checkcontaClick()
{
    editconta->setEnabled(true);
    btnconsulta->setEnabled(true);
    editbanco->setEnabled(false);
    btnconsultabancos->setEnabled(false);
    editconta->setFocus();
}

void TFrmextrato::checkbancoClick()
{
    editbanco->setEnabled(true);
    btnconsultabancos->setEnabled(true);
    editconta->setEnabled(false);
    btnconsulta->setEnabled(false);
    editbanco->setFocus();
}

void TFrmextrato::btnconsultaClick()
{
    TFrmpesqconta d(dm->Conexao, this);
    if (execConta(d) == QDialog::Accepted && d.cdsLocDescon.isActive() && !d.cdsLocDescon.isEmpty())
        editconta->setText(d.cdsLocDescon.string(QStringLiteral("CONTA")));
    editconta->setFocus();
}

void TFrmextrato::btnconsultabancosClick()
{
    TFRMBancos d(dm->Conexao, this);
    if (execBancos(d) == QDialog::Accepted && d.cdsBancos.isActive() && !d.cdsBancos.isEmpty())
        editbanco->setText(d.cdsBancos.string(QStringLiteral("BANCO")));
    else
        editbanco->clear();
}

void TFrmextrato::editcontaExit()
{
    if (computationRunning())
        return;
    if (editconta->text().trimmed().isEmpty())
        return;
    try {
        if (dm->Conexao.db()
                .scalar(QStringLiteral("SELECT CONTA FROM DESCON WHERE CONTA = ?"), {editconta->text()})
                .isNull())
            btnconsultaClick();
    } catch (const std::exception &e) {
        reportError(e);
    }
}

void TFrmextrato::editbancoExit()
{
    if (computationRunning())
        return;
    if (editbanco->text().trimmed().isEmpty())
        return;
    try {
        const bool known = !dm->Conexao.db()
                                .scalar(QStringLiteral("SELECT NOME FROM BANCOS WHERE BANCO = ?"), {editbanco->text()})
                                .isNull();
        if (known)
            return; // the focus goes on
        if (MessageBox(QStringLiteral("Banco não cadastrado! Deseja cadastrar?"), QStringLiteral("Atenção"),
                       MsgIcon::Question, MsgButtons::YesNo, mrNo) == mrYes)
            btnconsultabancosClick();
    } catch (const std::exception &e) {
        reportError(e);
    }
    // an unknown bank, whatever the answer: back to the box, to mend it
    editbanco->setFocus();
}

} // namespace divuv
