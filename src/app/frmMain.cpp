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
    connect(&m_cycle, &CollectionCycle::collectorEnded, this, &frmMain::onCollectorEnded);
    connect(&m_cycle, &CollectionCycle::collected, this, &frmMain::onCollected);
    connect(&m_light, &StatusLight::changed, this, &frmMain::showLight);
    m_ui.cbTurnOnLicense->setFocus();
}

frmMain::~frmMain()
{
    unloadAllForms(); // Form_Terminate
}

void frmMain::Form_Load()
{
    static const char *const periods[] = {"1", "2", "3", "4", "5", "6", "7", "8",
                                          "9", "10", "15", "20", "30", "40", "50", "60"};
    for (const char *period : periods)
        m_ui.cmQueryMin->addItem(QLatin1String(period));
    m_ui.cmQueryMin->setCurrentIndex(9);
}

void frmMain::Form_Activate()
{
    if (m_activated)
        return; // later activations (after the About box, say) change nothing
    m_activated = true;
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
    if (QFileInfo(today).isFile())
        loadChart(today);
}

bool frmMain::event(QEvent *e)
{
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
    if (m_isUnloading)
        return;
    m_isUnloading = true;
    ++m_unloadRuns;
    m_ui.licDataTimer->stop();
    m_ui.workingTimer->stop();
    m_cycle.stop(); // a collection under way ends without boxes and without showing the window again
    m_aboutWindows.unloadAll();
    m_explorer.reset(); // a query thread that does not end at once is left behind, not waited on
    close();
}

void frmMain::usageExplorer_Click()
{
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
    m_export.exportPicture(m_ui.swTitleLbl, m_ui.MSChart1, globLicData);
}

void frmMain::ExportSamples_Click()
{
    m_export.exportSamples(globLicData);
}

void frmMain::cbShowLegend_Click()
{
    m_ui.MSChart1->setShowLegend(m_ui.cbShowLegend->checkState() == Qt::Checked);
}

void frmMain::swResetBut_Click()
{
    m_ui.MSChart1->resetPlotLayout();
}

void frmMain::MSChart1_SeriesActivated(int series)
{
    if (const auto text = barDetailFor(series, globLicData))
        formlook::setExactText(m_ui.txtDetail, *text);
}

void frmMain::butViewHD_Click()
{
    const QString folder = historyFolder(m_context.programFolder, m_ui.swHistoricalCombo->currentText());
    ErrorInfo error;
    const QString chosen = loadLicFile(folder, *m_context.chooser, error);
    showError(*m_context.sink, error, QStringLiteral("Could not Load License Datafile : loadLicFile()"));
    if (isChosenFile(chosen))
        loadChart(chosen);
    setCurDir(m_context.programFolder);
}

void frmMain::insertLicCurData()
{
    showDbFailure(*m_context.sink, seatwatch::insertLicCurData(m_context.programFolder, dbConn, dbRecordset));
}

} // namespace seatwatch
