#include "folderpicker.h"

#include "dialogs.h"
#include "syserror.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace divuv {
namespace {

const QString kInvalid = QStringLiteral("Diretório Selecionado Não Existe ou Caminho Inválido!");

bool endsWithSeparator(const QString &path)
{
    return path.endsWith(u'/') || path.endsWith(u'\\');
}

} // namespace

TfrmOpenDiretorio::TfrmOpenDiretorio(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOpenDiretorio"));
    setWindowTitle(QStringLiteral("Selecione o Diretório"));

    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setReadOnly(true);
    m_model->setRootPath(QDir::rootPath());

    RzShellTree1 = new QTreeView(this);
    RzShellTree1->setObjectName(QStringLiteral("RzShellTree1"));
    RzShellTree1->setModel(m_model);
    for (int c = 1; c < m_model->columnCount(); ++c)
        RzShellTree1->hideColumn(c);
    RzShellTree1->header()->hide();
    RzShellTree1->setSelectionMode(QAbstractItemView::SingleSelection);
    const QModelIndex home = m_model->index(QDir::homePath());
    RzShellTree1->expand(home);
    RzShellTree1->scrollTo(home);
    connect(RzShellTree1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfrmOpenDiretorio::selectionChanged);

    RzStatusBar1 = new QStatusBar(this);
    RzStatusBar1->setObjectName(QStringLiteral("RzStatusBar1"));
    RzStatusBar1->setSizeGripEnabled(false);
    m_status = new QLabel(RzStatusBar1);
    RzStatusBar1->addWidget(m_status, 1);

    auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    btnNovaPasta = button(QStringLiteral("Nova Pasta"), "btnNovaPasta");
    btnDeletarPasta = button(QStringLiteral("Deletar Pasta"), "btnDeletarPasta");
    btnSelecionar = button(QStringLiteral("Selecionar"), "btnSelecionar");
    btnSair = button(QStringLiteral("Sair"), "btnSair");
    connect(btnNovaPasta, &QPushButton::clicked, this, &TfrmOpenDiretorio::NovaPasta);
    connect(btnDeletarPasta, &QPushButton::clicked, this, &TfrmOpenDiretorio::DeletarPasta);
    connect(btnSelecionar, &QPushButton::clicked, this, &TfrmOpenDiretorio::Selecionar);
    connect(btnSair, &QPushButton::clicked, this, &TfrmOpenDiretorio::Sair);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnNovaPasta);
    buttons->addWidget(btnDeletarPasta);
    buttons->addStretch(1);
    buttons->addWidget(btnSelecionar);
    buttons->addWidget(btnSair);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RzShellTree1, 1);
    layout->addLayout(buttons);
    layout->addWidget(RzStatusBar1);
    resize(460, 480);
}

QString TfrmOpenDiretorio::statusPath() const
{
    return m_status->text();
}

void TfrmOpenDiretorio::setStatusPath(const QString &path)
{
    m_status->setText(path);
    m_status->repaint();
}

bool TfrmOpenDiretorio::selectFolder(const QString &folder)
{
    const QModelIndex index = m_model->index(QDir::cleanPath(folder));
    if (!index.isValid())
        return false;
    RzShellTree1->setCurrentIndex(index);
    RzShellTree1->scrollTo(index);
    return true;
}

void TfrmOpenDiretorio::selectionChanged()
{
    QString path = m_model->filePath(RzShellTree1->currentIndex());
    if (!path.isEmpty() && !endsWithSeparator(path))
        path += u'/';
    setStatusPath(path);
}

void TfrmOpenDiretorio::Selecionar()
{
    const QString path = statusPath();
    if (!path.isEmpty() && path != QStringLiteral("\\") && QFileInfo(path).isDir()) {
        DiretorioSelecionado = path;
        reject();
    } else {
        ShowMessage(kInvalid);
    }
}

void TfrmOpenDiretorio::Sair()
{
    DiretorioSelecionado.clear();
    reject();
}

void TfrmOpenDiretorio::NovaPasta()
{
    const QString base = statusPath();
    // With no folder in use the name would land wherever the program runs.
    if (base.isEmpty()) {
        ShowMessage(kInvalid);
        return;
    }
    QString name = QStringLiteral("Nova Pasta");
    if (!Dialogs::instance().inputText(QStringLiteral("Nova Pasta"), QStringLiteral("Digite o Nome:"), name))
        return; // cancelled: nothing is created
    const QString path = base + name;
    if (QFileInfo(path).isDir()) {
        ShowMessage(QStringLiteral("Diretório Já Existe!"));
    } else if (!QDir().mkpath(path)) {
        MessageDlg(QStringLiteral("Não foi possível criar o diretório \"%1\": %2.").arg(path, fileErrorReason(path)),
                   MsgIcon::Error);
    }
    setStatusPath(statusPath());
}

void TfrmOpenDiretorio::DeletarPasta()
{
    const QString path = statusPath();
    if (!path.isEmpty() && QFileInfo(path).isDir())
        QDir().rmdir(path); // only an empty folder goes; a failure shows nothing
    else
        ShowMessage(kInvalid);
}

} // namespace divuv
