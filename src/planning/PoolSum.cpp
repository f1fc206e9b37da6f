#include "planning/PoolSum.h"

#include "data/SampleCoverage.h"

#include <QMap>

#include <algorithm>
#include <limits>

namespace seatwatch {

namespace {

// One host's figures in a bucket added to the pool's.
void addBucket(PoolBucket &sum, const PoolBucket &own)
{
    sum.inUse += own.inUse;
    sum.maxLicences += own.maxLicences;
    sum.available += own.available;
    ++sum.hosts;
    if (own.denied)
        sum.denied = sum.denied.value_or(0) + *own.denied;
}

// One host's figures per bucket added to the pool's.
void addHost(QMap<qint64, PoolBucket> &sums, const QMap<qint64, PoolBucket> &own)
{
    for (auto it = own.cbegin(); it != own.cend(); ++it)
        addBucket(sums[it.key()], *it);
}

QVector<PoolBucket> bucketsOf(QMap<qint64, PoolBucket> &sums)
{
    QVector<PoolBucket> buckets;
    buckets.reserve(sums.size());
    for (auto it = sums.begin(); it != sums.end(); ++it) {
        it->start = QDateTime::fromSecsSinceEpoch(it.key(), Qt::UTC);
        buckets.append(*it);
    }
    return buckets;
}

} // namespace

PoolSum PoolSum::compute(const QVector<HostSeries> &hosts, const PlanningScope &scope, qint64 granularitySecs)
{
    PoolSum pool;
    pool.m_bucketSecs = std::max<qint64>(1, granularitySecs);
    for (const HostSeries &series : hosts) {
        QVector<QDateTime> times;
        times.reserve(series.samples.size());
        for (const PlanningSample &s : series.samples)
            times.append(s.takenAt);
        pool.m_bucketSecs = std::max(pool.m_bucketSecs, medianGapSecs(times));
    }
    const qint64 length = pool.m_bucketSecs;
    const auto bucketOf = [length](qint64 secs) {
        return (secs >= 0 ? secs / length : (secs - length + 1) / length) * length;
    };

    QMap<qint64, PoolBucket> sums;
    for (const HostSeries &series : hosts) {
        QMap<qint64, PoolBucket> own; // this host's peak, maximum and lowest free per bucket
        auto it = own.end();
        const QVector<qint64> cover = seriesCover(series);
        for (qsizetype i = 0; i < series.samples.size(); ++i) {
            const PlanningSample &s = series.samples[i];
            const qint64 at = s.takenAt.toSecsSinceEpoch();
            // A missed sample leaves no hole: the one before still stands for the buckets its
            // cover reaches (src/data/SampleCoverage) up to the next sample's, with its counts but
            // none of its denials. After a host's last sample nothing is filled in.
            const qint64 nextBucket = i + 1 < series.samples.size()
                ? bucketOf(series.samples[i + 1].takenAt.toSecsSinceEpoch())
                : std::numeric_limits<qint64>::min();
            for (qint64 key = bucketOf(at) + length; key < at + cover[i] && key < nextBucket; key += length) {
                if (scope.coversSecs(key) && !own.contains(key))
                    own.insert(key, {QDateTime(), s.inUse, s.maxLicences, s.available, 0, std::nullopt});
            }
            it = own.end();
            if (!scope.coversSecs(at))
                continue;
            const qint64 key = bucketOf(at);
            // The samples come in time order: most fall into the bucket of the one before.
            if (it == own.end() || it.key() != key)
                it = own.find(key);
            if (it == own.end()) {
                PoolBucket b;
                b.inUse = s.inUse;
                b.maxLicences = s.maxLicences;
                b.available = s.available;
                b.denied = s.deniedSincePrevious;
                it = own.insert(key, b);
                continue;
            }
            it->inUse = std::max(it->inUse, s.inUse);
            it->maxLicences = std::max(it->maxLicences, s.maxLicences);
            it->available = std::min(it->available, s.available);
            if (s.deniedSincePrevious)
                it->denied = it->denied.value_or(0) + *s.deniedSincePrevious;
        }
        addHost(sums, own);
    }
    pool.m_buckets = bucketsOf(sums);
    return pool;
}

PoolSum PoolSum::fromHours(const QVector<HostBuckets> &hosts, const PlanningScope &scope, qint64 bucketSecs)
{
    PoolSum pool;
    pool.m_bucketSecs = std::max<qint64>(SecsPerHour, bucketSecs / SecsPerHour * SecsPerHour);
    const qint64 length = pool.m_bucketSecs;
    QMap<qint64, PoolBucket> sums;
    for (const HostBuckets &host : hosts) {
        // The hours come in order, so this host's buckets do too: the current one is the last.
        QVector<QPair<qint64, PoolBucket>> own;
        bool carried = false; // the last bucket stands on a sample taken before it
        for (const HourBucket &h : host.hours) {
            if (!scopeKeepsHour(scope, h))
                continue;
            const qint64 start = h.startSecs();
            const qint64 key = (start >= 0 ? start / length : (start - length + 1) / length) * length;
            const bool current = !own.isEmpty() && own.last().first == key;
            if (h.samples == 0) {
                // Only the bucket's first hour can hold a missed sample's stand-in: a sample
                // taken before the bucket whose cover reaches its start and no sample in it.
                if (start == key && h.coveredSecs > 0 && !current) {
                    own.append({key, {QDateTime(), h.peak, h.ceiling, h.lowAvailable, 0, std::nullopt}});
                    carried = true;
                }
                continue;
            }
            const PoolBucket taken{QDateTime(), h.takenPeak, h.takenCeiling, h.takenLowAvailable, 0, h.denied};
            if (!current) {
                own.append({key, taken});
            } else if (carried) {
                own.last().second = taken;
            } else {
                PoolBucket &b = own.last().second;
                b.inUse = std::max(b.inUse, h.takenPeak);
                b.maxLicences = std::max(b.maxLicences, h.takenCeiling);
                b.available = std::min(b.available, h.takenLowAvailable);
                if (h.denied)
                    b.denied = b.denied.value_or(0) + *h.denied;
            }
            carried = false;
        }
        for (const auto &[key, b] : std::as_const(own))
            addBucket(sums[key], b);
    }
    pool.m_buckets = bucketsOf(sums);
    return pool;
}

PoolSum PoolSum::fromBuckets(qint64 bucketSecs, QVector<PoolBucket> buckets)
{
    PoolSum pool;
    pool.m_bucketSecs = bucketSecs;
    pool.m_buckets = std::move(buckets);
    return pool;
}

HostSeries PoolSum::asSeries() const
{
    HostSeries series;
    series.host = allHostsName();
    series.periodSecs = m_bucketSecs;
    series.samples.reserve(m_buckets.size());
    for (const PoolBucket &b : m_buckets)
        series.samples.append({b.start, b.inUse, b.maxLicences, b.available, b.denied});
    return series;
}

int latestPoolSize(const QVector<HostBuckets> &hosts, const PlanningScope &scope)
{
    int size = 0;
    for (const HostBuckets &h : hosts) {
        const auto last = std::find_if(h.hours.crbegin(), h.hours.crend(), [&scope](const HourBucket &b) {
            return b.samples > 0 && scopeKeepsHour(scope, b);
        });
        size += last != h.hours.crend() ? last->lastMaxLicences : 0;
    }
    return size;
}

int latestPoolSize(const QVector<HostSeries> &hosts, const PlanningScope &scope)
{
    int size = 0;
    for (const HostSeries &h : hosts) {
        const auto last = std::find_if(h.samples.crbegin(), h.samples.crend(),
                                       [&scope](const PlanningSample &s) { return scope.covers(s.takenAt); });
        size += last != h.samples.crend() ? last->maxLicences : 0;
    }
    return size;
}

} // namespace seatwatch
