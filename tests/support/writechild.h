#pragma once
// divuv_writechild (tests/core/writechild.cpp) run to its end in a process of
// its own, whose files may not grow past sizeLimit bytes (RLIMIT_FSIZE, set
// by the child when it comes to the write that is tested):
//  - WriteFails: the limit's signal is ignored, so the write past it fails
//    as on a full disk;
//  - Killed: the limit's signal ends the process in the middle of that write.

#include <QString>
#include <QStringList>

namespace divuv::test {

struct WriteChild {
    enum AtLimit { WriteFails, Killed };

    QStringList messages; // what the user would have read
    bool written = false; // it said the file was written
    bool killed = false; // a signal ended it
    QString output; // everything it printed, for failure messages
};

WriteChild runWriteChild(const QStringList &args, qint64 sizeLimit, WriteChild::AtLimit atLimit);

} // namespace divuv::test
