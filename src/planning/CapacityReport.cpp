#include "planning/CapacityReport.h"

#include "data/Percentile.h"
#include "planning/PoolSizing.h"
#include "planning/PoolSum.h"

#include <QHash>

#include <algorithm>

namespace seatwatch {

namespace {

std::optional<QVector<UserHours>> topUsersOf(const std::optional<QVector<UserTime>> &users)
{
    if (!users)
        return std::nullopt;
    QHash<QString, double> hours;
    for (const UserTime &u : *users)
        hours[u.user] += u.hours;
    QVector<UserHours> top;
    for (auto it = hours.cbegin(); it != hours.cend(); ++it)
        top.append({it.key(), it.value()});
    std::sort(top.begin(), top.end(), [](const UserHours &a, const UserHours &b) {
        return a.hours != b.hours ? a.hours > b.hours : a.user < b.user;
    });
    if (top.size() > CapacityReport::TopUsers)
        top.resize(CapacityReport::TopUsers);
    return top;
}

// Everything but the heatmap, which sees the hosts one by one.
CapacitySection build(const HostSeries &whole, const QDate &month, const std::optional<QVector<UserTime>> &users)
{
    const PlanningScope scope = CapacityReport::monthScope(month);
    const HostSeries series = sliceForScope(whole, scope);
    CapacitySection s;
    s.host = series.host;
    s.month = scope.from;
    const QVector<qint64> cover = seriesCover(series);
    for (qsizetype i = 0; i < series.samples.size(); ++i) {
        const PlanningSample &p = series.samples[i];
        if (p.noneFree())
            s.hoursNoLicenceFree += coverInScope(scope, p.takenAt, cover[i]) / 3600.0;
        if (!scope.covers(p.takenAt))
            continue;
        ++s.samples;
        s.maxLicences = std::max(s.maxLicences, p.maxLicences);
        if (!s.peakAt.isValid() || p.inUse > s.peakInUse) {
            s.peakInUse = p.inUse;
            s.peakAt = p.takenAt;
        }
        if (p.deniedSincePrevious)
            s.denied = s.denied.value_or(0) + *p.deniedSincePrevious;
    }
    const PoolSizing sizing = PoolSizing::compute(series, scope);
    s.suggestedPoolSize = sizing.suggestedSize();
    s.poolSizingLine = sizing.sentence();
    s.poolSizingFootnote = sizing.footnote();
    s.trend = PeakTrend::compute(series, scope);
    s.dailyPeaks = s.trend.days();
    QVector<int> peaks;
    for (const DailyPeak &d : s.dailyPeaks)
        peaks.append(d.peak);
    s.p95DailyPeak = nearestRankPercentile(peaks, 95);
    s.forecastDate = s.trend.reachesCeiling();
    s.forecastNote = s.trend.note();
    s.topUsers = topUsersOf(users);
    return s;
}

} // namespace

PlanningScope CapacityReport::monthScope(const QDate &month)
{
    PlanningScope scope;
    scope.from = QDate(month.year(), month.month(), 1);
    scope.to = scope.from.addMonths(1).addDays(-1);
    return scope;
}

CapacitySection CapacityReport::section(const HostSeries &series, const QDate &month,
                                        const std::optional<QVector<UserTime>> &users)
{
    CapacitySection s = build(series, month, users);
    s.heatmap = DemandHeatmap::compute({sliceForScope(series, monthScope(month))}, monthScope(month));
    return s;
}

CapacitySection CapacityReport::allHosts(const QVector<HostSeries> &hosts, const QDate &month,
                                         const std::optional<QVector<UserTime>> &users)
{
    const PlanningScope scope = monthScope(month);
    QVector<HostSeries> slices;
    for (const HostSeries &h : hosts)
        slices.append(sliceForScope(h, scope));
    const PoolSum pool = PoolSum::compute(slices, scope, PoolGranularitySecs);
    CapacitySection s = build(pool.asSeries(), month, users);
    // The samples the hosts took, not the pool's buckets.
    s.samples = 0;
    for (const HostSeries &h : slices)
        for (const PlanningSample &p : h.samples)
            s.samples += scope.covers(p.takenAt) ? 1 : 0;
    s.heatmap = DemandHeatmap::compute(slices, scope);
    return s;
}

} // namespace seatwatch
