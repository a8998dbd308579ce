#pragma once
// The political-agent register (TCEVK_AGENTEPOLITICO): the agents whose
// registration date falls in a month go to that month's court file; the
// manager and expense-authoriser registers point to them.

#include "registerbase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QWidget;

namespace divuv {

class Tdm;

// The kinds of agent as the kind box offers them, and the value each stores.
QStringList tiposAgenteTextos();
QStringList tiposAgenteValores();

inline const QString CPFAgenteInvalido = QStringLiteral("CPF do Agente Político Inválido!");

class TFrmAgPolitico : public RegisterWindow {
    Q_OBJECT
public:
    // Over the program's data module.
    explicit TFrmAgPolitico(QWidget *parent = nullptr);
    explicit TFrmAgPolitico(Tdm &data, QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QWidget *tsCadastro;
    QWidget *tsVisualizar;
    QLineEdit *DBEdit1;          // CODIGO, shown only
    DateBox *JwDBDateEdit1;      // DATA
    QLineEdit *DBEdit9;          // CPF
    QLineEdit *DBEdit3;          // RG
    QLineEdit *DBEdit4;          // ORGAO
    QLineEdit *DBEdit2;          // NOME
    QLineEdit *DBEdit10;         // MUNICIPIO
    QLineEdit *DBEdit5;          // UF
    QLineEdit *DBEdit6;          // EMAIL
    QComboBox *RzDBComboBox1;    // TIPO

    // The CPF check of Enter and the arrows in the CPF box: false (after its
    // box) when the CPF typed is not valid.
    bool ChecaCPF();
    void Excluir() override;

protected:
    BoundSql listSql(const BoundSql &condition) const override;
    QWidget *firstInput() const override { return JwDBDateEdit1; }
    void rowChosen() override;
    void showRecordFields() override;
    // The mandatory fields, then the CPF's check digits.
    bool validate() override;
};

} // namespace divuv
