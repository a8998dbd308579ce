#pragma once
// One court data file of the monthly run, as its writer sees it.
//
// The run (courtfilerun.h) owns the frame of every file: the status line, the
// deletion and creation of the file, the caption, the skip options, the
// progress, the final status code and the cancel test after the file. A file
// is written by a CourtFileWriter, a function given a CourtFile: everything
// the file needs (connection, frozen choices, period, entity filter with its
// bound values, record writer already open on the file, error sink) and
// nothing of any window.
//
// A writer, in full:
//
//   void writeUnidadeOrcamentaria(CourtFile &file)
//   {
//       BoundSql q;
//       q += "SELECT ... FROM TABUNIDADE T INNER JOIN DESDIS D ON D.CODLO = T.CODLO "
//            "WHERE (D.EXTRA = 'N')";
//       q += file.EF("D");                 // entity filter, values bound
//       q += file.DT("T.DT_INSERIR");      // reference-date filter (none in January)
//       db::Query rows(file.connection());
//       rows.prepare(q.sql);
//       rows.exec(q.values);
//       while (rows.next()) {
//           file.rowFound();               // data found; status "1" unless an error
//           if (rows.string("NOME").trimmed().isEmpty())
//               file.erro(2, "UNIDADE ORCAMENTARIA", rows.string("UNIDADE"), "...", "...");
//           file.write(unidadeLayout(), {{"UNIDADE", rows.value("UNIDADE")}, ...});
//       }
//   }
//
// and one line in registerCourtFileWriters() (courtfilewriters.cpp):
//
//   writers.insert(2, writeUnidadeOrcamentaria);
//
// Status codes at the end of the file, decided by the frame: "3" when no row
// was found (rowFound() never called, or rowsFound(0)), else "0" when erro()
// was called, else "1". setStatus() overrides this for a file whose Part says
// otherwise. A writer that must end the whole run (a failed write, a database
// error) throws: db::DbError is shown through TrataErroBanco, AppError through
// reportError; the file stays as far as it was written and its status line
// stays at "2".

#include "recordwriter.h"
#include "boundsql.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariantList>

#include <functional>

namespace divuv {

class MemTable;
class TErrorList;
namespace db {
class Connection;
}

// ---------------------------------------------------------------------------
// What the user chose in the window, frozen when the run starts.

struct GeraArquivoParams {
    int mes = 0;             // reference month 1 to 12; 0 when none is chosen
    QString empresa;         // entity code as typed
    QString unidade;         // court code of the sending unit (digits)
    QString caminho;         // output folder text, ending with "\" (or "/")
    bool naoExportarIniciais = false; // skip files 1, 11 and 27
    bool exportarElenco = true;       // write file 6
    bool somentePrefeitura = true;    // an entity of type 1: only that entity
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

// ---------------------------------------------------------------------------
// The files of the run.

class CourtFile;
using CourtFileWriter = std::function<void(CourtFile &file)>;

struct CourtFileDef {
    enum Skip {
        Never,
        Iniciais, // skipped when "Não Exportar Arquivos Iniciais" is ticked (1, 11, 27)
        Elenco,   // written only when "Exportar Elenco Contábil" is ticked (6)
    };
    int number = 0;
    QString name;    // file name after the prefix: "Orcamento.txt"
    QString caption; // shown while the file is written: "1. ORCAMENTO"
    Skip skip = Never;
    CourtFileWriter write; // empty: the file is not part of this build yet
};

// The 40 files in run order, each with the writer registered for it.
QList<CourtFileDef> courtFileDefs();
// Writers by file number; a file adds itself in registerCourtFileWriters().
using CourtFileWriters = QHash<int, CourtFileWriter>;
void registerCourtFileWriters(CourtFileWriters &writers);

// Files 8, 9 and 10 count the export-marked rows without a court code before
// anything is written; a count above zero stops the run.
bool hasRelationshipCheck(int fileNumber);

// ---------------------------------------------------------------------------
// The run's state shared by every file (owned by the run).

struct RunState {
    std::function<db::Connection &()> connection;
    GeraArquivoParams params;
    QString ano;           // exercise year, four digits (AnoExercicio / ANO)
    QDate dtIni, dtFim;    // first and last day of the reference month
    QString tipoNEMPG;     // commitment-number format of the client ("P" when null)
    EntityFilter entityFilter;
    QString prefix;        // ZerosEsquerda(unit, 6) + MM + YYYY
    QString folderText;    // output folder as typed (with its final separator)
    QString folder;        // the same as a local path, no final separator
    const MemTable *elementTable = nullptr; // court expense elements; nullptr when missing
    TErrorList *errors = nullptr;
    bool *cancel = nullptr;
};

// One file being written. Created by the run for each file, with the file
// already created (empty) and the record writer open on it.
class CourtFile {
public:
    CourtFile(const RunState &run, const CourtFileDef &def, QIODevice *device);
    CourtFile(const CourtFile &) = delete;
    CourtFile &operator=(const CourtFile &) = delete;

