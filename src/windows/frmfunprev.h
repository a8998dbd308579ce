#pragma once
// The windows of the pension fund's statements (batch windows made from
// definitions, over the chosen period).

#include "annexdefinition.h"

namespace divuv {

AnnexDefinition funPrevIDefinition();
AnnexDefinition funPrevIIDefinition();

} // namespace divuv
