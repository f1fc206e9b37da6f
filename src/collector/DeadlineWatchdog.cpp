/*
 * One thread, started by the first arm, waits on m_changed until m_due; arm, disarm and the
 * destructor change the shared fields under m_mutex and then notify, so the thread reads them
 * again.
 */
#include "collector/DeadlineWatchdog.h"

namespace seatwatch {

DeadlineWatchdog::DeadlineWatchdog(std::function<void()> onExpiry) : m_onExpiry(std::move(onExpiry)) {}

DeadlineWatchdog::~DeadlineWatchdog()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_armed = false;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void DeadlineWatchdog::arm(qint64 afterMs)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_due = std::chrono::steady_clock::now() + std::chrono::milliseconds(qMax<qint64>(0, afterMs));
        m_armed = true;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { watch(); });
    }
    m_changed.notify_all();
}

void DeadlineWatchdog::disarm()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_armed = false;
    }
    m_changed.notify_all();
}

void DeadlineWatchdog::watch()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        if (!m_armed) {
            m_changed.wait(lock);
            continue;
        }
        const auto due = m_due;
        // Fires only on a real timeout with the state unchanged. A re-arm during the wait sets a
        // new m_due, so the copy no longer matches and the loop waits again for the new time.
        if (m_changed.wait_until(lock, due) == std::cv_status::timeout && m_armed && !m_stop && m_due == due) {
            m_armed = false;
            lock.unlock();
            m_onExpiry();
            lock.lock();
        }
    }
}

} // namespace seatwatch
