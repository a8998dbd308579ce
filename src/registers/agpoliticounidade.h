#pragma once
// The registers of managers (TCEVK_GESTOR) and expense authorisers
// (TCEVK_ORDENADOR) by budget unit: each row ties a political agent to a
// budget unit for a period. Both are one window over a different table and
// texts.

#include "registerbase.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace divuv {

class TFrmPesqAgentePublico;
class TFrmPesqUnidadeOrc;

// The table and texts of one of the two registers.
struct UnitAgentTexts {
    QString table;
    QString caption;
    QString allUnitsButton;
    QString notice;
    QString deleteAllQuestion;
    QString allUnitsQuestion;
    QString allUnitsDone;
    QString helpTopic;
};
UnitAgentTexts registroGestores();
UnitAgentTexts registroOrdenadores();

inline const QString AgenteNaoEncontrado = QStringLiteral("Código do Agente Político não Encontrada!");
inline const QString UnidadeNaoEncontrada = QStringLiteral("Unidade Orçamentária não Encontrada!");

class UnitAgentWindow : public RegisterWindow {
    Q_OBJECT
public:
    UnitAgentWindow(Tdm &data, DataSet &record, const UnitAgentTexts &texts, QWidget *parent);

    const UnitAgentTexts texts;

    QLineEdit *DBEdit1; // CODIGO_AG, the agent code box
    QLineEdit *DBEdit3; // the agent's CPF, shown only
    QLineEdit *DBEdit4; // the agent's name, shown only
    QPushButton *btnPasta; // agent lookup
    QLineEdit *DBEdit2; // UNIDADE, the whole unit code
    QLineEdit *DBEdit5; // the unit's name, shown only
    QPushButton *btnPasta1; // unit lookup
    DateBox *JwDBDateEdit1; // DTINI
    DateBox *JwDBDateEdit2; // DTFIM
    QPushButton *btnPasta2; // register for all units
    QPushButton *BitExcluirTodos;
    QLabel *lblAviso;

    // Leaving the agent code box: the agent typed is read; an unknown one
    // empties the agent fields after its box. False when not found.
    bool DBEdit1Exit();
    // Leaving the unit code box: the same for the unit.
    bool DBEdit2Exit();
    // The lookup buttons.
    void PesquisaAgente();
    void PesquisaUnidade();
    // How the lookups are shown (tests replace them): the modal result.
    std::function<int(TFrmPesqAgentePublico &)> execPesqAgente;
    std::function<int(TFrmPesqUnidadeOrc &)> execPesqUnidade;

    // "Excluir Todos": the whole table, after a question.
    void ExcluirTodos();
    // The same agent and period for every budget unit, each unit committed on
    // its own; true when every unit was saved.
    bool CadastraTodasUnidades();
    void Excluir() override;

protected:
    BoundSql listSql(const BoundSql &condition) const override;
    QWidget *firstInput() const override;
    // Agent, unit and start date are required; typed codes must exist.
    bool validate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setAgent(const QVariant &codigo, const QVariant &cpf, const QVariant &nome);
    void setUnit(const QVariant &codlo, const QVariant &nome);
};

class TFrmAgPoliticoGestorUnidade : public UnitAgentWindow {
    Q_OBJECT
public:
    explicit TFrmAgPoliticoGestorUnidade(QWidget *parent = nullptr);
    explicit TFrmAgPoliticoGestorUnidade(Tdm &data, QWidget *parent = nullptr);
};

class TFrmAgPoliticoOrdenador : public UnitAgentWindow {
    Q_OBJECT
public:
    explicit TFrmAgPoliticoOrdenador(QWidget *parent = nullptr);
    explicit TFrmAgPoliticoOrdenador(Tdm &data, QWidget *parent = nullptr);
};

} // namespace divuv
