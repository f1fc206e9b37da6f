/*
 * Builds every control of the explorer window and lays them out in two rows above a stack of
 * views, a summary label and a status label. Pointers to all of them are returned in an
 * ExplorerControls value. Each widget gets an object name. Controls tied to the custom range or to
 * a particular view start disabled; switching them on later is left to the holder of the returned
 * struct. Once the layouts are installed on window, the widgets become its children.
 */
#include "explorer/ExplorerControls.h"

#include "explorer/DateField.h"
#include "explorer/ExplorerChart.h"
#include "explorer/HeatmapView.h"
#include "explorer/PoolSizingView.h"
#include "explorer/TrendView.h"
#include "explorer/UserTableView.h"
#include "planning/PoolSizing.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QStackedWidget>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace seatwatch {

namespace {

// Sets the object name and returns the widget with its own type, so creating and naming fit in one
// expression.
template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The buddy lets the label's & mnemonic move focus to the control.
QLabel *buddyLabel(const QString &text, QWidget *buddy, const char *name)
{
    auto *label = named(new QLabel(text), name);
    label->setBuddy(buddy);
    return label;
}

} // namespace

ExplorerControls ExplorerControls::build(QWidget *window, const QDate &from, const QDate &to)
{
    ExplorerControls c;
    c.cmHost = named(new QComboBox, "cmHost");
    c.cmHost->setMinimumContentsLength(16);
    c.lblHost = buddyLabel(QStringLiteral("&Host:"), c.cmHost, "lblHost");
    c.cmRange = named(new QComboBox, "cmRange");
    c.cmRange->addItems({QStringLiteral("Last 7 days"), QStringLiteral("Last 30 days"), QStringLiteral("Last 12 months"),
                         QStringLiteral("From - to")});
    // Starts on "Last 30 days".
    c.cmRange->setCurrentIndex(1);
    c.lblRange = buddyLabel(QStringLiteral("&Range:"), c.cmRange, "lblRange");
    c.dtFrom = named(new DateField, "dtFrom");
    c.dtTo = named(new DateField, "dtTo");
    for (DateField *field : {c.dtFrom, c.dtTo}) {
        // The whole date beside the calendar's arrow.
        field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("00-00-00000")) + 48);
        // Disabled at start, while the range combo is on a preset rather than "From - to".
        field->setEnabled(false);
    }
    // setDate emits nothing, so filling the fields here fires no date change.
    c.dtFrom->setDate(from);
    c.dtTo->setDate(to);
    c.cmGranularity = named(new QComboBox, "cmGranularity");
    c.cmGranularity->addItems({QStringLiteral("Automatic"), QStringLiteral("Each sample"), QStringLiteral("Hourly peak"),
                               QStringLiteral("Daily peak")});
    c.lblDetail = buddyLabel(QStringLiteral("&Detail:"), c.cmGranularity, "lblDetail");
    c.cmView = named(new QComboBox, "cmView");
    c.cmView->addItems({QStringLiteral("Usage"), QStringLiteral("Demand heatmap"), QStringLiteral("Pool sizing"),
                        QStringLiteral("Trend"), QStringLiteral("Users")});
    c.lblView = buddyLabel(QStringLiteral("&View:"), c.cmView, "lblView");
    c.cmMeasure = named(new QComboBox, "cmMeasure");
    // Items are added in this order, so index 0 is PeakInUse, 1 NoneFreeShare and 2 Denied.
    for (auto m : {DemandHeatmap::Measure::PeakInUse, DemandHeatmap::Measure::NoneFreeShare,
                   DemandHeatmap::Measure::Denied})
    {
        QString name = DemandHeatmap::measureName(m);
        // Only the first letter is capitalised for display.
        name[0] = name[0].toUpper();
        c.cmMeasure->addItem(name);
    }
    c.cmMeasure->setEnabled(false); // the heatmap's: the window starts on the usage chart
    c.lblMeasure = buddyLabel(QStringLiteral("&Measure:"), c.cmMeasure, "lblMeasure");
    c.chkWorkingHours = named(new QCheckBox(QStringLiteral("&Working hours only")), "chkWorkingHours");
    c.spnThreshold = named(new QDoubleSpinBox, "spnThreshold");
    // The upper limit is 31 days of 24 hours, 744 hours, the longest month.
    c.spnThreshold->setRange(0, 744);
    c.spnThreshold->setDecimals(1);
    c.spnThreshold->setSingleStep(0.5);
    c.spnThreshold->setValue(PoolSizing::DefaultThresholdHoursPerMonth);
    c.spnThreshold->setSuffix(QStringLiteral(" h a month"));
    c.spnThreshold->setEnabled(false); // pool sizing's
    c.lblThreshold = buddyLabel(QStringLiteral("Short at most:"), c.spnThreshold, "lblThreshold");
    c.butExportPng = named(new QPushButton(QStringLiteral("Export PNG...")), "butExportPng");
    c.butExportCsv = named(new QPushButton(QStringLiteral("Export CSV...")), "butExportCsv");
    c.butExportPng->setEnabled(false);
    c.butExportCsv->setEnabled(false);
    c.chtUsage = named(new ExplorerChart, "chtUsage");
    c.heatmapView = new HeatmapView;       // names itself heatmapView
    c.poolSizingView = new PoolSizingView; // and poolSizingView
    c.trendView = new TrendView;           // and trendView
    c.userTableView = new UserTableView;   // and userTableView
    c.stkViews = named(new QStackedWidget, "stkViews");
    c.stkViews->addWidget(c.chtUsage); // in ExplorerView's order
    c.stkViews->addWidget(c.heatmapView);
    c.stkViews->addWidget(c.poolSizingView);
    c.stkViews->addWidget(c.trendView);
    c.stkViews->addWidget(c.userTableView);
    c.lblSummary = named(new QLabel, "lblSummary");
    c.lblSummary->setWordWrap(true);
    c.lblSummary->setTextFormat(Qt::PlainText); // host and user names come from the archive
    c.lblSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    c.lblStatus = named(new QLabel, "lblStatus");
    c.lblStatus->setWordWrap(true);
    c.lblStatus->setTextFormat(Qt::PlainText);

    auto *controls = new QHBoxLayout;
    // First row: host, range with its two date fields, and detail, then the export buttons pushed
    // to the right by the stretch.
    for (QWidget *w : std::initializer_list<QWidget *>{c.lblHost, c.cmHost, c.lblRange, c.cmRange, c.dtFrom, c.dtTo,
                                                        c.lblDetail, c.cmGranularity})
        controls->addWidget(w);
    controls->addStretch(1);
    controls->addWidget(c.butExportPng);
    controls->addWidget(c.butExportCsv);
    auto *views = new QHBoxLayout;
    // Second row: the view choice and the options that belong to particular views.
    for (QWidget *w : std::initializer_list<QWidget *>{c.lblView, c.cmView, c.lblMeasure, c.cmMeasure,
                                                        c.lblThreshold, c.spnThreshold, c.chkWorkingHours})
        views->addWidget(w);
    views->addStretch(1);
    auto *layout = new QVBoxLayout(window);
    layout->addLayout(controls);
    layout->addLayout(views);
    // Stretch factor 1 gives the views all the spare height, while the labels below keep their
    // natural height.
    layout->addWidget(c.stkViews, 1);
    layout->addWidget(c.lblSummary);
    layout->addWidget(c.lblStatus);
    // Only the starting size; the layout still enforces the widgets' minimum sizes.
    window->resize(1000, 560);
    return c;
}

} // namespace seatwatch
