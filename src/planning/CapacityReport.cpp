/*
 * Builds one month's capacity report section, for one host or for the pool of all hosts. build
 * gathers the month's raw figures, the capacity answer, the peak trend and the top users from one
 * series of hour buckets. section and allHosts add the heatmap and put the earlier compared months
 * in front, each recomputed under its own month scope. The HostSeries overloads only convert
 * series to hour buckets and delegate.
 */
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
    // Absent user data stays nullopt rather than becoming an empty list.
    if (!users)
        return std::nullopt;
    QHash<QString, double> hours;
    // Entries for the same user are summed, so a 3 and a 4 for one user give 7.
    for (const UserTime &u : *users)
        hours[u.user] += u.hours;
    QVector<UserHours> top;
    for (auto it = hours.cbegin(); it != hours.cend(); ++it)
        top.append({it.key(), it.value()});
    std::sort(top.begin(), top.end(), [](const UserHours &a, const UserHours &b) {
        // Most hours come first, with ties broken by name, so the cut at TopUsers always keeps the
        // same users.
        return a.hours != b.hours ? a.hours > b.hours : a.user < b.user;
    });
    if (top.size() > CapacityReport::TopUsers)
        top.resize(CapacityReport::TopUsers);
    return top;
}

MonthFigures figuresOf(const CapacityAnswer &answer, const QVector<HourBucket> &hours, const QDate &month)
{
    const PlanningScope scope = CapacityReport::monthScope(month);
    MonthFigures f;
    f.month = scope.from;
    f.hasSamples = answer.hasSamples;
    if (!f.hasSamples)
        return f;
    f.currentSize = answer.currentSize;
    f.peakDemand = answer.peakDemand;
    f.suggestedSize = answer.suggestedSize;
    f.atLeast = answer.atLeast;
    // hoursShort stays at its default if the current size has no row among the trimmed sizes.
    for (const PoolSizeRow &row : answer.sizes)
        if (row.size == answer.currentSize)
            f.hoursShort = row.hoursShort;
    // denied stays unset when no sampled bucket has a count, which keeps unknown apart from zero.
    for (const HourBucket &b : hours)
        if (b.samples > 0 && b.denied && scopeKeepsHour(scope, b))
            f.denied = f.denied.value_or(0) + *b.denied;
    return f;
}

// The months before `month` in the comparison, oldest first; answerOf(m) gives month m's answer
// and the hours it was computed from.
template<typename AnswerOf>
QVector<MonthFigures> earlierMonths(const QDate &month, const AnswerOf &answerOf)
{
    QVector<MonthFigures> months;
    // Counting down puts the months oldest first. Were ComparedMonths 3, this would give the month
    // two back, then one back; build adds the report month itself.
    for (int back = CapacityReport::ComparedMonths - 1; back >= 1; --back) {
        const QDate m = CapacityReport::monthScope(month).from.addMonths(-back);
        const auto [answer, hours] = answerOf(m);
        months.append(figuresOf(answer, hours, m));
    }
    return months;
}

// Everything but the heatmap, which sees the hosts one by one, from one host's (or the pool's)
// hours of the month.
CapacitySection build(const QString &host, const QVector<HourBucket> &hours, const QDate &month,
                      const std::optional<QVector<UserTime>> &users, const CapacitySettings &settings,
                      std::optional<int> currentSize = std::nullopt)
{
    const PlanningScope scope = CapacityReport::monthScope(month);
    CapacitySection s;
    s.host = host;
    s.month = scope.from;
    for (const HourBucket &b : hours) {
        if (!scopeKeepsHour(scope, b))
            continue;
        // Hours with no licence free are added before the samples check, so buckets without
        // samples still contribute their seconds.
        s.hoursNoLicenceFree += b.noneFreeSecs / 3600.0;
        if (b.samples == 0)
            continue;
        s.samples += b.samples;
        s.maxLicences = std::max(s.maxLicences, b.takenCeiling);
        // The first sampled bucket sets the peak even at 0. Later buckets replace it only when
        // strictly higher, so a tie keeps the earlier bucket in input order.
        if (!s.peakAt.isValid() || b.takenPeak > s.peakInUse) {
            s.peakInUse = b.takenPeak;
            s.peakAt = b.peakAt;
        }
        if (b.denied)
            s.denied = s.denied.value_or(0) + *b.denied;
    }
    s.answer = CapacityAnswer::compute(hours, scope, settings, currentSize);
    const PoolSizing &sizing = s.answer.sizing;
    s.answer.host = host;
    if (s.answer.hasSamples)
        s.suggestedPoolSize = s.answer.suggestedSize;
    s.poolSizingLine = sizing.sentence();
    s.poolSizingFootnote = sizing.footnote();
    s.trend = PeakTrend::compute(hours, scope);
    s.dailyPeaks = s.trend.days();
    QVector<int> peaks;
    for (const DailyPeak &d : s.dailyPeaks)
        peaks.append(d.peak);
    // This is the nearest-rank 95th percentile of the daily peaks, not of the hourly values.
    s.p95DailyPeak = nearestRankPercentile(peaks, 95);
    s.forecastDate = s.trend.reachesCeiling();
    s.forecastNote = s.trend.note();
    s.topUsers = topUsersOf(users);
    // The report month's own figures go in here; section and allHosts later put the earlier months
    // in front.
    s.lastMonths.append(figuresOf(s.answer, hours, month));
    return s;
}

} // namespace

