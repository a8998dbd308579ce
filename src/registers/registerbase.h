#pragma once
// The common ground of the register windows (political agents, managers,
// expense authorisers, technical responsibles): a record data set of the data
// module bound to the window's fields, a read-only list of the table in a
// grid, browse and edit modes, insert / alter / delete / save / cancel,
// navigation over the list, the search, column sorting and help.
//
// Every action is a public function, so tests drive a window without showing
// it; the buttons only call them.

#include "boundsql.h"
#include "dataset.h"
#include "datebox.h"
#include "stripedrows.h"

#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QToolButton;
class QWidget;

namespace divuv {

class DataSetModel;
class Tdm;

// Ties controls to the fields of a data set's current row: the controls show
// the row (empty when the data set is closed or has no row), and what the user
// changes goes into the row while the data set is being edited. Empty text is
// a null value.
class FieldBinder : public QObject {
    Q_OBJECT
public:
    explicit FieldBinder(DataSet &ds, QObject *parent = nullptr);

    void bind(QLineEdit *edit, const QString &field);
    // A CPF or CNPJ box: typed with or without its punctuation
    // ("529.982.247-25", "11.222.333/0001-81"), stored as its digits.
    void bindDocument(QLineEdit *edit, const QString &field, const QString &label);
    // A number box (CEP, telephone, identity card): typed with dashes, dots,
    // blanks, parentheses or slashes ("58000-000", "(83) 3222-1234"), stored
    // as its digits; letters are not taken.
    void bindDigits(QLineEdit *edit, const QString &field, const QString &label);
    // Digits of a document or number box are never cut to its column: more
    // digits than the column holds stay in the box, out of the row, and are
    // refused with this message (an empty text when the digits fit).
    QString tooManyDigits(QWidget *widget) const;
    // The first document or number box holding more digits than its column.
    QWidget *firstWithTooManyDigits() const;
    void bind(DateBox *box, const QString &field);
    // items: the texts shown; values: what each stores.
    void bind(QComboBox *box, const QString &field, const QStringList &items, const QStringList &values);
    // A never-touched box leaves the field as it is (null stays null).
    void bind(QCheckBox *box, const QString &field, const QString &checkedValue, const QString &uncheckedValue);

    // Shows the current row again.
    void refresh();

private:
    struct Binding {
        QWidget *widget;
        QString field;
        QStringList values; // combo box: stored values; check box: checked, unchecked
        QString label; // document and number boxes: the name in the messages
        int digits = 0; // document and number boxes: the column's width (0: other boxes)
    };
    void bindDigitsOf(QLineEdit *edit, const QString &field, const QString &label);
    const Binding *bindingOf(QWidget *widget) const;
    void write(QWidget *widget, const QVariant &value);
    void show(const Binding &b, const QVariant &value, bool hasRow);

    DataSet &m_ds;
    QList<Binding> m_bindings;
    bool m_loading = false;
    QWidget *m_writing = nullptr;
};

// The stripes of the registers' lists.
RowColours registerListColours();
// The lookups' lists.
RowColours lookupListColours();
// Shows ds in grid, read-only, with the given columns and titles, painted by
// colours, sorted by a click on a column title; returns the data set's model.
DataSetModel *setUpListGrid(QTableView *grid, DataSet &ds, const QStringList &fields, const QStringList &titles,
                            const RowColours &colours);

// A push button of a register window; Enter does not press it.
QPushButton *registerButton(QWidget *parent, const QString &name, const QString &text);
// A tool button of a register window showing text, or arrow when text is empty.
QToolButton *registerToolButton(QWidget *parent, const QString &name, Qt::ArrowType arrow, const QString &text = {});

// Runs sql with its bound values on the data module's year connection and
// loads the rows into ds (closed first).
void openList(DataSet &ds, Tdm &data, const BoundSql &sql);

// The message of an empty mandatory field.
QString campoObrigatorio(const QString &label);
// The box shown on "&Ok" while a date box shows text that is not a date.
inline const QString DataInvalida = QStringLiteral("Data Inválida!");
// The box shown when a code search is given no number.
inline const QString CodigoPesquisaInvalido = QStringLiteral("Informe um Código numérico para pesquisar!");
// The number of a code search; false (after the box above) when text is not one.
bool codigoPesquisa(const QString &text, qint64 &codigo);

class RegisterWindow : public QDialog {
    Q_OBJECT
public:
    ~RegisterWindow() override;

    Tdm &data;
    DataSet &record; // the row being shown or edited (the data module's)
    DataSet cdsLista; // the list, read-only

    QPushButton *BitInsirir;
    QPushButton *BitAlterar;
    QPushButton *BitExcluir;
    QPushButton *BitOk;
    QPushButton *BitCancelar;
    QPushButton *BitSair;
    QToolButton *spFirst;
    QToolButton *spPrior;
    QToolButton *spNext;
    QToolButton *spLast;
    QToolButton *spHelp;
    QTableView *DBGrid1;
    QLabel *pnMsg;
    // The search (registers with a search only; else nullptr).
    QLineEdit *edPesquisar = nullptr;
    QRadioButton *rdCodigo = nullptr;
    QRadioButton *rdDescricao = nullptr;
    QPushButton *BitPesquisar = nullptr;

