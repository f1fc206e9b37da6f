#pragma once
// The time one collector run (or one sample of --repeat) may take in all. Every wait asks it
// for the smaller of its own timeout and the time left, so no single wait can outlast the run.
// Nothing here fails; a default-made deadline is unbounded and hands every wait its own
// timeout. The clock (milliseconds that never go back) is injected, so tests can move time.
#include <QtGlobal>

#include <functional>

namespace seatwatch {

class RunDeadline {
public:
    using Clock = std::function<qint64()>;

    RunDeadline() = default; // unbounded
    // Starts now; budgetMs of at least 0. Without a clock, the system's steady clock.
    explicit RunDeadline(qint64 budgetMs, Clock clock = {});

    static qint64 steadyMs();

    bool isBounded() const { return m_budgetMs >= 0; }
    qint64 budgetMs() const { return m_budgetMs; }
    // 0 once expired; for an unbounded deadline a very large number.
    qint64 remainingMs() const;
    bool hasExpired() const { return isBounded() && remainingMs() == 0; }
    // Expired, or so nearly that a wait cut to the time left has ended by it: some waits give
    // up a little early (SQLite's busy handler skips a last sleep that would overrun).
    bool isSpent() const { return isBounded() && remainingMs() <= SpentWithinMs; }
    static constexpr qint64 SpentWithinMs = 250;

    // The smaller of a wait's own timeout and the time left.
    qint64 clampMs(qint64 ownMs) const { return qMin(ownMs, remainingMs()); }
    // The same in whole seconds for waits counted so (rounded up, at least 1).
    int clampSeconds(int ownSeconds) const;

private:
    qint64 now() const { return m_clock ? m_clock() : steadyMs(); }

    qint64 m_budgetMs = -1;
    qint64 m_endMs = 0;
    Clock m_clock;
};

} // namespace seatwatch
