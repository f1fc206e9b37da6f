/*
 * Turns one host's time-ordered samples into per-user holding intervals and answers questions over
 * them. holdingIntervals builds the intervals in a single merge pass, and usersAt recovers a
 * sample's user list from them. coveredHoldings and userHoursOf measure intervals against the
 * host's sample times through coveredSecs, optionally cut to working hours by an HoursFilter.
 * CoverSums precomputes prefix sums and nearest-counting-sample indexes, so userHoursOf prices
 * each interval with two binary searches and a few subtractions.
 */
#include "archive/HoldingIntervals.h"

#include "data/SampleCoverage.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringTokenizer>

#include <algorithm>

namespace seatwatch {

namespace {

// The parts of [start, end) inside working hours: on each weekday it touches, the stretch
// between the day's start and end of work.
void appendWorkingParts(const HoldingInterval &whole, const WorkingHours &hours, QVector<HoldingInterval> &parts)
{
    // Every calendar day from the start's date to the end's is visited; dayOfWeek 6 and 7 are
    // Saturday and Sunday. With hours 8 to 17, Fri 16:00 to Mon 10:00 gives Fri 16:00–17:00 and
    // Mon 08:00–10:00.
    for (QDate day = whole.start.date(); day.isValid() && day <= whole.end.date(); day = day.addDays(1)) {
        if (day.dayOfWeek() > 5)
            continue;
        // The day's opening and closing times are its midnight plus the minute offsets held by
        // hours.
        const QDateTime open = naiveTime(day, QTime(0, 0)).addSecs(hours.startMinute() * 60);
        const QDateTime close = naiveTime(day, QTime(0, 0)).addSecs(hours.endMinute() * 60);
        const QDateTime from = std::max(whole.start, open);
        const QDateTime to = std::min(whole.end, close);
        // An empty intersection means the interval misses that day's working hours, so nothing is
        // added.
        if (from < to)
            parts.append(HoldingInterval{whole.user, from, to});
    }
}

} // namespace

QVector<HoldingInterval> holdingIntervals(const QVector<ArchiveSample> &sortedSamples)
{
    // The stretches still running at the last sample are kept sorted by user, and each sample's
    // names sorted too, so one merge of the two finds who goes on, who left and who came: no
    // hashing and no copies of names, as a year holds half a million samples.
    QVector<HoldingInterval> done, open, next;
    // Views into the samples' users text; they stay valid because sortedSamples outlives the loop.
    QVector<QStringView> names;
    QDate day;
    // Points at the previous sample's users text, so the next sample is compared without a copy.
    const QString *previousUsers = nullptr;
    for (const ArchiveSample &s : sortedSamples) {
        // day starts invalid, so the first sample is never treated as the same day.
        const bool sameDay = s.takenAt.date() == day;
        // The same users as the sample before on the same day (most samples): every stretch goes on.
        if (sameDay && previousUsers && *previousUsers == s.users) {
            for (HoldingInterval &going : open)
                going.end = s.takenAt;
            continue;
        }
        previousUsers = &s.users;
        day = s.takenAt.date();
        names.clear();
        for (const QStringView name : QStringTokenizer(s.users, QLatin1Char(' '), Qt::SkipEmptyParts))
            names.append(name);
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end()); // listed twice counts once
        // A new day closes every running stretch, so no interval crosses midnight.
        if (!sameDay) {
            done += open;
            open.clear();
        }
        next.clear();
        // o walks the user-sorted open stretches beside the sorted names. With open {ann, bob} and
        // names {bob, cy}: ann is closed, bob is extended, cy starts.
        auto o = open.begin();
        for (const QStringView name : std::as_const(names)) {
            for (; o != open.end() && QStringView(o->user) < name; ++o)
                done.append(std::move(*o));
            if (o != open.end() && QStringView(o->user) == name) {
                o->end = s.takenAt;
                next.append(std::move(*o++));
            } else {
                // A newly seen user's stretch starts and ends at this sample, so a one-sample
                // holding has zero length here.
                next.append(HoldingInterval{name.toString(), s.takenAt, s.takenAt});
            }
        }
        // Open users that sort after the last listed name were not in this sample either and are
        // closed.
        for (; o != open.end(); ++o)
            done.append(std::move(*o));
        // next was built in name order, which keeps open sorted by user for the next merge.
        open.swap(next);
    }
    // Stretches still running at the last sample end there.
    done += open;
    // Sorted by start and then by user, the same order usersAt returns.
    std::sort(done.begin(), done.end(), [](const HoldingInterval &a, const HoldingInterval &b) {
        return a.start != b.start ? a.start < b.start : a.user < b.user;
    });
    return done;
}

