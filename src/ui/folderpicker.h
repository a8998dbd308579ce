#pragma once
// The folder picker: a tree of the machine's folders, the folder in use in
// the status bar, and buttons to create, remove, choose a folder or leave.
// The caller shows it with MostraModalComFundo and reads
// DiretorioSelecionado: empty when nothing was chosen (both closing buttons
// leave the modal result at cancel).

#include <QDialog>

class QFileSystemModel;
class QLabel;
class QPushButton;
class QStatusBar;
class QTreeView;

namespace divuv {

class TfrmOpenDiretorio : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOpenDiretorio(QWidget *parent = nullptr);

    // The chosen folder, with a trailing separator; empty when none.
    QString DiretorioSelecionado;

    QTreeView *RzShellTree1;
    QStatusBar *RzStatusBar1;
    QPushButton *btnNovaPasta;
    QPushButton *btnDeletarPasta;
    QPushButton *btnSelecionar;
    QPushButton *btnSair;

    // The folder in use, as the status bar shows it.
    QString statusPath() const;
    // Selects folder in the tree (as a click on it would).
    bool selectFolder(const QString &folder);

    // The buttons.
    void NovaPasta();
    void DeletarPasta();
    void Selecionar();
    void Sair();

private:
    void selectionChanged();
    void setStatusPath(const QString &path);

    QFileSystemModel *m_model;
    QLabel *m_status;
};

} // namespace divuv
