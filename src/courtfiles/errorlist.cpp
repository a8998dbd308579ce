#include "errorlist.h"

#include "datapacket.h"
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

ErrorList::ErrorList() : m_table(fieldDefs()), m_fileName(defaultFileName()) {}

QList<FieldDef> ErrorList::fieldDefs()
{
    return {FieldDef::of(fSEQ, FieldKind::Integer), FieldDef::fixedChar(fSTATUS, 1),
            FieldDef::fixedChar(fTIPO, 60),         FieldDef::fixedChar(fID, 60),
            FieldDef::fixedChar(fERRO, 256),        FieldDef::of(fSOLUCAO, FieldKind::Memo)};
}

QString ErrorList::defaultFileName()
{
    return QDir(programDir()).filePath(QStringLiteral("LOG_ERROS.XML"));
}

QString ErrorList::interruptedFileName(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("_GERACAO_INTERROMPIDA") + suffix);
}

void ErrorList::clear()
{
    m_table.setFields(fieldDefs());
    m_table.params.clear();
    changed(-1);
}

bool ErrorList::reset(QString *error)
{
    clear();
    if (QFile::exists(m_fileName) && !QFile::remove(m_fileName)) {
        if (error)
            *error = QStringLiteral("Não foi possível apagar o arquivo ") + m_fileName;
        return false;
    }
    return DataPacket::save(m_fileName, m_table, error);
}

bool ErrorList::load(QString *error)
{
    MemTable loaded;
    if (!DataPacket::load(m_fileName, loaded, error))
        return false;
    if (!DataPacket::hasFields(loaded, fieldDefs(), error))
        return false;
    m_table = loaded;
    changed(-1);
    return true;
}

bool ErrorList::save(QString *error)
{
    if (!DataPacket::save(m_fileName, m_table, error))
        return false;
    QFile::remove(interruptedFileName());
    return true;
}

bool ErrorList::saveAsInterrupted(QString *error)
{
    return saveAs(interruptedFileName(), error);
}

bool ErrorList::saveAs(const QString &fileName, QString *error) const
{
    return DataPacket::save(fileName, m_table, error);
}

bool ErrorList::ESCREVE_ERRO(int SEQ, const QString &TIPO, const QString &ID, const QString &Erro,
                             const QString &Solucao)
{
    // Fixed-width columns keep what fits; the comparison is on what is kept.
    const QString tipo = TIPO.left(60);
    const QString id = ID.left(60);
    const QString tipoKey = trimRight(tipo);
    const QString idKey = trimRight(id);
    for (int r = 0; r < m_table.rowCount(); ++r) {
        if (trimRight(m_table.text(r, fTIPO)).compare(tipoKey, Qt::CaseInsensitive) == 0 &&
            trimRight(m_table.text(r, fID)).compare(idKey, Qt::CaseInsensitive) == 0)
            return false;
    }
    m_table.appendRow({SEQ, QStringLiteral("E"), tipo, id, Erro.left(256), Solucao});
    changed(m_table.rowCount() - 1);
    return true;
}

ErrorList::Row ErrorList::row(int row) const
{
    return {m_table.value(row, fSEQ).toInt(), m_table.text(row, fSTATUS), m_table.text(row, fTIPO),
            m_table.text(row, fID),           m_table.text(row, fERRO),   m_table.text(row, fSOLUCAO)};
}

void ErrorList::changed(int row)
{
    if (onChanged)
        onChanged(row);
}

} // namespace divuv