    // ---- the run ----
    db::Connection &connection() const;
    const GeraArquivoParams &params() const { return m_run.params; }
    // Exercise year as text ("2012") and as a number.
    const QString &ano() const { return m_run.ano; }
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
    // DT(column): empty in January; otherwise
    // " AND (column >= ? AND column <= ?)" with the period bound.
    BoundSql DT(const QString &column) const;
    // The court expense-element table (fields CODIGO, DESCRICAO), or nullptr
    // when its file was missing.
    const MemTable *elementTable() const { return m_run.elementTable; }
    // A cancel request that arrived while the file is written (the run itself
    // tests it after the file; a long file may end early on it).
    bool cancelRequested() const { return m_run.cancel && *m_run.cancel; }

    // ---- this file ----
    const CourtFileDef &def() const { return m_def; }
    int number() const { return m_def.number; }
    // prefix + name, as the status list shows it.
    QString listedName() const { return m_run.prefix + m_def.name; }
    // The file on this machine.
    QString path() const;

    // Records: the layout's record, Windows-1252, with the layout's line end.
    // Shared values "ANO" (year text) and "TipoNEMPG" are set. Throws AppError
    // when the record cannot be written (the run ends).
    void write(const RecordLayout &layout, const RecordValues &values = {});
    RecordWriter &writer() { return m_writer; }
    QIODevice *device() const { return m_writer.device(); }

    // ---- outcome ----
    // A row of the file's query was found (sets the run's data-found flag).
    void rowFound();
    // The query found count rows (for the row progress); 0 means none.
    void rowsFound(int count);
    // One row processed (row progress).
    void rowDone();
    // ESCREVE_ERRO: one row per (TIPO, ID) in the error list; the file's
    // status becomes "0" and the run's error flag is set.
    void erro(int seq, const QString &tipo, const QString &id, const QString &erro, const QString &solucao);
    // Forces the final status code ("0", "1" or "3").
    void setStatus(const QString &code) { m_forcedStatus = code; }

    // The status the frame writes at the end.
    QString finalStatus() const;
    bool anyRow() const { return m_rows; }
    int rowCount() const { return m_rowCount; }
    int rowsDone() const { return m_done; }

    // Row progress (set by the run).
    std::function<void(int max)> onRange;
    std::function<void(int position)> onProgress;
    std::function<void()> onDataFound;

private:
    const RunState &m_run;
    const CourtFileDef &m_def;
    RecordWriter m_writer;
    bool m_rows = false;
    bool m_errors = false;
    int m_rowCount = 0;
    int m_done = 0;
    QString m_forcedStatus;
};

// A date as the quoted Firebird literal the files use: '01.03.2012'.
QString dateLiteral(const QDate &date);

} // namespace divuv
