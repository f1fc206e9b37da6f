#pragma once
// The main window: its controls, the sample table, monitoring, the chart and its detail box,
// the history view, the Help menu and shutdown (the alert warning is AlertBanner, failed
// samples SampleFailureNotice). Handlers carry their design names and stay private: tests
// click the named controls. Public besides them: Form_Load (the program's start runs it), the
// two timer ticks (so tests need not wait a minute for one), getTimeInc and loadChart (tests
// and the chart benchmark drive the period and a load directly), and read-only accessors.
#include "about/AboutWindows.h"
#include "app/AlertBanner.h"
#include "app/ChartExport.h"
#include "app/MainContext.h"
#include "app/MainLayout.h"
#include "app/SampleFailureNotice.h"
#include "app/StatusLight.h"
#include "chart/UsageChartDrawer.h"
#include "data/CollectionCycle.h"
#include "data/MonitorScheduler.h"
#include "db/DbConnection.h"
#include "db/DbRecordset.h"
#include "explorer/UsageExplorer.h"

#include <QMainWindow>

namespace seatwatch {

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(const MainContext &context, QWidget *parent = nullptr);
    ~frmMain() override;

    // The load step, run once by the program's start before the window is shown.
    void Form_Load();

    void licDataTimer_Timer();
    void workingTimer_Timer();

    // The sampling periods in twelve hours for the selected period; 0 (after a box) for none.
    qint16 getTimeInc();

    // Empty fileName: starts a collection (Started, Ignored while one runs, Stopped after
    // shutdown). Otherwise charts that file now and says what went wrong in boxes.
    CollectionCycle::Result loadChart(const QString &fileName);

    const MainControls &controls() const { return m_ui; }
    const LicTable &samples() const { return globLicData; }
    const MonitorScheduler &scheduler() const { return m_scheduler; }
    const AboutWindows &aboutWindows() const { return m_aboutWindows; }
    bool isCollecting() const { return m_cycle.isCollecting(); }
    bool isUnloading() const { return m_isUnloading; }
    int unloadRuns() const { return m_unloadRuns; }
    UsageExplorer *usageExplorer() const { return m_explorer.get(); }

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void Form_Activate();
    void Form_Unload();
    void Exit_Click();
    void about_Click();
    void GettingHelp_Click();
    void content_Click();
    void ExportChart_Click();
    void ExportSamples_Click();
    void chartStartingDay();
    void updateExports();
    void usageExplorer_Click();
    void cbTurnOnLicense_Click();
    void butGetData_Click();
    void cbShowLegend_Click();
    void swResetBut_Click();
    void MSChart1_SeriesActivated(int series);
    void butViewHD_Click();
    void setBusy(bool busy);
    void showLight();

    void unloadAllForms();
    void insertLicCurData();
    void showTimeLeft();
    // N: the selected period in minutes; false when none is selected.
    bool selectedPeriod(int &minutes) const;
    void onCollectorEnded(const RunResult &run, const QString &reason);
    void onCollected(const ChartOutcome &outcome);
    void showDetailHint();

    LicTable globLicData;
    MainContext m_context;
    MainControls m_ui;
    MonitorScheduler m_scheduler;
    UsageChartDrawer m_drawer;
    CollectionCycle m_cycle;
    AlertBanner m_alert;
    AboutWindows m_aboutWindows;
    ChartExport m_export;
    std::unique_ptr<UsageExplorer> m_explorer; // made on first use, closed with the main window
    DbConnectionPtr dbConn;
    DbRecordsetPtr dbRecordset;
    bool m_activated = false;
    bool m_automaticSample = false; // the collection under way was started by the countdown
    SampleFailureNotice m_failure;
    bool m_boxFailure = false; // the collector's failure is to be boxed with the chart's outcome
    RunResult m_endedRun;
    QString m_endedReason;
    bool m_isUnloading = false;
    int m_unloadRuns = 0;
    StatusLight m_light;
    bool m_lit = false;
    qint64 m_lightShown = 0; // cache key of the picture now on the status light
};

} // namespace seatwatch
