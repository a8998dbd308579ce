#pragma once
// One court data file of the monthly run: its entry in the list of files
// (courtfileregistry.h) and the file as its writer sees it.
//
// An entry holds everything the run knows of a file: number, file name,
// caption, skip option, record layouts, whether the run reads the exercise
// year and the entities again before it, an optional gate (a test that can
// stop the whole run before the file), an optional step before the file, and
// the writer. The run walks the list whole and has no code of its own for any
// file.
//
// The run owns the frame of every file: the status line, the creation of the
// file, the caption, the skip options, the progress, the final status code
// and the cancel test after the file. A writer is a function given a
// CourtFile: everything the file needs (connection, frozen choices, period,
// entity filter with its bound values, the frame open on the file) and
// nothing of any window. A file of one query and one record per row is
// written by writeRows() (filequery.h) with a row mapper:
//
//   void writeAcao(CourtFile &file)
//   {
//       BoundSql sql("SELECT ... FROM TABPROJATIV ");
//       sql += file.period(QStringLiteral("TABPROJATIV.DT_INSERIR"), Period::ReferenceDate, Clause::Where);
//       writeRows(file, sql, acaoLayout(), [&](RecordValues &row) {
//           if (vazio(row, QStringLiteral("NOME")))
//               file.erro(4, QStringLiteral("ACAO"), ...);
//           return true;                     // false leaves the row out
//       });
//   }
//
// A writer that must end the whole run (a failed write, a database error)
// throws: the run reports db::DbError and AppError to its observer; the file
// stays as far as it was written and its status line stays at "2".

#include "boundsql.h"
#include "dates.h"
#include "fileframe.h"
#include "recordwriter.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

namespace divuv {

class MemTable;
class ErrorList;
namespace db {
class Connection;
}

// ---------------------------------------------------------------------------
// What the user chose in the window, frozen when the run starts.

struct GeraArquivoParams {
    int mes = 0; // reference month 1 to 12; 0 when none is chosen
    QString empresa; // entity code as typed
    QString unidade; // court code of the sending unit (digits)
    QString caminho; // output folder text, ending with "\" (or "/")
    bool naoExportarIniciais = false; // skip files 1, 11 and 27
    bool exportarElenco = true; // write file 6
    bool somentePrefeitura = true; // an entity of type 1: only that entity
};

// The entity filter of a run: " AND (TABEMPRESA.EMPRESA IN (0,?,...)) " with
// the codes bound, or, for all entities whose type is not 2,
// " AND (TABEMPRESA.EMPRESA IN (0,?,...) OR TABEMPRESA.EMPRESA IS NULL) ".
class EntityFilter {
public:
    EntityFilter() = default;
    EntityFilter(QList<qint64> codes, bool includeNull) : m_codes(std::move(codes)), m_includeNull(includeNull) {}

    // The filter on the entity column of alias (a table name or alias of the
    // query): "D" gives " AND (D.EMPRESA IN (0,?) ) " and its values.
    BoundSql on(const QString &alias) const;
    const QList<qint64> &codes() const { return m_codes; }
    bool includesNull() const { return m_includeNull; }

private:
    QList<qint64> m_codes;
    bool m_includeNull = false;
};

// Which dates a period condition looks at.
enum class Period {
    Month, // the month, in every month
    ReferenceDate, // a row's reference date (DT_INSERIR): the month, none in January
};
// How a period condition joins the query: " AND (...)" after conditions of
// its own, " WHERE (...)" for a query that has none.
enum class Clause { And, Where };

// ---------------------------------------------------------------------------
// The run's state shared by every file (owned by the run).

// The entry keys file 29 was given in a run (VINCULO -> CHAVE), which file 30
// writes under its items.
struct IssuedEntryKeys {
    bool issued = false; // file 29 has run
    QHash<QString, QString> keys;
};

struct RunState {
    std::function<db::Connection &()> connection;
    GeraArquivoParams params;
    QString ano; // exercise year, four digits (AnoExercicio / ANO)
    QDate dtIni, dtFim; // first and last day of the reference month
    QString tipoNEMPG; // commitment-number format of the client ("P" when null)
    EntityFilter entityFilter;
    QString prefix; // ZerosEsquerda(unit, 6) + MM + YYYY
    QString folderText; // output folder as typed (with its final separator)
    QString folder; // the same as a local path, no final separator
    const MemTable *elementTable = nullptr; // court expense elements; nullptr when missing
    ErrorList *errors = nullptr;
    const std::atomic<bool> *cancel = nullptr;
    // Filled by file 29 (shared by the copies of the state).
    std::shared_ptr<IssuedEntryKeys> entryKeys = std::make_shared<IssuedEntryKeys>();

