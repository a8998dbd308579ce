#pragma once
// The allocation mapping window: one of three variants (budget revenue, extra
// revenue, extra expense), chosen by the tab the opener leaves visible. The
// work is done by AllocationMapping; the window shows its list.

#include "allocationmapping.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;

namespace divuv {

class DataSetModel;
class Tdm;

class TFM9 : public QDialog {
    Q_OBJECT
public:
    explicit TFM9(QWidget *parent = nullptr);
    // tablesFolder: the auxiliary-tables folder (empty: the installation's).
    TFM9(Tdm &data, const QString &tablesFolder, QWidget *parent = nullptr);
    ~TFM9() override;

    QLabel *pNome;
    QComboBox *cboEnt;
    QPushButton *BitAplicar;
    QTabWidget *tabs;
    QWidget *tabOrcamentaria;
    QWidget *tReceita;
    QWidget *tDespesa;
    QTableView *grid = nullptr; // the grid of the visible tab
    QLabel *lblTitulo = nullptr; // the description strip of the visible tab
    QLabel *lblCorrigido = nullptr;
    QPushButton *BitClassificar = nullptr;
    QPushButton *BitMarcar = nullptr;
    QPushButton *BitDesmar = nullptr;
    QToolButton *SpeedButton2;
    QPushButton *btnOK;
    QPushButton *btncancelar;

    // The logic of the visible variant (after mostraSomenteAba).
    AllocationMapping *mapping() const { return m_mapping.get(); }

    Q_INVOKABLE void setTitulo(const QString &title);
    // Keeps only the named tab ("tabOrcamentaria", "tReceita", "tDespesa").
    Q_INVOKABLE void mostraSomenteAba(const QString &tab);

    // The window's actions (the buttons call them).
    void Abrir();
    void Filtrar();
    void Classificar();
    void Marcar(bool send, bool saveAfter = false);
    // F2: the code picker for the current row.
    void EscolherCodigo();
    bool Salvar();
    void reject() override;

    // The cell colours of the grid (tests read them).
    QColor cellColour(int row, int column, bool selected) const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void setUpGrid(QWidget *page, const QStringList &fields, const QStringList &titles);
    void updateStrip();

    Tdm &m_data;
    QString m_folder;
    std::unique_ptr<AllocationMapping> m_mapping;
    DataSetModel *m_model = nullptr;
    bool m_opened = false;
};

} // namespace divuv
