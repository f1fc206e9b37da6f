#include "archive/CounterDelta.h"

namespace seatwatch {

namespace {

// The time a total counts from is the server's own wall-clock text. The archive carries it
// naive (labelled UTC) and a report read in the machine's zone carries it as local time: compared
// as instants, one start would differ from itself by the zone's offset and every run would count
// as a restart.
bool sameStart(const QDateTime &a, const QDateTime &b)
{
    return a.date() == b.date() && a.time() == b.time();
}

} // namespace

std::optional<qint64> counterDelta(const std::optional<CounterReading> &previous,
                                   const std::optional<CounterReading> &current)
{
    if (!previous || !current)
        return std::nullopt;
    // A start time given on one side only says nothing about a restart; two that differ do.
    const bool restarted = (previous->since.isValid() && current->since.isValid() && !sameStart(previous->since, current->since))
        || current->total < previous->total;
    return restarted ? current->total : current->total - previous->total;
}

} // namespace seatwatch
