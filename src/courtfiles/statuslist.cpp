#include "statuslist.h"

#include "apperror.h"
#include "ownerthread.h"
#include "paths.h"
#include "syserror.h"
#include "numbers.h"

#include <cerrno>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QIcon>

namespace divuv {

namespace {

std::function<bool(const QString &)> &editorLauncher()
{
    static std::function<bool(const QString &)> launcher;
    return launcher;
}

} // namespace

TStatusList::TStatusList(QObject *parent) : QAbstractTableModel(parent) {}

QIcon TStatusList::stateIcon(int estado)
{
    static QIcon icons[4];
    static bool made = false;
    if (!made) {
        const QColor colours[4] = {QColor(220, 40, 40), QColor(40, 160, 60), QColor(230, 170, 20),
                                   QColor(150, 150, 150)};
        for (int i = 0; i < 4; ++i) {
            QPixmap p(12, 12);
            p.fill(colours[i]);
            icons[i] = QIcon(p);
        }
        made = true;
    }
    return estado >= 0 && estado < 4 ? icons[estado] : QIcon();
}

QString TStatusList::legenda(int estado)
{
    switch (estado) {
    case DadosIncorretos:
        return QStringLiteral("Dados incorretos no arquivo");
    case Sucesso:
        return QStringLiteral("Gerado com Sucesso");
    case SendoPreenchido:
        return QStringLiteral("Sendo Preenchido");
    case NenhumaInformacao:
        return QStringLiteral("Nenhuma Informação Encontrada");
    default:
        return {};
    }
}

qint64 TStatusList::contaLinhas(const QString &localFile)
{
    QFile f(localFile);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    qint64 lines = 0;
    bool open = false; // characters seen after the last line end
    char previous = 0;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = f.read(buffer, sizeof buffer);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        for (qint64 i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (c == '\n') {
                if (previous != '\r') // CR LF was counted at the CR
                    ++lines;
                open = false;
            } else if (c == '\r') {
                ++lines;
                open = false;
            } else {
                open = true;
            }
            previous = c;
        }
    }
    return lines + (open ? 1 : 0);
}

QString TStatusList::tamanhoKb(qint64 bytes)
{
    const double kb = ArredondaValor(2, double(bytes) / 1024.0);
    QString text = QString::number(kb, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text + QStringLiteral(" Kb");
}

void TStatusList::ESCREVE_ESTATUS(const QString &ARQ, const QString &CONDICAO, const QString &writtenAt)
{
    if (CONDICAO == QLatin1String("2")) {
        onOwnerThread(this, [&] {
            const int row = int(m_lines.size());
            beginInsertRows({}, row, row);
            Line l;
            l.arquivo = ARQ;
            l.estado = SendoPreenchido;
            m_lines.append(l);
            endInsertRows();
            m_current = row;
            emit lineAdded(row);
        });
        return;
    }
    if (m_current < 0 || m_current >= m_lines.size())
        return;
    if (CONDICAO == QLatin1String("3")) {
        onOwnerThread(this, [&] {
            m_lines[m_current].estado = NenhumaInformacao;
            changed(m_current);
        });
        return;
    }

    // The file is read where the caller works (a run's thread), not where
    // the list is shown.
    const QString caminho = m_folderText + ARQ;
    const QString local = writtenAt.isEmpty() ? localPath(caminho) : writtenAt;
    const QFileInfo info(local);
    qint64 lines = 0;
    if (info.exists()) {
        lines = contaLinhas(local);
        if (lines < 0) {
            QFile f(local);
            const int err = f.open(QIODevice::ReadOnly) ? 0 : errno;
            throw AppError(QStringLiteral("Não foi possível ler o arquivo ") + caminho + QStringLiteral(": ") +
                           (err ? systemErrorReason(err) : QStringLiteral("erro de leitura")));
        }
    }
    onOwnerThread(this, [&] {
        Line &l = m_lines[m_current];
        if (lines == 0) {
            l.estado = NenhumaInformacao;
            changed(m_current);
            return;
        }
        l.linhas = QString::number(lines);
        l.data = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        l.tamanho = info.exists() ? tamanhoKb(info.size()) : QStringLiteral("1 Kb");
        l.caminho = caminho;
        bool ok = false;
        const int code = CONDICAO.toInt(&ok);
        l.estado = ok && code >= 0 && code <= 3 ? code : DadosIncorretos;
        changed(m_current);
    });
}

void TStatusList::setCurrentNote(const QString &note)
{
    onOwnerThread(this, [&] {
        if (m_current < 0 || m_current >= m_lines.size())
            return;
        m_lines[m_current].nota = note;
        changed(m_current);
    });
}

void TStatusList::clear()
{
    onOwnerThread(this, [&] {
        beginResetModel();
        m_lines.clear();
        m_current = -1;
        endResetModel();
    });
}

void TStatusList::changed(int row)
{
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

int TStatusList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

int TStatusList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TStatusList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const Line &l = m_lines.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case ColArquivo:
            return l.arquivo;
        case ColLinhas:
            return l.linhas;
        case ColData:
            return l.data;
        case ColTamanho:
            return l.tamanho;
        case ColCaminho:
            return l.caminho;
        }
    } else if (role == Qt::DecorationRole && index.column() == ColArquivo) {
        return stateIcon(l.estado);
    } else if (role == Qt::ToolTipRole) {
        return l.nota.isEmpty() ? legenda(l.estado) : l.nota;
    } else if (role == Qt::UserRole) {
        return l.estado;
    }
    return {};
}

QVariant TStatusList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColArquivo:
        return QStringLiteral("Arquivo Gerado");
    case ColLinhas:
        return QStringLiteral("Linhas");
    case ColData:
        return QStringLiteral("Data");
    case ColTamanho:
        return QStringLiteral("Tamanho");
    case ColCaminho:
        return QStringLiteral("Arquivo Gerado em...");
    }
    return {};
}

void setEditorLauncher(std::function<bool(const QString &commandLine)> launcher)
{
    editorLauncher() = std::move(launcher);
}

bool AbreArquivoNoEditor(const QString &filePath)
{
    try {
        const QString path = filePath.trimmed();
        if (path.isEmpty() || !QFileInfo::exists(localPath(path)))
            return false;
        const QString editor =
            druxIni().ReadString(drux::ModuleSection, drux::BLOCO_NOTAS).trimmed();
        if (editor.isEmpty() || !QFileInfo(localPath(editor)).isFile())
            return false;
        const QString commandLine = editor + QStringLiteral(" \"") + path + QStringLiteral("\"");
        const auto &launcher = editorLauncher();
        return launcher ? launcher(commandLine) : ExecutaPrograma(commandLine);
    } catch (...) {
        return false;
    }
}

} // namespace divuv
