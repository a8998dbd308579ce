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

class TFrmAgPolitico : public PersonRegisterWindow {
    Q_OBJECT
public:
    // Over the program's data module.
    explicit TFrmAgPolitico(QWidget *parent = nullptr);
    explicit TFrmAgPolitico(Tdm &data, QWidget *parent = nullptr);

    QLineEdit *DBEdit1; // CODIGO, shown only
    DateBox *JwDBDateEdit1; // DATA
    QLineEdit *DBEdit3; // RG
    QLineEdit *DBEdit4; // ORGAO
    QLineEdit *DBEdit2; // NOME
    QLineEdit *DBEdit10; // MUNICIPIO
    QLineEdit *DBEdit5; // UF
    QLineEdit *DBEdit6; // EMAIL
    QComboBox *RzDBComboBox1; // TIPO

    void Excluir() override;

protected:
    BoundSql listSql(const BoundSql &condition) const override;
    QWidget *firstInput() const override { return JwDBDateEdit1; }
};

} // namespace divuv
