#include "planning/PlanningTypes.h"

#include "data/SampleCoverage.h"

#include <algorithm>

namespace seatwatch {

QVector<qint64> seriesCover(const HostSeries &series)
{
    QVector<QDateTime> times;
    times.reserve(series.samples.size());
    for (const PlanningSample &s : series.samples)
        times.append(s.takenAt);
    return coveredSecs(times);
}

qint64 coverInScope(const PlanningScope &scope, const QDateTime &takenAt, qint64 secs)
{
    if (secs <= 0)
        return 0;
    // Clip to the scope's days first, then to working hours.
    const qint64 first = QDateTime(scope.from, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    const qint64 end = QDateTime(scope.to.addDays(1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    const qint64 lo = std::max(first, takenAt.toSecsSinceEpoch());
    const qint64 hi = std::min(end, takenAt.toSecsSinceEpoch() + secs);
    if (hi <= lo)
        return 0;
    return scope.filter.secsWithin(QDateTime::fromSecsSinceEpoch(lo, Qt::UTC), hi - lo);
}

QString hoursText(double hours)
{
    return QString::number(hours, 'f', 1);
}

} // namespace seatwatch
