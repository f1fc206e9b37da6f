/*
 * Keeps a running sum of every host's hourly buckets per clock hour, keyed by hour number, and
 * answers pool sums, a heatmap and sample counts from that one map for any scope. addHostHour
 * turns one bucket into a signed PoolHour and passes it to addSummed, the only method that writes
 * the map. Every figure is added as sign times the bucket's, so adding the same bucket with -1
 * cancels an earlier +1.
 */
#include "planning/PoolHours.h"

#include "data/EventCount.h"

namespace seatwatch {

void PoolHours::addHostHour(const HourBucket &b, int sign)
{
    // own.pool.hosts stays 0 unless a branch below fills it, so an hour with neither samples nor
    // cover adds nothing to the pool but still adds its heatmap sums.
    PoolHour own;
    // A host's hour in the pool: its samples' figures, or a covering sample's stand-in.
    if (b.samples > 0)
        own.pool = {QDateTime(), sign * b.takenPeak, sign * b.takenCeiling, sign * b.takenLowAvailable, sign,
                    b.denied ? std::optional<int>(sign * int(*b.denied)) : std::nullopt};
    else if (b.coveredSecs > 0)
        own.pool = {QDateTime(), sign * b.peak, sign * b.ceiling, sign * b.lowAvailable, sign, std::nullopt};
    own.samples = sign * b.samples;
    own.peak = sign * b.peak;
    own.ceiling = sign * b.ceiling;
    own.coveredSecs = sign * b.coveredSecs;
    own.noneFreeSecs = sign * b.noneFreeSecs;
    if (b.denied)
        own.denied = sign * *b.denied;
    addSummed(b.hour, own);
}

void PoolHours::addSummed(qint64 hour, const PoolHour &sum)
{
    PoolHour &h = m_hours[hour];
    if (sum.pool.hosts != 0)
        addPoolBucket(h.pool, sum.pool);
    h.samples += sum.samples;
    h.peak += sum.peak;
    h.ceiling += sum.ceiling;
    h.coveredSecs += sum.coveredSecs;
    h.noneFreeSecs += sum.noneFreeSecs;
    if (sum.denied)
        h.denied = h.denied.value_or(0) + *sum.denied;
}

PoolSum PoolHours::poolSum(const PlanningScope &scope) const
{
    QVector<PoolBucket> buckets;
    buckets.reserve(m_hours.size());
    for (auto it = m_hours.cbegin(); it != m_hours.cend(); ++it) {
        // An hour whose hosts net to 0, such as one bucket added and taken away again, stays in
        // the map but is left out here.
        if (it->pool.hosts == 0 || !scope.coversSecs(it.key() * SecsPerHour))
            continue;
        buckets.append(it->pool);
        // Keys are hour numbers, so hour 3 starts at 10800 s; addHostHour leaves start empty, so
        // it is set only here.
        buckets.last().start = QDateTime::fromSecsSinceEpoch(it.key() * SecsPerHour, Qt::UTC);
    }
    return PoolSum::fromBuckets(SecsPerHour, buckets);
}

DemandHeatmap PoolHours::heatmap(const PlanningScope &scope) const
{
    // The pool as one host whose hours are the sums: the heatmap adds hosts per hour anyway.
    HostBuckets pool;
    pool.hours.reserve(m_hours.size());
    for (auto it = m_hours.cbegin(); it != m_hours.cend(); ++it) {
        HourBucket b;
        b.hour = it.key();
        b.peak = int(it->peak);
        b.ceiling = int(it->ceiling);
        b.coveredSecs = it->coveredSecs;
        b.noneFreeSecs = it->noneFreeSecs;
        b.denied = it->denied;
        pool.hours.append(b);
    }
    return DemandHeatmap::compute(QVector<HostBuckets>{pool}, scope);
}

qint64 PoolHours::samples(const PlanningScope &scope) const
{
    qint64 n = 0;
    for (auto it = m_hours.cbegin(); it != m_hours.cend(); ++it)
        n += scope.coversSecs(it.key() * SecsPerHour) ? it->samples : 0;
    return n;
}

void addPoolBucket(PoolBucket &sum, const PoolBucket &hosts)
{
    sum.start = hosts.start;
    sum.inUse += hosts.inUse;
    sum.maxLicences += hosts.maxLicences;
    sum.available += hosts.available;
    sum.hosts += hosts.hosts;
    if (hosts.denied)
        sum.denied = sum.denied.value_or(0) + *hosts.denied;
}

int latestPoolSize(const QVector<HostLatest> &hosts)
{
    int size = 0;
    for (const HostLatest &h : hosts)
        size += h.hour ? h.maxLicences : 0;
    return size;
}

} // namespace seatwatch
