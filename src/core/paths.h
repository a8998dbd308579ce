#pragma once
// Folders and database paths of the accounting product.
//
// The product's configuration file "drux.ini" lies in the program folder and
// describes its folders as Windows paths ("C:\DRUX_8\ARQ2012\"). The routines
// here build and return those Windows paths exactly as the product writes
// them; localPath() is the one place that turns such a path into a path of
// this machine, and every access to the disk goes through it.

#include "database.h"
#include "ini.h"

#include <QString>

namespace divuv {

// ---- Program folder and configuration files --------------------------------

// The folder of the running executable, or the folder named by the
// environment variable DIVUV_PROGRAM_DIR when it is set. A local path.
QString programDir();

// "drux.ini" in the program folder (found case-insensitively), a local path.
QString druxIniPath();
IniFile druxIni();

// What keeps "drux.ini" from saying where the year's database is, a line
// for the user naming the file: missing, a folder, unreadable, empty, no
// section [DRUX], no exercise year or one that is not a year, no database
// folder. Empty when the file gives both.
QString druxIniProblem();

// "TCEQJPARAM.ini" and "COP4320.ini" in the data folder (code "D").
IniFile tceqjParamIni();
IniFile cop4320Ini();

// Section and key names of "drux.ini".
namespace drux {
inline const QString Section = QStringLiteral("DRUX");
inline const QString Ano = QStringLiteral("Ano");
inline const QString Servidor = QStringLiteral("Servidor");
inline const QString ServidorTABDEF = QStringLiteral("ServidorTABDEF");
inline const QString SO_Servidor = QStringLiteral("SO_Servidor");
inline const QString Caminho_Base_Dados = QStringLiteral("Caminho_Base_Dados");
inline const QString Diretorio_Servidor = QStringLiteral("Diretorio_Servidor");
inline const QString Caminho_Base_Dados_TABDEF = QStringLiteral("Caminho_Base_Dados_TABDEF");
inline const QString Diretorio_Servidor_TABDEF = QStringLiteral("Diretorio_Servidor_TABDEF");
inline const QString DLL = QStringLiteral("DLL");
// The module's own section and its one key: the text editor's full path.
inline const QString ModuleSection = QStringLiteral("TCEQJ");
inline const QString BLOCO_NOTAS = QStringLiteral("BLOCO_NOTAS");
// Our section mapping drive letters to local folders: key "C" = "/srv/drux".
inline const QString DrivesSection = QStringLiteral("LINUX");
} // namespace drux

// Section and key names of "TCEQJPARAM.ini".
namespace tceqj {
inline const QString Section = QStringLiteral("TCEQJ");
inline const QString CAMINHO = QStringLiteral("CAMINHO");
inline const QString UNIDADE = QStringLiteral("UNIDADE");
inline const QString PNLERRO = QStringLiteral("PNLERRO");
inline const QString ENTE_TRANS = QStringLiteral("ENTE_TRANS");
inline const QString CAM_REC_EXTRA = QStringLiteral("CAM_REC_EXTRA");
inline const QString CAM_DEP_EXTRA = QStringLiteral("CAM_DEP_EXTRA");
inline const QString LICITACAO = QStringLiteral("LICITACAO");
inline const QString CAMINHO_ANUAIS = QStringLiteral("CAMINHO_ANUAIS");
} // namespace tceqj

// Section "DRUX" of "drux.ini" with its defaults applied.
struct DruxConfig {
    QString ano;
    QString servidor;
    QString servidorTabdef; // default: servidor (key missing)
    QString soServidor; // default: "WINDOWS" (key missing)
    QString caminhoBaseDados;
    QString diretorioServidor;
    QString caminhoBaseDadosTabdef; // default: product root of caminhoBaseDados (key missing)
    QString diretorioServidorTabdef; // default: diretorioServidor (empty after trimming)
    QString dll;

    static DruxConfig read();
    bool serverMode() const { return !servidor.isEmpty(); }
};

// ---- Windows paths ----------------------------------------------------------

// A Windows path turned into a path of this machine: the drive letter through
// the section "LINUX" of "drux.ini" (an unmapped drive is the file-system
// root), "\" becomes "/", and each component that does not exist under its
// exact name is looked up case-insensitively. A trailing separator is kept.
// A path that is already local passes through the same lookup.
QString localPath(const QString &windowsPath);

// ---- Folders the user types -------------------------------------------------

// The text of a folder as the user typed it, ending with its separator, as
// the product keeps folders and as file names are put after it: "C:\SAGRES"
// and "C:\SAGRES\" both give "C:\SAGRES\", "/srv/sagres" gives
// "/srv/sagres/". The separator added is the one the text uses (its last
// one; a backslash after a drive letter without one, else "/"). Empty text stays
// empty; nothing else changes.
QString folderText(const QString &typed);

// The folder of this machine that a typed folder text names, with or without
// its last separator: localPath() of it without that separator (a root keeps
// it). Empty for empty text. Whether the folder exists is the caller's check.
QString typedFolder(const QString &typed);

// The database string for the connection: "host:path" (a server) is left as it
// is, for the server to read; a local file goes through localPath().
QString connectionPath(const QString &databasePath);

// The connection parameters of the product's database (fixed user and
// password) for the database path of code "B" or "BA" plus the file name.
db::ConnectParams druxConnectParams(const QString &databasePath);

// The text of path up to and including the first "DRUX_8" (any case; the
// marker is given back in upper case), or the whole path when it has none.
QString productRoot(const QString &path);

// ---- The product's folder codes ---------------------------------------------

// The Windows path for a folder code ("D", "B", "DA", "DA2", "TD", "RTM"...),
// as the product's configuration describes it; work folders that are missing
// are created, one level deep. Throws AppError: "Não é possível criar o
// diretório: " + path when a folder cannot be created (the box has then been
// shown already), or the conversion error when a code with year arithmetic
// meets a non-numeric year or count (not shown).
QString RetornaDiretorio(const QString &Code);

// True when the database FileName in the database folder that corresponds to
// Code ("D" -> "B", "DA" -> "BA") can be opened. Shows nothing.
bool TestaBancoDados(const QString &FileName, const QString &Code);
// The same; when the database cannot be opened, *reason says why (a line for
// the user, in Portuguese: see databaseOpenReason).
bool TestaBancoDados(const QString &FileName, const QString &Code, QString *reason);

// Why the database at connectPath could not be opened, from the attempt's
// error text and code: a missing file, a file that is not a database, a file
// held by another program (only a Firebird server lets two programs share
// it), a server that cannot be reached; else the error itself.
QString databaseOpenReason(const QString &connectPath, const QString &errorText, qint64 gdsCode);

// Starts a command line (program, then its arguments, Windows quoting) as a
// separate process, without a shell and without waiting. Windows paths in it
// go through localPath(). True when the process started; shows nothing.
bool ExecutaPrograma(const QString &CommandLine);
// The same; when the program did not start, *reason says why, a line for the
// user in Portuguese: no program named, a program not found, a folder, a file
// without permission to run, a Windows program, else the system's own words.
bool ExecutaPrograma(const QString &CommandLine, QString *reason);

} // namespace divuv
