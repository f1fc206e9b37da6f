/*
 * Sends sd_notify messages to systemd on Linux. On other platforms every call is empty and no
 * watchdog interval is reported.
 */
#include "service/ServiceManager.h"

#ifdef Q_OS_LINUX
#include <systemd/sd-daemon.h>
#endif

namespace seatwatch {

#ifdef Q_OS_LINUX

void ServiceManager::ready(const QByteArray &status)
{
    sd_notify(0, ("READY=1\nSTATUS=" + status).constData());
}

void ServiceManager::reloading()
{
    sd_notify(0, "RELOADING=1");
}

void ServiceManager::stopping()
{
    sd_notify(0, "STOPPING=1");
}

void ServiceManager::alive()
{
    sd_notify(0, "WATCHDOG=1");
}

int ServiceManager::aliveIntervalMs() const
{
    uint64_t usec = 0;
    // No watchdog, or a zero time, gives 0, and the caller starts no timer.
    if (sd_watchdog_enabled(0, &usec) <= 0 || usec == 0)
        return 0;
    // Half the watchdog time in milliseconds (microseconds divided by 2000), kept within 1 ms to 1
    // h. For example, 30 s (30,000,000 µs) gives 15000.
    return int(qBound<uint64_t>(1, usec / 2000, 3600 * 1000));
}

#else

void ServiceManager::ready(const QByteArray &) {}
void ServiceManager::reloading() {}
void ServiceManager::stopping() {}
void ServiceManager::alive() {}
int ServiceManager::aliveIntervalMs() const
{
    return 0;
}

#endif

} // namespace seatwatch
