#include "filestep.h"

namespace divuv {

// One line per court data file that is part of this build: the file's
// number and the function that writes it (see filestep.h), e.g.
//   writers.insert(2, writeUnidadeOrcamentaria);
// A file without a line is listed by the run as not available.
void registerCourtFileWriters(CourtFileWriters &writers)
{
    Q_UNUSED(writers);
}

} // namespace divuv
