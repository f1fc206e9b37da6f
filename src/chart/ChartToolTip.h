#pragma once
// What the chart's tool tip says about a point, after its hint line: a bar's label and count
// ("09:30(21): 21"), a shared column's time span, peak and number of samples ("09:00 - 09:02:
// peak 25 of 3 samples"), or a legend entry's label; empty elsewhere. Pure text, cannot fail.
#include "chart/ChartGrid.h"
#include "chart/ChartLayout.h"
#include "data/SampleTimeline.h"

namespace seatwatch {

QString chartPointText(const ChartLayout &layout, const ChartGrid &grid, const SampleTimeline &timeline, QPoint pos);

} // namespace seatwatch
