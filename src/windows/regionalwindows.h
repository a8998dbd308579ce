#pragma once
// The windows of the regional selector's rows 0 to 3: tables 1 and 2 (a
// title, an explanation, "&Imprimir" and "Fechar"), table 3 (the grid of the
// bidding processes kept in "TCEQJLICITPROCESSO.XML", "&OK" saves it,
// "Imprimir", "Fechar" leaves it as it was) and the extra annex (the kind of
// commitment, "Imprimir", "Fechar"). Each reads Tag as the reference month.

#include "annexwindow.h"
#include "memtable.h"

class QButtonGroup;
class QPlainTextEdit;
class QTableWidget;

namespace divuv {

// Tables 1 and 2.
class TTabela : public AnnexWindow {
    Q_OBJECT
public:
    enum Which { I = 1, II = 2 };
    explicit TTabela(Which which, QWidget *parent = nullptr);

    QPushButton *BitBtn1;
    QPushButton *btnCancelar;

    void BitBtn1Click();

private:
    Which m_which;
};

// The editor of table 3's company columns: a resizable box whose text wraps
// at its width, "&OK" and "Cancelar" (Esc). Its caption names the column.
class MemoEditor : public QDialog {
    Q_OBJECT
public:
    MemoEditor(const QString &caption, const QString &text, QWidget *parent = nullptr);

    QPlainTextEdit *memo;
    QPushButton *btnOK;
    QPushButton *btnCancelar;

    QString text() const;
};

class TTabela_III : public AnnexWindow {
    Q_OBJECT
public:
    // folder: the data folder (empty: the product's)
    explicit TTabela_III(QWidget *parent = nullptr, const QString &folder = QString());

    QTableWidget *wwDBGrid1;
    QPushButton *btnOK;
    QPushButton *BtnImprimir;
    QPushButton *btncancelar;

    // Opens (or creates) the file; false after showing why it could not.
    bool openTable();
    void btnOKClick();
    void Imprime();
    // The rows as the grid holds them (blank rows left out).
    MemTable rows() const;
    // True when every amount typed is a number an amount can hold; else
    // shows which one is not, makes it the current cell and gives false:
    // "&OK" then saves nothing and "Imprimir" prints nothing.
    bool amountsReadable();
    void deleteCurrentRow(bool ask = true);
    // F2 (or a double click) on a company column: edits the current cell's
    // text in the memo editor; "&OK" there puts it into the row (the file is
    // written by this window's "&OK" only). False when the current cell is
    // not a company column or the editor was cancelled.
    bool editMemo();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void appendBlankRow();
    QString m_folder;
};

class TFRMANEXO_EXTRA : public AnnexWindow {
    Q_OBJECT
public:
    explicit TFRMANEXO_EXTRA(QWidget *parent = nullptr);

    QButtonGroup *rd;
    QPushButton *BTNIMPRIME;
    QPushButton *btncancelar;

    void BTNIMPRIMEClick();
};

} // namespace divuv
