#pragma once
// The lookups of the manager and expense-authoriser registers: political
// agents and budget units. Each is created for one use, shown modally and read
// by its caller through cdsPesquisa's current row after result 1 ("&OK");
// result 2 is "&Voltar".
//
// Searches bind what the user typed as values; a code search with text that
// is not a number shows a box and searches nothing.

#include "boundsql.h"
#include "dataset.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;

namespace divuv {

class Tdm;

// The kind of political agent by its name in capitals without accents, as the
// lists show it: "CASE TIPO WHEN '1' THEN 'PREFEITO' ... END AS TIPO".
QString tipoAgenteSql();

// The budget units a manager or authoriser may be registered for: units with
// budget expense allocations, former units of commitments, and former units of
// commitments still payable on 1 January of year; columns PODER, CODLO, NOME,
// in power order. condition (" AND ..." with its values) restricts each part.
// joinUnitInLastPart: the last part takes only units that exist.
BoundSql unidadesSql(int year, const BoundSql &condition, bool joinUnitInLastPart);

// The exercise year of the client record (the data module's qrCliente).
int anoExercicio(Tdm &data);

class PesquisaDialog : public QDialog {
    Q_OBJECT
public:
    ~PesquisaDialog() override;

    DataSet cdsPesquisa;

    QGroupBox *RadioGroup1;
    QRadioButton *rbCodigo; // "&1- Código"
    QRadioButton *rbComeca; // "&2- Começa com"
    QRadioButton *rbContem; // "&3- Contém"
    QLineEdit *MaskEdit1;
    QPushButton *BitBtn3; // "&Pesquisar"
    QTableView *DBGrid1;
    QPushButton *BitBtn1; // "&OK"
    QPushButton *BitBtn2; // "&Voltar"
    QToolButton *spFirst;
    QToolButton *spPrior;
    QToolButton *spNext;
    QToolButton *spLast;
    QLabel *StatusBar1;

    // The search of the option and text; false when refused or failed.
    bool Pesquisar();

protected:
    PesquisaDialog(Tdm &data, const QString &caption, QWidget *parent);
    // The search's SQL for a trimmed text (empty: no condition).
    enum class Opcao { Codigo, Comeca, Contem };
    virtual BoundSql searchSql(Opcao opcao, const QString &text, bool &refused) const = 0;
    void setColumns(const QStringList &fields, const QStringList &titles);

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    Tdm &m_data;

private:
    void updateStatus();
};

class TFrmPesqAgentePublico : public PesquisaDialog {
    Q_OBJECT
public:
    explicit TFrmPesqAgentePublico(Tdm &data, QWidget *parent = nullptr);

protected:
    BoundSql searchSql(Opcao opcao, const QString &text, bool &refused) const override;
};

class TFrmPesqUnidadeOrc : public PesquisaDialog {
    Q_OBJECT
public:
    explicit TFrmPesqUnidadeOrc(Tdm &data, QWidget *parent = nullptr);

protected:
    BoundSql searchSql(Opcao opcao, const QString &text, bool &refused) const override;
};

} // namespace divuv
