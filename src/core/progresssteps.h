#pragma once
// The positions of a count worth showing on a bar: about a hundred over the
// whole count, and the last one. A window hears of these alone, however
// many rows there are.

#include <QtGlobal>

namespace divuv {

class ProgressSteps {
public:
    // A new count: nothing of it shown yet.
    void restart() { m_shown = 0; }
    // Whether position (of maximum) is to be shown; when it is, it is taken
    // as shown.
    bool due(qint64 position, qint64 maximum)
    {
        if (position != maximum && position - m_shown < qMax<qint64>(1, maximum / 100))
            return false;
        m_shown = position;
        return true;
    }

private:
    qint64 m_shown = 0;
};

} // namespace divuv
