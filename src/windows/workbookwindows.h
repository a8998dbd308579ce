#pragma once
// The windows of the workbooks: the regional selector, the three annual
// lists and the court spreadsheet. They gather the period, the entity and
// the options, run the export (src/workbooks) with a progress bar that can
// be cancelled, and say how it went.

#include <QDialog>
#include <QWidget>

#include <atomic>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTreeWidget;

namespace divuv {

namespace db {
class Connection;
}

class OptionalDateEdit;
class WorkbookExport;
struct WorkbookRun;

// Runs a workbook export on a thread of its own while the window goes on
// being painted and heard: the wait label and the bar show while it runs, in
// room the window keeps for them (they move none of its controls),
// the bar's maximum the number of records once the query has counted them
// and its position the records written, and cancel() stops it at once,
// also in the middle of its query. While it runs the export alone uses the
// connection; the window leaves it alone until run() returns.
class WorkbookExportRunner : public QObject {
    Q_OBJECT
public:
    WorkbookExportRunner(QWidget *label, QProgressBar *bar, QObject *parent = nullptr);

    // Writes e into target. A cancelled export comes back `cancelled`, with
    // nothing under target's name; other database errors are thrown.
    WorkbookRun run(const WorkbookExport &e, db::Connection &connection, const QString &target);
    bool isRunning() const { return m_connection != nullptr; }
    // On the window's thread, while run() is under way.
    void cancel();

private:
    QWidget *m_label;
    QProgressBar *m_bar;
    db::Connection *m_connection = nullptr;
    std::atomic<bool> m_cancel{false};
};

// The three annual lists: 1 commitments, 2 revenue, 3 expense.
class TFRMANEXO_ANUAIS : public QDialog {
    Q_OBJECT
public:
    explicit TFRMANEXO_ANUAIS(int list = 1, QWidget *parent = nullptr);

    int list() const { return m_list; }
    OptionalDateEdit *JwIni;
    OptionalDateEdit *JwFim;
    QLineEdit *edCaminho;
    QPushButton *btnAbrir;
    QLineEdit *editcategoria = nullptr; // commitment list only
    QList<QRadioButton *> rd; // commitment list only
    QPushButton *btnGerar;
    QPushButton *btnFechar;
    QLabel *lblAguarde;
    QProgressBar *progress;
    // Expense list only: the retention flags of the allocations.
    QTableWidget *DBGrid1 = nullptr;
    WorkbookExportRunner *exportRunner;

    void btnAbrirClick();
    void gerarClick();
    // The commitment list's category as typed in its mask: the dots kept,
    // every position left blank as a space ("3.1.90.  .  " for 3190 typed).
    QString typedCategory() const;
    // Expense list: reloads the flag rows; a click on a flag cell.
    void loadFlags();
    void flagClick(int row, int column);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Revenue and expense lists: Enter or Down in a date box moves to the
    // next control, Up to the previous one. Every list: Enter in the path
    // moves to the next control; Enter presses a button only when it has the
    // focus.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Every way out (Fechar, Esc, the title bar, a finished list) passes
    // here: the commitment list keeps its path.
    void done(int result) override;

private:
    // Expense list, when it is shown: room for the flags' descriptions.
    void giveFlagsTheirRoom();

    int m_list;
};

class TFrmPlanilhaExecel : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPlanilhaExecel(QWidget *parent = nullptr);

    QComboBox *cbMesRef;
    OptionalDateEdit *jwDataIni;
    OptionalDateEdit *jwDataFim;
    QLineEdit *edEmpresa;
    QPushButton *btnEntidade;
    QLabel *lblNome;
    QCheckBox *chPagamentos;
    QCheckBox *chRestos;
    QLabel *lblAtencao;
    QProgressBar *ProgressBar;
    QPushButton *BitPlanilha;
    QPushButton *BitFechar;
    WorkbookExportRunner *exportRunner;

    void BitPlanilhaClick();
    void btnEntidadeClick();
    // Where the spreadsheet is written (tests set a folder of their own).
    // The finished workbook is opened with the desktop's default
    // application (openWithDesktop, help.h).
    QString outputFolder;

private:
    // The desktop opened nothing: where the workbook is, and a copy
    // elsewhere if the user wants one.
    void workbookNotOpened(const QString &path);
};

// The regional selector: the month and the list of the regional reports.
class TfrmQJ_REGIONAIS : public QWidget {
    Q_OBJECT
public:
    explicit TfrmQJ_REGIONAIS(QWidget *parent = nullptr);

    QComboBox *cbMesRef;
    QTreeWidget *ListView3;

    void ListView3Click();
    // The row's window has run (the "produced" mark, as in the other
    // selectors).
    bool isMarked(int row) const;

    // How a row's window runs (tests replace it); returns nothing.
    std::function<void(QDialog &)> execDialog;
};

} // namespace divuv
