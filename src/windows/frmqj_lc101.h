#pragma once
// The LC 101 selector and the windows of its two statements.
//
// TfrmQJ_LC101: the reference month and the list "ANEXO I" (net current
// revenue, TImpAnexo3) and "ANEXO II" (personnel expense, TImpAnexo10). A
// click on a row runs that statement for the chosen month and marks the row.
//
// The statement windows are batch windows ("Aguarde !!!"): they take the
// month from their opener, open the previous year's database (ConexaoAnt)
// when the statement needs months of it, compute, preview and close it
// again. When the previous year's database is missing they warn which year
// it is and print its months without it (the net current revenue with the
// adjustments of that year's line model, the personnel expense with 0).

#include "annexwindow.h"
#include "lc101_dtp.h"
#include "lc101_rcl.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QTreeWidget;

namespace divuv {

namespace db {
class Connection;
}

// The warning that the previous year's database (of year) is missing and
// that its months are printed without it.
QString lc101SemBaseAnterior(int year);

// Opens the data module's previous-year connection when its database can be
// opened (the database path that the connection itself opens); otherwise
// shows the warning lc101SemBaseAnterior and returns nullptr. The year is
// that of the configuration, or exerciseYear when it names none.
db::Connection *openPreviousYear(int exerciseYear);

// The data folder as a local path.
QString lc101DataFolder();

// The net current revenue statement.
class TImpAnexo3 : public AnnexWindow {
    Q_OBJECT
public:
    explicit TImpAnexo3(QWidget *parent = nullptr);
    // The reference month (1 to 12).
    int month = 0;
    QPushButton *btncalcula() const { return SpeedButton1; }
    void SpeedButton1Click() override;
};

// The personnel expense statement.
class TImpAnexo10 : public AnnexWindow {
    Q_OBJECT
public:
    explicit TImpAnexo10(QWidget *parent = nullptr);
    int month = 0;
    // Where the line model and the kept result are: the data folder unless
    // set (tests set a folder of their own).
    QString dataFolder;
    QPushButton *btncalcula() const { return SpeedButton1; }
    void SpeedButton1Click() override;
};

class TfrmQJ_LC101 : public QWidget {
    Q_OBJECT
public:
    explicit TfrmQJ_LC101(QWidget *parent = nullptr);
    ~TfrmQJ_LC101() override;

    QComboBox *cbMesRef;
    QTreeWidget *ListView2;

    void ListView2Click();
    bool isMarked(int row) const;

    // Seam (tests): how a statement window's report is shown.
    std::function<void(report::Report &)> previewer;

private:
    void markRow(int row);
};

} // namespace divuv
