#pragma once
// The archive's per-sample points as the planning figures take them, for every reader that
// plans (the explorer's views, the monthly report): each point one sample, with the denials
// since the host's previous sample where the archive knows them. Pure; nothing fails.
#include "archive/ArchiveTypes.h"
#include "planning/PlanningTypes.h"

namespace seatwatch {

// points are one host's, read with Granularity::EachSample, in time order.
HostSeries planningSeries(const QString &host, const QVector<UsagePoint> &points);

} // namespace seatwatch
