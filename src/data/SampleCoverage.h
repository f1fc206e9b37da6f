#pragma once
// How long each sample of one host stands for, the one rule behind every "hours" figure (the
// daily report's minutes with none free and top users, the archive's per-user hours, the
// planning views), day by day as the daily report counts a day file: a sample covers the
// time to the host's next sample that day, but at most three sampling periods, so a collector
// that stopped for a while does not stretch its last sample over the gap; the day's last
// sample covers one period. A day's sampling period is the median gap between its samples;
// with fewer than two samples that day (or no positive gap) it is the fallback the caller
// names. So a day's figures depend on that day's samples alone, whatever range they are
// asked in. Pure functions; nothing here fails.
#include <QDateTime>

#include <algorithm>
#include <QVector>

namespace seatwatch {

// The longest a sample may stand for, in sampling periods.
constexpr int MaxCoveredPeriods = 3;
// The period assumed when a host's samples give none: the collector's usual minute.
constexpr qint64 DefaultSamplePeriodSecs = 60;

// The median of the positive gaps between consecutive times (sorted ascending); fallbackSecs
// when there is none. An even count takes the lower middle, so the result is always a gap
// that really occurred.
qint64 medianGapSecs(const QVector<QDateTime> &sortedTimes, qint64 fallbackSecs = DefaultSamplePeriodSecs);
// The same over moments in seconds, in the order taken (a step back is no gap).
qint64 medianGapOfMoments(const QVector<qint64> &moments, qint64 fallbackSecs);

// The seconds each of sortedTimes (one host, ascending, naive times) covers under the rule above.
QVector<qint64> coveredSecs(const QVector<QDateTime> &sortedTimes, qint64 fallbackSecs = DefaultSamplePeriodSecs);

// One sample's cover given the time to the next sample (negative or 0: none, the last one)
// and the period.
inline qint64 coverOf(qint64 secsToNext, qint64 periodSecs)
{
    if (secsToNext <= 0)
        return periodSecs;
    return std::min<qint64>(secsToNext, MaxCoveredPeriods * periodSecs);
}

} // namespace seatwatch
