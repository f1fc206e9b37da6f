#pragma once
// Draws a computed chart layout: soft grid, value axis, time axis with its hour lines and breaks,
// bars in a cycling palette, the licence ceiling with the red marks of exhausted samples,
// category labels and the legend pane. Stateless; everything it draws comes from its arguments.
#include "chart/ChartGrid.h"
#include "chart/ChartLayout.h"

#include <QColor>

class QPainter;

namespace seatwatch {

// Ten distinct colours, none of them near the red of the exhausted marks; series next to each
// other never share one.
QColor seriesColor(int column);
// The red of the exhausted marks, the one colour that says "all in use".
QColor exhaustedColor();

struct ChartHover {
    int series = 0; // 1-based, 0 when nothing is under the mouse
    int row = 0;    // 0 when the series is hovered through its legend entry
};

void paintChart(QPainter &p, const ChartLayout &layout, const ChartGrid &grid, const ChartHover &hover);

} // namespace seatwatch
