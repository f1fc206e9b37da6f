#pragma once
// Puts a loaded sample table into the usage chart: one series per sample, labelled with its
// time and licence count, under the single category "Time", with each sample's licence maximum
// as the ceiling (exhausted when none was free) and the samples' timeline as the time axis, and
// names the date (or the first and last date) and licence host in the title label. A chart operation that fails, or a widget that is gone, makes drawChart return
// false with the reason, so the caller's error report names the failed load; the bars drawn
// before the failure stay.
#include "data/ChartSink.h"

#include <QPointer>

class QLabel;

namespace seatwatch {

class LicChart;

class UsageChartDrawer : public ChartSink {
public:
    UsageChartDrawer(LicChart *chart, QLabel *title);

    bool drawChart(const LicTable &table, QString &reason) override;
    bool drawChart(const LicTable &table)
    {
        QString reason;
        return drawChart(table, reason);
    }
    // Shows the chart above the no-data label that shares its place.
    void makeChartVisible() override;
    // Hides the chart so the no-data label below it shows; the title is emptied.
    void showNoData() override;

private:
    QPointer<LicChart> m_chart;
    QPointer<QLabel> m_title;
};

} // namespace seatwatch
