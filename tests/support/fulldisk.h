#pragma once
// A folder on a full disk of its own, for the tests of what a full disk
// says: a small tmpfs mounted over the folder and filled to its last page
// (by a hidden file, fillerName()), or with `room` bytes left (a disk that
// fills in the middle of the work), unmounted with the object. Only the
// superuser mounts: elsewhere ready() is false and reason() says why.

#include <QString>

namespace divuv::test {

class FullDisk {
public:
    explicit FullDisk(const QString &folder, qint64 room = 0);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool ready() const { return m_mounted; }
    const QString &reason() const { return m_reason; }
    static QString fillerName() { return QStringLiteral(".enchimento"); }

private:
    QString m_folder;
    QString m_reason;
    bool m_mounted = false;
};

} // namespace divuv::test
