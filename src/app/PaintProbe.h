#pragma once
// Measurement hook for the start-up, memory and idle-CPU figures of scripts/bench.sh.
// Inert unless one of these variables is set when the program starts:
//   SEATWATCH_EXIT_AFTER_PAINT=1  print the time to the main window's first paint, then quit;
//   SEATWATCH_PRESS_GET_DATA=1    after the first paint press "Get Data Now" once, wait for the
//                                 chart to paint, print the peak memory, then quit;
//   SEATWATCH_MONITOR_ON=1        after the first paint switch monitoring on and keep running.
// Figures go to stdout as "seatwatch-probe <name>=<value>" lines; nothing is reported as an error.
// The clock helpers are inline so a bare comparison window measures in exactly the same way.
#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace seatwatch {

class frmMain;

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

class PaintProbe : public QObject {
    Q_OBJECT
public:
    // Installs a probe on window when one of the variables above is set; nullptr otherwise.
    // The probe is a child of window.
    static PaintProbe *installIfRequested(frmMain &window);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PaintProbe(frmMain &window, bool pressGetData, bool monitorOn);
    void afterFirstPaint();
    void finish(bool chartPainted);

    frmMain &m_window;
    QPointer<QObject> m_chart;
    bool m_pressGetData;
    bool m_monitorOn;
    bool m_windowPainted = false;
    bool m_awaitingChart = false;
    bool m_finished = false;
};

} // namespace seatwatch
