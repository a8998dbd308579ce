#include "trataerros.h"

#include "appexit.h"
#include "database.h"
#include "dialogs.h"
#include "syserror.h"
#include "text.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cerrno>

namespace divuv {
namespace {

int showBox(const QString &text, const QString &caption, MsgIcon icon)
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    return MessageBox(text, caption, icon);
}

void errorBox(const QString &text)
{
    showBox(text, QStringLiteral("Erro"), MsgIcon::Error);
}

// A line feed, then Msg from where the word starts up to and including the
// next double quote (the constraint's quoted name), or to the end.
QString excerpt(const QString &msg, qsizetype at)
{
    const qsizetype quote = msg.indexOf(QLatin1Char('"'), at);
    return QStringLiteral("\n") + (quote < 0 ? msg.mid(at) : msg.mid(at, quote - at + 1));
}

// The database may have been locked by the product for maintenance: its client
// record says so, and by whom. False when the check itself failed.
bool lockCheck(const QString &msg)
{
    QString bloqBanco, bloqNome, bloqMsg;
    try {
        const QString ano = druxIni().ReadString(drux::Section, drux::Ano);
        db::Connection conn;
        conn.open(druxConnectParams(RetornaDiretorio(QStringLiteral("B")) + QStringLiteral("DRUX") + ano +
                                    QStringLiteral(".FDB")));
        db::Query q(conn, QStringLiteral("SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI"));
        q.exec();
        if (q.next()) {
            bloqBanco = q.string(0);
            bloqNome = q.string(1);
            bloqMsg = q.string(2);
        }
        q.close();
        conn.close();
    } catch (...) {
        return false;
    }
    if (bloqBanco == QLatin1String("S"))
        errorBox(QStringLiteral("Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para manutenção!\r\r"
                                "A Operação será cancelada.\r\rUsuário responsável pelo bloqueio: ") +
                 bloqNome + QStringLiteral("\rMensagem do usuário: ") + bloqMsg + QStringLiteral("\r\rErro:") + msg);
    else
        errorBox(msg);
    return true;
}

// The system's reason at the end of an engine's I/O error, in the words of a
// Linux or a Windows server; 0 when not known.
int systemErrorOf(const QString &text)
{
    static const struct {
        const char *words;
        int errnum;
    } reasons[] = {
        {"No space left on device", ENOSPC},
        {"There is not enough space on the disk", ENOSPC},
        {"Disk quota exceeded", EDQUOT},
        {"No such file or directory", ENOENT},
        {"The system cannot find the file specified", ENOENT},
        {"The system cannot find the path specified", ENOENT},
        {"Permission denied", EACCES},
        {"Operation not permitted", EPERM},
        {"Access is denied", EACCES},
        {"Read-only file system", EROFS},
        {"Is a directory", EISDIR},
        {"Not a directory", ENOTDIR},
        {"File too large", EFBIG},
        {"File name too long", ENAMETOOLONG},
        {"Too many open files", EMFILE},
        {"Device or resource busy", EBUSY},
        {"being used by another process", EBUSY},
        {"Input/output error", EIO},
        {"Cannot allocate memory", ENOMEM},
    };
    for (const auto &r : reasons)
        if (text.contains(QLatin1String(r.words), Qt::CaseInsensitive))
            return r.errnum;
    return 0;
}

// The engine's own words after the first line (the "-" lines), joined.
QString detailLines(const QStringList &lines)
{
    QStringList details;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString l = lines[i].trimmed();
        if (l.startsWith(QLatin1Char('-')))
            l.remove(0, 1);
        if (!l.trimmed().isEmpty())
            details << l.trimmed();
    }
    return details.join(QLatin1Char(' '));
}

