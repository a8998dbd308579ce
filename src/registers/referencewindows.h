#pragma once
// The reference-date windows: TfrmAcerto (programmes, actions, budget units,
// allocations one at a time), TfrmContaContabilVK (chart of accounts per
// entity) and TfrmContaCorrenteVK (bank accounts), over referencedates.h.

#include "referencedates.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;

namespace divuv {

class DataSetModel;
class DateBox;
class Tdm;

class TfrmAcerto : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAcerto(QWidget *parent = nullptr);
    TfrmAcerto(Tdm &data, QWidget *parent = nullptr);

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QComboBox *cboAno, *cboAno2, *cboAno3, *cboAno4;

    // Showing: the reference lists from the exercise year.
    void Mostrar();
    bool Executar(ReferenceTarget target);
    void Consultar(ReferenceTarget target);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *edit(ReferenceTarget t) const;
    QComboBox *list(ReferenceTarget t) const;
    Tdm &m_data;
};

class AccountReferenceWindow : public QDialog {
    Q_OBJECT
public:
    AccountReferences accounts;
    QComboBox *cboEnt = nullptr; // bank accounts only
    QLineEdit *edConta = nullptr; // chart only
    DateBox *JwDateFiltro = nullptr; // chart only
    QPushButton *btnFiltrar = nullptr; // chart only
    DateBox *edData; // the date of "Alterar Todas"
    QPushButton *btnAlterarTodas;
    QTableView *grid;
    QPushButton *btnOK;
    QPushButton *btncancelar;

    void Mostrar();
    bool AlterarTodas();
    void Filtrar(); // chart
    void CorrigirDatas(); // chart
    bool Aplicar(); // bank accounts: the chosen entity
    bool Salvar();
    void reject() override;
    QColor cellColour(int row, int column, bool selected) const;

protected:
    AccountReferenceWindow(Tdm &data, AccountReferences::Kind kind, QWidget *parent);
    void showEvent(QShowEvent *event) override;

private:
    Tdm &m_data;
    DataSetModel *m_model;
    bool m_shown = false;
};

class TfrmContaContabilVK : public AccountReferenceWindow {
    Q_OBJECT
public:
    explicit TfrmContaContabilVK(QWidget *parent = nullptr);
    TfrmContaContabilVK(Tdm &data, QWidget *parent = nullptr);
};

class TfrmContaCorrenteVK : public AccountReferenceWindow {
    Q_OBJECT
public:
    explicit TfrmContaCorrenteVK(QWidget *parent = nullptr);
    TfrmContaCorrenteVK(Tdm &data, QWidget *parent = nullptr);
};

} // namespace divuv
