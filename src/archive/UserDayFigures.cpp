/*
 * Tracks how a day has been sampled and turns holding intervals into per-user rows of time on
 * licence. DaySampling keeps a histogram of the gaps between samples, whose lower median is the
 * day's period, plus the seconds covered; append extends it one later sample at a time, and
 * gapText and gapsFromText carry the histogram as text. sampledDay replays a whole day, and
 * userDaysOf splits its covered seconds among users by spans of samples.
 */
#include "archive/UserDayFigures.h"

#include "archive/UsageSummary.h"
#include "data/SampleCoverage.h"

#include <algorithm>

namespace seatwatch {

qint64 DaySampling::period() const
{
    int count = 0;
    for (int n : gaps)
        count += n;
    if (count == 0)
        return DefaultSamplePeriodSecs;
    // The lower middle, as medianGapSecs takes it.
    int rank = (count - 1) / 2;
    // Walking the gaps in ascending order: {60:3, 120:2} holds 5 gaps, rank 2 falls within the
    // first 3, so the period is 60; {60:1, 120:1} gives rank 0 and also 60.
    for (auto it = gaps.cbegin(); it != gaps.cend(); ++it) {
        if (rank < it.value())
            return it.key();
        rank -= it.value();
    }
    return DefaultSamplePeriodSecs;
}

void DaySampling::append(const QDateTime &at, int available)
{
    // The period is taken before the new gap is counted, so the sums so far stay under the period
    // they were built with.
    const qint64 p = period();
    if (lastAt.isValid()) {
        const qint64 gap = lastAt.secsTo(at);
        if (gap > 0)
            ++gaps[gap];
        // The sample before covers the gap now instead of one period.
        const qint64 longer = coverOf(gap, p) - p;
        coveredSecs += longer;
        noneFreeSecs += lastAvailable <= 0 ? longer : 0;
    }
    // The new sample provisionally covers one period; the next append extends it over the real
    // gap.
    coveredSecs += p;
    noneFreeSecs += available <= 0 ? p : 0;
    lastAt = at;
    lastAvailable = available;
}

QString DaySampling::gapText() const
{
    QStringList parts;
    for (auto it = gaps.cbegin(); it != gaps.cend(); ++it)
        parts.append(QStringLiteral("%1:%2").arg(it.key()).arg(it.value()));
    return parts.join(QLatin1Char(' '));
}

QMap<qint64, int> DaySampling::gapsFromText(const QString &text)
{
    QMap<qint64, int> gaps;
    for (const QString &part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype colon = part.indexOf(QLatin1Char(':'));
        bool gapOk = false, countOk = false;
        const qint64 gap = part.left(colon).toLongLong(&gapOk);
        const int count = part.mid(colon + 1).toInt(&countOk);
        // Parts without a colon, with non-numbers or with a value not above zero are dropped, and
        // repeated gaps add up: "60:3 x 60:2 0:4" gives {60:5}.
        if (colon > 0 && gapOk && countOk && gap > 0 && count > 0)
            gaps[gap] += count;
    }
    return gaps;
}

DaySampling sampledDay(const QVector<QDateTime> &sortedTimes, const QVector<int> &available)
{
    DaySampling sampling;
    for (qsizetype i = 0; i < sortedTimes.size(); ++i)
        sampling.append(sortedTimes[i], available[i]);
    // The sums again under the day's final period.
    const CoverSums sums(sortedTimes, available);
    sampling.coveredSecs = sums.all.constLast();
    sampling.noneFreeSecs = sums.noneFree.constLast();
    return sampling;
}

QVector<UserDay> userDaysOf(const QVector<QDateTime> &sortedTimes, const QVector<int> &available,
                            const QVector<HoldingInterval> &intervals)
{
    const CoverSums sums(sortedTimes, available);
    const qsizetype n = sortedTimes.size();
    QMap<QString, UserDay> byUser;
    for (const HoldingInterval &iv : intervals) {
        const auto [i, j] = sums.span(iv);
        if (i >= j)
            continue;
        UserDay &u = byUser[iv.user];
        u.user = iv.user;
        // A stretch reaching the day's last sample stays open and records only the sums before its
        // first sample, which the reader subtracts from the day's total.
        if (j == n) {
            u.open = true;
            u.openFromSecs = sums.secs({0, i});
            u.openFromNoneFreeSecs = sums.secsNoneFree({0, i});
        } else {
            u.coveredSecs += sums.secs({i, j});
            u.noneFreeSecs += sums.secsNoneFree({i, j});
        }
        if (!u.firstAt.isValid() || sortedTimes[i] < u.firstAt)
            u.firstAt = sortedTimes[i];
        // An open row keeps the sample that opened it, as the writer that opens it does.
        const QDateTime last = j == n ? sortedTimes[i] : sortedTimes[j - 1];
        if (!u.lastAt.isValid() || last > u.lastAt)
            u.lastAt = last;
    }
    // The map keyed by user merges a user's stretches into one row and yields the rows sorted by
    // user.
    return byUser.values().toVector();
}

} // namespace seatwatch
