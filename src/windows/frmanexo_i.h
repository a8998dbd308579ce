#pragma once
// The window of annex TC-01: the variant, "Imprimir" and "Sair".

#include "anexo_i_report.h"
#include "annexwindow.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;

namespace divuv {

class TFrmAnexo_I : public AnnexWindow {
    Q_OBJECT
public:
    explicit TFrmAnexo_I(QWidget *parent = nullptr);

    QLabel *pnlTitulo;
    QGroupBox *rd;
    QButtonGroup *rdGroup;
    QPushButton *btnprint;
    QPushButton *btnSair;

    int variant() const; // the chosen radio button, 0 to 2
    void setVariant(int index);

    // Computes the chosen variant and previews it; a database error is
    // shown and ends the click.
    void btnprintClick();

    // The last result computed (tests).
    const AnexoIResult &lastResult() const { return m_last; }

private:
    AnexoIResult m_last;
};

} // namespace divuv
