#pragma once
// Adding counts of events (requests refused, licences revoked) that a licence server reports as
// 64-bit totals: a sum that would pass the largest qint64 stays at it instead of wrapping to a
// negative number, the same in every sum (per sample, hour, day or range). Unknown (unset)
// plus known is the known part. Pure.
#include <QtGlobal>

#include <limits>
#include <optional>

namespace seatwatch {

inline qint64 saturatingAdd(qint64 a, qint64 b)
{
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 least = std::numeric_limits<qint64>::min();
    if (b > 0 && a > most - b)
        return most;
    if (b < 0 && a < least - b)
        return least;
    return a + b;
}

inline void addKnownCount(std::optional<qint64> &sum, const std::optional<qint64> &count)
{
    if (count)
        sum = saturatingAdd(sum.value_or(0), *count);
}

} // namespace seatwatch
