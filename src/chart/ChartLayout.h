#pragma once
// Where everything of the chart goes for one widget size: plot area, value axis, one rectangle
// per bar, category label slots and the legend pane with its entries and scroll track.
// Computed from the grid and the font only; painting and mouse handling both read it.
#include "chart/ChartGrid.h"
#include "chart/ValueAxis.h"

#include <QFontMetrics>
#include <QRect>
#include <QSize>
#include <QVector>

namespace seatwatch {

struct ChartView {
    bool legendShown = true;
    double zoom = 1.0;   // horizontal magnification of the plot, 1 = everything fits
    double panX = 0.0;   // pixels of the magnified plot scrolled off at the left
    int legendTopLine = 0;
};

class ChartLayout {
public:
    void compute(const ChartGrid &grid, QSize size, const QFontMetrics &fm, const ChartView &view);

    QRect plot;                    // bars are clipped to this
    ValueAxis axis;
    int zeroY = 0;
    QVector<QRect> bars;           // [(row - 1) * columns + (column - 1)], in widget coordinates
    QVector<QRect> categorySlots;  // [row - 1]: where the row label goes under the plot
    int rows = 0;
    int columns = 0;

    QRect legend;                  // the whole pane; empty when the legend is hidden
    QRect legendTrack;             // scroll track; empty when every entry fits
    int legendColumns = 1;
    int legendLineHeight = 0;
    int legendEntryWidth = 0;
    bool legendElides = false;     // some label is wider than an entry
    int legendLines = 0;           // lines needed for all entries
    int legendVisibleLines = 0;
    int legendTopLine = 0;         // clamped copy of the view's scroll position

    int maxLegendTopLine() const { return qMax(0, legendLines - legendVisibleLines); }
    QRect barRect(int row, int column) const;
    // Rectangle of the entry for a series, empty while it is scrolled out of the pane.
    QRect legendEntryRect(int column) const;
    QRect legendThumb() const;
    int yFor(double v) const;
    // Series under a point, 0 for none; the row is written to *row when asked.
    int seriesAt(QPoint p, int *row = nullptr) const;
    int legendSeriesAt(QPoint p) const;
};

} // namespace seatwatch
