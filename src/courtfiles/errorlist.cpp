#include "errorlist.h"

#include "datapacket.h"
#include "ownerthread.h"
#include "paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace divuv {

namespace {

const QString fSEQ = QStringLiteral("SEQ");
const QString fSTATUS = QStringLiteral("STATUS");
const QString fTIPO = QStringLiteral("TIPO");
const QString fID = QStringLiteral("ID");
const QString fERRO = QStringLiteral("ERRO");
const QString fSOLUCAO = QStringLiteral("SOLUCAO");

} // namespace

TErrorList::TErrorList(QObject *parent)
    : QAbstractTableModel(parent), m_table(fieldDefs()), m_fileName(defaultFileName())
{
}

QList<FieldDef> TErrorList::fieldDefs()
{
    return {FieldDef::of(fSEQ, FieldKind::Integer), FieldDef::fixedChar(fSTATUS, 1), FieldDef::fixedChar(fTIPO, 60),
            FieldDef::fixedChar(fID, 60),           FieldDef::fixedChar(fERRO, 256), FieldDef::of(fSOLUCAO, FieldKind::Memo)};
}

QString TErrorList::defaultFileName()
{
    return QDir(programDir()).filePath(QStringLiteral("LOG_ERROS.XML"));
}

QString TErrorList::interruptedFileName(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("_GERACAO_INTERROMPIDA") + suffix);
}

void TErrorList::clear()
{
    onOwnerThread(this, [&] {
        beginResetModel();
        m_table.setFields(fieldDefs());
        m_table.params.clear();
        endResetModel();
    });
}

bool TErrorList::reset(QString *error)
{
    beginResetModel();
    m_table.setFields(fieldDefs());
    m_table.params.clear();
    endResetModel();
    if (QFile::exists(m_fileName) && !QFile::remove(m_fileName)) {
        if (error)
            *error = QStringLiteral("Não foi possível apagar o arquivo ") + m_fileName;
        return false;
    }
    return DataPacket::save(m_fileName, m_table, error);
}

bool TErrorList::load(QString *error)
{
    MemTable loaded;
    if (!DataPacket::load(m_fileName, loaded, error))
        return false;
    if (!DataPacket::hasFields(loaded, fieldDefs(), error))
        return false;
    beginResetModel();
    m_table = loaded;
    endResetModel();
    return true;
}

bool TErrorList::save(QString *error)
{
    if (!DataPacket::save(m_fileName, m_table, error))
        return false;
    QFile::remove(interruptedFileName());
    return true;
}

bool TErrorList::saveAsInterrupted(QString *error)
{
    return saveAs(interruptedFileName(), error);
}

bool TErrorList::saveAs(const QString &fileName, QString *error) const
{
    return DataPacket::save(fileName, m_table, error);
}

bool TErrorList::ESCREVE_ERRO(int SEQ, const QString &TIPO, const QString &ID, const QString &Erro,
                              const QString &Solucao)
{
    if (QThread::currentThread() != thread())
        return onOwnerThread(this, [&] { return ESCREVE_ERRO(SEQ, TIPO, ID, Erro, Solucao); });
    // Fixed-width columns keep what fits; the comparison is on what is kept.
    const QString tipo = TIPO.left(60);
    const QString id = ID.left(60);
    const QString tipoKey = trimRight(tipo);
    const QString idKey = trimRight(id);
    for (int r = 0; r < m_table.rowCount(); ++r) {
        if (trimRight(m_table.text(r, fTIPO)).compare(tipoKey, Qt::CaseInsensitive) == 0
            && trimRight(m_table.text(r, fID)).compare(idKey, Qt::CaseInsensitive) == 0)
            return false;
    }
    const int row = m_table.rowCount();
    beginInsertRows({}, row, row);
    m_table.appendRow({SEQ, QStringLiteral("E"), tipo, id, Erro.left(256), Solucao});
    endInsertRows();
    emit rowAdded(row);
    return true;
}

QString TErrorList::corrigir(int row) const
{
    return m_table.text(row, fSOLUCAO).left(250);
}

QColor TErrorList::corLinhaImpar()
{
    return QColor(0xE2, 0xF1, 0xF1); // 15856098
}

QColor TErrorList::corLinhaPar()
{
    return QColor(0xB8, 0xDC, 0xDC); // 14474424
}

QColor TErrorList::corSelecao()
{
    return QColor(0xFF, 0xB8, 0x95); // 9812223
}

int TErrorList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.rowCount();
}

int TErrorList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TErrorList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_table.rowCount())
        return {};
    const int r = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        switch (index.column()) {
        case ColStatus:
            return m_table.text(r, fSTATUS);
        case ColSeq:
            return m_table.value(r, fSEQ);
        case ColTipo:
            return m_table.text(r, fTIPO);
        case ColId:
            return m_table.text(r, fID);
        case ColErro:
            return m_table.text(r, fERRO);
        case ColCorrigir:
            return role == Qt::ToolTipRole ? m_table.text(r, fSOLUCAO) : corrigir(r);
        }
        break;
    case Qt::TextAlignmentRole:
        if (index.column() == ColStatus || index.column() == ColSeq)
            return int(Qt::AlignCenter);
        break;
    case Qt::BackgroundRole:
        // Record numbers count from 1: the first row is odd.
        return r % 2 == 0 ? corLinhaImpar() : corLinhaPar();
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    }
    return {};
}

QVariant TErrorList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColStatus:
        return QStringLiteral("...");
    case ColSeq:
        return fSEQ;
    case ColTipo:
        return fTIPO;
    case ColId:
        return QStringLiteral("CHAVE");
    case ColErro:
        return fERRO;
    case ColCorrigir:
        return QStringLiteral("SOLUÇÃO");
    }
    return {};
}

} // namespace divuv
