/*
 * Keeps one status line per generated file and fills it from successive ESCREVE_ESTATUS calls.
 * Code "2" appends a line and makes it current. Every later call, and setCurrentNote, works on
 * that current line only, while setNotKept takes any row by index. Each change ends in changed(),
 * which forwards the row to onChanged when a handler is set. contaLinhas and tamanhoKb supply the
 * line-count and size columns.
 */
#include "statuslist.h"

#include "apperror.h"
#include "numbers.h"
#include "paths.h"
#include "syserror.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace divuv {

// Counts in one pass over 64 KiB blocks. previous carries across blocks, so a CR LF split between
// two reads still counts once. For example, "a\r\nb" counts 1 at the CR and nothing at the LF, and
// the open "b" adds 1 for a total of 2. A read error also returns -1.
qint64 StatusList::contaLinhas(const QString &localFile)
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
    // A file ending in a line end adds nothing, and an empty file gives 0.
    return lines + (open ? 1 : 0);
}

// QString::number always writes '.', so it is swapped for ','. Zero stripping stops at the point:
// "10.00" becomes "10.", then "10", never "1".
QString StatusList::tamanhoKb(qint64 bytes)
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

void StatusList::ESCREVE_ESTATUS(const QString &ARQ, const QString &CONDICAO, const QString &writtenAt)
{
    // "2" needs no current line; any other code changes only the line made current by the last
    // "2".
    if (CONDICAO == QLatin1String("2")) {
        Line l;
        l.arquivo = ARQ;
        l.estado = SendoPreenchido;
        m_lines.append(l);
        m_current = int(m_lines.size()) - 1;
        changed(m_current);
        return;
    }
    // Without a current line, for example right after clear(), the call is ignored.
    if (m_current < 0 || m_current >= m_lines.size())
        return;
    if (CONDICAO == QLatin1String("3")) {
        m_lines[m_current].estado = NenhumaInformacao;
        changed(m_current);
        return;
    }

    // The folder text and ARQ are joined as they are, with no separator added.
    const QString caminho = m_folderText + ARQ;
    const QString local = writtenAt.isEmpty() ? localPath(caminho) : writtenAt;
    const QFileInfo info(local);
    qint64 lines = 0;
    if (info.exists()) {
        lines = contaLinhas(local);
        if (lines < 0) {
            QFile f(local);
            // The file is opened again only to get errno for the message. If that open succeeds,
            // err is 0 and the generic read-error text is used.
            const int err = f.open(QIODevice::ReadOnly) ? 0 : errno;
            throw AppError(QStringLiteral("Não foi possível ler o arquivo ") + caminho + QStringLiteral(": ") +
                           (err ? systemErrorReason(err) : QStringLiteral("erro de leitura")));
        }
    }
    Line &l = m_lines[m_current];
    // A missing or empty file changes only the state; the other columns keep what they had.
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
    // "2" and "3" returned above, so this yields 0 or 1 from a numeric code. "7" or "x" gives
    // DadosIncorretos.
    const int code = CONDICAO.toInt(&ok);
    l.estado = ok && code >= 0 && code <= 3 ? code : DadosIncorretos;
    changed(m_current);
}

void StatusList::setCurrentNote(const QString &note)
{
    if (m_current < 0 || m_current >= m_lines.size())
        return;
    m_lines[m_current].nota = note;
    changed(m_current);
}

// Works on any row, not only the current one; arquivo is kept so the line still names its file.
void StatusList::setNotKept(int row, const QString &note)
{
    if (row < 0 || row >= m_lines.size())
        return;
    Line &l = m_lines[row];
    l.linhas.clear();
    l.data.clear();
    l.tamanho.clear();
    l.caminho.clear();
    l.estado = NaoGravado;
    l.nota = note;
    changed(row);
}

// A value outside the enum gives an empty legend.
QString StatusList::legenda(int estado)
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
    case NaoGravado:
        return QStringLiteral("Não Gravado");
    default:
        return {};
    }
}

void StatusList::clear()
{
    m_lines.clear();
    m_current = -1;
    // -1 tells the handler the whole list is gone rather than naming a row.
    changed(-1);
}

void StatusList::changed(int row)
{
    if (onChanged)
        onChanged(row);
}

} // namespace divuv
