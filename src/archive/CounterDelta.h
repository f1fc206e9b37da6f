#pragma once
// Turns a licence server's running totals into events, as Prometheus treats a counter: the
// change since the previous known total, and after a restart (the time the total counts from
// changed, or the total went down) the new total, counted from zero. Pure; nothing fails.
#include <QDateTime>

#include <optional>

namespace seatwatch {

// A total and the time it counts from (invalid when the report gave none), compared as the
// server's wall-clock time whatever zone the QDateTime carries.
struct CounterReading {
    qint64 total = 0;
    QDateTime since;
};

// The events between previous and current; unset when either is unknown (a host's first known
// total has nothing to count from: its delta is unknown, never the whole total).
std::optional<qint64> counterDelta(const std::optional<CounterReading> &previous,
                                   const std::optional<CounterReading> &current);

} // namespace seatwatch
