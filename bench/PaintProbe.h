#pragma once
// Measurement hook for the start-up, memory and idle-CPU figures of scripts/bench.sh, built
// only into the benchmarks' seatwatch_probed, never into the shipped program.
// Inert unless one of these variables is set when the program starts:
//   SEATWATCH_EXIT_AFTER_PAINT=1  print the time to the main window's first paint, then quit;
//   SEATWATCH_PRESS_GET_DATA=1    after the first paint press "Get Data Now" once, wait for the
//                                 chart to paint, print the peak memory, then quit;
//   SEATWATCH_MONITOR_ON=1        after the first paint switch monitoring on and keep running.
// Figures go to stdout as "seatwatch-probe <name>=<value>" lines; nothing is reported as an error.
#include "ProbeClock.h"

#include <QObject>
#include <QPointer>

namespace seatwatch {

class frmMain;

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
