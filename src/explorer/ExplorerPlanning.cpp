/*
 * Turns one host's samples or the archive's hourly buckets into chart points and usage summaries
 * for a planning scope. It also merges per-host user figures and names sampling periods. Both the
 * sample path (filteredPoints, filteredSummary) and the hour path (hourPoints, hoursSummary) skip
 * whatever the scope does not keep. Both merge only into the last point or day, so input is taken
 * in time order. Summaries are built as one DailyRollup per day and handed to summarize.
 */
#include "explorer/ExplorerPlanning.h"

#include "archive/UsageSummary.h"

#include <algorithm>

namespace seatwatch {

namespace {

// A sample's (or an hour's) figures into the point of its period, the last one or a new one.
void addToPeak(QVector<UsagePoint> &points, const QDateTime &start, int inUse, int maxLicences, int available)
{
    // A period start that differs from the last point's opens a new point. Points made here carry
    // no denied count.
    if (points.isEmpty() || points.last().start != start) {
        points.append(UsagePoint{start, inUse, maxLicences, available, std::nullopt});
        return;
    }
    UsagePoint &peak = points.last();
    peak.inUse = std::max(peak.inUse, inUse);
    peak.maxLicences = std::max(peak.maxLicences, maxLicences);
    peak.minAvailable = std::min(peak.minAvailable, available);
}

} // namespace

QVector<UsagePoint> filteredPoints(const QVector<UsagePoint> &samples, const PlanningScope &scope,
                                   Granularity granularity)
{
    // A sample at 14:37 starts the 14:00 period hourly and the 00:00 period daily.
    const auto periodStart = [granularity](const QDateTime &t) {
        switch (granularity) {
        case Granularity::EachSample:
            return t;
        case Granularity::HourlyPeak:
            return naiveTime(t.date(), QTime(t.time().hour(), 0));
        case Granularity::DailyPeak:
            break;
        }
        return naiveTime(t.date(), QTime(0, 0));
    };
    QVector<UsagePoint> points;
    for (const UsagePoint &p : samples) {
        // The scope tests each sample's own time, so an hour keeps only the samples that fall
        // inside it.
        if (!scope.covers(p.start))
            continue;
        addToPeak(points, periodStart(p.start), p.inUse, p.maxLicences, p.minAvailable);
    }
    return points;
}

UsageSummary filteredSummary(const QVector<UsagePoint> &samples, const PlanningScope &scope)
{
    QVector<DailyRollup> days;
    QVector<ArchiveSample> day;
    const auto closeDay = [&] {
        if (!day.isEmpty())
            days.append(rollupDay(day));
        day.clear();
    };
    for (const UsagePoint &p : samples) {
        if (!scope.covers(p.start))
            continue;
        // A sample dated differently from the first one buffered closes the buffered day, so each
        // day is rolled up once.
        if (!day.isEmpty() && day.first().takenAt.date() != p.start.date())
            closeDay();
        ArchiveSample sample;
        sample.takenAt = p.start;
        sample.maxLicences = p.maxLicences;
        sample.inUse = p.inUse;
        // Each point becomes one archive sample: its lowest free count is used as the sample's
        // available count, and its denied count as the sample's delta.
        sample.available = p.minAvailable;
        sample.deniedDelta = p.denied;
        day.append(sample);
    }
    closeDay();
    return summarize(days);
}

QVector<UsagePoint> hourPoints(const QVector<HourBucket> &hours, const PlanningScope &scope, Granularity granularity)
{
    QVector<UsagePoint> points;
    for (const HourBucket &b : hours) {
        // Hours with no samples, and hours the scope drops, add nothing.
        if (b.samples == 0 || !scopeKeepsHour(scope, b))
            continue;
        const QDateTime hour = QDateTime::fromSecsSinceEpoch(b.startSecs(), Qt::UTC);
        // Daily granularity moves the hour's UTC start to midnight of its date, so all of a day's
        // hours merge into one point.
        const QDateTime start = granularity == Granularity::DailyPeak ? naiveTime(hour.date(), QTime(0, 0)) : hour;
        addToPeak(points, start, b.takenPeak, b.takenCeiling, b.takenLowAvailable);
    }
    return points;
}

UsageSummary hoursSummary(const QVector<HourBucket> &hours, const PlanningScope &scope)
{
    QVector<DailyRollup> days;
    for (const HourBucket &b : hours) {
        if (b.samples == 0 || !scopeKeepsHour(scope, b))
            continue;
        if (days.isEmpty() || days.last().day != b.day()) {
            days.append(DailyRollup());
            days.last().day = b.day();
            // Seeding from the first hour kept makes the running minimum below start from real
            // data.
            days.last().minAvailable = b.takenLowAvailable;
        }
        DailyRollup &d = days.last();
        // The day's peak is the highest hourly peak, the earlier time winning a tie: peaks of 5 at
        // 10:20 and at 09:40 give 09:40.
        if (d.samples == 0 || b.takenPeak > d.peakInUse || (b.takenPeak == d.peakInUse && b.peakAt < d.peakAt)) {
            d.peakInUse = b.takenPeak;
            d.peakAt = b.peakAt;
        }
        d.samples += b.samples;
        d.sumInUse += b.sumInUse;
        d.maxLicences = std::max(d.maxLicences, b.takenCeiling);
        d.minAvailable = std::min(d.minAvailable, b.takenLowAvailable);
        if (b.takenLowAvailable <= 0)
            d.exhaustedHours |= 1u << int(b.hour % 24);
        EventTotals::add(d.events.denied, b.denied);
    }
    return summarize(days);
}

QVector<UsagePoint> poolPoints(const PoolSum &pool)
{
    QVector<UsagePoint> points;
    points.reserve(pool.buckets().size());
    for (const PoolBucket &b : pool.buckets()) {
        // One point per pool bucket; denied is copied only when the bucket has a count.
        UsagePoint p{b.start, b.inUse, b.maxLicences, b.available};
        if (b.denied)
            p.denied = *b.denied;
        points.append(p);
    }
    return points;
}

qint64 granularitySecs(Granularity granularity)
{
    switch (granularity) {
    case Granularity::EachSample:
        break;
    case Granularity::HourlyPeak:
        return 3600;
    case Granularity::DailyPeak:
        return SecsPerDay;
    }
    return 0;
}

QVector<UserTime> mergeHostUsers(const QVector<QVector<UserTime>> &hosts, const QVector<UserDays> &days)
{
    QMap<QString, UserTime> merged;
    QMap<QString, QSet<QDate>> seen;
    for (qsizetype h = 0; h < hosts.size(); ++h) {
        for (const UserTime &u : hosts[h]) {
            // Days are gathered as a set per user, so a date seen on two hosts counts once.
            // value() gives an empty set when no day list exists for host h.
            seen[u.user] += days.value(h).value(u.user);
            auto it = merged.find(u.user);
            // A user's first occurrence is copied whole; later ones add their hours and widen
            // first and last seen.
            if (it == merged.end()) {
                merged.insert(u.user, u);
                continue;
            }
            it->hours += u.hours;
            it->hoursNoneFree += u.hoursNoneFree;
            it->firstSeen = std::min(it->firstSeen, u.firstSeen);
            it->lastSeen = std::max(it->lastSeen, u.lastSeen);
        }
    }
    QVector<UserTime> users;
    // QMap iterates in key order, which gives the name-sorted result.
    for (auto it = merged.begin(); it != merged.end(); ++it) {
        it->daysSeen = int(seen.value(it.key()).size());
        users.append(*it);
    }
    return users;
}

QString periodText(qint64 secs)
{
    // The largest whole unit wins: 7200 gives "2 h", 300 gives "5 min" and 90 gives "90 s".
    if (secs % 3600 == 0)
        return QStringLiteral("%1 h").arg(secs / 3600);
    if (secs % 60 == 0)
        return QStringLiteral("%1 min").arg(secs / 60);
    return QStringLiteral("%1 s").arg(secs);
}

} // namespace seatwatch
