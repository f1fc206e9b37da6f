/*
 * Builds the tool tip's line for a point. A shared pixel column comes first, then a single bar,
 * then a legend entry.
 */
#include "chart/ChartToolTip.h"

#include <QLocale>

namespace seatwatch {

QString chartPointText(const ChartLayout &layout, const ChartGrid &grid, const SampleTimeline &timeline, QPoint pos)
{
    // Counts are printed in the C locale with up to 15 significant digits, so 21 prints as 21.
    auto count = [](double v) { return QLocale::c().toString(v, 'g', 15); };
    if (const PlotBar *bar = layout.barAt(pos); bar && bar->isShared()) {
        auto name = [&](int series) {
            // With a timeline, series s uses span text s - 1; past the span texts, the grid's
            // column label is used instead.
            return series <= timeline.spanTexts.size() ? timeline.spanTexts[series - 1] : grid.columnLabel(series);
        };
        return QStringLiteral("%1 - %2: peak %3 of %4 samples")
            .arg(name(bar->first), name(bar->last), count(grid.value(bar->row, bar->series)))
            .arg(bar->last - bar->first + 1);
    }
    int row = 0;
    int series = layout.seriesAt(pos, &row);
    if (series == 0) {
        series = layout.legendSeriesAt(pos);
        // A legend entry has no row. In a single-row grid it still shows that row's value; with
        // several rows only the label is shown.
        row = grid.rowCount() == 1 ? 1 : 0;
    }
    if (series == 0)
        return {};
    const QString label = layout.legendText(grid, series);
    if (row == 0)
        return label;
    const QString value = count(grid.value(row, series));
    return grid.rowCount() > 1 ? QStringLiteral("%1 (%2): %3").arg(label, grid.rowLabel(row), value)
                               : QStringLiteral("%1: %2").arg(label, value);
}

} // namespace seatwatch
