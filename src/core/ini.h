#pragma once
// Ini files as Windows reads and writes them ("drux.ini", "TCEQJPARAM.ini",
// "COP4320.ini").
//
// - Section and key names compare case-insensitively; the first section and
//   the first key of a given name win.
// - Blanks (spaces, tabs) around names and values are dropped; everything
//   else of a value is kept as written: a backslash is an ordinary character
//   and quotes are part of the value.
// - The bytes are Windows-1252; lines end with CR LF (a bare LF is accepted).
// - Every call opens the file, reads or writes, and closes it again; nothing
//   is cached, so another program's change is seen at once.
// - A missing or unreadable file reads as empty.
// - Writing one key changes only that key's line (or adds one line to its
//   section, or a new section at the end); every other byte stays as it was.
//   The new file is written beside the old one and renamed over it, so a
//   failed write leaves the old file untouched.
// - A write holds a lock for its read, change and write, so writers of one
//   file (users sharing the data folder, from any machine whose file system
//   passes locks on) take turns and every key written is kept. The lock is
//   taken on a hidden file beside the ini file (".TCEQJPARAM.ini.lock",
//   which stays there), of both kinds a program can take of a whole file
//   (fcntl's and flock's): another program holding either is waited for. A
//   writer waits in the system's queue of the lock, so others' short writes
//   never keep it out, at most lockWaitMsecs(), and then fails naming the
//   file. On a file system that has no locks the write goes on without one.

#include <QString>

namespace divuv {

class IniFile {
public:
    // fileName is a local path (see localPath() in paths.h).
    explicit IniFile(const QString &fileName);

    const QString &fileName() const { return m_fileName; }

    bool ValueExists(const QString &section, const QString &key) const;
    // The value, or def when the file, the section or the key is missing (a key
    // present with an empty value reads as empty).
    QString ReadString(const QString &section, const QString &key, const QString &def = QString()) const;
    // Decimal with an optional sign, or hexadecimal written "$1F" / "0x1F";
    // anything else (empty, text, out of range) gives def.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    // ReadInteger(...) != 0; a non-numeric value gives def.
    bool ReadBool(const QString &section, const QString &key, bool def) const;

    // Returns false and sets errorString() when the file cannot be written, when
    // an existing file cannot be read (it is never replaced by a partial copy),
    // or when the text cannot be stored in the file: a section containing ']',
    // a key containing '=', a line break anywhere, a name empty after trimming,
    // or a character outside Windows-1252.
    bool WriteString(const QString &section, const QString &key, const QString &value);
    bool WriteInteger(const QString &section, const QString &key, int value);

    // Text of the last failed write (Portuguese, for the user), and its
    // reason alone ("disco cheio", "outro usuário ou programa ...").
    const QString &errorString() const { return m_error; }
    const QString &errorReason() const { return m_reason; }

    // How long a write waits for another writer's lock (5 seconds unless set).
    static int lockWaitMsecs();
    static void setLockWaitMsecs(int msecs);
    // The lock file of an ini file.
    static QString lockFileName(const QString &fileName);

private:
    bool fail(const QString &reason);

    QString m_fileName;
    QString m_error;
    QString m_reason;
};

} // namespace divuv
