/*
 * Helpers that work out what the planning figures count from a series and a scope: each sample's
 * cover, the seconds of it inside the scope, and the slice of samples the scope needs.
 */
#include "planning/PlanningTypes.h"

#include "data/SampleCoverage.h"

#include <algorithm>

namespace seatwatch {

QVector<qint64> seriesCover(const HostSeries &series)
{
    // In a pooled series, each sample stands for exactly the bucket length, whatever the gaps
    // between samples.
    if (series.periodSecs > 0)
        return QVector<qint64>(series.samples.size(), series.periodSecs);
    QVector<QDateTime> times;
    times.reserve(series.samples.size());
    for (const PlanningSample &s : series.samples)
        times.append(s.takenAt);
    return coveredSecs(times);
}

qint64 coverInScope(const PlanningScope &scope, qint64 takenAtSecs, qint64 secs)
{
    if (secs <= 0)
        return 0;
    // Clip to the scope's days first, then to working hours.
    const qint64 lo = std::max(scope.firstSecs(), takenAtSecs);
    const qint64 hi = std::min(scope.endSecs(), takenAtSecs + secs);
    if (hi <= lo)
        return 0;
    return scope.filter.secsWithin(lo, hi - lo);
}

HostSeries sliceForScope(const HostSeries &series, const PlanningScope &scope)
{
    const auto before = [](const PlanningSample &s, qint64 secs) { return s.takenAt.toSecsSinceEpoch() < secs; };
    // This needs the samples ascending. first is the first sample at or after the scope's start,
    // and end is the first at or after its end.
    auto first = std::lower_bound(series.samples.cbegin(), series.samples.cend(), scope.firstSecs(), before);
    auto end = std::lower_bound(first, series.samples.cend(), scope.endSecs(), before);
    // This widens by one on each side, so the sample before the first day and the one after the
    // last are kept.
    if (first != series.samples.cbegin())
        --first;
    if (end != series.samples.cend())
        ++end;
    HostSeries slice;
    slice.host = series.host;
    slice.periodSecs = series.periodSecs;
    slice.samples = QVector<PlanningSample>(first, end);
    return slice;
}

QString hoursText(double hours)
{
    return QString::number(hours, 'f', 1);
}

} // namespace seatwatch
