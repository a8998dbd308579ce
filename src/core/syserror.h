#pragma once
// Why a file or folder could not be created, opened or written, in
// Portuguese, for the messages shown to the user: from the system's error
// number and, for files, from the state of the disk, so a folder that exists
// but cannot be written is not reported as missing.

#include <QString>

namespace divuv {

// The reason of a failed system call with error number errnum ("sem
// permissão de acesso", "disco cheio", ...); a general text with the number
// for the uncommon ones.
QString systemErrorReason(int errnum);

// The reason path could not be created or written. A full disk, a user's
// quota or a file-size limit that errnum reports is the reason; otherwise the
// disk is looked at first: a missing folder, a part of the path that is not a
// folder, a folder or file that cannot be written, a read-only disk, a full
// disk; when none of them shows, the reason of errnum (0: unknown).
QString fileErrorReason(const QString &path, int errnum = 0);

// The reason path could not be opened or read: a missing folder or file, a
// folder where a file was expected, a file that cannot be read; when none of
// them shows, the reason of errnum (0: unknown).
QString fileReadErrorReason(const QString &path, int errnum = 0);

} // namespace divuv
