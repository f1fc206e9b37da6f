/*
 * Builds the main window's controls and its helpers (chart drawer, collection cycle, alert banner,
 * export, status light) and connects every control, timer and menu action to its handler. The
 * first activation sizes the sample table from the chosen period and charts today's day file if
 * one exists. A collection ends in two signals: onCollectorEnded stores the run and whether its
 * failure is boxed, then onCollected shows the boxes, alert, detail text and export state.
 * Shutdown always goes through unloadAllForms, which does its work once however it is reached:
 * window close, the Exit action or destruction.
 */
#include "app/frmMain.h"

#include "ui/FormLook.h"

#include "app/Artwork.h"
#include "app/MainBoxes.h"
#include "chart/LicChart.h"
#include "data/BarDetail.h"
#include "data/HistoryChoice.h"
#include "db/UsageTable.h"
#include "ui/ErrorBox.h"
#include "util/FileSystem.h"
#include "util/vendor.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace seatwatch {

namespace {

// The error boxed when the period combo holds no positive whole number; used by getTimeInc and
// cbTurnOnLicense_Click.
ErrorInfo noPeriodSelected()
{
    return ErrorInfo{errnum::TypeMismatch, QLatin1String(vendor::appTitle), QStringLiteral("Type mismatch")};
}

} // namespace

// Members are built in header order, so m_ui exists before m_drawer and m_light read its controls,
// and globLicData and m_drawer exist before m_cycle takes them.
frmMain::frmMain(const MainContext &context, QWidget *parent)
    : QMainWindow(parent), m_context(context), m_ui(buildMainControls(this)), m_drawer(m_ui.MSChart1, m_ui.swTitleLbl),
      m_cycle(context.programFolder, globLicData, m_drawer, context.today),
      m_alert(context.programFolder, m_ui.swTitleLbl, context.tray, context.today),
      m_export(*context.chooser, *context.sink, context.programFolder),
      m_light(context.programFolder, m_ui.butLicStatus->size())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Seatwatch - ") + QLatin1String(vendor::webAddress));
    setWindowIcon(Artwork::windowIcon());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // Opens at the design's size and can only grow: the chart takes the extra room.
    setMinimumSize(sizeHint());
    resize(sizeHint());
    // The detail box starts with the hint alone; showDetailHint later adds the failure line under
    // it.
    formlook::setExactText(m_ui.txtDetail, QLatin1String(detailHint()) + QStringLiteral("\r\n"));

    connect(m_ui.cbTurnOnLicense, &QCheckBox::clicked, this, &frmMain::cbTurnOnLicense_Click);
    connect(m_ui.licDataTimer, &QTimer::timeout, this, &frmMain::licDataTimer_Timer);
    connect(m_ui.workingTimer, &QTimer::timeout, this, &frmMain::workingTimer_Timer);
    connect(m_ui.butGetData, &QPushButton::clicked, this, &frmMain::butGetData_Click);
    connect(m_ui.cbShowLegend, &QCheckBox::clicked, this, &frmMain::cbShowLegend_Click);
    connect(m_ui.swResetBut, &QPushButton::clicked, this, &frmMain::swResetBut_Click);
    connect(m_ui.butViewHD, &QPushButton::clicked, this, &frmMain::butViewHD_Click);
    connect(m_ui.MSChart1, &LicChart::seriesActivated, this, &frmMain::MSChart1_SeriesActivated);
    connect(m_ui.Exit, &QAction::triggered, this, &frmMain::Exit_Click);
    connect(m_ui.about, &QAction::triggered, this, &frmMain::about_Click);
    connect(m_ui.GettingHelp, &QAction::triggered, this, &frmMain::GettingHelp_Click);
    connect(m_ui.content, &QAction::triggered, this, &frmMain::content_Click);
    connect(m_ui.ExportChart, &QAction::triggered, this, &frmMain::ExportChart_Click);
    connect(m_ui.ExportSamples, &QAction::triggered, this, &frmMain::ExportSamples_Click);
    connect(m_ui.usageExplorer, &QAction::triggered, this, &frmMain::usageExplorer_Click);
    // onCollected uses what onCollectorEnded stored, so collectorEnded must arrive before
    // collected for the same sample.
    connect(&m_cycle, &CollectionCycle::collectorEnded, this, &frmMain::onCollectorEnded);
    connect(&m_cycle, &CollectionCycle::collected, this, &frmMain::onCollected);
    // A replaced light picture repaints the status light at once instead of waiting for the next
    // blink.
    connect(&m_light, &StatusLight::changed, this, &frmMain::showLight);
    m_ui.cbTurnOnLicense->setFocus();
}

frmMain::~frmMain()
{
    // The same shutdown as closing the window; if it already ran, m_isUnloading makes this return
    // at once.
    unloadAllForms(); // Form_Terminate
}

