#pragma once
// One output file written under a hidden temporary name beside its target
// (".Lei4320.txt.aB3xYz.tmp": same folder, so the same file system) and
// renamed over the target in one step when it is complete. Until then the
// target is the previous file, byte for byte: a run that fails, is cancelled
// or is killed leaves it as it was.
//
// The temporary file is locked while it is open; open() removes the
// temporary files of the same target whose lock is free (what killed runs
// left behind), never one that another run is still writing.
//
// Every write to file() is watched: one that fails (a full disk, a size
// limit) makes commit() fail with its reason, even when the writer did not
// look at the result (QPdfWriter never does) and the writes after it went
// through. commit() writes out what is still buffered and waits for the disk
// (fsync) before the rename. A target that is a symbolic link keeps the link:
// the file it points to is replaced.
//
//   StagedFile out(path);
//   if (!out.open()) ... out.errorReason()
//   out.file().write(...);                  // or a writer given file().handle()
//   if (!out.commit()) ... out.errorReason()
//   // a run that stops: out.discard(), or just let out go
//
// A small file written at once (settings, a data packet, a marker):
//
//   StagedFile out(path);
//   if (!out.writeWhole(bytes)) ... out.errorReason()

#include <QFile>
#include <QString>

#include <memory>

namespace divuv {

class StagedFile {
public:
    explicit StagedFile(const QString &target = {});
    ~StagedFile(); // discards an uncommitted file
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    void setTarget(const QString &target);
    const QString &target() const { return m_target; }

    // Creates the temporary file, open for writing. False when it cannot
    // (see errorReason()).
    bool open();
    bool isOpen() const;
    // The temporary file while it is open.
    QFile &file() { return *m_file; }
    QString tempPath() const;

    // Writes what is buffered to the disk, gives the file the permissions of
    // the previous target (of a new file when there was none) and renames it
    // over the target. False when any step fails, or when a write to file()
    // failed before: the temporary file is removed and the target stays as
    // it was.
    bool commit();
    // open(), bytes written, commit(): the target holds bytes, or (false) it
    // stays as it was.
    bool writeWhole(const QByteArray &bytes);
    // Removes the temporary file; the target stays as it was.
    void discard();

    // The failed step's system error number (0 when none was given) and the
    // reason in Portuguese ("sem permissão de gravação na pasta", "disco
    // cheio", "a pasta ... foi movida ou renomeada enquanto o arquivo era
    // gravado", ...).
    int errorCode() const { return m_errno; }
    QString errorReason() const;
    // While the file is open: the reason the first failed write to file()
    // failed ("disco cheio", ...), empty while every write went through. A
    // writer that cannot say why it failed (QPdfWriter) asks here.
    QString writeErrorReason() const;

    // The hidden name of target's temporary files, with "XXXXXX" where the
    // random part goes.
    static QString tempTemplate(const QString &target);

private:
    bool fail(int err);
    void removeStale() const;
    // Why the target's folder is no longer where it was at open() (moved,
    // renamed or removed meanwhile); empty when it is.
    QString goneReason() const;

    QString m_target;
    // The file replaced: the target, or the file it links to.
    QString m_final;
    std::unique_ptr<QFile> m_file;
    int m_folderFd = -1; // the target's folder while the file is open
    int m_errno = 0;
    QString m_gone;
};

} // namespace divuv
