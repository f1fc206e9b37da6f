#pragma once
// The last guard of the run's deadline. Every wait is cut to the time left, yet one wait cannot
// cut itself: a database server that stops answering in the middle of a statement can no longer
// end that statement. Once armed, the watchdog runs onExpiry on its own thread when the time is
// up and it was not disarmed first; onExpiry is expected to end the process. Nothing here fails.
#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace seatwatch {

class DeadlineWatchdog {
public:
    explicit DeadlineWatchdog(std::function<void()> onExpiry);
    ~DeadlineWatchdog(); // disarms and joins its thread
    DeadlineWatchdog(const DeadlineWatchdog &) = delete;
    DeadlineWatchdog &operator=(const DeadlineWatchdog &) = delete;

    // Runs onExpiry once afterMs from now unless disarmed or armed anew before.
    void arm(qint64 afterMs);
    void disarm();

private:
    void watch();

    std::function<void()> m_onExpiry;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::chrono::steady_clock::time_point m_due;
    bool m_armed = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace seatwatch
