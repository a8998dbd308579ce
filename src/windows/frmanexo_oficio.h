#pragma once
// The cover letter's dialog: the letter's number, date and addressee, "Imprimir
// em Papel Timbrado", "&Imprimir" (several letters may be printed) and
// "Fechar". The letter needs the reference month of the selector.

#include "annexwindow.h"
#include "oficio_report.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace divuv {

class TFrmAnexo_Oficio : public AnnexWindow {
    Q_OBJECT
public:
    explicit TFrmAnexo_Oficio(QWidget *parent = nullptr);

    QLabel *pnlTitulo;
    QLineEdit *Edit2; // "Nº do Ofício"
    QLineEdit *MaskEdit1; // "Data", dd/mm/yyyy
    QPlainTextEdit *Memo1;
    QCheckBox *CheckBox1; // "Imprimir em Papel Timbrado"
    QPushButton *BitBtn1; // "&Imprimir"
    QPushButton *btnCancelar;

    // What the controls hold, for the letter.
    OficioInput input() const;
    // Prints the letter; a missing month or an invalid date ends it with a
    // message. The dialog stays open.
    void BitBtn1Click();
};

} // namespace divuv
