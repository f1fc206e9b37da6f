#pragma once
// The Usage Explorer's controls and where they stand: a row of pickers (host, range with its
// two dates, detail) and the export buttons, a row for the view (usage chart, demand heatmap,
// pool sizing, trend or users) with its measure, threshold and the working-hours filter, the view, the summary
// line and the status line.
// Layout only, like the main window's MainLayout: the UsageExplorer gives them their behaviour.
// Object names follow the main window's (a kind prefix and a lower-camel-case name), so tests
// find each control by name.
#include <QDate>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QStackedWidget;
class QPushButton;
class QWidget;

namespace seatwatch {

class DateField;
class ExplorerChart;
class HeatmapView;
class PoolSizingView;
class TrendView;
class UserTableView;

struct ExplorerControls {
    QLabel *lblHost = nullptr;
    QComboBox *cmHost = nullptr;
    QLabel *lblRange = nullptr;
    QComboBox *cmRange = nullptr; // in UsageExplorer::Range order
    DateField *dtFrom = nullptr;  // used when the range is "From - to"
    DateField *dtTo = nullptr;
    QLabel *lblDetail = nullptr;
    QComboBox *cmGranularity = nullptr; // "Automatic", then Granularity's order
    QLabel *lblView = nullptr;
    QComboBox *cmView = nullptr; // in ExplorerView's order
    QLabel *lblMeasure = nullptr;
    QComboBox *cmMeasure = nullptr; // the heatmap's, in DemandHeatmap::Measure's order
    QCheckBox *chkWorkingHours = nullptr;
    QLabel *lblThreshold = nullptr;
    QDoubleSpinBox *spnThreshold = nullptr; // pool sizing: hours short a month still accepted
    QPushButton *butExportPng = nullptr;
    QPushButton *butExportCsv = nullptr;
    QStackedWidget *stkViews = nullptr; // the chart, the heatmap or the pool sizing
    ExplorerChart *chtUsage = nullptr;
    HeatmapView *heatmapView = nullptr;
    PoolSizingView *poolSizingView = nullptr;
    TrendView *trendView = nullptr;
    UserTableView *userTableView = nullptr;
    QLabel *lblSummary = nullptr;
    QLabel *lblStatus = nullptr;

    // The controls, laid out in window; the exports start disabled, the dates with from..to.
    static ExplorerControls build(QWidget *window, const QDate &from, const QDate &to);
};

} // namespace seatwatch
