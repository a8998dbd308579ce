#pragma once
// The status list of the monthly run: one line per court data file with its
// outcome, line count, date, size and full path. Plain records kept by the
// run on the thread it works on; whoever shows them is told of each change
// through onChanged and copies the line (the run does not wait for it).

#include <QList>
#include <QString>

#include <functional>

namespace divuv {

class StatusList {
public:
    // State images = status codes of a file; and, after a run that did not
    // put its set in place (cancelled or failed), a file written aside and
    // not kept, or the file that was under way.
    enum Estado { DadosIncorretos = 0, Sucesso = 1, SendoPreenchido = 2, NenhumaInformacao = 3, NaoGravado = 4 };
    static constexpr int Estados = 5;

    struct Line {
        QString arquivo; // prefix + file name
        QString linhas; // line count (empty until the file ends with rows)
        QString data; // today's date, dd/MM/yyyy
        QString tamanho; // "1,5 Kb"
        QString caminho; // output folder text + arquivo
        int estado = SendoPreenchido;
        QString nota; // a remark shown as the line's tool tip
    };

    // The output folder as typed; the files are folder text + ARQ.
    void setFolderText(const QString &folderText) { m_folderText = folderText; }
    const QString &folderText() const { return m_folderText; }

    // ESCREVE_ESTATUS: "2" adds a line for ARQ and makes it the current line;
    // "3" sets the current line's state to 3; any other code counts the lines
    // of folder text + ARQ: none gives state 3 and nothing else, one or more
    // fill the line's columns and set the state to the code. Throws AppError
    // when the file exists but cannot be read.
    // The file is read at `writtenAt` when given (a file still being staged)
    // and listed under its final path all the same.
    void ESCREVE_ESTATUS(const QString &ARQ, const QString &CONDICAO, const QString &writtenAt = {});

    // A remark on the current line (a file that is not part of this build).
    void setCurrentNote(const QString &note);
    // The file of a line is not in the folder as listed: the line says so
    // (state NaoGravado, the remark why) and no longer shows a line count,
    // date, size or path.
    void setNotKept(int row, const QString &note);

    // Legend of a state image (the COP file's group lines have the same).
    static QString legenda(int estado);
    // The remarks of a NaoGravado line (the run adds what became of the
    // output): the line that was under way when the run ended, and a line
    // whose output was written aside and not kept.
    static QString interrompido() { return QStringLiteral("Interrompido enquanto era preenchido: não foi gravado."); }
    static QString naoGravado() { return QStringLiteral("Não foi gravado: a geração foi interrompida."); }

    void clear();
    int count() const { return int(m_lines.size()); }
    const Line &line(int row) const { return m_lines.at(row); }
    const QList<Line> &lines() const { return m_lines; }
    int currentLine() const { return m_current; }

    // Called on the thread that changes the list, after each change: the row
    // of a line added (row == count() - 1 the first time) or changed, or -1
    // when the list was emptied.
    std::function<void(int row)> onChanged;

    // Lines of a text file (CR LF, LF or a lone CR end a line; a last line
    // without an end counts). -1 when the file cannot be opened.
    static qint64 contaLinhas(const QString &localFile);
    // Size column: bytes / 1024 with up to two decimals, ',' as separator,
    // followed by " Kb" (2048 -> "2 Kb", 1536 -> "1,5 Kb").
    static QString tamanhoKb(qint64 bytes);

private:
    void changed(int row);

    QList<Line> m_lines;
    int m_current = -1;
    QString m_folderText;
};

} // namespace divuv
