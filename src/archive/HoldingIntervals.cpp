#include "archive/HoldingIntervals.h"

#include "data/SampleCoverage.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace seatwatch {

QVector<HoldingInterval> holdingIntervals(const QVector<ArchiveSample> &sortedSamples)
{
    QVector<HoldingInterval> done;
    QHash<QString, HoldingInterval> open; // by user: the stretch still running at the last sample
    QDate day;
    for (const ArchiveSample &s : sortedSamples) {
        const QStringList names = s.users.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QSet<QString> here(names.begin(), names.end());
        for (auto it = open.begin(); it != open.end();) {
            if (s.takenAt.date() != day || !here.contains(it.key())) {
                done.append(it.value());
                it = open.erase(it);
            } else {
                it->end = s.takenAt;
                ++it;
            }
        }
        day = s.takenAt.date();
        for (const QString &user : names)
            if (!open.contains(user))
                open.insert(user, HoldingInterval{user, s.takenAt, s.takenAt});
    }
    for (const HoldingInterval &i : std::as_const(open))
        done.append(i);
    std::sort(done.begin(), done.end(), [](const HoldingInterval &a, const HoldingInterval &b) {
        return a.start != b.start ? a.start < b.start : a.user < b.user;
    });
    return done;
}

QStringList usersAt(const QVector<HoldingInterval> &intervals, const QDateTime &at)
{
    QVector<const HoldingInterval *> holding;
    for (const HoldingInterval &i : intervals)
        if (i.start <= at && at <= i.end)
            holding.append(&i);
    std::sort(holding.begin(), holding.end(), [](const HoldingInterval *a, const HoldingInterval *b) {
        return a->start != b->start ? a->start < b->start : a->user < b->user;
    });
    QStringList users;
    for (const HoldingInterval *i : holding)
        users.append(i->user);
    return users;
}

QVector<HoldingInterval> coveredHoldings(const QVector<QDateTime> &sortedTimes,
                                         const QVector<HoldingInterval> &intervals, const QString &user)
{
    const QVector<qint64> covered = coveredSecs(sortedTimes);
    QVector<HoldingInterval> result;
    for (const HoldingInterval &iv : intervals) {
        if (iv.user != user)
            continue;
        const qsizetype i = std::lower_bound(sortedTimes.begin(), sortedTimes.end(), iv.start) - sortedTimes.begin();
        const qsizetype j = std::upper_bound(sortedTimes.begin(), sortedTimes.end(), iv.end) - sortedTimes.begin();
        if (i < j)
            result.append(HoldingInterval{user, sortedTimes[i], sortedTimes[j - 1].addSecs(covered[j - 1])});
    }
    return result;
}

CoverSums::CoverSums(const QVector<QDateTime> &sortedTimes, const QVector<int> &available)
    : times(sortedTimes), all(sortedTimes.size() + 1, 0), noneFree(sortedTimes.size() + 1, 0)
{
    const QVector<qint64> covered = coveredSecs(sortedTimes);
    for (qsizetype i = 0; i < sortedTimes.size(); ++i) {
        all[i + 1] = all[i] + covered[i];
        noneFree[i + 1] = noneFree[i] + (available.value(i) <= 0 ? covered[i] : 0);
    }
}

std::pair<qsizetype, qsizetype> CoverSums::span(const HoldingInterval &iv) const
{
    return {std::lower_bound(times.begin(), times.end(), iv.start) - times.begin(),
            std::upper_bound(times.begin(), times.end(), iv.end) - times.begin()};
}

QVector<UserTime> userHoursOf(const QVector<QDateTime> &sortedTimes, const QVector<int> &available,
                               const QVector<HoldingInterval> &intervals)
{
    const CoverSums sums(sortedTimes, available);
    struct Tally {
        qint64 secs = 0;
        qint64 secsNoneFree = 0;
        QSet<QDate> days;
        QDateTime first, last;
    };
    QMap<QString, Tally> tallies;
    for (const HoldingInterval &iv : intervals) {
        const auto [i, j] = sums.span(iv);
        if (i >= j)
            continue; // outside the samples asked about
        Tally &t = tallies[iv.user];
        t.secs += sums.secs({i, j});
        t.secsNoneFree += sums.secsNoneFree({i, j});
        t.days.insert(sortedTimes[i].date()); // an interval lies within one day
        if (!t.first.isValid() || sortedTimes[i] < t.first)
            t.first = sortedTimes[i];
        if (!t.last.isValid() || sortedTimes[j - 1] > t.last)
            t.last = sortedTimes[j - 1];
    }
    QVector<UserTime> result;
    for (auto it = tallies.cbegin(); it != tallies.cend(); ++it) {
        UserTime u;
        u.user = it.key();
        u.hours = it->secs / 3600.0;
        u.hoursNoneFree = it->secsNoneFree / 3600.0;
        u.daysSeen = int(it->days.size());
        u.firstSeen = it->first;
        u.lastSeen = it->last;
        result.append(u);
    }
    return result;
}

} // namespace seatwatch
