#pragma once
// The lookup dialogs: banks, links (a two-level tree of groups and codes),
// bank accounts, entities and a general query. Each is created by its caller,
// shown modally and read by the caller through its data set after result 1
// (OK); result 2 is the cancel button.
//
// The searches they run bind every typed text as a value; nothing the user
// types goes into the SQL itself. A typed "%" or "_" is searched for as a
// character (sqlfilters.h); a text longer than the column finds nothing
// instead of failing. The searches (not the lists shown when a dialog opens)
// run off the window's thread (backgroundwork.h): a long one leaves the
// windows painted.

#include "boundsql.h"
#include "dataset.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace divuv {

class DataConnection;
class DataSetModel;

// Runs sql with its bound values on connection and loads the rows into ds
// (closed first).
void openWithValues(DataSet &ds, DataConnection &connection, const QString &sql, const QVariantList &values = {});

// ---------------------------------------------------------------------------
// Link tree

struct VinculoLeaf {
    QString grupo;
    QString codigo;
    QString text; // VINGRUPO + " " + VINCODIGO + "   " + VINCODIGONOME
};

struct VinculoGroup {
    QString grupo;
    QString text; // VINGRUPO + "   " + VINGRUPONOME
    QList<VinculoLeaf> leaves;
};

// The groups and their codes, in the data set's row order: a new group
// whenever the group text differs from the previous row's.
QList<VinculoGroup> buildVinculoTree(DataSet &ds);

// ---------------------------------------------------------------------------
// Account search

struct ContaSearch {
    QString conta; // EDITCONTA
    QString recur; // editRECUR
    QString banco; // editbanco
    QStringList tipos; // ticked items of ENS
    QString vingrupo; // edVingrupo
    QString vincodigo; // edVinCodigo
    QString balco; // edbalco
};

// The command text of the search and its bound values. A field counts when
// its trimmed text is not empty; the text as typed is used.
BoundSql contaSearchSql(const ContaSearch &search);

// The CONTA last chosen with OK in the account lookup (for the life of the program).
QString &ultimaContaEscolhida();

// ---------------------------------------------------------------------------
// General query search: filtro alone, or filtro + campo + a bound
// "%TEXT%" (letters a to z upper-cased, the text taken literally) when text
// is not empty.
BoundSql consultaSql(const QString &filtro, const QString &campo, const QString &text);

// ---------------------------------------------------------------------------

class TFRMBancos : public QDialog {
    Q_OBJECT
public:
    explicit TFRMBancos(DataConnection &connection, QWidget *parent = nullptr);
    DataSet cdsBancos;
    QTableView *grid;
    QPushButton *btnOK;
    QPushButton *btnCancelar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    DataConnection &m_conn;
};

class TFrmPesquisaEmpresa : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPesquisaEmpresa(DataConnection &connection, QWidget *parent = nullptr);
    ~TFrmPesquisaEmpresa() override;
    DataSet cdsLocEmpresa;
    QTableView *grid;
    QPushButton *btnOK;
    QPushButton *btnCancelar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    DataConnection &m_conn;
};

class TFrmPesquisaVinculo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPesquisaVinculo(DataConnection &connection, QWidget *parent = nullptr);
    ~TFrmPesquisaVinculo() override;
    DataSet cdsLocVinculo;
    QTreeWidget *TreeView1;
    QPushButton *btnOK;
    QPushButton *btnCancelar;

    // Fills the tree from the database.
    void CARREGA();
    // Follows the tree's selection: positions cdsLocVinculo on the chosen leaf.
    void PEGA();

    // Item data roles holding the keys of a node.
    static constexpr int GrupoRole = Qt::UserRole + 1;
    static constexpr int CodigoRole = Qt::UserRole + 2;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DataConnection &m_conn;
    bool m_loading = false;
};

class TFrmpesqconta : public QDialog {
    Q_OBJECT
public:
    explicit TFrmpesqconta(DataConnection &connection, QWidget *parent = nullptr);
    DataSet cdsLocDescon;
    QLineEdit *EDITCONTA;
    QLineEdit *editRECUR;
    QLineEdit *editbanco;
    QListWidget *ENS;
    QLineEdit *edVingrupo;
    QLineEdit *edVinCodigo;
    QLineEdit *edbalco;
    QLabel *LGRUPO;
    QLabel *LCODIGO;
    QToolButton *btnVinculo;
    QPushButton *btnProcurar;
    QPushButton *btnNovo;
    QPushButton *btnOK;
    QPushButton *btnCancelar;
    QTableView *grid;

    // The search of the filled fields ("&Procurar").
    void Procurar();
    // Checks of the link fields when they are left with text.
    void edVingrupoExit();
    void edVinCodigoExit();
    // Opens the link lookup and copies its choice into the link fields.
    void abreVinculos();
    // How the link lookup is shown (tests replace it): returns the modal result.
    std::function<int(TFrmPesquisaVinculo &)> execVinculo;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ContaSearch search() const;
    DataConnection &m_conn;
};

class TfrmCosulta : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCosulta(DataConnection &connection, QWidget *parent = nullptr);
    // The base SELECT and the head of the search condition (such as
    // " where UPPER(A.PROGRAMA) LIKE "); set by the caller.
    QString filtro;
    QString campo;
    DataSet cds; // the caller sets its command text
    QLineEdit *ED;
    QPushButton *btnPesquisar;
    QTableView *grid;
    QPushButton *btnOK;
    QPushButton *btnCancelar;

    void Pesquisar();

protected:
    void showEvent(QShowEvent *event) override;

private:
    DataConnection &m_conn;
    DataSetModel *m_model;
};

} // namespace divuv
