#pragma once
// What the explorer's worker computes over one host's samples for the capacity views and the
// working-hours filter: the samples as a planning series, the heatmap and pool sizing over the
// chosen days, and the chart's points and the summary of the samples inside working hours. Pure; nothing fails: no
// samples give empty figures.
#include "archive/ArchivePlanning.h"
#include "archive/ArchiveTypes.h"
#include "planning/DemandHeatmap.h"
#include "planning/PeakTrend.h"
#include "planning/PoolSizing.h"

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

} // namespace seatwatch
