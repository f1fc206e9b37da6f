// frmMain's monitoring: the period chosen, the countdown and the light, a sample taken on
// demand or by the timer, and the chart loaded from what the collector wrote.
#include "app/frmMain.h"

#include "app/Artwork.h"
#include "app/MainBoxes.h"
#include "chart/LicChart.h"
#include "ui/ErrorBox.h"
#include "ui/FormLook.h"
#include "util/vendor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace seatwatch {

namespace {

ErrorInfo noPeriodSelected()
{
    return ErrorInfo{errnum::TypeMismatch, QLatin1String(vendor::appTitle), QStringLiteral("Type mismatch")};
}

} // namespace

bool frmMain::selectedPeriod(int &minutes) const
{
    bool ok = false;
    minutes = m_ui.cmQueryMin->currentText().toInt(&ok);
    return ok && minutes > 0;
}

qint16 frmMain::getTimeInc()
{
    int minutes = 0;
    if (!selectedPeriod(minutes)) {
        showError(*m_context.sink, noPeriodSelected(), QStringLiteral("Could not get time increment value: getTimeInc()"));
        return 0;
    }
    return MonitorScheduler::timeIncFor(minutes);
}

void frmMain::showTimeLeft()
{
    m_ui.timeLeftLbl->setText(m_scheduler.timeLeftText());
}

void frmMain::cbTurnOnLicense_Click()
{
    if (m_ui.cbTurnOnLicense->checkState() == Qt::Checked) {
        int minutes = 0;
        if (!selectedPeriod(minutes)) {
            showError(*m_context.sink, noPeriodSelected(), QStringLiteral("Could not turn on license: cbTurnOnLicense()"));
            return;
        }
        m_scheduler.start(minutes);
        const bool debug = m_ui.lblDebug->isVisible();
        m_ui.butLicStatus->show();
        showTimeLeft();
        m_ui.timeLeftLbl->show();
        m_ui.licDataTimer->setInterval(MonitorScheduler::countdownIntervalMs(debug));
        m_ui.licDataTimer->start();
        m_ui.cmQueryMin->setEnabled(false);
        m_ui.workingTimer->setInterval(MonitorScheduler::BlinkIntervalMs);
        m_ui.workingTimer->start();
    } else {
        m_ui.licDataTimer->stop();
        m_ui.butLicStatus->hide();
        m_ui.timeLeftLbl->hide();
        m_ui.cmQueryMin->setEnabled(true);
        m_ui.workingTimer->stop();
    }
}

void frmMain::licDataTimer_Timer()
{
    if (m_scheduler.countdownStep()) {
        // Refused while a sample is under way: that one brings fresh data.
        if (m_cycle.collect() == CollectionCycle::Result::Started)
            m_automaticSample = true;
        int minutes = 0;
        if (selectedPeriod(minutes))
            m_scheduler.reload(minutes); // read afresh after every sample
    }
    showTimeLeft();
}

void frmMain::workingTimer_Timer()
{
    m_lit = m_scheduler.blinkStep();
    showLight();
}

void frmMain::showLight()
{
    // Repaint only when the picture differs from the one shown; a picture never read keeps the last.
    const QPixmap &picture = m_light.picture(m_lit);
    if (picture.isNull() || picture.cacheKey() == m_lightShown)
        return;
    m_ui.butLicStatus->setPixmap(picture);
    m_lightShown = picture.cacheKey();
}

void frmMain::butGetData_Click()
{
    if (m_cycle.isCollecting())
        return; // the sample under way brings fresh data; a second collector would only race it
    setBusy(true);
    formlook::setExactText(m_ui.txtDetail, m_ui.txtDetail->property("tag").toString());
    if (m_cycle.collect() == CollectionCycle::Result::Started)
        m_automaticSample = false;
    else
        setBusy(false);
}

void frmMain::onCollectorEnded(const RunResult &run, const QString &reason)
{
    // Boxed together with the chart that follows, in one box.
    m_boxFailure = m_failure.collectorEnded(run, reason, m_automaticSample, m_context.clock());
    m_endedRun = run;
    m_endedReason = reason;
}

void frmMain::onCollected(const ChartOutcome &outcome)
{
    if (m_boxFailure)
        showSampleOutcome(*m_context.sink, m_endedRun, m_endedReason, outcome);
    else if (!m_failure.quiet())
        showChartOutcome(*m_context.sink, outcome);
    m_boxFailure = false;
    m_alert.show(globLicData, outcome.result == CollectionCycle::Result::Charted);
    if (m_automaticSample || !m_failure.text().isEmpty())
        showDetailHint();
    updateExports();
    setBusy(false); // after the boxes: they belong to the sample
}

CollectionCycle::Result frmMain::loadChart(const QString &fileName)
{
    if (fileName.isEmpty())
        return m_cycle.collect();
    const ChartOutcome outcome = m_cycle.chartFile(fileName);
    // Today's day file chosen by hand is the live one; any other file is the past.
    const bool today = QFileInfo(fileName).absoluteFilePath() == QFileInfo(m_cycle.todayFileName()).absoluteFilePath();
    m_alert.show(globLicData, today && outcome.result == CollectionCycle::Result::Charted);
    showChartOutcome(*m_context.sink, outcome);
    showDetailHint(); // the bars changed: no bar's detail stands any more
    updateExports();
    return outcome.result;
}

void frmMain::updateExports()
{
    // Something to export exactly while samples are charted; the no-data label has none.
    const bool charted = !m_ui.MSChart1->isHidden();
    m_ui.ExportChart->setEnabled(charted);
    m_ui.ExportSamples->setEnabled(charted);
}

void frmMain::showDetailHint()
{
    QString text = QLatin1String(detailHint()) + QStringLiteral("\r\n");
    if (!m_failure.text().isEmpty())
        text += m_failure.text() + QStringLiteral("\r\n");
    formlook::setExactText(m_ui.txtDetail, text);
}

void frmMain::setBusy(bool busy)
{
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

} // namespace seatwatch
