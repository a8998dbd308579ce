#pragma once
// The generator's stopwatch: each lap closes a stage and records how long it
// took, for the console's report.
//
//   StageClock clock(2012, &summary.stages);
//   commitments();
//   clock.lap(QStringLiteral("commitments"));   // {2012, "commitments", 26.8}

#include "dbgen.h"

#include <QElapsedTimer>

namespace divuv::dbgen {

class StageClock {
public:
    StageClock(int year, QList<StageTime> *into) : m_year(year), m_into(into) { m_timer.start(); }

    void lap(const QString &stage) { m_into->append({m_year, stage, double(m_timer.restart()) / 1000.0}); }

private:
    int m_year;
    QList<StageTime> *m_into;
    QElapsedTimer m_timer;
};

} // namespace divuv::dbgen
