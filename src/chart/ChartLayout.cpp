#include "chart/ChartLayout.h"

#include "chart/LabelMeter.h"
#include "data/SampleColumns.h"

#include <QLocale>

#include <cmath>

namespace seatwatch {

namespace {
constexpr int kMargin = 10;
constexpr int kMarkHeight = 3;
constexpr int kMinMarkWidth = 3;     // a 1-pixel bar still gets a mark one can see
const QString kExhaustedSuffix = QStringLiteral(" all in use");

} // namespace

void ChartLayout::compute(const ChartGrid &grid, QSize size, const QFontMetrics &fm, const ChartView &view,
                          const QVector<SeriesCeiling> &ceiling, const SampleTimeline &timeline)
{
    rows = grid.rowCount();
    columns = grid.columnCount();
    const int ceilings = qMin(columns, int(ceiling.size()));
    exhausted.fill(false, columns);
    for (int c = 0; c < ceilings; ++c)
        exhausted[c] = ceiling[c].exhausted;
    QRect area = QRect(QPoint(0, 0), size).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    int widest = 0;
    if (view.legendShown) {
        LabelMeter meter(fm);
        for (int c = 1; c <= columns; ++c)
            widest = qMax(widest, meter.width(legendText(grid, c)));
    }
    placeLegend(view.legendShown ? columns : 0, widest, fm, view.legendTopLine, area);
    placeAxis(grid, fm, area, ceiling);

    plotBars.clear();
    barIndex.fill(-1, rows * columns);
    categorySlots.fill(QRect(), rows);
    ceilingRuns.clear();
    exhaustedMarks.clear();
    timeTicks.clear();
    timeBreaks.clear();
    if (rows == 0 || columns == 0 || plot.width() <= 0)
        return;
    placeCategories(grid, fm, view, ceiling);
    placeCeilingLabels(fm);
    if (rows == 1) {
        const TimeAxisMarks marks = layOutTimeAxis(timeline, plot, fm, [this](int sample) -> const QRect * {
            return sample >= 0 && sample < columns ? &plotBars[barIndex[sample]].rect : nullptr;
        });
        timeTicks = marks.ticks;
        timeBreaks = marks.breaks;
    }
}

// The value axis first, since the width of its labels decides where the plot starts.
void ChartLayout::placeAxis(const ChartGrid &grid, const QFontMetrics &fm, QRect area,
                            const QVector<SeriesCeiling> &ceiling)
{
    const int plotTop = area.top() + fm.height() / 2;
    const int plotBottom = area.bottom() - fm.height() - 6;
    double lo = 0.0, hi = 0.0;
    bool wholeNumbers = true;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            const double v = grid.value(r, c);
            lo = qMin(lo, v);
            hi = qMax(hi, v);
            wholeNumbers = wholeNumbers && v == std::floor(v);
        }
    }
    // The axis always reaches the ceiling, so a bar's distance to it reads at a glance.
    for (int c = 0; c < qMin(columns, int(ceiling.size())); ++c) {
        const double v = ceiling[c].maximum;
        lo = qMin(lo, v);
        hi = qMax(hi, v);
        wholeNumbers = wholeNumbers && v == std::floor(v);
    }
    axis = ValueAxis::fit(lo, hi, ValueAxis::maxTicksFor(plotBottom - plotTop), wholeNumbers);
    int labelWidth = 0;
    for (double t : axis.ticks())
        labelWidth = qMax(labelWidth, fm.horizontalAdvance(axis.tickText(t)));
    plot = QRect(QPoint(area.left() + labelWidth + 8, plotTop), QPoint(area.right(), plotBottom));
    zeroY = yFor(0.0);
}

// Categories side by side, each holding one bar per series, and the ceiling's step line.
// Whole pixels, at least one wide, so 501 bars in 600 pixels stay visible and never blur into
// their neighbours.
void ChartLayout::placeCategories(const ChartGrid &grid, const QFontMetrics &fm, const ChartView &view,
                                  const QVector<SeriesCeiling> &ceiling)
{
    const int ceilings = qMin(columns, int(ceiling.size()));
    const double contentWidth = plot.width() * qMax(1.0, view.zoom);
    const double pan = qBound(0.0, view.panX, contentWidth - plot.width());
    const double categoryWidth = contentWidth / rows;
    for (int r = 0; r < rows; ++r) {
        const double catLeft = plot.left() - pan + r * categoryWidth;
        categorySlots[r] = QRect(int(std::lround(catLeft)), plot.bottom() + 5, int(std::lround(categoryWidth)),
                                 fm.height());
        const double groupWidth = categoryWidth * (columns == 1 ? 0.6 : 0.94);
        const double groupLeft = catLeft + (categoryWidth - groupWidth) / 2;
        placeBars(grid, groupLeft, groupWidth, r, ceiling);
        if (ceilings == 0)
            continue;
        // The step line spans the whole category: the first series from its left edge, the last
        // to its right edge, the others from slot to slot. Drawn per series even where bars
        // share a pixel column, so every change of the ceiling keeps its place.
        const double slot = groupWidth / columns;
        for (int c = 0; c < ceilings; ++c) {
            const int left = int(std::floor(groupLeft + c * slot));
            const int right = int(std::floor(groupLeft + (c + 1) * slot));
            const int runLeft = c == 0 ? int(std::lround(catLeft)) : left;
            const int runRight = c == columns - 1 ? int(std::lround(catLeft + categoryWidth)) : right;
            const double maximum = ceiling[c].maximum;
            if (c > 0 && !ceilingRuns.isEmpty() && ceilingRuns.last().value == maximum)
                ceilingRuns.last().right = runRight;
            else
                ceilingRuns.append({runLeft, runRight, yFor(maximum), maximum, c > 0, QRect()});
        }
    }
}

