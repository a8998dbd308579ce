#pragma once
// The frame of one file being written, apart from any run: records written to
// a device, the rows found and done (for the row progress), the error rows,
// the final status code and the cancel request to look at. The monthly run
// gives one to every court file (CourtFile derives from it); a writer of
// several record groups in one file can frame each group with one.
//
// Status codes at the end, decided by the frame: "3" when no row was found
// (rowFound() never called, or rowsFound(0)), else "0" when erro() was
// called, else "1". setStatus() overrides this.

#include "recordwriter.h"

#include <QString>

#include <atomic>
#include <functional>

class QIODevice;

namespace divuv {

class ErrorList;

class FileFrame {
public:
    // name: the file as messages name it. errors: where erro() goes (none
    // when null). cancel: the flag a cancel request sets (none when null).
    FileFrame(QIODevice *device, const QString &name, ErrorList *errors = nullptr,
              const std::atomic<bool> *cancel = nullptr);
    FileFrame(const FileFrame &) = delete;
    FileFrame &operator=(const FileFrame &) = delete;
    virtual ~FileFrame() = default;

    // Records: the layout's record, Windows-1252, with the layout's line end.
    // Throws AppError when the record cannot be written. An amount longer
    // than its field is written cut, as the layout says, and reported: an
    // error row (SEQ errorSeq(), TIPO the layout's name, ID the line and the
    // field), so the file ends with status "0".
    void write(const RecordLayout &layout, const RecordValues &values = {});
    // The SEQ of the frame's own error rows: the file's number (0 unless set).
    void setErrorSeq(int seq) { m_errorSeq = seq; }
    int errorSeq() const { return m_errorSeq; }
    RecordWriter &writer() { return m_writer; }
    QIODevice *device() const { return m_writer.device(); }

    // A row of the query was found (the data-found callback runs once).
    void rowFound();
    // The query found count rows (for the row progress); 0 means none.
    void rowsFound(int count);
    // A further pass of the same file found count more: the row progress
    // goes on to the sum of the two.
    void moreRowsFound(int count);
    // One row processed (row progress).
    void rowDone();
    // ESCREVE_ERRO: one row per (TIPO, ID) in the error list; the status
    // becomes "0".
    void erro(int seq, const QString &tipo, const QString &id, const QString &erro, const QString &solucao);
    // Forces the final status code ("0", "1" or "3").
    void setStatus(const QString &code) { m_forcedStatus = code; }
    // A cancel request that arrived while the file is written.
    bool cancelRequested() const { return m_cancel && *m_cancel; }

    // The status the frame ends with.
    QString finalStatus() const;
    bool anyRow() const { return m_rows; }
    int rowCount() const { return m_rowCount; }
    int rowsDone() const { return m_done; }

    // Row progress and the first row found (set by whoever shows them).
    std::function<void(int max)> onRange;
    std::function<void(int position)> onProgress;
    std::function<void()> onDataFound;

private:
    QString m_name;
    ErrorList *m_errors;
    const std::atomic<bool> *m_cancel;
    RecordWriter m_writer;
    bool m_rows = false;
    bool m_errorsFound = false;
    int m_rowCount = 0;
    int m_done = 0;
    QString m_forcedStatus;
    int m_errorSeq = 0;
};

} // namespace divuv
