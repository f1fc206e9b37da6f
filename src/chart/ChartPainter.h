#pragma once
// Draws a computed chart layout: soft grid, value axis, bars in a cycling palette, the licence
// ceiling with the red marks of exhausted samples, category labels and the legend pane. Stateless; everything it draws comes from its arguments.
#include "chart/ChartGrid.h"
#include "chart/ChartLayout.h"

#include <QColor>

class QPainter;

namespace seatwatch {

// Ten distinct colours; series next to each other never share one.
QColor seriesColor(int column);

struct ChartHover {
    int series = 0; // 1-based, 0 when nothing is under the mouse
    int row = 0;    // 0 when the series is hovered through its legend entry
};

void paintChart(QPainter &p, const ChartLayout &layout, const ChartGrid &grid, const ChartHover &hover);

} // namespace seatwatch
