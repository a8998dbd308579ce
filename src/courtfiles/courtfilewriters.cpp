#include "courtfile.h"

#include "budgetfiles.h"
#include "commitmentfiles.h"

namespace divuv {

// One line per court data file that is part of this build: the file's
// number and the function that writes it (see filestep.h), e.g.
//   writers.insert(2, writeUnidadeOrcamentaria);
// A file without a line is listed by the run as not available.
void registerCourtFileWriters(CourtFileWriters &writers)
{
    registerBudgetFileWriters(writers);     // 1 to 7
    registerCommitmentFileWriters(writers); // 14 to 18
}

} // namespace divuv
