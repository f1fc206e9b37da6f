#include "explorer/ExplorerPlanning.h"

#include "archive/UsageSummary.h"

namespace seatwatch {

HostSeries planningSeries(const QString &host, const QVector<UsagePoint> &samples)
{
    HostSeries series;
    series.host = host;
    series.samples.reserve(samples.size());
    for (const UsagePoint &p : samples) {
        PlanningSample s;
        s.takenAt = p.start;
        s.inUse = p.inUse;
        s.maxLicences = p.maxLicences;
        s.available = p.minAvailable;
        series.samples.append(s);
    }
    return series;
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
        day.append(ArchiveSample{QString(), p.start, p.maxLicences, p.inUse, p.minAvailable, QString()});
    }
    closeDay();
    return summarize(days);
}

} // namespace seatwatch
