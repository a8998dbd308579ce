#pragma once
// How far a computation has come, told by it as it goes: a position out of a
// maximum (row 120 of 3400 movements, step 25 of 100). It is called on the
// computation's thread, so it touches no widget: the window that watches
// moves its bar on its own thread (annexwindow.h). Empty: nobody watches.
//
//   tellProgress(progress, row + 1, rows.size());

#include <functional>

namespace divuv {

using AnnexProgress = std::function<void(int position, int maximum)>;

inline void tellProgress(const AnnexProgress &progress, int position, int maximum)
{
    if (progress)
        progress(position, maximum);
}

} // namespace divuv
