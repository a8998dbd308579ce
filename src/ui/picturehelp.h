#pragma once
// The picture window that explains the manual link of the cash account in the
// court's receiving system, shown after a January run and from the
// cash-account parameters.

#include <QDialog>

class QLabel;
class QPushButton;

namespace divuv {

class TFrmHelp : public QDialog {
    Q_OBJECT
public:
    explicit TFrmHelp(QWidget *parent = nullptr);

    QLabel *lblTitulo;
    QLabel *lblTexto;
    QLabel *Image1;
    QPushButton *btnVoltar; // modal result 2 (cancel)
};

// The picture: the bank-account register of the court's system with account
// "1 - Caixa" linked to "31110199 - CAIXA SAGRES".
QPixmap cashAccountPicture();

} // namespace divuv
