#pragma once
// The monthly annex selector: a reference month or a typed period, and the
// list of the court's monthly annexes, the cover letter, the pension-fund
// statements and the bank statement. A click on a row works out the period,
// opens that row's window with it and marks the row once the window has run.

#include "annexperiod.h"
#include "annexregistry.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;

namespace divuv {

class AnnexWindow;
class OptionalDateEdit;

class TfrmQJ_ANEXOS : public QWidget {
    Q_OBJECT
public:
    explicit TfrmQJ_ANEXOS(QWidget *parent = nullptr);
    ~TfrmQJ_ANEXOS() override;

    QComboBox *cbMesRef;
    OptionalDateEdit *jwDTINI;
    OptionalDateEdit *jwDTFIM;
    QGroupBox *GroupBox2; // link filter, kept hidden
    QLineEdit *edVingrupo;
    QToolButton *btnconsultaPre;
    QLineEdit *edVinCodigo;
    QLabel *LGRUPO;
    QLabel *LCODIGO;
    QTreeWidget *ListView1;

    // A click on the list: acts on the selected row (none: the period is
    // still worked out, nothing opens).
    void ListView1Click();
    // Leaving the start date with a date in it: the end date becomes the last
    // day of that month in the exercise year.
    void jwDTINIExit();

    // The state mark of a row (set once its window has run).
    bool isMarked(int row) const;
    // The period of the last click.
    const AnnexPeriod &period() const { return m_period; }

    // Seams (tests replace them): how a window is created, how a dialog runs
    // (its modal result).
    std::function<AnnexFactory(const QString &windowClass)> factoryFor;
    std::function<int(AnnexWindow &)> execDialog;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Opens the window of row with the period of the last click; true when
    // it ran to its end.
    bool runRow(int row);
    // The client's exercise year (fallback when it has none); false, with the
    // error shown, when the client record cannot be read.
    bool exerciseYear(int fallback, int &year) const;
    int selectedRow() const;
    void markRow(int row);

    AnnexPeriod m_period;
};

// "Este relatório ainda não está disponível nesta versão do sistema."
extern const QString AnexoIndisponivel;

} // namespace divuv
