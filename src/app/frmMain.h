#pragma once
// The main window: its controls, the sample table, monitoring, the chart and its detail box,
// the history view, the Help menu and shutdown. Handlers carry their design names and are
// public so tests can drive them as the window's events would.
#include "about/AboutWindows.h"
#include "app/MainContext.h"
#include "app/MainLayout.h"
#include "chart/UsageChartDrawer.h"
#include "data/CollectionCycle.h"
#include "data/MonitorScheduler.h"
#include "db/DbConnection.h"
#include "db/DbRecordset.h"
#include "explorer/UsageExplorer.h"
#include "util/ProcessRunner.h"

#include <QMainWindow>

namespace seatwatch {

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(const MainContext &context, QWidget *parent = nullptr);
    ~frmMain() override;

    void Form_Load();
    void Form_Activate();
    void Exit_Click();
    void about_Click();
    void GettingHelp_Click();
    void usageExplorer_Click();
    UsageExplorer *usageExplorer() const { return m_explorer.get(); }

    void cbTurnOnLicense_Click();
    void licDataTimer_Timer();
    void workingTimer_Timer();
    void butGetData_Click();
    qint16 getTimeInc();

    void cbShowLegend_Click();
    void swResetBut_Click();
    void MSChart1_SeriesActivated(int series);
    void butViewHD_Click();

    CollectionCycle::Result loadChart(const QString &fileName);
    void setBusy(bool busy);

    LicTable globLicData;

    const MainControls &controls() const { return m_ui; }
    MonitorScheduler &scheduler() { return m_scheduler; }
    AboutWindows &aboutWindows() { return m_aboutWindows; }
    bool isUnloading() const { return m_isUnloading; }
    int unloadRuns() const { return m_unloadRuns; }

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void Form_Unload();
    void unloadAllForms();
    void insertLicCurData();
    void showTimeLeft();
    // N: the selected period in minutes; false when none is selected.
    bool selectedPeriod(int &minutes) const;

    MainContext m_context;
    MainControls m_ui;
    MonitorScheduler m_scheduler;
    ProcessRunner m_runner;
    UsageChartDrawer m_drawer;
    CollectionCycle m_cycle;
    AboutWindows m_aboutWindows;
    std::unique_ptr<UsageExplorer> m_explorer; // made on first use, closed with the main window
    DbConnectionPtr dbConn;
    DbRecordsetPtr dbRecordset;
    bool m_activated = false;
    bool m_isUnloading = false;
    int m_unloadRuns = 0;
    QByteArray m_lightShown; // the icon file's bytes now on the status light
};

} // namespace seatwatch
