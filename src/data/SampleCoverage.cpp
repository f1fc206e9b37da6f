#include "data/SampleCoverage.h"

#include <algorithm>

namespace seatwatch {

qint64 medianGapSecs(const QVector<QDateTime> &sortedTimes, qint64 fallbackSecs)
{
    QVector<qint64> gaps;
    gaps.reserve(sortedTimes.size());
    for (qsizetype i = 1; i < sortedTimes.size(); ++i) {
        const qint64 gap = sortedTimes[i - 1].secsTo(sortedTimes[i]);
        if (gap > 0)
            gaps.append(gap);
    }
    if (gaps.isEmpty())
        return fallbackSecs;
    const auto middle = gaps.begin() + (gaps.size() - 1) / 2;
    std::nth_element(gaps.begin(), middle, gaps.end());
    return *middle;
}

QVector<qint64> coveredSecs(const QVector<QDateTime> &sortedTimes, qint64 fallbackSecs)
{
    const qint64 period = medianGapSecs(sortedTimes, fallbackSecs);
    QVector<qint64> covered(sortedTimes.size());
    for (qsizetype i = 0; i < sortedTimes.size(); ++i) {
        const qint64 toNext = i + 1 < sortedTimes.size() ? sortedTimes[i].secsTo(sortedTimes[i + 1]) : 0;
        // Two samples in one minute: the first stands for nothing, the second for the time on.
        covered[i] = (i + 1 < sortedTimes.size() && toNext <= 0) ? 0 : coverOf(toNext, period);
    }
    return covered;
}

} // namespace seatwatch
