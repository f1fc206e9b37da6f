#include "planning/PoolSum.h"

#include "data/SampleCoverage.h"

#include <QMap>

#include <algorithm>
#include <limits>

namespace seatwatch {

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
        for (auto it = own.cbegin(); it != own.cend(); ++it) {
            PoolBucket &sum = sums[it.key()];
            sum.inUse += it->inUse;
            sum.maxLicences += it->maxLicences;
            sum.available += it->available;
            ++sum.hosts;
            if (it->denied)
                sum.denied = sum.denied.value_or(0) + *it->denied;
        }
    }
    pool.m_buckets.reserve(sums.size());
    for (auto it = sums.begin(); it != sums.end(); ++it) {
        it->start = QDateTime::fromSecsSinceEpoch(it.key(), Qt::UTC);
        pool.m_buckets.append(*it);
    }
    return pool;
}

HostSeries PoolSum::asSeries() const
{
    HostSeries series;
    series.host = allHostsName();
    series.samples.reserve(m_buckets.size());
    for (const PoolBucket &b : m_buckets)
        series.samples.append({b.start, b.inUse, b.maxLicences, b.available, b.denied});
    return series;
}

} // namespace seatwatch
