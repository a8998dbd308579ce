#pragma once
// The windows of annexes TC-17 and TC-18 (dialogs: "Só Inscrição" or
// "Inscrição e Baixa", "Imprimir", "Fechar").

#include "anexo_xvii.h"
#include "annexwindow.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;

namespace divuv {

// TC-17 (receipts) and TC-18 (expenditure).
class TFrmAnexo_XVII : public AnnexWindow {
    Q_OBJECT
public:
    explicit TFrmAnexo_XVII(AnexoXVIIKind kind = AnexoXVIIKind::Receita, QWidget *parent = nullptr);

    QLabel *pnlTitulo;
    QGroupBox *RadioGroup1;
    QButtonGroup *RadioGroup1Buttons;
    QPushButton *BitImprimir;
    QPushButton *BitFechar;

    AnexoXVIIOption option() const;
    void setOption(AnexoXVIIOption option);
    AnexoXVIIKind kind() const { return m_kind; }

    // Computes the annex for the chosen option and previews it; the dialog
    // closes afterwards, also after an error.
    void BitImprimirClick();

private:
    AnexoXVIIKind m_kind;
};

} // namespace divuv
