/*
 * Reads, from a SampleArchive, what the dashboard shows for a host or for the pool of every host.
 * readStatus is the light read: the host's newest sample time, that day's samples and the earliest
 * licence expiry. readFigures is the heavy read: the capacity advice, the weekday-hour heatmap,
 * the daily peaks, the users' hours and the months with samples. Each read returns false and stops
 * at the first archive failure, leaving the values it has written so far. A range with no samples
 * still returns true, with empty values.
 */
#include "dashboard/DashboardData.h"

#include "archive/SampleArchive.h"
#include "collector/Advice.h"
#include "planning/PoolSum.h"

#include <algorithm>
#include <set>

namespace seatwatch {

namespace {

// Turns the pool's buckets into one UsagePoint each, in bucket order, with the last field left
// empty; with SecsPerDay buckets that gives one point per day.
QVector<UsagePoint> pointsOf(const PoolSum &pool)
{
    QVector<UsagePoint> points;
    for (const PoolBucket &b : pool.buckets())
        points.append(UsagePoint{b.start, b.inUse, b.maxLicences, b.available, std::nullopt});
    return points;
}

// The months with samples among the daily points, newest first.
QVector<QDate> monthsOf(const QVector<UsagePoint> &days)
{
    // A std::set both drops the duplicates, since several hosts share a month, and sorts the first
    // days ascending, so the reverse iterators give newest first.
    std::set<QDate> months;
    for (const UsagePoint &p : days)
        months.insert(QDate(p.start.date().year(), p.start.date().month(), 1));
    return QVector<QDate>(months.rbegin(), months.rend());
}

} // namespace

bool DashboardData::readStatus(SampleArchive &archive, DashboardHost &status, QString *error)
{
    QDateTime last;
    if (!archive.lastSampleTime(status.host, last, error))
        return false;
    // Cleared before the early return, so a host without samples never keeps the samples the
    // caller passed in.
    status.today.clear();
    // An invalid time with a true result means the host has no samples yet; that is not a failure,
    // and the other fields stay as the caller set them.
    if (!last.isValid())
        return true;
    status.lastSample = last;
    if (!archive.series(status.host, last.date(), last.date(), Granularity::EachSample, status.today, error))
        return false;
    // The latest day's last sample gives the current count and ceiling; an empty day leaves both
    // as the caller set them.
    if (!status.today.isEmpty()) {
        status.inUse = status.today.constLast().inUse;
        status.maxLicences = status.today.constLast().maxLicences;
    }
    return archive.latestExpiry(status.host, last.date(), status.expiryKnown, status.earliestExpiry, error);
}

bool DashboardData::readFigures(SampleArchive &archive, const QString &host, const QDate &to,
                                const CapacitySettings &settings, HostFigures &figures, QString *error)
{
    // Reset first, so a failed or partial read never mixes with figures from an earlier call.
    figures = HostFigures();
    figures.host = host;
    figures.allHosts = host.isEmpty();
    figures.to = to;
    // FigureDays - 1 days back keeps both ends in the range: with a FigureDays of 90, the range
    // holds exactly 90 days, `to` included.
    figures.from = to.addDays(-(FigureDays - 1));

    AdviceRequest request;
    request.host = host;
    request.allHosts = figures.allHosts;
    request.from = figures.from;
    request.to = to;
    request.settings = settings;
    QString reason;
    // Only an archive failure aborts, and its reason reaches the caller only when error is
    // non-null; with Unanswerable, hasAnswer stays false.
    switch (adviseFrom(archive, request, figures.answer, &reason)) {
    case AdviceFailure::None:
        figures.hasAnswer = true;
        break;
    case AdviceFailure::Unanswerable:
        break; // no samples in the range: the page says so
    case AdviceFailure::Archive:
        if (error)
            *error = reason;
        return false;
    }

    QStringList hosts;
    if (figures.allHosts) {
        if (!archive.hosts(hosts, error))
            return false;
    } else {
        hosts = {host};
    }
    PlanningScope scope;
    scope.from = figures.from;
    scope.to = to;
    PlanningScope recent = scope;
    // The recent range covers the last RecentDays days, `to` included, and feeds the daily peaks
    // and the users.
    recent.from = to.addDays(-(RecentDays - 1));
    if (figures.allHosts) {
        // The heatmap from the hosts added per hour as their rows are read; the daily peaks, each
        // host's own peak of the day added, from the recent days' hours of every host.
        PoolHours pool;
        QVector<HostLatest> latest;
        if (!archive.poolHours(hosts, scope, pool, latest, error))
            return false;
        figures.heatmap = pool.heatmap(scope);
        QVector<HostBuckets> read;
        for (const QString &h : std::as_const(hosts)) {
            read.append({h, {}});
            if (!archive.hourBuckets(h, recent.from, recent.to, read.last().hours, error))
                return false;
        }
        figures.dailyPeaks = pointsOf(PoolSum::fromHours(read, recent, SecsPerDay));
        if (!archive.allHostsUserHours(recent.from, to, figures.users, error))
            return false;
    } else {
        QVector<HourBucket> hours;
        if (!archive.hourBuckets(host, scope.from, scope.to, hours, error))
            return false;
        figures.heatmap = DemandHeatmap::compute(QVector<HostBuckets>{{host, hours}}, scope);
        if (!archive.series(host, recent.from, to, Granularity::DailyPeak, figures.dailyPeaks, error)
            || !archive.userHours(host, recent.from, to, figures.users, error))
            return false;
    }
    // Users are ordered by most hours first; stable_sort keeps the archive's order among equal
    // hours.
    std::stable_sort(figures.users.begin(), figures.users.end(),
                     [](const UserTime &a, const UserTime &b) { return a.hours > b.hours; });

    // The months of the last year that hold samples, each one's report a link away.
    QVector<UsagePoint> year;
    // Starts at the first day of the same month one year back, so up to thirteen calendar months
    // are searched: for `to` in month 5 of year Y, it starts at day 1 of month 5 of Y-1.
    const QDate yearAgo = QDate(to.year() - 1, to.month(), 1);
    for (const QString &h : std::as_const(hosts)) {
        QVector<UsagePoint> days;
        if (!archive.series(h, yearAgo, to, Granularity::DailyPeak, days, error))
            return false;
        year += days;
    }
    figures.months = monthsOf(year);
    return true;
}

} // namespace seatwatch