void frmMain::Form_Load()
{
    // Periods in minutes; selectedPeriod reads the chosen text back with toInt.
    static const char *const periods[] = {"1", "2", "3", "4", "5", "6", "7", "8",
                                          "9", "10", "15", "20", "30", "40", "50", "60"};
    for (const char *period : periods)
        m_ui.cmQueryMin->addItem(QLatin1String(period));
    // Index 9 is "10", so monitoring defaults to a ten-minute period.
    m_ui.cmQueryMin->setCurrentIndex(9);
}

void frmMain::Form_Activate()
{
    if (m_activated)
        return; // later activations (after the About box, say) change nothing
    m_activated = true;
    // The table is sized getTimeInc() + 1, so it relies on Form_Load having filled cmQueryMin;
    // with no valid period getTimeInc boxes an error and the size is 1.
    globLicData = LicTable(getTimeInc() + 1);
    initGlobLicData(globLicData, true);
    m_ui.swHistoricalCombo->addItem(QStringLiteral("Day"));
    m_ui.swHistoricalCombo->addItem(QStringLiteral("Month"));
    m_ui.swHistoricalCombo->setCurrentIndex(0);
    chartStartingDay();
}

void frmMain::chartStartingDay()
{
    // Today's samples at once when the collector has already written some today; no collector
    // runs for it. Without a day file the no-data label stays.
    const QString today = m_cycle.todayFileName();
    // isFile rather than exists, so a folder with the day file's name is not charted.
    if (QFileInfo(today).isFile())
        loadChart(today);
}

bool frmMain::event(QEvent *e)
{
    // Both Show and WindowActivate arrive for the first showing; Form_Activate's own flag keeps
    // its work to one run.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show)
        Form_Activate();
    return QMainWindow::event(e);
}

void frmMain::closeEvent(QCloseEvent *e)
{
    Form_Unload();
    e->accept();
}

void frmMain::Form_Unload()
{
    unloadAllForms();
}

void frmMain::Exit_Click()
{
    unloadAllForms();
}

void frmMain::unloadAllForms()
{
    // Guards re-entry: close() below sends closeEvent, which comes back here through Form_Unload.
    if (m_isUnloading)
        return;
    m_isUnloading = true;
    // Counted only past the guard, so it stays 1 however many ways shutdown was asked for.
    ++m_unloadRuns;
    // Timers stop first, so no countdown tick starts a collection while the cycle is being
    // stopped.
    m_ui.licDataTimer->stop();
    m_ui.workingTimer->stop();
    m_cycle.stop(); // a collection under way ends without boxes and without showing the window again
    m_aboutWindows.unloadAll();
    m_explorer.reset(); // a query thread that does not end at once is left behind, not waited on
    close();
}

void frmMain::usageExplorer_Click()
{
    // Made on the first click and kept, so later clicks bring back the same window with its state.
    if (!m_explorer)
        m_explorer = std::make_unique<UsageExplorer>(m_context.programFolder, *m_context.chooser, m_context.today);
    m_explorer->show();
    m_explorer->raise();
    m_explorer->activateWindow();
}

void frmMain::about_Click()
{
    m_aboutWindows.showAbout(this);
}

void frmMain::GettingHelp_Click()
{
    m_aboutWindows.showHelp(this);
}

void frmMain::content_Click()
{
    m_aboutWindows.showGuide(this);
}

void frmMain::ExportChart_Click()
{
    // Both export entries are enabled only while the chart is shown (see updateExports), so
    // globLicData holds charted samples here.
    m_export.exportPicture(m_ui.swTitleLbl, m_ui.MSChart1, globLicData);
}

void frmMain::ExportSamples_Click()
{
    m_export.exportSamples(globLicData);
}

bool frmMain::selectedPeriod(int &minutes) const
{
    bool ok = false;
    // toInt fails on an empty combo or non-numeric text; zero and negatives are refused as well,
    // so "0" gives false.
    minutes = m_ui.cmQueryMin->currentText().toInt(&ok);
    return ok && minutes > 0;
}

qint16 frmMain::getTimeInc()
{
    int minutes = 0;
    if (!selectedPeriod(minutes)) {
        showError(*m_context.sink, noPeriodSelected(), QStringLiteral("Could not get time increment value: getTimeInc()"));
        // 0 tells the caller no period was usable; the error box has already been shown.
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
        // The scheduler starts before the labels are shown, so showTimeLeft prints the new
        // countdown.
        m_scheduler.start(minutes);
        // A visible debug label selects the scheduler's debug countdown interval.
        const bool debug = m_ui.lblDebug->isVisible();
        m_ui.butLicStatus->show();
        showTimeLeft();
        m_ui.timeLeftLbl->show();
        m_ui.licDataTimer->setInterval(MonitorScheduler::countdownIntervalMs(debug));
        m_ui.licDataTimer->start();
        // The period is locked while monitoring; licDataTimer_Timer still rereads it after each
        // sample.
        m_ui.cmQueryMin->setEnabled(false);
        m_ui.workingTimer->setInterval(MonitorScheduler::BlinkIntervalMs);
        m_ui.workingTimer->start();
    } else {
        // Unchecking stops both timers and unlocks the period; a collection already started is not
        // stopped here.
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
        // Reread even when collect was refused, so the next countdown uses the combo's current
        // value.
        int minutes = 0;
        if (selectedPeriod(minutes))
            m_scheduler.reload(minutes); // read afresh after every sample
    }
    // The remaining time is updated on every tick, not only when a sample starts.
    showTimeLeft();
}

