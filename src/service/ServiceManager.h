#pragma once
// What the service tells the service manager that started it (systemd's sd_notify): ready,
// reloading, stopping, alive for the watchdog. A platform seam: without systemd (or on another
// platform) every call does nothing. Nothing here fails in a way the service must handle.
#include <QByteArray>

namespace seatwatch {

class ServiceManager {
public:
    void ready(const QByteArray &status);
    void reloading();
    void stopping();
    void alive();
    // How often alive() is due (half the manager's watchdog time); 0: no watchdog.
    int aliveIntervalMs() const;
};

} // namespace seatwatch
