/*
 * Declares the link and entity mapping dialogs. Each owns its mapping by value and makes its
 * widgets and actions public, so Mostrar, Salvar, EscolherCodigo and cellColour can be called
 * directly as well as from the buttons and keys.
 */
#pragma once
// The link mapping (TFrmRelacionarFonte) and the entity mapping
// (TFSagreEntidade) windows over LinkMapping and EntityMapping.

#include "codemappings.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;
class QToolButton;

namespace divuv {

class DataSetModel;
class Tdm;

class TFrmRelacionarFonte : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRelacionarFonte(QWidget *parent = nullptr);
    // The parameterless constructor passes the global dm and the folder found at run time; this
    // one takes both, and the folder may be empty.
    TFrmRelacionarFonte(Tdm &data, const QString &tablesFolder, QWidget *parent = nullptr);

    LinkMapping mapping;
    QTableView *grid;
    QLabel *lblTitulo2;
    QToolButton *spHelp;
    QPushButton *btnOK;
    QPushButton *btncancelar;

    void Mostrar();
    void EscolherCodigo(); // F2
    bool Salvar();
    void reject() override;
    QColor cellColour(int row, int column, bool selected) const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateStrip();
    QString m_folder;
    // Created by mappingGrid and owned by the grid.
    DataSetModel *m_model;
    // Set on the first requested show or by Mostrar; keeps the list from opening twice.
    bool m_shown = false;
};

class TFSagreEntidade : public QDialog {
    Q_OBJECT
public:
    explicit TFSagreEntidade(QWidget *parent = nullptr);
    TFSagreEntidade(Tdm &data, QWidget *parent = nullptr);

    EntityMapping mapping;
    QTableView *grid;
    QToolButton *spHelp;
    QPushButton *btnOK;
    QPushButton *btncancelar;

    void Mostrar();
    bool Salvar();
    void reject() override;
    QColor cellColour(int row, int column, bool selected) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    DataSetModel *m_model;
    bool m_shown = false;
};

} // namespace divuv
