#pragma once
// The court code picker: shows one court code list, filtered by code prefix
// or description, and hands the chosen code back to its caller. The caller
// sets pNome's caption, LISTA, lblStatus's caption and, for list "11", a code
// prefix in edCodigo, then shows the window modally; on result 1 it takes
// codigoEscolhido() when hasChoice().

#include "codepicker.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace divuv {

class CodePickerModel;

class TFLista : public QDialog {
    Q_OBJECT
public:
    // Over the auxiliary-tables folder of the installation (throws AppError
    // when it cannot be resolved, as RetornaDiretorio does).
    explicit TFLista(QWidget *parent = nullptr);
    // Over the given folder.
    explicit TFLista(const QString &folder, QWidget *parent = nullptr);

    // The list shown: "01", "03", "08" or "11".
    QString LISTA;

    QLabel *pNome;
    QLineEdit *edCodigo;
    QLineEdit *edPesquisa;
    QPushButton *BitPesquisar;
    QTableView *DBGrid1;
    QLabel *lblStatus;
    QPushButton *btnOK;
    QPushButton *btncancelar;
    QToolButton *spHelp;

    // The logic behind the window (tests drive it directly).
    CodePicker &picker() { return m_picker; }

    // CODIGO of the current row; empty when the list shows no row.
    QString codigoEscolhido() const { return m_picker.chosenCode(); }
    bool hasChoice() const { return m_picker.hasChoice(); }

public slots:
    void BitPesquisarClick();
    void reject() override; // Esc: "&Voltar"

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CodePicker m_picker;
    CodePickerModel *m_model;
};

} // namespace divuv
