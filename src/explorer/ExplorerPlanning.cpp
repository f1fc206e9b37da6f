#include "explorer/ExplorerPlanning.h"

#include "archive/UsageSummary.h"

#include <algorithm>

namespace seatwatch {

QVector<UsagePoint> filteredPoints(const QVector<UsagePoint> &samples, const PlanningScope &scope,
                                   Granularity granularity)
{
    const auto periodStart = [granularity](const QDateTime &t) {
        switch (granularity) {
        case Granularity::EachSample:
            return t;
        case Granularity::HourlyPeak:
            return naiveTime(t.date(), QTime(t.time().hour(), 0));
        case Granularity::DailyPeak:
            break;
        }
        return naiveTime(t.date(), QTime(0, 0));
    };
    QVector<UsagePoint> points;
    for (const UsagePoint &p : samples) {
        if (!scope.covers(p.start))
            continue;
        const QDateTime start = periodStart(p.start);
        if (points.isEmpty() || points.last().start != start) {
            points.append(UsagePoint{start, p.inUse, p.maxLicences, p.minAvailable});
            continue;
        }
        UsagePoint &peak = points.last();
        peak.inUse = std::max(peak.inUse, p.inUse);
        peak.maxLicences = std::max(peak.maxLicences, p.maxLicences);
        peak.minAvailable = std::min(peak.minAvailable, p.minAvailable);
    }
    return points;
}

UsageSummary filteredSummary(const QVector<UsagePoint> &samples, const PlanningScope &scope)
{
    QVector<DailyRollup> days;
    QVector<ArchiveSample> day;
    const auto closeDay = [&] {
        if (!day.isEmpty())
            days.append(rollupDay(day));
        day.clear();
    };
    for (const UsagePoint &p : samples) {
        if (!scope.covers(p.start))
            continue;
        if (!day.isEmpty() && day.first().takenAt.date() != p.start.date())
            closeDay();
        ArchiveSample sample;
        sample.takenAt = p.start;
        sample.maxLicences = p.maxLicences;
        sample.inUse = p.inUse;
        sample.available = p.minAvailable;
        day.append(sample);
    }
    closeDay();
    return summarize(days);
}

} // namespace seatwatch
