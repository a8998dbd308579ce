#pragma once
// The equality filter of sqlfilters.h over the checked items of a list widget.

#include "sqlfilters.h"

class QListWidget;

namespace divuv {

// FiltroCheckList over the checked items of box, in list order.
BoundSql FiltroCheckList(const QListWidget *box, const QString &field);

} // namespace divuv