QStringList usersAt(const QVector<HoldingInterval> &intervals, const QDateTime &at)
{
    // A linear scan with both ends inclusive, so a user whose interval ends at `at` still counts
    // at `at`.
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
                                         const QVector<HoldingInterval> &intervals, const QString &user,
                                         const HoursFilter &filter)
{
    // covered[i] is the number of seconds sample i stands for under coveredSecs.
    const QVector<qint64> covered = coveredSecs(sortedTimes);
    QVector<HoldingInterval> result;
    for (const HoldingInterval &iv : intervals) {
        if (iv.user != user)
            continue;
        // i is the first sample at or after the start and j is one past the last sample at or
        // before the end; i >= j means no sample here falls inside the interval, so it is skipped.
        const qsizetype i = std::lower_bound(sortedTimes.begin(), sortedTimes.end(), iv.start) - sortedTimes.begin();
        const qsizetype j = std::upper_bound(sortedTimes.begin(), sortedTimes.end(), iv.end) - sortedTimes.begin();
        if (i >= j)
            continue;
        // The end is stretched to the last sample's cover: samples at 10:00 and 10:05 with 300 s
        // each give 10:00–10:10.
        const HoldingInterval whole{user, sortedTimes[i], sortedTimes[j - 1].addSecs(covered[j - 1])};
        if (filter.workingHoursOnly)
            appendWorkingParts(whole, filter.hours, result);
        else
            result.append(whole);
    }
    return result;
}

// all and noneFree hold n+1 prefix sums, where entry k is the total over samples 0..k-1, so a span
// [a, b) costs one subtraction.
CoverSums::CoverSums(const QVector<QDateTime> &sortedTimes, const QVector<int> &available, const HoursFilter &filter)
    : times(sortedTimes), all(sortedTimes.size() + 1, 0), noneFree(sortedTimes.size() + 1, 0),
      nextSeen(sortedTimes.size() + 1, sortedTimes.size()), prevSeen(sortedTimes.size() + 1, -1)
{
    // nextSeen[k]: the first sample from k on that counts (n if none); prevSeen[k]: the last
    // one before k (-1 if none).
    const qsizetype n = sortedTimes.size();
    const QVector<qint64> covered = coveredSecs(sortedTimes);
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 secs = filter.secsWithin(sortedTimes[i], covered[i]);
        // Without the filter every sample counts; with it, only a sample with some cover inside
        // working hours counts.
        const bool seen = !filter.workingHoursOnly || secs > 0;
        all[i + 1] = all[i] + secs;
        // QVector::value gives 0 past the end, so a sample missing from available counts as having
        // no licence free.
        noneFree[i + 1] = noneFree[i] + (available.value(i) <= 0 ? secs : 0);
        prevSeen[i + 1] = seen ? i : prevSeen[i];
    }
    // A backward pass: nextSeen[i] is i itself when sample i counts, otherwise it is copied from
    // i+1; nextSeen[n] stays n.
    for (qsizetype i = n - 1; i >= 0; --i)
        nextSeen[i] = prevSeen[i + 1] == i ? i : nextSeen[i + 1];
}

std::pair<qsizetype, qsizetype> CoverSums::span(const HoldingInterval &iv) const
{
    return {std::lower_bound(times.begin(), times.end(), iv.start) - times.begin(),
            std::upper_bound(times.begin(), times.end(), iv.end) - times.begin()};
}

QVector<UserTime> userHoursOf(const QVector<QDateTime> &sortedTimes, const QVector<int> &available,
                               const QVector<HoldingInterval> &intervals, const HoursFilter &filter, UserDays *days)
{
    const CoverSums sums(sortedTimes, available, filter);
    struct Tally {
        qint64 secs = 0;
        qint64 secsNoneFree = 0;
        QSet<QDate> days;
        QDateTime first, last;
    };
    // A QMap keeps the users sorted by name, which gives the result its order.
    QMap<QString, Tally> tallies;
    for (const HoldingInterval &iv : intervals) {
        const auto held = sums.span(iv);
        // The first and last counting samples inside the span; when none count, first equals the
        // span's end.
        const auto [first, last] = sums.counted(held);
        if (first >= held.second)
            continue; // outside the samples asked about, or outside working hours
        Tally &t = tallies[iv.user];
        t.secs += sums.secs(held);
        t.secsNoneFree += sums.secsNoneFree(held);
        // The date of the interval's first counting sample stands for the whole interval.
        t.days.insert(sortedTimes[first].date()); // an interval lies within one day
        if (!t.first.isValid() || sortedTimes[first] < t.first)
            t.first = sortedTimes[first];
        if (!t.last.isValid() || sortedTimes[last] > t.last)
            t.last = sortedTimes[last];
    }
    QVector<UserTime> result;
    for (auto it = tallies.cbegin(); it != tallies.cend(); ++it) {
        UserTime u;
        u.user = it.key();
        // Seconds become fractional hours, for example 5400 s gives 1.5.
        u.hours = it->secs / 3600.0;
        u.hoursNoneFree = it->secsNoneFree / 3600.0;
        // QSet holds each date once, so two intervals on the same day count as one day seen.
        u.daysSeen = int(it->days.size());
        u.firstSeen = it->first;
        u.lastSeen = it->last;
        result.append(u);
        if (days)
            days->insert(it.key(), it->days);
    }
    return result;
}

} // namespace seatwatch