void frmMain::workingTimer_Timer()
{
    // Kept in m_lit so a picture change from StatusLight repaints the state the light is in now.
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
    // A reloaded picture is a new pixmap with a new cache key, so it passes the check above and is
    // painted.
    m_lightShown = picture.cacheKey();
}

void frmMain::butGetData_Click()
{
    if (m_cycle.isCollecting())
        return; // the sample under way brings fresh data; a second collector would only race it
    // The wait cursor stays until onCollected clears it, or is dropped at once when collect did
    // not start.
    setBusy(true);
    // While the sample runs, the detail box shows the text kept in its "tag" property.
    formlook::setExactText(m_ui.txtDetail, m_ui.txtDetail->property("tag").toString());
    // False marks a button sample, whose failure SampleFailureNotice always boxes.
    if (m_cycle.collect() == CollectionCycle::Result::Started)
        m_automaticSample = false;
    else
        setBusy(false);
}

void frmMain::onCollectorEnded(const RunResult &run, const QString &reason)
{
    // Boxed together with the chart that follows, in one box.
    m_boxFailure = m_failure.collectorEnded(run, reason, m_automaticSample, m_context.clock());
    // Kept for onCollected, which boxes the run's failure and the chart outcome together.
    m_endedRun = run;
    m_endedReason = reason;
}

void frmMain::onCollected(const ChartOutcome &outcome)
{
    // Three cases: a failure to box now gives one combined box; a quiet repeated failure gives no
    // box at all; otherwise the chart outcome is boxed alone.
    if (m_boxFailure)
        showSampleOutcome(*m_context.sink, m_endedRun, m_endedReason, outcome);
    else if (!m_failure.quiet())
        showChartOutcome(*m_context.sink, outcome);
    // Cleared so a later chart outcome does not box this run's failure again.
    m_boxFailure = false;
    // The alert counts as live only when this collection produced a chart.
    m_alert.show(globLicData, outcome.result == CollectionCycle::Result::Charted);
    // A successful button sample keeps the text put in the detail box at its start; countdown
    // samples and any failure rewrite the hint.
    if (m_automaticSample || !m_failure.text().isEmpty())
        showDetailHint();
    updateExports();
    setBusy(false); // after the boxes: they belong to the sample
}

CollectionCycle::Result frmMain::loadChart(const QString &fileName)
{
    // An empty name starts a collection; its chart arrives later through onCollected, not here.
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
    // Hint first, then the last failure line if there is one, each ending in CRLF, e.g. the hint
    // followed by "Last sample failed at 10:20: ...".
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

void frmMain::cbShowLegend_Click()
{
    // The legend follows the checkbox on every click.
    m_ui.MSChart1->setShowLegend(m_ui.cbShowLegend->checkState() == Qt::Checked);
}

void frmMain::swResetBut_Click()
{
    m_ui.MSChart1->resetPlotLayout();
}

void frmMain::MSChart1_SeriesActivated(int series)
{
    // With no detail for that series the box keeps its current text.
    if (const auto text = barDetailFor(series, globLicData))
        formlook::setExactText(m_ui.txtDetail, *text);
}

void frmMain::butViewHD_Click()
{
    // The combo's "Day" or "Month" picks which history folder the file chooser opens in.
    const QString folder = historyFolder(m_context.programFolder, m_ui.swHistoricalCombo->currentText());
    ErrorInfo error;
    const QString chosen = loadLicFile(folder, *m_context.chooser, error);
    showError(*m_context.sink, error, QStringLiteral("Could not Load License Datafile : loadLicFile()"));
    // Only a name that isChosenFile accepts is charted; otherwise the chart stays as it was.
    if (isChosenFile(chosen))
        loadChart(chosen);
    // The current directory is set back to the program folder, whatever the chooser left it as.
    setCurDir(m_context.programFolder);
}

void frmMain::insertLicCurData()
{
    // The insert's result goes to showDbFailure, which tells the user of a database failure.
    showDbFailure(*m_context.sink, seatwatch::insertLicCurData(m_context.programFolder, dbConn, dbRecordset));
}

} // namespace seatwatch
