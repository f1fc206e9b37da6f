// "All hosts" on the explorer's worker: each host's samples of the range are read and summed
// per time bucket (PoolSum, never finer than the slowest host's sampling period), and every view
// is computed on that pooled series as it is for one host; the heatmap sums the hosts per clock
// hour itself, and the users view adds each user's figures over the hosts.
#include "explorer/ExplorerWorker.h"

#include "archive/SampleArchive.h"

#include <QSet>
#include <QThread>

namespace seatwatch {

bool ExplorerWorker::queryAllHosts(const ExplorerRequest &request, ExplorerAnswer &answer)
{
    QStringList hosts;
    if (!m_archive->hosts(hosts, &answer.error))
        return false;
    const PlanningScope scope{request.from, request.to, request.hours};
    QVector<HostSeries> slices;
    QSet<QString> users;
    UsageSummary whole; // what the hosts' own figures give: samples, users, denials, expiry
    for (const QString &host : hosts) {
        if (QThread::currentThread()->isInterruptionRequested())
            return false;
        // A day either side, as for one host: the covers reaching into and out of the range.
        QVector<UsagePoint> points;
        QVector<DailyRollup> days;
        bool expiryKnown = false;
        QDate expiry;
        if (!m_archive->series(host, request.from.addDays(-1), request.to.addDays(1), Granularity::EachSample, points,
                               &answer.error)
            || !m_archive->dailyRollups(host, request.from, request.to, days, &answer.error)
            || !m_archive->latestExpiry(host, request.to, expiryKnown, expiry, &answer.error))
            return false;
        slices.append(sliceForScope(planningSeries(host, points), scope));
        for (const PlanningSample &s : slices.last().samples)
            whole.samples += scope.covers(s.takenAt) ? 1 : 0;
        for (const DailyRollup &d : days) {
            users.unite(QSet<QString>(d.users.begin(), d.users.end()));
            if (d.events.denied)
                whole.events.denied = whole.events.denied.value_or(0) + *d.events.denied;
            if (d.events.revoked)
                whole.events.revoked = whole.events.revoked.value_or(0) + *d.events.revoked;
        }
        // The earliest expiry of any host that knows one; "none expires" only if none does.
        if (expiryKnown && (!whole.expiryKnown || (expiry.isValid() && (!whole.earliestExpiry.isValid()
                                                                        || expiry < whole.earliestExpiry))))
            whole.earliestExpiry = expiry;
        whole.expiryKnown = whole.expiryKnown || expiryKnown;
    }
    // The finest pool (the slowest host's period) for the summary and the planning figures, the
    // chosen granularity's for the chart.
    const PoolSum finest = PoolSum::compute(slices, scope, 0);
    answer.poolPeriodSecs = finest.bucketSecs();
    answer.summary = filteredSummary(poolPoints(finest), scope);
    answer.summary.samples = whole.samples;
    answer.summary.distinctUsers = int(users.size());
    answer.summary.events = whole.events;
    answer.summary.expiryKnown = whole.expiryKnown;
    answer.summary.earliestExpiry = whole.earliestExpiry;
    switch (request.view) {
    case ExplorerView::Usage:
        answer.points = poolPoints(request.granularity == Granularity::EachSample
                                       ? finest
                                       : PoolSum::compute(slices, scope, granularitySecs(request.granularity)));
        return true;
    case ExplorerView::Heatmap:
        answer.heatmap = DemandHeatmap::compute(slices, scope);
        return true;
    case ExplorerView::PoolSizing:
        answer.sizing = PoolSizing::compute(finest.asSeries(), scope, request.thresholdHoursPerMonth);
        return true;
    case ExplorerView::Trend:
        answer.trend = PeakTrend::compute(finest.asSeries(), scope);
        return true;
    case ExplorerView::Users:
        break;
    }
    return allHostsUsers(hosts, request, answer);
}

bool ExplorerWorker::allHostsUsers(const QStringList &hosts, const ExplorerRequest &request, ExplorerAnswer &answer)
{
    QVector<QVector<UserTime>> users;
    QVector<UserDays> days;
    for (const QString &host : hosts) {
        users.append(QVector<UserTime>());
        days.append(UserDays());
        if (!m_archive->userHours(host, request.from, request.to, request.hours, users.last(), &days.last(),
                                  &answer.error))
            return false;
        if (request.user.isEmpty())
            continue;
        QVector<HoldingInterval> held;
        if (!m_archive->userHoldings(host, request.from, request.to, request.user, request.hours, held, &answer.error))
            return false;
        answer.holdings += held;
    }
    answer.users = mergeHostUsers(users, days);
    std::sort(answer.holdings.begin(), answer.holdings.end(),
              [](const HoldingInterval &a, const HoldingInterval &b) { return a.start < b.start; });
    return true;
}

} // namespace seatwatch
