#pragma once
// The module parameter windows: the text editor of the court files
// (TfrmCaminhoNotas), the transfer parameters (TFrmEnte) and the cash
// account of the client row (TFrmParamCaixa), over moduleparams.h.

#include "moduleparams.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace divuv {

class FieldBinder;
class Tdm;

class TfrmCaminhoNotas : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCaminhoNotas(QWidget *parent = nullptr);
    QLineEdit *edCaminho;
    QToolButton *btnArquivo;
    QPushButton *btnSalvar;
    void Mostrar();
    void EscolherArquivo();
    bool Salvar();

protected:
    void showEvent(QShowEvent *event) override;
};

class TFrmEnte : public QDialog {
    Q_OBJECT
public:
    explicit TFrmEnte(QWidget *parent = nullptr);
    QLineEdit *edEnte;
    QLineEdit *edReceita;
    QLineEdit *edDespesa;
    QCheckBox *chLicita;
    QPushButton *btnSalvar;
    QPushButton *btnVoltar;
    void Mostrar();
    bool Salvar();

protected:
    void showEvent(QShowEvent *event) override;
};

class TFrmParamCaixa : public QDialog {
    Q_OBJECT
public:
    explicit TFrmParamCaixa(QWidget *parent = nullptr);
    TFrmParamCaixa(Tdm &data, QWidget *parent = nullptr);
    CashAccountParam param;
    QLineEdit *DBEdit1; // TCEVKCAIXA
    QPushButton *btnSalvar;
    QPushButton *btnVoltar;
    QPushButton *btnHelp;
    void Mostrar();
    bool Salvar();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    FieldBinder *m_binder;
    bool m_shown = false;
};

} // namespace divuv
