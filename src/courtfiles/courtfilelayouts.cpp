#include "layoutregistry.h"

namespace divuv {

// One line per court data file: the file's function adds its record layouts
// with the record length and field count of its published layout, e.g.
//   registry.add(orcamentoLayout(), 67, 9);
void registerCourtFileLayouts(LayoutRegistry &registry)
{
    Q_UNUSED(registry);
}

} // namespace divuv
