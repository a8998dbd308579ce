#pragma once
// What a reader sees wrong on a laid-out page, found on the page model:
// an item outside the printable area (the paper less its margins), a text
// line wider than its box or more lines than its box holds (a text that
// wraps has grown its box to hold them), and two texts whose printed
// extents overlap. Each fault is one line naming the page, the item and its
// text, so that a failing test says what an accountant would have seen.

#include "pagemodel.h"

#include <QStringList>

namespace divuv::test {

QStringList pageFaults(const report::Document &doc);

} // namespace divuv::test
