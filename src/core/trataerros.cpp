#include "trataerros.h"

#include "appexit.h"
#include "database.h"
#include "dialogs.h"
#include "syserror.h"
#include "text.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cerrno>
#include <iterator>
#include <vector>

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

// The engine's text as lines: the first one, then those it leads with "-"
// (a status vector's codes, one a line, with their arguments). A line this
// layer adds ("Statement: ...") is not the engine's.
QStringList engineLines(const QString &text)
{
    QStringList lines;
    for (QString l : text.split(QLatin1Char('\n'))) {
        l = l.trimmed();
        if (l.startsWith(QLatin1Char('-')))
            l = l.mid(1).trimmed();
        if (!l.isEmpty() && !l.startsWith(QLatin1String("Statement: ")))
            lines << l;
    }
    return lines;
}

// The engine's own words after the first line, joined.
QString detailLines(const QStringList &lines)
{
    return lines.mid(1).join(QLatin1Char(' '));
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

// A line of the engine's text recognised: the words its code stands for,
// their arguments, and the whole text.
struct EngineLine {
    const QStringList &lines;
    int at = 0; // the line matched
    QStringList args; // "<1>", "<2>"... of the line
    const QString &text;
    // The line after the one matched (where the engine puts a name), empty
    // when there is none.
    QString next() const { return lines.value(at + 1); }
};

// ---- What needs more than a sentence with the line's arguments ----------

QString arithmetic(const EngineLine &l)
{
    const auto has = [&l](const char *words) { return l.text.contains(QLatin1String(words), Qt::CaseInsensitive); };
    if (has("string right truncation")) {
        static const QRegularExpression lengths(QStringLiteral("expected length (\\d+), actual (\\d+)"));
        const QRegularExpressionMatch m = lengths.match(l.text);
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

QString ioError(const EngineLine &l)
{
    return ioErrorText(l.lines.value(l.at), detailLines(l.lines));
}

QString heldByAnother(const EngineLine &l)
{
    static const QRegularExpression file(QStringLiteral("for file \"([^\"]*)\""));
    const QRegularExpressionMatch m = file.match(l.text);
    return QStringLiteral("%1 está aberto por outro programa. Para que dois programas usem a mesma base ao mesmo "
                          "tempo, ela deve ser aberta por um servidor Firebird.")
        .arg(m.hasMatch() ? QStringLiteral("O arquivo ") + m.captured(1)
                          : QStringLiteral("O arquivo da base de dados"));
}

QString network(const EngineLine &l)
{
    const auto has = [&l](const char *words) { return l.text.contains(QLatin1String(words), Qt::CaseInsensitive); };
    QString why;
    if (has("Connection refused"))
        why = QStringLiteral(": a conexão foi recusada (o servidor Firebird não está em execução nesse endereço)");
    else if (has("timed out"))
        why = QStringLiteral(": o servidor não respondeu a tempo");
    else if (has("resolve") || has("not known") || has("No such host") || has("Failed to locate host") ||
             has("name was not found"))
        why = QStringLiteral(": o nome do servidor não foi encontrado");
    const QString host = l.args.value(0);
    return QStringLiteral("Não foi possível falar com o servidor da base de dados%1 pela rede%2.")
        .arg(host.isEmpty() ? QString() : QStringLiteral(" ") + host, why);
}

QString lostConnection(const EngineLine &)
{
    return db::connectionLostText();
}

QString notValid(const EngineLine &l)
{
    QString column = l.args.value(0);
    column.remove(QLatin1Char('"'));
    if (l.args.value(1) == QLatin1String("*** null ***"))
        return QStringLiteral("O campo %1 é de preenchimento obrigatório: informe um valor.").arg(column);
    return QStringLiteral("O valor \"%1\" não é aceito no campo %2.").arg(l.args.value(1), column);
}

// An exception of the product's triggers and procedures: its own message
// (written in Portuguese by the product) on the line after its name.
QString productException(const EngineLine &l)
{
    const QString message = l.lines.value(l.at + 2);
    if (message.isEmpty() || message.startsWith(QLatin1String("At ")))
        return QStringLiteral("O banco de dados recusou a operação (regra %1 da base de dados).").arg(l.next());
    return QStringLiteral("O banco de dados recusou a operação: %1").arg(message);
}

QString systemDirective(const EngineLine &l)
{
    const int errnum = systemErrorOf(l.text);
    return QStringLiteral("O banco de dados não conseguiu executar a operação \"%1\" do sistema operacional%2.")
        .arg(l.args.value(0), errnum ? QStringLiteral(": ") + systemErrorReason(errnum) : QString());
}

// The errors of the database engine that the program can meet, by the code
// of the engine's status vector and the words of its line in the engine's
// text ("<1>", "<2>": the line's arguments), with what they mean for the user
// ("%1", "%2": the arguments; "%N": the name the engine puts on the next
// line). When a text holds several, the first of this list says it. The
// errors that TrataErroBanco has boxes of its own for (deadlock, foreign and
// primary keys, unique indexes, an unknown column, a required field, the
// product's lock) are left to those boxes.
struct EngineError {
    qint64 code;
    const char *name;
    const char *words;
    const char *meaning; // nullptr: said by `say`
    QString (*say)(const EngineLine &) = nullptr;
    bool detail = false; // the engine's text follows, as a detail
};

const EngineError kEngineErrors[] = {
    // the database's file and the connection to it
    {335545107, "isc_already_opened", "Database already opened with engine instance, incompatible with current",
     nullptr, heldByAnother},
    {335544344, "isc_io_error", "I/O error during \"<1>\" operation", nullptr, ioError}, // (for file "...")
    {335544726, "isc_net_read_err", "Error reading data from the connection.", nullptr, lostConnection},
    {335544727, "isc_net_write_err", "Error writing data to the connection.", nullptr, lostConnection},
    {335544741, "isc_lost_db_connection", "connection lost to database", nullptr, lostConnection},
    {335544648, "isc_conn_lost", "Connection lost to pipe server", nullptr, lostConnection},
    {335544856, "isc_att_shutdown", "connection shutdown", nullptr, lostConnection},
    {335544721, "isc_network_error", "Unable to complete network request to host \"<1>\".", nullptr, network},
    {335544722, "isc_net_connect_err", "Failed to establish a connection.", nullptr, network},
    {335544704, "isc_net_lookup_err", "Failed to locate host machine.", nullptr, network},
    {335544706, "isc_host_unknown", "The specified name was not found in the hosts file or Domain Name Services.",
     nullptr, network},
    {335544421, "isc_connect_reject", "connection rejected by remote interface",
     "O servidor da base de dados recusou a conexão: no endereço informado não há um servidor Firebird que aceite "
     "este programa, ou ele exige outra forma de autenticação."},
    {335544472, "isc_login", "Your user name and password are not defined",
     "O servidor da base de dados não aceitou o usuário e a senha do programa."},
    {335544744, "isc_max_att_exceeded", "Maximum user count exceeded",
     "O servidor da base de dados já atende o número máximo de conexões: tente de novo mais tarde ou fale com o "
     "administrador."},
    {335544506, "isc_shutinprog", "database <1> shutdown in progress",
     "A base de dados %1 está sendo fechada para manutenção: aguarde o administrador liberá-la."},
    {335544528, "isc_shutdown", "database <1> shutdown",
     "A base de dados %1 está fechada para manutenção: aguarde o administrador liberá-la."},
    {335544375, "isc_unavailable", "unavailable database",
     "A base de dados não está disponível: o Firebird não pôde atendê-la nesta máquina.", nullptr, true},
    {335544323, "isc_bad_db_format", "file <1> is not a valid database", "O arquivo %1 não é uma base de dados."},
    {335544379, "isc_wrong_ods", "unsupported on-disk structure for file <1>; found <2>.<3>, support <4>.<5>",
     "O arquivo %1 é uma base de dados de outra versão do Firebird (estrutura %2.%3; esta versão lê a %4.%5): ela "
     "precisa ser convertida."},
    {335544765, "isc_read_only_database", "attempted update on read-only database",
     "A base de dados está somente para leitura: não é possível gravar nela."},
    {335544352, "isc_no_priv", "no permission for <1> access to <2> <3>",
     "O usuário do programa não tem permissão de acesso (%1) a %2 %3 na base de dados."},
    // other users' work
    {335544345, "isc_lock_conflict", "lock conflict on no wait transaction",
     "Outro usuário está alterando os mesmos registros: tente de novo em instantes."},
    {335544510, "isc_lock_timeout", "lock time-out on wait transaction",
     "Outro usuário está alterando os mesmos registros e não os liberou a tempo: tente de novo em instantes."},
    {335544451, "isc_update_conflict", "update conflicts with concurrent update",
     "Outro usuário alterou os mesmos registros ao mesmo tempo: tente de novo."},
    {335544794, "isc_cancelled", "operation was cancelled", "A operação foi cancelada."},
    // the rules of the data
    {335544466, "isc_foreign_key", "violation of FOREIGN KEY constraint \"<1>\" on table \"<2>\"",
     "Existem registros que dependem deste, ou ele depende de um registro que não existe (chave estrangeira %1 da "
     "tabela %2): a operação foi cancelada."},
    {335544665, "isc_unique_key_violation", "violation of PRIMARY or UNIQUE KEY constraint \"<1>\" on table \"<2>\"",
     "O registro já existe (chave %1 da tabela %2): a operação foi cancelada."},
    {335544347, "isc_not_valid", "validation error for column <1>, value \"<2>\"", nullptr, notValid},
    {335544558, "isc_check_constraint", "Operation violates CHECK constraint <1> on view or table <2>",
     "O valor informado não é aceito pela regra %1 da tabela %2: a operação foi cancelada."},
    {335544342, "isc_integ_fail", "action cancelled by trigger (<1>) to preserve data integrity",
     "A operação foi cancelada por uma regra da base de dados (gatilho %1) que preserva a integridade dos dados."},
    {335544517, "isc_except", "exception <1>", nullptr, productException, true},
    // values
    {335544321, "isc_arith_except", "arithmetic exception, numeric overflow, or string truncation", nullptr,
     arithmetic},
    {335544334, "isc_convert_error", "conversion error from string \"<1>\"",
     "O texto \"%1\" não pôde ser convertido no tipo que o banco de dados espera (um número ou uma data)."},
    {335544565, "isc_transliteration_failed", "Cannot transliterate character between character sets",
     "Um texto tem caracteres que a base de dados não consegue guardar no seu conjunto de caracteres."},
    {335544849, "isc_malformed_string", "Malformed string",
     "Um texto enviado à base de dados tem caracteres inválidos."},
    {335544652, "isc_sing_select_err", "multiple rows in singleton select",
     "Uma consulta que devia encontrar um só registro encontrou vários: confira se há registros repetidos nos "
     "cadastros.",
     nullptr, true},
    // the structure of the database (one older than the program)
    {335544580, "isc_dsql_relation_err", "Table unknown",
     "A tabela %N não existe na base de dados: efetue a atualização do TABDEF (pode ser necessário atualizar também "
     "a base do exercício anterior).",
     nullptr, true},
    {336397206, "isc_dsql_table_not_found", "Table <1> does not exist",
     "A tabela %1 não existe na base de dados: efetue a atualização do TABDEF.", nullptr, true},
    {336397207, "isc_dsql_view_not_found", "View <1> does not exist",
     "A visão %1 não existe na base de dados: efetue a atualização do TABDEF.", nullptr, true},
    {335544581, "isc_dsql_procedure_err", "Procedure unknown",
     "O procedimento %N não existe na base de dados: efetue a atualização do TABDEF (pode ser necessário atualizar "
     "também a base do exercício anterior).",
     nullptr, true},
    {335544586, "isc_dsql_function_err", "Function unknown",
     "A função %N não existe na base de dados: efetue a atualização do TABDEF.", nullptr, true},
    {335544634, "isc_dsql_token_unk_err", "Token unknown - line <1>, column <2>",
     "O banco de dados não entendeu o comando enviado (\"%N\" na linha %1, coluna %2).", nullptr, true},
    {336003085, "isc_dsql_ambiguous_field_name", "Ambiguous field name between <1> and <2>",
     "O campo %N do comando enviado ao banco de dados é ambíguo: há um campo com esse nome em mais de uma tabela.",
     nullptr, true},
    {335544351, "isc_no_meta_update", "unsuccessful metadata update",
     "O banco de dados não conseguiu alterar a estrutura da base.", nullptr, true},
    {335544569, "isc_dsql_error", "Dynamic SQL Error", "O banco de dados recusou o comando enviado.", nullptr, true},
    // the server's resources and its own faults
    {335544430, "isc_virmemexh", "unable to allocate memory from operating system",
     "O banco de dados ficou sem memória: o sistema operacional não lhe deu mais."},
    {335544676, "isc_sort_mem_err", "sort error: not enough memory",
     "O banco de dados ficou sem memória para ordenar os registros."},
    {335544985, "isc_out_of_temp_space", "No free space found in temporary directories",
     "O banco de dados ficou sem espaço nas suas pastas temporárias: disco cheio."},
    {335544373, "isc_sys_request", "operating system directive <1> failed", nullptr, systemDirective, true},
    {335544382, "isc_random", "request size limit exceeded", // (after isc_imp_exc)
     "O pedido ao banco de dados é grande demais (um texto de pesquisa longo demais, por exemplo)."},
    {335544381, "isc_imp_exc", "Implementation limit exceeded",
     "O pedido excede um limite do banco de dados (um texto de pesquisa longo demais, por exemplo).", nullptr, true},
    {335544333, "isc_bug_check", "internal Firebird consistency check (<1>)",
     "O Firebird encontrou uma falha interna (%1): a base de dados pode estar danificada; faça a verificação da "
     "base.",
     nullptr, true},
    {335544335, "isc_db_corrupt", "database file appears corrupt (<1>)",
     "O arquivo da base de dados parece danificado (%1): faça a verificação e o reparo da base.", nullptr, true},
    {335544384, "isc_badblk", "internal error", "O Firebird encontrou uma falha interna.", nullptr, true},
};

// The words of an engine line as a pattern of the line's beginning: the
// arguments captured.
QRegularExpression pattern(const char *words)
{
    static const QRegularExpression arg(QStringLiteral("<\\d>"));
    const QString w = QString::fromLatin1(words);
    QString re = QStringLiteral("^");
    qsizetype from = 0;
    for (auto it = arg.globalMatch(w); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        re += QRegularExpression::escape(w.mid(from, m.capturedStart() - from)) + QStringLiteral("(.*)");
        from = m.capturedEnd();
    }
    re += QRegularExpression::escape(w.mid(from));
    return QRegularExpression(re, QRegularExpression::CaseInsensitiveOption);
}

// The text of the first error of the list whose words begin a line of
// lines; an empty text when none does.
QString translated(const QStringList &lines, const QString &text)
{
    static const std::vector<QRegularExpression> patterns = [] {
        std::vector<QRegularExpression> p;
        for (const EngineError &e : kEngineErrors)
            p.push_back(pattern(e.words));
        return p;
    }();
    for (size_t i = 0; i < std::size(kEngineErrors); ++i) {
        const EngineError &e = kEngineErrors[i];
        for (int at = 0; at < lines.size(); ++at) {
            const QRegularExpressionMatch m = patterns[i].match(lines.at(at));
            if (!m.hasMatch())
                continue;
            EngineLine line{lines, at, {}, text};
            for (int a = 1; a <= m.lastCapturedIndex(); ++a)
                line.args << m.captured(a).trimmed();
            QString said;
            if (e.say) {
                said = e.say(line);
            } else {
                said = QString::fromUtf8(e.meaning);
                said.replace(QStringLiteral("%N"), line.next());
                for (int a = line.args.size(); a >= 1; --a)
                    said.replace(QLatin1Char('%') + QString::number(a), line.args.at(a - 1));
            }
            return e.detail ? said + QLatin1Char('\r') + engineDetail(text) : said;
        }
    }
    return {};
}

// The text that TrataErroBanco shows in a box of its own.
bool hasOwnBox(const QString &text)
{
    const QString up = upperAscii(text);
    for (const char *words :
         {"DEADLOCK", "VALOR_MENOR_ANULADO", "FK_", "UNIQUE INDEX", "PK_", "MUST HAVE A VALUE", "COLUMN UNKNOWN"})
        if (up.contains(QLatin1String(words)))
            return true;
    return up.contains(QStringLiteral("OPERAçãO NãO PERMITIDA, BANCO DE DADOS BLOQUEADO!")) ||
        up.contains(QStringLiteral("FALHA CATASTRóFICA"));
}

// The general sentence for an engine error the list does not name.
QString unknownEngineError(const QString &text)
{
    return QStringLiteral("O banco de dados recusou a operação.\r") + engineDetail(text);
}

} // namespace

QString engineDetail(const QString &engineText)
{
    return QStringLiteral("Detalhe técnico (banco de dados): ") + engineLines(engineText).join(QStringLiteral(" / "));
}

QString databaseErrorText(const QString &engineText)
{
    const QString text = engineText.trimmed();
    if (text.isEmpty() || hasOwnBox(text))
        return engineText;
    const QString said = translated(engineLines(text), text);
    if (!said.isEmpty())
        return said;
    // The engine's shape (its codes a line each, led by "-") without a code
    // of the list: said in general terms, the engine's words as the detail.
    if (text.contains(QLatin1String("\n-")))
        return unknownEngineError(text);
    return engineText;
}

QString databaseErrorText(const db::DbError &error)
{
    const QString said = databaseErrorText(error.message());
    if (said != error.message() || error.gdsCode() == 0 || error.isTimedOut() || hasOwnBox(error.message()))
        return said;
    return unknownEngineError(error.message());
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
