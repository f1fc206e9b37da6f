// "All hosts" per clock hour: the stored hours added as they are read, each host's latest day
// gathered from its samples and added, and each host's latest hour with samples for the pool's
// current size.
#include "archive/SampleArchive.h"

#include "archive/HourlyStore.h"
#include "archive/PoolHourStore.h"

#include <QMap>

#include <algorithm>

namespace seatwatch {

bool SampleArchive::poolHours(const QStringList &hosts, const PlanningScope &scope, PoolHours &pool,
                              QVector<HostLatest> &latest, QString *error, QVector<PoolBucket> *days)
{
    // The hosts whose latest day lies in the range: that day is not stored, readHourly gathers it.
    QVector<HostCut> cuts;
    for (const QString &host : hosts) {
        QDateTime last;
        if (!lastSampleTime(host, last, error))
            return false;
        if (last.isValid() && last.date() >= scope.from && last.date() <= scope.to)
            cuts.append({host, last});
    }
    pool = PoolHours();
    if (!readPoolHours(m_db, m_dialect, scope.from, scope.to, cuts, pool, error))
        return false;
    QMap<qint64, PoolBucket> daySums;
    if (days) {
        QVector<PoolBucket> stored;
        if (!readPoolDays(m_db, m_dialect, hosts, scope.from, scope.to, cuts, stored, error))
            return false;
        for (const PoolBucket &b : std::as_const(stored))
            daySums.insert(b.start.toSecsSinceEpoch(), b);
    }
    latest.clear();
    for (const QString &host : hosts) {
        HostLatest own{host, std::nullopt, 0};
        const auto cut = std::find_if(cuts.cbegin(), cuts.cend(), [&host](const HostCut &c) { return c.host == host; });
        QDateTime before;
        if (cut != cuts.cend()) {
            QVector<HourBucket> tail;
            if (!readHourly(m_db, m_dialect, host, cut->last.date(), scope.to, cut->last, tail, error))
                return false;
            for (const HourBucket &b : std::as_const(tail))
                pool.addHostHour(b);
            const PoolSum tailDays = days ? PoolSum::fromHours({{host, tail}}, scope, SecsPerDay) : PoolSum();
            for (const PoolBucket &b : tailDays.buckets())
                addPoolBucket(daySums[b.start.toSecsSinceEpoch()], b);
            const auto last = std::find_if(tail.crbegin(), tail.crend(), [&scope](const HourBucket &b) {
                return b.samples > 0 && scopeKeepsHour(scope, b);
            });
            if (last != tail.crend())
                own = HostLatest{host, last->hour, last->lastMaxLicences};
            before = naiveTime(cut->last.date(), QTime(0, 0));
        }
        if (!own.hour && !readLatestHour(m_db, m_dialect, host, scope, before, own, error))
            return false;
        latest.append(own);
    }
    if (days)
        *days = daySums.values().toVector();
    return true;
}

} // namespace seatwatch