    // The period as a condition on column (see Period and Clause): for
    // instance " AND (A.DATAE >= ? AND A.DATAE <= ?) " with the first and last
    // day bound; empty for a reference date in January.
    BoundSql period(const QString &column, Period kind = Period::Month, Clause clause = Clause::And) const;
};

// ---------------------------------------------------------------------------
// The files of the run.

class CourtFile;
using CourtFileWriter = std::function<void(CourtFile &file)>;
// A test before the file that can stop the whole run: the message that
// explains the stop, or an empty text to go on.
using CourtFileGate = std::function<QString(const RunState &run)>;
// Work before the file is written (after its gate), on the run's database.
using CourtFileStep = std::function<void(const RunState &run)>;

// A record layout of a file with the record length (line end excluded) and
// field count of the file's published layout.
struct FileLayout {
    const RecordLayout *layout = nullptr;
    int length = 0;
    int fields = 0;
};

struct CourtFileDef {
    enum Skip {
        Never,
        Iniciais, // skipped when "Não Exportar Arquivos Iniciais" is ticked (1, 11, 27)
        Elenco, // written only when "Exportar Elenco Contábil" is ticked (6)
    };
    int number = 0;
    QString name{}; // file name after the prefix: "Orcamento.txt"
    QString caption{}; // shown while the file is written: "1. ORCAMENTO"
    Skip skip = Never;
    QList<FileLayout> layouts{};
    // Before this file (and its gate) the run reads the exercise year again
    // and rebuilds the entity filter: the first file of a group of files
    // that starts from the registers as they are then.
    bool rereadYearAndEntities = false;
    CourtFileGate gate{}; // empty: nothing can stop the run here
    CourtFileStep before{}; // empty: nothing to do first
    CourtFileWriter write{}; // empty: the file is not part of this build yet
};

// ---------------------------------------------------------------------------

// One file being written. Created by the run for each file, with the file
// already created (empty) and the frame open on it.
class CourtFile : public FileFrame {
public:
    CourtFile(const RunState &run, const CourtFileDef &def, QIODevice *device);

    // ---- the run ----
    db::Connection &connection() const;
    const RunState &run() const { return m_run; }
    const GeraArquivoParams &params() const { return m_run.params; }
    // Exercise year as text ("2012") and as a number.
    const QString &yearText() const { return m_run.ano; }
    int year() const { return m_run.ano.toInt(); }
    int mes() const { return m_run.params.mes; }
    bool janeiro() const { return m_run.params.mes == 1; }
    QDate dtIni() const { return m_run.dtIni; }
    QDate dtFim() const { return m_run.dtFim; }
    // The period as quoted date literals ('01.03.2012', '31.03.2012'); our own
    // text, safe inside SQL where a procedure argument cannot be bound. Prefer
    // binding dtIni()/dtFim().
    QString sDtIni() const;
    QString sDtFim() const;
    // The client's commitment-number format for FormataEmpenho.
    const QString &tipoNEMPG() const { return m_run.tipoNEMPG; }
    // EF(alias): the entity filter on the query's entity column.
    BoundSql EF(const QString &alias) const { return m_run.entityFilter.on(alias); }
    // The period as a condition on column (RunState::period).
    BoundSql period(const QString &column, Period kind = Period::Month, Clause clause = Clause::And) const
    {
        return m_run.period(column, kind, clause);
    }
    // The court expense-element table (fields CODIGO, DESCRICAO), or nullptr
    // when its file was missing.
    const MemTable *elementTable() const { return m_run.elementTable; }

    // ---- this file ----
    const CourtFileDef &def() const { return m_def; }
    int number() const { return m_def.number; }
    // prefix + name, as the status list shows it.
    QString listedName() const { return m_run.prefix + m_def.name; }
    // The file on this machine.
    QString path() const;

private:
    const RunState &m_run;
    const CourtFileDef &m_def;
};

// A date as the quoted Firebird literal the files use: '01.03.2012'.
QString dateLiteral(const QDate &date);

} // namespace divuv