    bool isEditing() const { return m_editing; }
    // A record is open and holds a row.
    bool recordShown() const;

    // Showing: the full list, browse mode.
    void Mostrar();
    // A double click on a list row: opens its record.
    void EscolheLinha(int row);
    void Inserir();
    void Alterar();
    // Checks the mandatory fields and saves; true when saved. A save the
    // database refuses keeps the edit (and edit mode) to be corrected.
    bool Ok();
    void Cancelar();
    virtual void Excluir() = 0;
    void Primeiro();
    void Anterior();
    void Proximo();
    void Ultimo();
    // The search of the option and text typed; false when refused.
    bool Pesquisar();
    void Ajuda();

    // Closing ("&Voltar", Esc, the close box) is refused in edit mode; it
    // closes the record and the list.
    void reject() override;
    void done(int result) override;

    // Reads the list with a condition (" WHERE ..." with bound values).
    void AbreLista(const BoundSql &condition = {});

protected:
    RegisterWindow(Tdm &data, DataSet &record, QWidget *parent);

    // The list's SQL with a condition in its place.
    virtual BoundSql listSql(const BoundSql &condition) const = 0;
    virtual QWidget *firstInput() const = 0;
    // The tests of "&Ok" before saving; the default tests the mandatory fields.
    virtual bool validate();
    // After a row was chosen by a double click.
    virtual void rowChosen() {}
    // Brings the record's fields into view (before "&Inserir" and "&Alterar"
    // focus the first of them).
    virtual void showRecordFields() {}

    // Builds the search controls (edPesquisar, options, button).
    void createSearch();
    // A line edit with its object name (the browse and edit modes key on it).
    static QLineEdit *namedEdit(QWidget *parent, const QString &name);
    // The record page " Cadastro " and the list page " Visualizar " (with the
    // search), in a tab widget; recordFirst chooses the page shown at first.
    QTabWidget *createPages(QWidget *&record, QWidget *&list, bool recordFirst);
    // The row of buttons: navigation, the commands (with extra ones before
    // "&Voltar") and help.
    QHBoxLayout *commandBar(const QList<QWidget *> &extra = {});
    // The list page: search (when created), grid, count strip and the hint.
    QWidget *listPanel(QWidget *parent);
    // The grid's columns.
    void setListColumns(const QStringList &fields, const QStringList &titles = {});
    // The record's input fields in the order of Enter and the arrows.
    void setInputOrder(const QList<QWidget *> &inputs);
    // A field that is shown only: read-only, grey, out of the Tab order.
    static void makeReadOnly(QLineEdit *edit);
    // A key check of a field: run on Enter, Down and Up; false keeps the focus
    // (the key is swallowed).
    void setKeyCheck(QWidget *input, std::function<bool()> check);

    struct Mandatory {
        QString field;
        QWidget *widget;
        QString label;
    };
    QList<Mandatory> mandatory;
    QString helpTopic;
    FieldBinder *binder;

    void openRecord(const QVariant &codigo);
    // The guarded save of the record; true when committed.
    bool saveRecord();
    // Deletes the record shown and saves the deletion; a refused deletion
    // brings the row back.
    bool deleteShown();
    void browseMode();
    void editMode();
    void focusInput(QWidget *w);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void navigate(const std::function<void()> &move);
    void regreyReadOnly();
    // AbreLista for a search typed in the search box: off the window's thread.
    void searchList(const BoundSql &condition);
    void listShown();
    // The count strip: the rows of the list, nothing when it is closed.
    void showCount();

    bool m_editing = false;
    bool m_shown = false;
    BoundSql m_condition;
    DataSetModel *m_listModel = nullptr;
    QList<QWidget *> m_inputs;
    QList<std::pair<QPointer<QWidget>, std::function<bool()>>> m_keyChecks;
};

// A register of people: the record on a page of its own beside the list page,
// and a CPF box whose check digits are checked when the box is left with Enter
// or an arrow and before the record is saved. The window creates the pages
// and the CPF box.
class PersonRegisterWindow : public RegisterWindow {
    Q_OBJECT
public:
    QTabWidget *PageControl1 = nullptr;
    QWidget *tsCadastro = nullptr;
    QWidget *tsVisualizar = nullptr;
    QLineEdit *DBEdit9 = nullptr; // CPF

    // The CPF check: false (after its box, with the CPF box focused) when the
    // CPF typed is not valid.
    bool ChecaCPF();

protected:
    // invalidCpf: the box of a CPF that is not valid.
    PersonRegisterWindow(Tdm &data, DataSet &record, const QString &invalidCpf, QWidget *parent);

    void rowChosen() override;
    void showRecordFields() override;
    // The mandatory fields, then the CPF's check digits.
    bool validate() override;

private:
    QString m_invalidCpf;
};

} // namespace divuv
