#include "paths.h"

#include "apperror.h"
#include "dialogs.h"
#include "syserror.h"
#include "text.h"
#include "trataerros.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>

namespace divuv {
namespace {

const QString kBack = QStringLiteral("\\");

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool hasDrive(const QString &p)
{
    return p.size() >= 2 && isAsciiLetter(p[0]) && p[1] == QLatin1Char(':');
}

// The entry of dir named name, compared case-insensitively; empty when none.
QString findEntry(const QString &dir, const QString &name)
{
    QDir d(dir.isEmpty() ? QStringLiteral(".") : dir);
    const QStringList entries =
        d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return {};
}

QString join(const QString &dir, const QString &name)
{
    if (dir.isEmpty())
        return name;
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

// Walks the components of rest below root, each by its exact name or, when
// that does not exist, by a case-insensitive match.
QString resolveBelow(const QString &root, const QString &rest)
{
    QString cur = root;
    bool missing = false;
    const QStringList parts = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        QString next = join(cur, part);
        if (!missing && part != QLatin1String(".") && part != QLatin1String("..") && !QFileInfo::exists(next)) {
            const QString found = findEntry(cur, part);
            if (found.isEmpty())
                missing = true;
            else
                next = join(cur, found);
        }
        cur = next;
    }
    return cur;
}

int toInteger(const QString &s)
{
    bool ok = false;
    const int v = (s.isEmpty() || s[0].isSpace()) ? 0 : s.toInt(&ok, 10);
    if (!ok)
        throw AppError(QStringLiteral("'%1' não é um valor inteiro válido").arg(s));
    return v;
}

// Creates the folder when it does not exist; its parent must exist.
void ensureFolder(const QString &windowsPath)
{
    QString local = localPath(windowsPath);
    while (local.size() > 1 && local.endsWith(QLatin1Char('/')))
        local.chop(1);
    if (QFileInfo(local).isDir())
        return;
    if (QDir().mkdir(local))
        return;
    const QString text = QStringLiteral("Não é possível criar o diretório: ") + windowsPath;
    MessageBox(text, applicationTitle(), MsgIcon::Error);
    throw AppError(text, true);
}

// Windows command-line arguments after the program name (the C runtime's
// rules: backslashes are literal unless they precede a double quote).
QStringList splitArguments(const QString &s)
{
    QStringList args;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (true) {
        while (i < n && (s[i] == QLatin1Char(' ') || s[i] == QLatin1Char('\t')))
            ++i;
        if (i >= n)
            break;
        QString arg;
        bool quoted = false;
        while (i < n) {
            const QChar c = s[i];
            if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t')))
                break;
            if (c == QLatin1Char('\\')) {
                qsizetype k = i;
                while (k < n && s[k] == QLatin1Char('\\'))
                    ++k;
                const qsizetype count = k - i;
                if (k < n && s[k] == QLatin1Char('"')) {
                    arg += QString(count / 2, QLatin1Char('\\'));
                    if (count % 2) {
                        arg += QLatin1Char('"');
                        i = k + 1;
                    } else {
                        i = k; // the quote is handled below
                    }
                } else {
                    arg += QString(count, QLatin1Char('\\'));
                    i = k;
                }
                continue;
            }
            if (c == QLatin1Char('"')) {
                if (quoted && i + 1 < n && s[i + 1] == QLatin1Char('"')) {
                    arg += QLatin1Char('"');
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            arg += c;
            ++i;
        }
        args.append(arg);
    }
    return args;
}

bool looksLikePath(const QString &s)
{
    return hasDrive(s) || s.contains(QLatin1Char('\\')) || s.contains(QLatin1Char('/'));
}

// The program as this machine runs it: a path through localPath(), a bare
// name through the search path.
QString runnable(const QString &program)
{
    if (looksLikePath(program)) {
        const QString local = localPath(program);
        return QFileInfo(local).isFile() ? local : QString();
    }
    return QStandardPaths::findExecutable(program);
}

} // namespace

// ---- Program folder and configuration files --------------------------------

QString programDir()
{
    const QString env = qEnvironmentVariable("DIVUV_PROGRAM_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(QDir(env).absolutePath());
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

QString druxIniPath()
{
    const QString dir = programDir();
    const QString exact = join(dir, QStringLiteral("drux.ini"));
    if (QFileInfo::exists(exact))
        return exact;
    const QString found = findEntry(dir, QStringLiteral("drux.ini"));
    return found.isEmpty() ? exact : join(dir, found);
}

IniFile druxIni()
{
    return IniFile(druxIniPath());
}

QString druxIniProblem()
{
    const QString path = druxIniPath();
    const QString file = QStringLiteral("O arquivo de configuração %1").arg(path);
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("%1 não existe na pasta do programa.").arg(file);
    QFile f(path);
    errno = 0;
    if (info.isDir() || !f.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 não pôde ser lido: %2.").arg(file, fileReadErrorReason(path, errno));
    if (f.readAll().trimmed().isEmpty())
        return QStringLiteral("%1 está vazio.").arg(file);
    f.close();
    const IniFile ini(path);
    if (!ini.ValueExists(drux::Section, drux::Ano) && !ini.ValueExists(drux::Section, drux::Caminho_Base_Dados))
        return QStringLiteral("%1 não tem a seção [DRUX] com o ano do exercício (Ano) e a pasta das bases de dados "
                              "(Caminho_Base_Dados).")
            .arg(file);
    const QString ano = ini.ReadString(drux::Section, drux::Ano).trimmed();
    if (ano.isEmpty())
        return QStringLiteral("%1 não informa o ano do exercício (Ano, na seção [DRUX]).").arg(file);
    bool number = false;
    const int year = ano.toInt(&number);
    if (ano.size() != 4 || !number || year < 1)
        return QStringLiteral("%1 informa um ano do exercício inválido (Ano=%2, na seção [DRUX]).").arg(file, ano);
    if (ini.ReadString(drux::Section, drux::Caminho_Base_Dados).trimmed().isEmpty())
        return QStringLiteral("%1 não informa a pasta das bases de dados (Caminho_Base_Dados, na seção [DRUX]).")
            .arg(file);
    return {};
}

IniFile tceqjParamIni()
{
    return IniFile(localPath(RetornaDiretorio(QStringLiteral("D")) + QStringLiteral("TCEQJPARAM.ini")));
}

IniFile cop4320Ini()
{
    return IniFile(localPath(RetornaDiretorio(QStringLiteral("D")) + QStringLiteral("COP4320.ini")));
}

DruxConfig DruxConfig::read()
{
    const IniFile ini = druxIni();
    const QString &s = drux::Section;
    DruxConfig c;
    c.ano = ini.ReadString(s, drux::Ano);
    c.servidor = ini.ReadString(s, drux::Servidor);
    c.servidorTabdef = ini.ReadString(s, drux::ServidorTABDEF, c.servidor);
    c.soServidor = ini.ReadString(s, drux::SO_Servidor, QStringLiteral("WINDOWS"));
    c.caminhoBaseDados = ini.ReadString(s, drux::Caminho_Base_Dados);
    c.diretorioServidor = ini.ReadString(s, drux::Diretorio_Servidor);
    c.caminhoBaseDadosTabdef = ini.ReadString(s, drux::Caminho_Base_Dados_TABDEF, productRoot(c.caminhoBaseDados));
    c.diretorioServidorTabdef = ini.ReadString(s, drux::Diretorio_Servidor_TABDEF);
    if (c.diretorioServidorTabdef.trimmed().isEmpty())
        c.diretorioServidorTabdef = c.diretorioServidor;
    c.dll = ini.ReadString(s, drux::DLL);
    return c;
}

// ---- Windows paths ----------------------------------------------------------

QString localPath(const QString &windowsPath)
{
    if (windowsPath.isEmpty())
        return {};
    QString s = windowsPath;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString root;
    QString rest = s;
    if (hasDrive(s)) {
        const QString letter = QString(s[0].toUpper());
        root = druxIni().ReadString(drux::DrivesSection, letter).trimmed();
        root.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (root.isEmpty())
            root = QStringLiteral("/");
        rest = s.mid(2);
    } else if (s.startsWith(QLatin1Char('/'))) {
        root = QStringLiteral("/");
    }
    QString out = resolveBelow(root, rest);
    if (s.endsWith(QLatin1Char('/')) && !out.endsWith(QLatin1Char('/')))
        out += QLatin1Char('/');
    return out;
}

QString folderText(const QString &typed)
{
    if (typed.isEmpty() || typed.endsWith(QLatin1Char('\\')) || typed.endsWith(QLatin1Char('/')))
        return typed;
    const qsizetype backslash = typed.lastIndexOf(QLatin1Char('\\'));
    const qsizetype slash = typed.lastIndexOf(QLatin1Char('/'));
    QChar separator = QLatin1Char('/');
    if (backslash > slash || (slash < 0 && hasDrive(typed)))
        separator = QLatin1Char('\\');
    return typed + separator;
}

QString typedFolder(const QString &typed)
{
    const QString text = folderText(typed);
    if (text.isEmpty())
        return {};
    const QString folder = text.left(text.size() - 1);
    if (folder.isEmpty()) // the root folder itself
        return localPath(text);
    return localPath(folder);
}

QString connectionPath(const QString &databasePath)
{
    const qsizetype colon = databasePath.indexOf(QLatin1Char(':'));
    const bool local = colon < 0 || hasDrive(databasePath) || databasePath.startsWith(QLatin1Char('/')) ||
        databasePath.startsWith(QLatin1Char('\\'));
    return local ? localPath(databasePath) : databasePath;
}

db::ConnectParams druxConnectParams(const QString &databasePath)
{
    db::ConnectParams p;
    p.database = connectionPath(databasePath);
    p.user = QStringLiteral("HZNDRUX8");
    p.password = QStringLiteral("wolk");
    return p;
}

QString productRoot(const QString &path)
{
    static const QString marker = QStringLiteral("DRUX_8");
    for (qsizetype i = 0; i + marker.size() <= path.size(); ++i)
        if (upperAscii(path.mid(i, marker.size())) == marker)
            return path.left(i) + marker;
    return path;
}

// ---- The product's folder codes ---------------------------------------------

QString RetornaDiretorio(const QString &Code)
{
    const DruxConfig cfg = DruxConfig::read();
    const QString code = upperAscii(Code);
    const QString &Y = cfg.ano;
    // Y - n, with n from the third character of the code (1 when none).
    auto yearBack = [&](int n) { return QString::number(toInteger(Y) - n); };
    auto countFromCode = [&]() { return code.size() > 2 ? toInteger(code.mid(2)) : 1; };
    const QString two = code.left(2);
    const QString three = code.left(3);
    const bool b2a = three == QLatin1String("B2A") || three == QLatin1String("B3A") || three == QLatin1String("B4A");
    const int b2aYears = b2a ? three[1].digitValue() : 0;
    const QString arq = QStringLiteral("ARQ");

    if (cfg.serverMode()) {
        const QString &S = cfg.servidor;
        const QString &C = cfg.caminhoBaseDados;
        const QString &W = cfg.diretorioServidor;
        const QString &ST = cfg.servidorTabdef;
        const QString &CT = cfg.caminhoBaseDadosTabdef;
        const QString p = cfg.soServidor == QLatin1String("LINUX") ? QStringLiteral("/") : kBack;
        const QString remote = S + QLatin1Char(':') + C;

        if (code == QLatin1String("D"))
            return W + arq + Y + kBack;
        if (code == QLatin1String("B"))
            return remote + arq + Y + p;
        if (two == QLatin1String("DA"))
            return W + arq + yearBack(countFromCode()) + kBack;
        if (two == QLatin1String("BA"))
            return remote + arq + yearBack(countFromCode()) + p;
        if (b2a)
            return remote + arq + yearBack(b2aYears) + p;
        if (code == QLatin1String("TD")) {
            const QString rt = productRoot(cfg.diretorioServidorTabdef);
            return rt + (rt.endsWith(kBack) ? QString() : kBack) + QStringLiteral("TABDEF\\");
        }
        if (code == QLatin1String("TB"))
            return ST + QLatin1Char(':') + CT + (CT.endsWith(p) ? QString() : p) + QStringLiteral("TABDEF") + p;
        if (code == QLatin1String("BK"))
            return C + arq + Y + p;
        if (code == QLatin1String("BKA"))
            return C + arq + yearBack(1) + p;
        if (code == QLatin1String("BKT"))
            return C + arq + Y + p + QStringLiteral("TEMP") + p;
        if (code == QLatin1String("BKAD") || code == QLatin1String("BKAB")) {
            const QString local = W + arq + Y + QStringLiteral("\\BCK\\");
            ensureFolder(local);
            return code == QLatin1String("BKAD") ? local : C + arq + Y + p + QStringLiteral("BCK") + p;
        }
        if (code == QLatin1String("AP"))
            return W;
        if (code == QLatin1String("TPD") || code == QLatin1String("TPB")) {
            const QString local = W + arq + Y + QStringLiteral("\\TEMP\\");
            ensureFolder(local);
            return code == QLatin1String("TPD") ? local : C + arq + Y + p + QStringLiteral("TEMP") + p;
        }
        QString folder;
        if (code == QLatin1String("DE"))
            folder = W + arq + Y + QStringLiteral("\\EXPORTA\\");
        else if (code == QLatin1String("DI"))
            folder = W + arq + Y + QStringLiteral("\\IMPORTA\\");
        else if (code == QLatin1String("RTM"))
            folder = W + QStringLiteral("RTM\\");
        if (!folder.isEmpty()) {
            ensureFolder(folder);
            return folder;
        }
        if (code == QLatin1String("EXE")) {
            const QString rw = productRoot(W);
            return rw.endsWith(kBack) ? rw : rw + kBack;
        }
        return {};
    }

    // A local installation: everything below the product folder.
    const QString &C = cfg.caminhoBaseDados;
    const QString rc = productRoot(C);
    if (code == QLatin1String("B") || code == QLatin1String("D") || code == QLatin1String("BK"))
        return C + arq + Y + kBack;
    if (two == QLatin1String("BA") || two == QLatin1String("DA"))
        return C + arq + yearBack(countFromCode()) + kBack;
    if (b2a)
        return C + arq + yearBack(b2aYears) + kBack;
    if (code == QLatin1String("AP"))
        return C;
    QString folder;
    if (code == QLatin1String("BKAD") || code == QLatin1String("BKAB"))
        folder = C + arq + Y + QStringLiteral("\\BCK\\");
    else if (code == QLatin1String("TPB") || code == QLatin1String("TPD"))
        folder = C + arq + Y + QStringLiteral("\\TEMP\\");
    else if (code == QLatin1String("DE"))
        folder = C + arq + Y + QStringLiteral("\\EXPORTA\\");
    else if (code == QLatin1String("DI"))
        folder = C + arq + Y + QStringLiteral("\\IMPORTA\\");
    else if (code == QLatin1String("RTM"))
        folder = C + QStringLiteral("RTM\\");
    if (!folder.isEmpty()) {
        ensureFolder(folder);
        return folder;
    }
    if (code == QLatin1String("EXE"))
        return rc.endsWith(kBack) ? rc : rc + kBack;
    return rc + (rc.endsWith(kBack) ? QString() : kBack) + QStringLiteral("TABDEF\\");
}

bool TestaBancoDados(const QString &FileName, const QString &Code)
{
    return TestaBancoDados(FileName, Code, nullptr);
}

bool TestaBancoDados(const QString &FileName, const QString &Code, QString *reason)
{
    QString connectPath;
    try {
        QString code = Code;
        const qsizetype d = code.indexOf(QLatin1Char('D'));
        if (d >= 0)
            code[d] = QLatin1Char('B');
        const QString path = RetornaDiretorio(code) + FileName;
        const db::ConnectParams params = druxConnectParams(path);
        connectPath = params.database;
        db::Connection trial;
        trial.open(params);
        trial.close();
        return true;
    } catch (const db::DbError &e) {
        if (reason)
            *reason = e.isTimedOut() ? e.message() : databaseOpenReason(connectPath, e.message(), e.gdsCode());
    } catch (const std::exception &e) {
        if (reason)
            *reason = QString::fromLocal8Bit(e.what());
    } catch (...) {
        if (reason)
            reason->clear();
    }
    return false;
}

QString databaseOpenReason(const QString &connectPath, const QString &errorText, qint64 gdsCode)
{
    // Firebird's codes: network error, file not a database, I/O error, a
    // connection the server refused.
    constexpr qint64 networkError = 335544721, badDbFormat = 335544323, ioError = 335544344, connectReject = 335544421;
    const bool onServer = !connectPath.isEmpty() && !connectPath.startsWith(QLatin1Char('/')) &&
        connectPath.indexOf(QLatin1Char(':')) > 1;
    const QString text = errorText.simplified();
    if (gdsCode == networkError || text.contains(QLatin1String("network request"), Qt::CaseInsensitive) ||
        text.contains(QLatin1String("connection refused"), Qt::CaseInsensitive) ||
        text.contains(QLatin1String("connection timed out"), Qt::CaseInsensitive))
        return QStringLiteral("O servidor da base de dados não responde (%1).").arg(connectPath);
    if (gdsCode == connectReject || text.contains(QLatin1String("connection rejected"), Qt::CaseInsensitive))
        return QStringLiteral("O servidor da base de dados recusou a conexão (%1): no endereço informado não há um "
                              "servidor Firebird que aceite este programa, ou ele exige outra forma de autenticação.")
            .arg(connectPath);
    if (text.contains(QLatin1String("already opened"), Qt::CaseInsensitive) ||
        text.contains(QLatin1String("lock manager"), Qt::CaseInsensitive))
        return QStringLiteral("O arquivo %1 está aberto por outro programa. Para que dois programas usem a mesma "
                              "base ao mesmo tempo, ela deve ser aberta por um servidor Firebird.")
            .arg(connectPath);
    if (!onServer && !connectPath.isEmpty() && !QFileInfo::exists(connectPath))
        return QStringLiteral("O arquivo %1 não existe.").arg(connectPath);
    if (gdsCode == badDbFormat || text.contains(QLatin1String("not a valid database"), Qt::CaseInsensitive) ||
        text.contains(QLatin1String("file size is less than expected"), Qt::CaseInsensitive))
        return QStringLiteral("O arquivo %1 não é uma base de dados.").arg(connectPath);
    const QString said = databaseErrorText(db::DbError(errorText, 0, gdsCode));
    if (gdsCode == ioError && !onServer && !said.contains(connectPath))
        return QStringLiteral("O arquivo %1 não pôde ser aberto. %2").arg(connectPath, said);
    return said;
}

bool ExecutaPrograma(const QString &CommandLine)
{
    return ExecutaPrograma(CommandLine, nullptr);
}

bool ExecutaPrograma(const QString &CommandLine, QString *reason)
{
    const auto failed = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    QString line = CommandLine;
    while (!line.isEmpty() && (line[0] == QLatin1Char(' ') || line[0] == QLatin1Char('\t')))
        line.remove(0, 1);
    if (line.isEmpty())
        return failed(QStringLiteral("Nenhum programa foi informado."));

    // The program name: quoted, or up to a blank; an unquoted name with
    // blanks in it ("C:\Program Files\x.exe arg") is taken up to the first
    // blank at which an existing program ends.
    QString program;
    qsizetype rest = 0;
    if (line[0] == QLatin1Char('"')) {
        const qsizetype close = line.indexOf(QLatin1Char('"'), 1);
        program = close < 0 ? line.mid(1) : line.mid(1, close - 1);
        rest = close < 0 ? line.size() : close + 1;
    } else {
        QList<qsizetype> ends;
        for (qsizetype i = 0; i < line.size(); ++i)
            if (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t'))
                ends.append(i);
        ends.append(line.size());
        rest = ends.first();
        for (qsizetype end : ends) {
            if (!runnable(line.left(end)).isEmpty()) {
                rest = end;
                break;
            }
        }
        program = line.left(rest);
    }

    const QString exe = runnable(program);
    if (exe.isEmpty()) {
        const QString local = looksLikePath(program) ? localPath(program) : program;
        if (looksLikePath(program) && QFileInfo(local).isDir())
            return failed(QStringLiteral("\"%1\" é uma pasta, não um programa.").arg(local));
        return failed(QStringLiteral("O programa \"%1\" não foi encontrado.").arg(local));
    }
    QStringList args = splitArguments(line.mid(rest));
    for (QString &a : args)
        if (hasDrive(a) && a.size() > 2 && (a[2] == QLatin1Char('\\') || a[2] == QLatin1Char('/')))
            a = localPath(a);
    QProcess process;
    process.setProgram(exe);
    process.setArguments(args);
    if (process.startDetached())
        return true;
    if (!QFileInfo(exe).isExecutable())
        return failed(QStringLiteral("O arquivo \"%1\" não tem permissão de execução.").arg(exe));
    QFile file(exe);
    if (file.open(QIODevice::ReadOnly) && file.read(2) == "MZ")
        return failed(
            QStringLiteral("O arquivo \"%1\" é um programa do Windows, que não pode ser executado neste sistema.")
                .arg(exe));
    return failed(QStringLiteral("O programa \"%1\" não pôde ser iniciado: %2").arg(exe, process.errorString()));
}

} // namespace divuv