void ChartLayout::placeBars(const ChartGrid &grid, double groupLeft, double groupWidth, int r,
                            const QVector<SeriesCeiling> &ceiling)
{
    // A single row with more series than the plot has pixel columns shares them: each column
    // shows the peak of the series it covers, so no sample drops out of the picture.
    QVector<SampleColumn> shown;
    const int pixels = qMax(1, int(groupWidth));
    if (rows == 1 && columns > pixels) {
        QVector<double> values(columns);
        for (int c = 0; c < columns; ++c)
            values[c] = grid.value(1, c + 1);
        shown = bucketSamples(values, pixels);
    } else {
        shown.resize(columns);
        for (int c = 0; c < columns; ++c)
            shown[c] = {c, c, c};
    }
    const int ceilings = qMin(columns, int(ceiling.size()));
    const double slot = groupWidth / shown.size();
    const int gap = slot >= 5 ? qMax(1, int(std::lround(slot * 0.18))) : 0;
    for (int k = 0; k < shown.size(); ++k) {
        const SampleColumn &col = shown[k];
        const int left = int(std::floor(groupLeft + k * slot));
        const int right = int(std::floor(groupLeft + (k + 1) * slot));
        const int width = qMax(1, right - left - gap);
        const double v = grid.value(r + 1, col.peak + 1);
        const int y = yFor(v);
        int height = std::abs(y - zeroY);
        if (height == 0 && v != 0.0)
            height = 1; // a tiny non-zero count still shows
        const int top = v >= 0 ? zeroY - height : zeroY;
        const QRect bar(left + (right - left - width) / 2, top, width, height);
        bool full = false;
        for (int c = col.first; c <= col.last; ++c) {
            barIndex[r * columns + c] = int(plotBars.size());
            full = full || (c < ceilings && ceiling[c].exhausted);
        }
        plotBars.append({bar, r + 1, col.peak + 1, col.first + 1, col.last + 1});
        if (full) {
            const int markWidth = qMax(kMinMarkWidth, width);
            const int markLeft = bar.left() - (markWidth - bar.width()) / 2;
            const int capTop = v >= 0 ? bar.top() - 1 : bar.bottom() - 1;
            exhaustedMarks.append(QRect(markLeft, capTop, markWidth, kMarkHeight));
            exhaustedMarks.append(QRect(markLeft, plot.bottom() + 2, markWidth, kMarkHeight));
        }
    }
}

void ChartLayout::placeCeilingLabels(const QFontMetrics &fm)
{
    // Above the line at the run's right end; under it when there is no room above.
    auto place = [&](CeilingRun &run, int right) {
        const int width = fm.horizontalAdvance(ceilingText(run.value)) + 6;
        run.label = QRect(qMax(plot.left(), right - width - 2), run.y - fm.height() - 1, width, fm.height());
        if (run.label.top() < 0)
            run.label.moveTop(run.y + 3);
    };
    // Every run wide enough gets its label; when none is, the widest visible run gets one
    // anyway, so the ceiling's value is always written somewhere.
    int widest = -1, widestWidth = 0;
    bool placed = false;
    for (int i = 0; i < ceilingRuns.size(); ++i) {
        CeilingRun &run = ceilingRuns[i];
        const int right = qMin(run.right, plot.right() + 1);
        const int visible = right - qMax(run.left, plot.left());
        if (visible > widestWidth)
            widest = i, widestWidth = visible;
        if (visible >= fm.horizontalAdvance(ceilingText(run.value)) + 10) {
            place(run, right);
            placed = true;
        }
    }
    if (!placed && widest >= 0)
        place(ceilingRuns[widest], qMin(ceilingRuns[widest].right, plot.right() + 1));
}

QString ChartLayout::ceilingText(double value)
{
    return QStringLiteral("Max ") + QLocale::c().toString(value, 'g', 15);
}

QString ChartLayout::legendText(const ChartGrid &grid, int column) const
{
    return isExhausted(column) ? grid.columnLabel(column) + kExhaustedSuffix : grid.columnLabel(column);
}

int ChartLayout::yFor(double v) const
{
    return axis.yFor(v, plot);
}

QRect ChartLayout::barRect(int row, int column) const
{
    if (row < 1 || row > rows || column < 1 || column > columns)
        return {};
    const int index = barIndex.value((row - 1) * columns + (column - 1), -1);
    return index < 0 ? QRect() : plotBars[index].rect;
}

const PlotBar *ChartLayout::barAt(QPoint p) const
{
    if (!plot.contains(p))
        return nullptr;
    for (const PlotBar &bar : plotBars) {
        if (bar.rect.contains(p))
            return &bar;
    }
    return nullptr;
}

int ChartLayout::seriesAt(QPoint p, int *row) const
{
    const PlotBar *bar = barAt(p);
    if (bar && row)
        *row = bar->row;
    return bar ? bar->series : 0;
}

} // namespace seatwatch
