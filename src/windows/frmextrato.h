#pragma once
// The bank statement's dialog ("Extrato Bancário"): the period, one account
// ("Conta Numero...") or the accounts of a bank ("Contas do Banco..."), the
// order within a day, a new page per account, without cash/treasury
// accounts, without the cash accounts' discount entries; "&Imprimir" (the
// dialog stays open) and "Fechar". The annex selector hands it the dates
// its date boxes show.

#include "annexwindow.h"
#include "extrato.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace divuv {

class OptionalDateEdit;
class TFRMBancos;
class TFrmpesqconta;

class TFrmextrato : public AnnexWindow {
    Q_OBJECT
public:
    explicit TFrmextrato(QWidget *parent = nullptr);

    OptionalDateEdit *DataInicial;
    OptionalDateEdit *DataFinal;
    QRadioButton *checkconta;
    QLineEdit *editconta;
    QPushButton *btnconsulta;
    QRadioButton *checkbanco;
    QLineEdit *editbanco;
    QPushButton *btnconsultabancos;
    QComboBox *chordem; // "Cheque", "Valor"
    QCheckBox *chpage; // a new page per account
    QCheckBox *CHCAIXA; // without cash/treasury accounts
    QCheckBox *checkdesconto; // without discount entries of the cash accounts
    QPushButton *BitBtn1;
    QPushButton *btnCancelar;

    void receive(const AnnexRequest &request) override;

    // The choices as the statement takes them (the dates as chosen).
    ExtratoArgs args() const;
    void BitBtn1Click();
    void checkcontaClick();
    void checkbancoClick();
    void btnconsultaClick();
    void btnconsultabancosClick();
    // Leaving the edits with text: an unknown account opens the account
    // search; an unknown bank offers the bank list and the focus comes back
    // to the bank (a bank that exists lets it go on).
    void editcontaExit();
    void editbancoExit();

    // How the lookups are shown (tests replace them): the modal result.
    std::function<int(TFrmpesqconta &)> execConta;
    std::function<int(TFRMBancos &)> execBancos;

protected:
    // Enter or Down: the next control, Up: the previous one (dates, radios,
    // edits); F1 in an edit opens its lookup.
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace divuv
