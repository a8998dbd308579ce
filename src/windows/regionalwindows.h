#pragma once
// The windows of the regional selector's rows 0 to 3: tables 1 and 2 (a
// title, an explanation, "&Imprimir" and "Fechar"), table 3 (the grid of the
// bidding processes kept in "TCEQJLICITPROCESSO.XML", "&OK" saves it,
// "Imprimir", "Fechar" leaves it as it was) and the extra annex (the kind of
// commitment, "Imprimir", "Fechar"). Each reads Tag as the reference month.

#include "annexwindow.h"
#include "memtable.h"

class QButtonGroup;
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
    void deleteCurrentRow(bool ask = true);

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
