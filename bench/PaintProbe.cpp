#include "PaintProbe.h"

#include "app/frmMain.h"
#include "chart/LicChart.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace seatwatch {

namespace {
constexpr int kChartWaitMs = 10000; // a chart that never paints still ends the run
constexpr int kLightCheckMs = 1500; // enough blink ticks to have read both icons

bool envSet(const char *name)
{
    return !qEnvironmentVariableIsEmpty(name) && qEnvironmentVariable(name) != QLatin1String("0");
}
} // namespace

PaintProbe *PaintProbe::installIfRequested(frmMain &window)
{
    const bool exitAfterPaint = envSet("SEATWATCH_EXIT_AFTER_PAINT");
    const bool pressGetData = envSet("SEATWATCH_PRESS_GET_DATA");
    const bool monitorOn = envSet("SEATWATCH_MONITOR_ON");
    if (!exitAfterPaint && !pressGetData && !monitorOn)
        return nullptr;
    return new PaintProbe(window, pressGetData, monitorOn);
}

PaintProbe::PaintProbe(frmMain &window, bool pressGetData, bool monitorOn)
    : QObject(&window), m_window(window), m_chart(window.controls().MSChart1), m_pressGetData(pressGetData),
      m_monitorOn(monitorOn)
{
    window.installEventFilter(this);
    if (m_chart)
        m_chart->installEventFilter(this);
}

bool PaintProbe::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Paint)
        return false;
    // The window gets its paint event before its children; the queued call runs once the whole
    // first frame has been painted and flushed.
    if (watched == &m_window && !m_windowPainted) {
        m_windowPainted = true;
        QMetaObject::invokeMethod(this, [this] { afterFirstPaint(); }, Qt::QueuedConnection);
    } else if (watched == m_chart && m_awaitingChart) {
        m_awaitingChart = false;
        QMetaObject::invokeMethod(this, [this] { finish(true); }, Qt::QueuedConnection);
    }
    return false;
}

void PaintProbe::afterFirstPaint()
{
    probeReport("first-paint-ms", probeElapsedMs());
    probeReport("first-paint-max-rss-kb", double(probeMaxRssKb()));
    const MainControls &ui = m_window.controls();
    if (m_pressGetData) {
        m_awaitingChart = true;
        ui.butGetData->click(); // the chart's next paint comes once the collector has ended
        QTimer::singleShot(kChartWaitMs, this, [this] { finish(false); });
    } else if (m_monitorOn) {
        const qint64 before = ui.butLicStatus->pixmap().cacheKey();
        ui.cbTurnOnLicense->click();
        probeReport("monitoring-on", 1);
        QTimer::singleShot(kLightCheckMs, this, [this, before] {
            probeReport("status-light-read", m_window.controls().butLicStatus->pixmap().cacheKey() != before);
        });
    } else {
        finish(false);
    }
}

void PaintProbe::finish(bool chartPainted)
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_pressGetData)
        probeReport("chart-painted", chartPainted);
    probeReport("max-rss-kb", double(probeMaxRssKb()));
    QCoreApplication::quit();
}

} // namespace seatwatch
