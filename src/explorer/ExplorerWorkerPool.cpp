// "All hosts" on the explorer's worker: the hosts summed per time bucket (PoolSum, never finer
// than the slowest host's sampling period), every view computed on that pooled series as it is
// for one host. Buckets of an hour and of a day come from the hosts' hourly figures, added as
// the archive reads them (SampleArchive::poolHours), so a year of fifty hosts holds no host's
// year at once; "each sample" reads the samples. The heatmap takes the hourly sums too, and the users view adds each user's figures
// over the hosts.
#include "explorer/ExplorerWorker.h"

#include "archive/SampleArchive.h"

#include <QThread>

#include <functional>

namespace seatwatch {

namespace {

// What the hosts' own figures give the pool's summary: denials, revocations and the earliest
// expiry of any host that knows one ("none expires" only if none does).
void addHostFigures(UsageSummary &whole, const EventTotals &events, bool expiryKnown, const QDate &expiry)
{
    EventTotals::add(whole.events.denied, events.denied);
    EventTotals::add(whole.events.revoked, events.revoked);
    if (expiryKnown && (!whole.expiryKnown || (expiry.isValid() && (!whole.earliestExpiry.isValid()
                                                                    || expiry < whole.earliestExpiry))))
        whole.earliestExpiry = expiry;
    whole.expiryKnown = whole.expiryKnown || expiryKnown;
}

// The pooled summary line: the buckets' figures, the hosts' own for the rest.
UsageSummary poolSummary(const PoolSum &pool, const PlanningScope &scope, const UsageSummary &whole)
{
    UsageSummary summary = filteredSummary(poolPoints(pool), scope);
    summary.samples = whole.samples;
    summary.distinctUsers = whole.distinctUsers;
    summary.events = whole.events;
    summary.expiryKnown = whole.expiryKnown;
    summary.earliestExpiry = whole.earliestExpiry;
    return summary;
}

CapacityAnswer poolAnswer(const ExplorerRequest &request, const PlanningScope &scope, const PoolSum &base, int poolSize)
{
    PlanningScope read = scope;
    const QVector<HourBucket> hours = scopedBuckets(base.asSeries(), read);
    CapacityAnswer a = ExplorerWorker::capacityAnswer(request, hours, read, poolSize);
    a.allHosts = true;
    return a;
}

// The view's figures on the pool: the planning views on `base`, the chart on its own buckets,
// each computed only for its view.
void answerView(const ExplorerRequest &request, const PlanningScope &scope, const PoolSum &base, int poolSize,
                ExplorerAnswer &answer, const std::function<PoolSum()> &chartPool,
                const std::function<DemandHeatmap()> &heatmap)
{
    switch (request.view) {
    case ExplorerView::Usage:
        answer.points = poolPoints(chartPool());
        break;
    case ExplorerView::Heatmap:
        answer.heatmap = heatmap();
        break;
    case ExplorerView::PoolSizing:
        answer.capacity = poolAnswer(request, scope, base, poolSize);
        answer.sizing = answer.capacity.sizing;
        break;
    case ExplorerView::Trend:
        answer.trend = PeakTrend::compute(base.asSeries(), scope);
        answer.capacity = poolAnswer(request, scope, base, poolSize);
        break;
    case ExplorerView::Users:
        break;
    }
}

bool stopping()
{
    return QThread::currentThread()->isInterruptionRequested();
}

} // namespace

bool ExplorerWorker::queryAllHosts(const ExplorerRequest &request, ExplorerAnswer &answer)
{
    QStringList hosts;
    if (!m_archive->hosts(hosts, &answer.error))
        return false;
    bool pooled = false;
    if (request.granularity != Granularity::EachSample && request.hours.keepsWholeHours()
        && !poolFromHours(hosts, request, answer, pooled))
        return false;
    if (!pooled && !poolFromSamples(hosts, request, answer))
        return false;
    return request.view != ExplorerView::Users || allHostsUsers(hosts, request, answer);
}

// Buckets of whole hours from the hosts' hourly figures; `pooled` stays false when a host samples
// more slowly than hourly, whose buckets then come from the samples.
bool ExplorerWorker::poolFromHours(const QStringList &hosts, const ExplorerRequest &request, ExplorerAnswer &answer,
                                   bool &pooled)
{
    const PlanningScope scope{request.from, request.to, request.hours};
    UsageSummary whole;
    qint64 slowest = 0;
    for (const QString &host : hosts) {
        qint64 period = 0;
        if (stopping() || !m_archive->samplingPeriod(host, request.from, request.to, period, &answer.error))
            return false;
        if (period > SecsPerHour)
            return true;
        slowest = std::max(slowest, period);
        EventTotals events;
        bool expiryKnown = false;
        QDate expiry;
        if (!m_archive->eventTotals(host, request.from, request.to, events, &answer.error)
            || !m_archive->latestExpiry(host, request.to, expiryKnown, expiry, &answer.error))
            return false;
        addHostFigures(whole, events, expiryKnown, expiry);
    }
    // The hosts added per hour as the archive reads their hourly rows, each host's latest day
    // gathered from its samples.
    PoolHours pool;
    QVector<HostLatest> latest;
    // Days of every hour from one more scan of those rows; with working hours, from each host's hours.
    const bool daily = request.granularity == Granularity::DailyPeak && request.view == ExplorerView::Usage;
    QVector<PoolBucket> days;
    const bool sumDays = daily && !scope.filter.workingHoursOnly;
    // The users view counts its users itself (allHostsUsers): the same rows, read once.
    const bool usersCounted = request.view == ExplorerView::Users && !request.hours.workingHoursOnly;
    if (stopping() || !m_archive->poolHours(hosts, scope, pool, latest, &answer.error, sumDays ? &days : nullptr)
        || (!usersCounted && !m_archive->allHostsUserCount(request.from, request.to, whole.distinctUsers, &answer.error)))
        return false;
    whole.samples = pool.samples(scope);
    pooled = true;
    const PoolSum perHour = pool.poolSum(scope);
    answer.poolPeriodSecs = slowest;
    answer.summary = poolSummary(perHour, scope, whole);
    bool read = true;
    answerView(request, scope, perHour, latestPoolSize(latest), answer,
               [&] {
                   if (!daily)
                       return perHour;
                   if (sumDays)
                       return PoolSum::fromBuckets(granularitySecs(Granularity::DailyPeak), days);
                   // A day's peak is each host's own peak of the day, added: read per host.
                   QVector<HostBuckets> hours;
                   for (const QString &host : hosts) {
                       hours.append({host, {}});
                       read = read && !stopping()
                           && m_archive->hourBuckets(host, request.from, request.to, hours.last().hours, &answer.error);
                   }
                   return PoolSum::fromHours(hours, scope, granularitySecs(Granularity::DailyPeak));
               },
               [&] { return pool.heatmap(scope); });
    return read;
}

// Buckets of the slowest host's period from every sample of the range.
bool ExplorerWorker::poolFromSamples(const QStringList &hosts, const ExplorerRequest &request, ExplorerAnswer &answer)
{
    const PlanningScope scope{request.from, request.to, request.hours};
    QVector<HostSeries> slices;
    UsageSummary whole;
    for (const QString &host : hosts) {
        if (stopping())
            return false;
        // A day either side, as for one host: the covers reaching into and out of the range.
        QVector<UsagePoint> points;
        EventTotals events;
        bool expiryKnown = false;
        QDate expiry;
        if (!m_archive->series(host, request.from.addDays(-1), request.to.addDays(1), Granularity::EachSample, points,
                               &answer.error)
            || !m_archive->eventTotals(host, request.from, request.to, events, &answer.error)
            || !m_archive->latestExpiry(host, request.to, expiryKnown, expiry, &answer.error))
            return false;
        slices.append(sliceForScope(planningSeries(host, points), scope));
        for (const PlanningSample &s : slices.last().samples)
            whole.samples += scope.covers(s.takenAt) ? 1 : 0;
        addHostFigures(whole, events, expiryKnown, expiry);
    }
    if (!m_archive->allHostsUserCount(request.from, request.to, whole.distinctUsers, &answer.error))
        return false;
    // The finest pool (the slowest host's period) for the summary and the planning figures, the
    // chosen granularity's for the chart.
    const PoolSum finest = PoolSum::compute(slices, scope, 0);
    answer.poolPeriodSecs = finest.bucketSecs();
    answer.summary = poolSummary(finest, scope, whole);
    answerView(request, scope, finest, latestPoolSize(slices, scope), answer,
               [&] { return request.granularity == Granularity::EachSample
                            ? finest : PoolSum::compute(slices, scope, granularitySecs(request.granularity)); },
               [&] { return DemandHeatmap::compute(slices, scope); });
    return true;
}

bool ExplorerWorker::allHostsUsers(const QStringList &hosts, const ExplorerRequest &request, ExplorerAnswer &answer)
{
    // Every hour: the per-day rows summed over the hosts by the archive; working hours only:
    // each host's holding intervals, counted inside them and summed here.
    QVector<QVector<UserTime>> users;
    QVector<UserDays> days;
    if (!request.hours.workingHoursOnly) {
        if (!m_archive->allHostsUserHours(request.from, request.to, answer.users, &answer.error))
            return false;
        // One row per user seen in the range: the summary's count, not counted again.
        answer.summary.distinctUsers = int(answer.users.size());
    }
    for (const QString &host : hosts) {
        if (request.hours.workingHoursOnly) {
            users.append(QVector<UserTime>());
            days.append(UserDays());
            if (!m_archive->userHours(host, request.from, request.to, request.hours, users.last(), &days.last(),
                                      &answer.error))
                return false;
        }
        if (request.user.isEmpty())
            continue;
        QVector<HoldingInterval> held;
        if (!m_archive->userHoldings(host, request.from, request.to, request.user, request.hours, held, &answer.error))
            return false;
        answer.holdings += held;
    }
    if (request.hours.workingHoursOnly)
        answer.users = mergeHostUsers(users, days);
    std::sort(answer.holdings.begin(), answer.holdings.end(),
              [](const HoldingInterval &a, const HoldingInterval &b) { return a.start < b.start; });
    return true;
}

} // namespace seatwatch