PlanningScope CapacityReport::monthScope(const QDate &month)
{
    PlanningScope scope;
    scope.from = QDate(month.year(), month.month(), 1);
    // Spans the first to the last day of the month holding `month`, so any day of a 30-day month
    // gives day 1 to day 30.
    scope.to = scope.from.addMonths(1).addDays(-1);
    return scope;
}

QDate CapacityReport::comparisonStart(const QDate &month)
{
    // Returns the first day of the oldest compared month, ComparedMonths - 1 months before the
    // report month.
    return monthScope(month).from.addMonths(-(ComparedMonths - 1));
}

CapacitySection CapacityReport::section(const HostBuckets &host, const QDate &month,
                                        const std::optional<QVector<UserTime>> &users, const CapacitySettings &settings)
{
    CapacitySection s = build(host.host, host.hours, month, users, settings);
    s.heatmap = DemandHeatmap::compute({host}, monthScope(month));
    // Earlier months use the host's full hours under each month's scope, and the sizing picks the
    // current size.
    s.lastMonths = earlierMonths(month, [&host, &settings](const QDate &m) {
                       return std::make_pair(CapacityAnswer::compute(host.hours, monthScope(m), settings),
                                             host.hours);
                   })
        + s.lastMonths;
    return s;
}

CapacitySection CapacityReport::section(const HostSeries &series, const QDate &month,
                                        const std::optional<QVector<UserTime>> &users, const CapacitySettings &settings)
{
    return section(HostBuckets{series.host, hourBuckets(series)}, month, users, settings);
}

CapacitySection CapacityReport::allHosts(const QVector<HostBuckets> &hosts, const QDate &month,
                                         const std::optional<QVector<UserTime>> &users, const CapacitySettings &settings)
{
    const PlanningScope scope = monthScope(month);
    const HostSeries pool = PoolSum::fromHours(hosts, scope, SecsPerHour).asSeries();
    const int size = latestPoolSize(hosts, scope);
    // A pool size of 0 or less is treated as unknown, which leaves the current size to the sizing.
    CapacitySection s =
        build(pool.host, hourBuckets(pool), month, users, settings, size > 0 ? std::optional<int>(size) : std::nullopt);
    s.allHosts = true;
    s.answer.allHosts = true;
    // The samples the hosts took, not the pool's buckets.
    s.samples = 0;
    for (const HostBuckets &h : hosts)
        for (const HourBucket &b : h.hours)
            s.samples += scopeKeepsHour(scope, b) ? b.samples : 0;
    s.heatmap = DemandHeatmap::compute(hosts, scope);
    s.lastMonths = earlierMonths(month, [&hosts, &settings](const QDate &m) {
                       const PlanningScope monthly = monthScope(m);
                       const QVector<HourBucket> pooled =
                           hourBuckets(PoolSum::fromHours(hosts, monthly, SecsPerHour).asSeries());
                       // Each earlier month takes its own latest pool size, so months can be sized
                       // against different current sizes.
                       const int size = latestPoolSize(hosts, monthly);
                       return std::make_pair(CapacityAnswer::compute(pooled, monthly, settings,
                                                                     size > 0 ? std::optional<int>(size) : std::nullopt),
                                             pooled);
                   })
        + s.lastMonths;
    return s;
}

CapacitySection CapacityReport::allHosts(const QVector<HostSeries> &hosts, const QDate &month,
                                         const std::optional<QVector<UserTime>> &users, const CapacitySettings &settings)
{
    QVector<HostBuckets> hours;
    for (const HostSeries &h : hosts)
        hours.append({h.host, hourBuckets(h)});
    return allHosts(hours, month, users, settings);
}

} // namespace seatwatch
