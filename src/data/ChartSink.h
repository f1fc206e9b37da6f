#pragma once
// What the collection cycle needs of the usage chart: draw a loaded table, and be shown.
// The window's chart implements it; tests record the calls.
#include "data/oxLicenseTypes.h"

namespace seatwatch {

class ChartSink {
public:
    virtual ~ChartSink() = default;
    // One bar per element, in table order. False, with reason set, when the chart refused.
    virtual bool drawChart(const LicTable &table, QString &reason) = 0;
    virtual void makeChartVisible() = 0;
    // Hides the chart behind its no-data label: no bars of another file, no placeholder values.
    virtual void showNoData() = 0;
};

} // namespace seatwatch
