#pragma once
// How the measuring programs of scripts/bench.sh report: time since the launch the script
// noted, peak memory, and "seatwatch-probe <name>=<value>" lines on stdout. Inline, so the
// bare comparison window measures in exactly the same way as Seatwatch's probe.
#include <QByteArray>

#include <chrono>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace seatwatch {

// Milliseconds since the launch time the script put in SEATWATCH_PROBE_T0_NS (ns since the
// epoch, taken just before the program was started); -1 when the variable is missing.
inline double probeElapsedMs()
{
    bool ok = false;
    const qint64 t0 = qgetenv("SEATWATCH_PROBE_T0_NS").toLongLong(&ok);
    if (!ok)
        return -1.0;
    const qint64 now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return double(now - t0) / 1e6;
}

inline void probeReport(const char *name, double value)
{
    std::printf("seatwatch-probe %s=%.3f\n", name, value);
    std::fflush(stdout);
}

// Peak resident memory of this process in KiB so far; -1 where the platform does not say.
inline long probeMaxRssKb()
{
#ifdef Q_OS_UNIX
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        return usage.ru_maxrss; // KiB on Linux
#endif
    return -1;
}

} // namespace seatwatch
