#pragma once
// "All hosts": the whole pool across licence servers. Per time bucket (the chosen granularity,
// but never finer than the largest sampling period among the hosts, so every host has a sample
// in each bucket it was up for) the sum of each host's peak in use, of their maxima and of their
// lowest free counts, and the denials where known. A host without a sample in a bucket its last
// sample's cover reaches (a missed sample) counts with that sample's figures. Buckets start at
// whole multiples of their length in naive time. Pure; no hosts or no samples give no buckets.
#include "planning/HourBuckets.h"
#include "planning/PlanningTypes.h"

#include <optional>

namespace seatwatch {

struct PoolBucket {
    QDateTime start;
    int inUse = 0;       // sum of each host's peak in the bucket
    int maxLicences = 0; // sum of each host's maximum in the bucket
    int available = 0;   // sum of each host's lowest free count in the bucket
    int hosts = 0;       // hosts with a sample in the bucket
    std::optional<int> denied;
};

class PoolSum {
public:
    static QString allHostsName() { return QStringLiteral("All hosts"); }

    static PoolSum compute(const QVector<HostSeries> &hosts, const PlanningScope &scope, qint64 granularitySecs);
    // The same from each host's hourly buckets, for buckets of whole hours (bucketSecs a
    // multiple of an hour, no host sampled more slowly, a scope that keeps whole hours): what
    // compute gives from the samples, without reading them.
    static PoolSum fromHours(const QVector<HostBuckets> &hosts, const PlanningScope &scope, qint64 bucketSecs);
    // Buckets summed elsewhere (PoolHours), ascending.
    static PoolSum fromBuckets(qint64 bucketSecs, QVector<PoolBucket> buckets);

    qint64 bucketSecs() const { return m_bucketSecs; }
    const QVector<PoolBucket> &buckets() const { return m_buckets; }
    // The buckets as one series named "All hosts", one sample per bucket, for every other view.
    HostSeries asSeries() const;

private:
    qint64 m_bucketSecs = 0;
    QVector<PoolBucket> m_buckets;
};

// What the pool offers now: each host's maximum at its latest sample in the scope, added. The
// last bucket's sum would leave out a host that did not report in it.
int latestPoolSize(const QVector<HostBuckets> &hosts, const PlanningScope &scope);
int latestPoolSize(const QVector<HostSeries> &hosts, const PlanningScope &scope);

} // namespace seatwatch
