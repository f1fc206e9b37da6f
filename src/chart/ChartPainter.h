#pragma once
// Draws a computed chart layout: soft grid, value axis, time axis with its hour lines and breaks,
// bars in the shared palette's colours, the licence ceiling with the red marks of exhausted samples,
// category labels and the legend pane. Stateless; everything it draws comes from its arguments.
#include "chart/ChartGrid.h"
#include "chart/ChartLayout.h"
#include "chart/ChartPalette.h" // seriesColor, exhaustedColor: what the painter fills with

class QPainter;

namespace seatwatch {

struct ChartHover {
    int series = 0; // 1-based, 0 when nothing is under the mouse
    int row = 0;    // 0 when the series is hovered through its legend entry
};

// The value axis of any chart: a grid line per tick but zero (the zero line is the view's), and
// tick labels right-aligned in the margin left of the plot.
void paintValueAxis(QPainter &p, const ValueAxis &axis, QRect plot);

// The time axis of any chart: a grid line through the plot at each labelled tick, its label
// under the plot where the time axis rule placed it.
void paintTimeAxis(QPainter &p, const QVector<TimeTickMark> &ticks, QRect plot);

void paintChart(QPainter &p, const ChartLayout &layout, const ChartGrid &grid, const ChartHover &hover);

} // namespace seatwatch
