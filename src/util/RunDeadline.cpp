/*
 * Fixes the end time when constructed and measures what is left against the injected clock, or the
 * steady clock, each time it is asked.
 */
#include "util/RunDeadline.h"

#include <chrono>
#include <limits>

namespace seatwatch {

RunDeadline::RunDeadline(qint64 budgetMs, Clock clock) : m_budgetMs(qMax<qint64>(0, budgetMs)), m_clock(std::move(clock))
{
    m_endMs = now() + m_budgetMs;
}

qint64 RunDeadline::steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 RunDeadline::remainingMs() const
{
    if (!isBounded())
        return std::numeric_limits<qint64>::max() / 4;
    return qMax<qint64>(0, m_endMs - now());
}

int RunDeadline::clampSeconds(int ownSeconds) const
{
    // Rounds up, so 1500 ms left gives 2 s. With 0 ms left the result is still 1, so a wait is
    // never given 0 seconds.
    const qint64 left = (remainingMs() + 999) / 1000;
    return static_cast<int>(qMax<qint64>(1, qMin<qint64>(ownSeconds, left)));
}

} // namespace seatwatch
