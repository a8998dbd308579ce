#include "fileframe.h"

#include "apperror.h"
#include "errorlist.h"

namespace divuv {

FileFrame::FileFrame(QIODevice *device, const QString &name, ErrorList *errors, const std::atomic<bool> *cancel)
    : m_name(name), m_errors(errors), m_cancel(cancel), m_writer(device)
{
}

void FileFrame::write(const RecordLayout &layout, const RecordValues &values)
{
    if (!m_writer.write(layout, values))
        throw AppError(QStringLiteral("Erro ao gravar o arquivo ") + m_name + QStringLiteral(": ") +
                       m_writer.errorString());
    for (const FieldOverflow &o : m_writer.overflows())
        erro(m_errorSeq, layout.name,
             QStringLiteral("LINHA %1, CAMPO %2 (%3)").arg(m_writer.recordsWritten()).arg(o.field).arg(o.name),
             QStringLiteral("VALOR %1 MAIOR QUE AS %2 POSIÇÕES DO CAMPO: GRAVADO COMO %3")
                 .arg(o.text)
                 .arg(o.width)
                 .arg(o.text.left(o.width)),
             QStringLiteral("CONFIRA NO MÓDULO CONTAS O VALOR QUE DEU ORIGEM A ESTA LINHA DO ARQUIVO"));
}

void FileFrame::rowFound()
{
    if (!m_rows) {
        m_rows = true;
        if (onDataFound)
            onDataFound();
    }
}

void FileFrame::rowsFound(int count)
{
    m_rowCount = count;
    m_done = 0;
    if (count > 0)
        rowFound();
    if (onRange)
        onRange(count);
}

void FileFrame::moreRowsFound(int count)
{
    m_rowCount += count;
    if (count > 0)
        rowFound();
    if (onRange)
        onRange(m_rowCount);
    if (onProgress && m_done > 0)
        onProgress(m_done);
}

void FileFrame::rowDone()
{
    ++m_done;
    if (onProgress)
        onProgress(m_done);
}

void FileFrame::erro(int seq, const QString &tipo, const QString &id, const QString &erro, const QString &solucao)
{
    m_errorsFound = true;
    if (m_errors)
        m_errors->ESCREVE_ERRO(seq, tipo, id, erro, solucao);
}

QString FileFrame::finalStatus() const
{
    if (!m_forcedStatus.isEmpty())
        return m_forcedStatus;
    if (!m_rows)
        return QStringLiteral("3");
    return m_errorsFound ? QStringLiteral("0") : QStringLiteral("1");
}

} // namespace divuv
