/*
 * Sorts its own copy of the values and returns the element at the nearest rank.
 */
#include "data/Percentile.h"

#include <algorithm>

namespace seatwatch {

int nearestRankPercentile(QVector<int> values, int percent)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    // The rank is the ceiling of n*p/100, at least 1. For example, ten values at 95 give
    // (950+99)/100 = 10, and a percent of 0 still picks the smallest value.
    const qsizetype rank = std::max<qsizetype>(1, (values.size() * percent + 99) / 100);
    return values.at(std::min(rank, values.size()) - 1);
}

} // namespace seatwatch
