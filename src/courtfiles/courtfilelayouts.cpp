#include "layoutregistry.h"

#include "budgetfiles.h"
#include "commitmentfiles.h"

namespace divuv {

// One line per court data file: the file's function adds its record layouts
// with the record length and field count of its published layout, e.g.
//   registry.add(orcamentoLayout(), 67, 9);
void registerCourtFileLayouts(LayoutRegistry &registry)
{
    registerBudgetFileLayouts(registry);     // 1 to 7
    registerCommitmentFileLayouts(registry); // 14 to 18
}

} // namespace divuv
