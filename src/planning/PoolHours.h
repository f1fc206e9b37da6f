#pragma once
// "All hosts" per clock hour, summed as the hosts' hourly buckets are read: what PoolSum::fromHours
// gives for buckets of an hour and what DemandHeatmap and the pool's current size take, without
// holding every host's buckets. A host's hour counts in the pool with its samples' figures
// (taken peak, ceiling and lowest free, their denials), or, without a sample in it but covered,
// with the figures of the sample whose cover reaches it. The archive adds its rows here as it
// reads them. Pure; nothing fails.
#include "planning/DemandHeatmap.h"
#include "planning/PoolSum.h"

#include <QMap>

namespace seatwatch {

struct PoolHour {
    PoolBucket pool;   // pool.hosts == 0: no host counts in the pool this hour
    qint64 samples = 0; // samples taken in the hour, at every host
    // The heatmap's sums of every host's bucket: peak, ceiling, covered and none-free time.
    qint64 peak = 0;
    qint64 ceiling = 0;
    qint64 coveredSecs = 0;
    qint64 noneFreeSecs = 0;
    std::optional<qint64> denied; // at every host's samples in the hour
};

// A host's latest hour with samples in the scope and its maximum there.
struct HostLatest {
    QString host;
    std::optional<qint64> hour;
    int maxLicences = 0;
};

class PoolHours {
public:
    // One host's bucket (merged: one per host and hour) added; with sign -1 taken away again.
    void addHostHour(const HourBucket &bucket, int sign = 1);
    // Hours already summed over some hosts added.
    void addSummed(qint64 hour, const PoolHour &sum);

    const QMap<qint64, PoolHour> &hours() const { return m_hours; }
    // The pool per hour for the hours the scope keeps: PoolSum::fromHours(hosts, scope, an hour).
    PoolSum poolSum(const PlanningScope &scope) const;
    DemandHeatmap heatmap(const PlanningScope &scope) const;
    qint64 samples(const PlanningScope &scope) const;

private:
    QMap<qint64, PoolHour> m_hours;
};

// Buckets of the same time over other hosts added to `sum` (its start taken along).
void addPoolBucket(PoolBucket &sum, const PoolBucket &hosts);

// The pool's current size: each host's latest maximum, added (latestPoolSize's rule).
int latestPoolSize(const QVector<HostLatest> &hosts);

} // namespace seatwatch
