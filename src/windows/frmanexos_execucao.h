#pragma once
// The windows of the budget execution annexes TC-09 to TC-14 and TC-16
// (batch windows made from definitions).

#include "annexdefinition.h"

namespace divuv {

AnnexDefinition anexoIXDefinition();
AnnexDefinition anexoXDefinition();
AnnexDefinition anexoXIDefinition();
AnnexDefinition anexoXIIDefinition();
AnnexDefinition anexoXIIIDefinition();
AnnexDefinition anexoXIVDefinition();
AnnexDefinition anexoXVIDefinition();

} // namespace divuv
