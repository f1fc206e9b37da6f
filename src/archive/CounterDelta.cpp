#include "archive/CounterDelta.h"

namespace seatwatch {

std::optional<qint64> counterDelta(const std::optional<CounterReading> &previous,
                                   const std::optional<CounterReading> &current)
{
    if (!previous || !current)
        return std::nullopt;
    // A start time given on one side only says nothing about a restart; two that differ do.
    const bool restarted = (previous->since.isValid() && current->since.isValid() && previous->since != current->since)
        || current->total < previous->total;
    return restarted ? current->total : current->total - previous->total;
}

} // namespace seatwatch
