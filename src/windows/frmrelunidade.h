#pragma once
// The budget-unit check window: takes the unit code the court's receiving
// system reported and previews the commitments of the unit that belong to an
// entity with another court code.

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace divuv {

class Tdm;

namespace report {
class Report;
}

class TfrmRelUnidade : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRelUnidade(QWidget *parent = nullptr);
    TfrmRelUnidade(Tdm &data, QWidget *parent = nullptr);

    QLineEdit *edUO;
    QPushButton *btnprint;
    QPushButton *BitBtn2;

    // Shows the report laid out (the preview, unless replaced).
    std::function<void(report::Report &)> previewer;

    // "Imprimir": false when a box refused the code.
    bool Imprimir();

private:
    Tdm &m_data;
};

} // namespace divuv
