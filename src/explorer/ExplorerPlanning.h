#pragma once
// What the explorer's worker computes over one host's samples for the capacity views and the
// working-hours filter: the samples as a planning series, the heatmap and pool sizing over the
// chosen days, and the chart's points and the summary of the samples inside working hours. Pure; nothing fails: no
// samples give empty figures.
#include "archive/ArchivePlanning.h"
#include "archive/ArchiveTypes.h"
#include "archive/HoldingIntervals.h"
#include "planning/DemandHeatmap.h"
#include "planning/PeakTrend.h"
#include "planning/PoolSizing.h"
#include "planning/PoolSum.h"

namespace seatwatch {

// The views the explorer shows, in its view list's order.
enum class ExplorerView { Usage, Heatmap, PoolSizing, Trend, Users };

// The chart's points at the granularity from the samples the scope keeps (the hours with any
// such sample, the days with any), as the archive's series would give them over those samples.
QVector<UsagePoint> filteredPoints(const QVector<UsagePoint> &samples, const PlanningScope &scope,
                                   Granularity granularity);

// The summary of the samples the filter keeps. The archive's per-sample points carry no users,
// so distinctUsers is left 0 for the caller to fill.
UsageSummary filteredSummary(const QVector<UsagePoint> &samples, const PlanningScope &scope);

// The same two from one host's hourly buckets, for a scope that keeps whole hours and a
// granularity of an hour or a day: what the samples taken in the hours kept give.
QVector<UsagePoint> hourPoints(const QVector<HourBucket> &hours, const PlanningScope &scope, Granularity granularity);
UsageSummary hoursSummary(const QVector<HourBucket> &hours, const PlanningScope &scope);

// "All hosts": the pool's buckets as the chart's points (summed peaks, maxima and free counts).
QVector<UsagePoint> poolPoints(const PoolSum &pool);

// The bucket length PoolSum is asked for at a granularity: each sample asks for none (the
// hosts' slowest sampling period wins), an hour or a day.
qint64 granularitySecs(Granularity granularity);

// Users over several hosts, sorted by name: hours and hours with none free added, days seen the
// distinct days over all hosts (days[i] are hosts[i]'s), first and last seen the earliest and latest.
QVector<UserTime> mergeHostUsers(const QVector<QVector<UserTime>> &hosts, const QVector<UserDays> &days);

// A sampling period as the detail list names it: "90 s", "5 min", "2 h".
QString periodText(qint64 secs);

} // namespace seatwatch
