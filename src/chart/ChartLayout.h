#pragma once
// Where everything of the chart goes for one widget size: plot area, value axis, the bars (one
// per series, or one per pixel column showing the peak of the series it covers when a single
// row has more series than the plot has pixels), category label slots, the time axis's ticks
// and breaks, and the legend pane with its entries and scroll track. Computed from the grid,
// the licence ceiling, the timeline and the font only; painting and mouse handling both read it.
#include "chart/ChartGrid.h"
#include "chart/ChartLegend.h"
#include "chart/TimeAxisLayout.h"
#include "data/ValueAxis.h"
#include "data/SampleTimeline.h"

#include <QFontMetrics>
#include <QRect>
#include <QSize>
#include <QVector>

namespace seatwatch {

// The licence ceiling of one series: the most licences there were when that sample was taken,
// and whether none of them was free.
struct SeriesCeiling {
    double maximum = 0.0;
    bool exhausted = false;
};

// One horizontal piece of the ceiling's step line: neighbouring series with the same maximum.
struct CeilingRun {
    int left = 0;  // widget x, unclipped; the run ends before right
    int right = 0;
    int y = 0;
    double value = 0.0;
    bool joinsPrevious = false; // a vertical step connects it to the run before
    QRect label;                // where "Max N" goes; empty when the run is too narrow
};

// One painted bar: a series, or a pixel column shared by several, shown by its peak.
struct PlotBar {
    QRect rect;     // widget coordinates
    int row = 1;
    int series = 0; // the series it shows: the first with the highest value of those it covers
    int first = 0;  // the series it covers, inclusive
    int last = 0;
    bool isShared() const { return first != last; }
};

struct ChartView {
    bool legendShown = true;
    double zoom = 1.0;   // horizontal magnification of the plot, 1 = everything fits
    double panX = 0.0;   // pixels of the magnified plot scrolled off at the left
    int legendTopLine = 0;
};

class ChartLayout : public ChartLegend {
public:
    // ceiling[c - 1] belongs to series c; series without an entry have no ceiling.
    // timeline: sample s of it is series s + 1 of a single-row grid; ignored for several rows.
    void compute(const ChartGrid &grid, QSize size, const QFontMetrics &fm, const ChartView &view,
                 const QVector<SeriesCeiling> &ceiling = {}, const SampleTimeline &timeline = {});

    QRect plot;                    // bars are clipped to this
    ValueAxis axis;
    int zeroY = 0;
    QVector<PlotBar> plotBars;     // row after row, left to right
    QVector<int> barIndex;         // [(row - 1) * columns + (column - 1)]: its entry in plotBars
    QVector<QRect> categorySlots;  // [row - 1]: where the row label goes under the plot
    int rows = 0;
    int columns = 0;

    QVector<CeilingRun> ceilingRuns; // left to right, row after row
    QVector<QRect> exhaustedMarks;   // a cap over and a tick under every exhausted bar
    QVector<bool> exhausted;         // [column - 1]

    QVector<TimeTickMark> timeTicks; // the labelled ones, left to right; empty without a timeline
    QVector<int> timeBreaks;         // x of each break between samples lying far apart

    static QString ceilingText(double value); // "Max 25"
    bool isExhausted(int column) const { return column >= 1 && column <= exhausted.size() && exhausted[column - 1]; }
    // What the legend shows for a series: its label, and for an exhausted one that it was full.
    QString legendText(const ChartGrid &grid, int column) const;

    QRect barRect(int row, int column) const;
    const PlotBar *barAt(QPoint p) const; // nullptr outside every bar
    int yFor(double v) const;
    // Series under a point, 0 for none; the row is written to *row when asked.
    int seriesAt(QPoint p, int *row = nullptr) const;

private:
    void placeAxis(const ChartGrid &grid, const QFontMetrics &fm, QRect area, const QVector<SeriesCeiling> &ceiling);
    void placeCategories(const ChartGrid &grid, const QFontMetrics &fm, const ChartView &view,
                         const QVector<SeriesCeiling> &ceiling);
    void placeBars(const ChartGrid &grid, double groupLeft, double groupWidth, int row,
                   const QVector<SeriesCeiling> &ceiling);
    void placeCeilingLabels(const QFontMetrics &fm);
};

} // namespace seatwatch
