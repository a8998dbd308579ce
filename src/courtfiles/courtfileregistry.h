#pragma once
// The court data files of the monthly run, in run order: one entry per file
// (courtfile.h). The run, its window, the layout checks and the tests read
// this one list and count nothing of their own; adding a file is adding its
// entry here, with its layouts and writer in the file group that holds them.

#include "courtfile.h"

#include <QList>

namespace divuv {

// The files in run order.
const QList<CourtFileDef> &courtFiles();

// The entry of a file number, or nullptr.
const CourtFileDef *courtFile(int number);

} // namespace divuv
