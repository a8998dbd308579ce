#pragma once
// The register of the accountants and accounting technicians responsible for
// sending the data to the court (TCEVK_RESPOSANVEL).
//
// ATIVO: the box "Desativar esse Responsável" stores "N" when ticked and "S"
// when cleared; a record whose box was never touched keeps ATIVO null, which
// counts as active.

#include "registerbase.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QWidget;

namespace divuv {

class Tdm;

inline const QString CPFResponsavelInvalido = QStringLiteral("CPF do Responsável Inválido!");

class TFrmTecnicoResponsavel : public PersonRegisterWindow {
    Q_OBJECT
public:
    explicit TFrmTecnicoResponsavel(QWidget *parent = nullptr);
    explicit TFrmTecnicoResponsavel(Tdm &data, QWidget *parent = nullptr);

    QLineEdit *DBEdit1; // CODIGO, shown only
    QLineEdit *DBEdit3; // CRC
    QLineEdit *DBEdit2; // NOME
    QComboBox *RzDBComboBox1; // TIPO
    QLineEdit *DBEdit4; // RAZAO
    QLineEdit *DBEdit7; // CNPJ
    QLineEdit *DBEdit8; // DDDFONE
    QLineEdit *DBEdit11; // FONE
    QLineEdit *DBEdit12; // CELULAR
    QLineEdit *DBEdit6; // EMAIL
    QLineEdit *DBEdit13; // ENDERECO
    QLineEdit *DBEdit14; // NUMERO
    QLineEdit *DBEdit15; // COMPLEMENTO
    QLineEdit *DBEdit16; // BAIRRO
    QLineEdit *DBEdit10; // MUNICIPIO
    QLineEdit *DBEdit5; // ESTADO
    QLineEdit *DBEdit17; // CEP
    QCheckBox *RzDBCheckBox1; // ATIVO

    void Excluir() override;

protected:
    BoundSql listSql(const BoundSql &condition) const override;
    QWidget *firstInput() const override;
};

} // namespace divuv
