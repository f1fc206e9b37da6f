#include "data/SampleCoverage.h"

#include <algorithm>

namespace seatwatch {

namespace {

qint64 lowerMiddle(QVector<qint64> &gaps, qint64 fallbackSecs)
{
    if (gaps.isEmpty())
        return fallbackSecs;
    const auto middle = gaps.begin() + (gaps.size() - 1) / 2;
    std::nth_element(gaps.begin(), middle, gaps.end());
    return *middle;
}

} // namespace

qint64 medianGapSecs(const QVector<QDateTime> &sortedTimes, qint64 fallbackSecs)
{
    QVector<qint64> gaps;
    gaps.reserve(sortedTimes.size());
    for (qsizetype i = 1; i < sortedTimes.size(); ++i) {
        const qint64 gap = sortedTimes[i - 1].secsTo(sortedTimes[i]);
        if (gap > 0)
            gaps.append(gap);
    }
    return lowerMiddle(gaps, fallbackSecs);
}

qint64 medianGapOfMoments(const QVector<qint64> &moments, qint64 fallbackSecs)
{
    QVector<qint64> gaps;
    gaps.reserve(moments.size());
    for (qsizetype i = 1; i < moments.size(); ++i)
        if (moments[i] > moments[i - 1])
            gaps.append(moments[i] - moments[i - 1]);
    return lowerMiddle(gaps, fallbackSecs);
}

QVector<qint64> coveredSecs(const QVector<QDateTime> &sortedTimes, qint64 fallbackSecs)
{
    QVector<qint64> covered(sortedTimes.size());
    // Day by day, as the daily report counts a day file: each day's median gap is its period
    // and its last sample covers one, so a day's figures never depend on other days and the
    // archive can keep them per day.
    for (qsizetype first = 0; first < sortedTimes.size();) {
        const QDate day = sortedTimes[first].date();
        qsizetype end = first + 1;
        while (end < sortedTimes.size() && sortedTimes[end].date() == day)
            ++end;
        const qint64 period = medianGapSecs(sortedTimes.mid(first, end - first), fallbackSecs);
        for (qsizetype i = first; i < end; ++i) {
            // The day's last sample covers one period, as in the day's own file.
            const qint64 toNext = i + 1 < end ? sortedTimes[i].secsTo(sortedTimes[i + 1]) : 0;
            // Two samples in one minute: the first stands for nothing, the second for the time on.
            covered[i] = (i + 1 < end && toNext <= 0) ? 0 : coverOf(toNext, period);
        }
        first = end;
    }
    return covered;
}

} // namespace seatwatch
