#pragma once
// seatwatchd's work apart from its main(): the command line (--help, --version,
// --hash-password, --check-config) and, with --config, the long run until SIGTERM. A refused
// command line exits 1 with the usage on standard error; a refused settings file exits 2 with
// the reason (file and line) on standard error and nothing started; an address that cannot be
// listened on or a data folder that cannot be made exits 3. The clock is injected.
#include "service/ServiceOptions.h"

#include <QDateTime>
#include <QStringList>

#include <functional>

namespace seatwatch {

class Service {
public:
    using Clock = std::function<QDateTime()>;

    explicit Service(Clock clock) : m_clock(std::move(clock)) {}

    // The whole run; returns the process's exit code. Needs a QCoreApplication for --config.
    int run(const QStringList &arguments);

private:
    ServiceExit check(const QString &settingsFile);
    ServiceExit hashPasswordFromInput();
    ServiceExit serve(const QString &settingsFile);

    Clock m_clock;
};

} // namespace seatwatch