QString ioErrorText(const QString &text, const QString &details)
{
    static const QRegularExpression io(
        QStringLiteral("I/O error during \"([^\"]*)\" operation(?: for file \"([^\"]*)\")?"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = io.match(text);
    const QString operation = m.captured(1).toLower();
    const QString file = m.captured(2);
    QString verb = QStringLiteral("usar");
    if (operation.contains(QLatin1String("write")) || operation.contains(QLatin1String("flush")) ||
        operation.contains(QLatin1String("sync")) || operation.contains(QLatin1String("extend")))
        verb = QStringLiteral("gravar");
    else if (operation.contains(QLatin1String("read")))
        verb = QStringLiteral("ler");
    else if (operation.contains(QLatin1String("create")))
        verb = QStringLiteral("criar");
    else if (operation.contains(QLatin1String("open")))
        verb = QStringLiteral("abrir");
    const int errnum = systemErrorOf(details);
    const QString what = file.isEmpty() ? QStringLiteral("um arquivo") : QStringLiteral("o arquivo %1").arg(file);
    return QStringLiteral("O banco de dados não conseguiu %1 %2%3.")
        .arg(verb, what, errnum ? QStringLiteral(": ") + systemErrorReason(errnum) : QString());
}

} // namespace

QString databaseErrorText(const QString &engineText)
{
    const QString text = engineText.trimmed();
    if (text.isEmpty())
        return engineText;
    // Left to the boxes of TrataErroBanco.
    if (text.contains(QLatin1String("deadlock"), Qt::CaseInsensitive))
        return engineText;
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QString first = lines.first().trimmed();
    const QString details = detailLines(lines);
    const auto has = [&text](const char *words) { return text.contains(QLatin1String(words), Qt::CaseInsensitive); };

    if (first.startsWith(QLatin1String("arithmetic exception"), Qt::CaseInsensitive)) {
        if (has("string right truncation")) {
            static const QRegularExpression lengths(QStringLiteral("expected length (\\d+), actual (\\d+)"));
            const QRegularExpressionMatch m = lengths.match(text);
            return QStringLiteral("Um texto é maior que o campo que o recebe no banco de dados%1.")
                .arg(m.hasMatch()
                         ? QStringLiteral(" (cabem %1 caracteres, o texto tem %2)").arg(m.captured(1), m.captured(2))
                         : QString());
        }
        if (has("divide by zero"))
            return QStringLiteral("Um cálculo do banco de dados dividiu um valor por zero.");
        return QStringLiteral("Um valor é grande demais para o tipo numérico do banco de dados (estouro numérico): "
                              "confira os valores lançados.");
    }
    if (first.startsWith(QLatin1String("conversion error from string"), Qt::CaseInsensitive)) {
        static const QRegularExpression quoted(QStringLiteral("from string \"(.*)\""));
        const QRegularExpressionMatch m = quoted.match(first);
        return QStringLiteral("O texto %1 não pôde ser convertido no tipo que o banco de dados espera (um número ou "
                              "uma data).")
            .arg(m.hasMatch() ? QLatin1Char('"') + m.captured(1) + QLatin1Char('"') : QStringLiteral("informado"));
    }
    if (has("already opened with engine instance")) {
        static const QRegularExpression file(QStringLiteral("for file \"([^\"]*)\""));
        const QRegularExpressionMatch m = file.match(text);
        return QStringLiteral("%1 está aberto por outro programa. Para que dois programas usem a mesma base ao mesmo "
                              "tempo, ela deve ser aberta por um servidor Firebird.")
            .arg(m.hasMatch() ? QStringLiteral("O arquivo ") + m.captured(1)
                              : QStringLiteral("O arquivo da base de dados"));
    }
    if (first.startsWith(QLatin1String("I/O error during"), Qt::CaseInsensitive))
        return ioErrorText(text, details);
    if (has("connection rejected by remote interface"))
        return QStringLiteral("O servidor da base de dados recusou a conexão: no endereço informado não há um servidor "
                              "Firebird que aceite este programa, ou ele exige outra forma de autenticação.");
    if (has("Unable to complete network request to host")) {
        static const QRegularExpression host(QStringLiteral("to host \"([^\"]*)\""));
        const QRegularExpressionMatch m = host.match(text);
        QString why;
        if (has("Connection refused"))
            why = QStringLiteral(": a conexão foi recusada (o servidor Firebird não está em execução nesse endereço)");
        else if (has("timed out"))
            why = QStringLiteral(": o servidor não respondeu a tempo");
        else if (has("resolve") || has("not known") || has("No such host"))
            why = QStringLiteral(": o nome do servidor não foi encontrado");
        return QStringLiteral("Não foi possível falar com o servidor da base de dados%1 pela rede%2.")
            .arg(m.hasMatch() ? QStringLiteral(" ") + m.captured(1) : QString(), why);
    }
    if (has("Error reading data from the connection") || has("Error writing data to the connection") ||
        has("connection lost to database") || has("connection shutdown"))
        return db::connectionLostText();
    if (has("user name and password are not defined"))
        return QStringLiteral("O servidor da base de dados não aceitou o usuário e a senha do programa.");
    if (has("request size limit exceeded"))
        return QStringLiteral("O pedido ao banco de dados é grande demais (um texto de pesquisa longo demais, por "
                              "exemplo).");
    if (has("is not a valid database")) {
        static const QRegularExpression file(QStringLiteral("file (.*) is not a valid database"),
                                             QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = file.match(text);
        return QStringLiteral("O arquivo %1 não é uma base de dados.")
            .arg(m.hasMatch() ? m.captured(1).trimmed() : QStringLiteral("aberto"));
    }
    return engineText;
}

bool TrataErroBanco(const QString &Msg)
{
    const QString up = upperAscii(Msg);
    bool handled = false;
    bool endProgram = false;
    qsizetype at = -1;

    if (up.contains(QLatin1String("DEADLOCK"))) {
        showBox(QStringLiteral("Ocorreram Problemas e o sistema será finalizado!\r\rTente novamente! Se persistir o "
                               "problema entre em contato com seu representante ou suporte técnico, informando o "
                               "problema abaixo.\r\rDescrição do problema: \r") +
                    Msg,
                QStringLiteral("Atenção"), MsgIcon::Warning);
        endProgram = true;
        handled = true;
    }
    if ((at = up.indexOf(QLatin1String("VALOR_MENOR_ANULADO"))) >= 0) {
        errorBox(QStringLiteral("Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar negativo "
                                "devido já existir uma anulação! \rA Operação será cancelada.\r\r Checagem:") +
                 excerpt(Msg, at));
        handled = true;
    }
    if ((at = up.indexOf(QLatin1String("FK_"))) >= 0) {
        errorBox(QStringLiteral("Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando "
                                "alterar ou excluir...\rA Operação será cancelada.\r\r Erro de chave estrangeira:") +
                 excerpt(Msg, at));
        handled = true;
    }
    if (up.contains(QLatin1String("UNIQUE INDEX")) || up.contains(QLatin1String("PK_"))) {
        errorBox(QStringLiteral("Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\r"
                                "A Operação será cancelada.\r") +
                 up);
        handled = true;
    }
    if (up.contains(QLatin1String("MUST HAVE A VALUE"))) {
        errorBox(QStringLiteral("Atenção!!! \r\rCampo de Preencimento Obrigatório!!!\r\rFavor Informar um Valor"));
        handled = true;
    }
    if (up.contains(QLatin1String("COLUMN UNKNOWN"))) {
        errorBox(QStringLiteral("Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\r"
                                "Efetuar Atualização do TABDEF...\r\rPode ser Necessário Atualizar o Banco do "
                                "Exercicio Anterior\r\rErro Campo Não Encontrado:") +
                 up);
        handled = true;
    }
    if (up.contains(QStringLiteral("OPERAçãO NãO PERMITIDA, BANCO DE DADOS BLOQUEADO!")) ||
        up.contains(QStringLiteral("FALHA CATASTRóFICA"))) {
        if (lockCheck(Msg))
            handled = true;
        else
            handled = false;
    }
    if (!handled)
        errorBox(QStringLiteral("Ocorreram Problemas...\r") + databaseErrorText(Msg));

    if (endProgram)
        requestApplicationExit();
    return true;
}

} // namespace divuv
