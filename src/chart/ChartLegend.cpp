/*
 * Lays out the legend pane at the right of the chart area and answers geometry questions about it.
 * placeLegend must run first: it resets every field, fixes line height, entry width, columns,
 * visible lines and the clamped scroll line, and cuts the pane off the caller's area.
 * legendEntryRect, legendThumb and legendSeriesAt only read those fields. Entries fill each line
 * left to right, so 0-based entry k sits on line k / legendColumns, in column k % legendColumns.
 */
#include "chart/ChartLegend.h"

namespace seatwatch {

namespace {
constexpr int kLegendPad = 8;
constexpr int kSwatch = 12;
constexpr int kTrackWidth = 8;
} // namespace

// The legend pane at the right, when shown; area loses its width.
void ChartLegend::placeLegend(int entries, int widest, const QFontMetrics &fm, int topLine, QRect &area)
{
    // Every field is reset first, so with no entries the pane and track stay empty and every hit
    // test rejects the point.
    legend = legendTrack = QRect();
    legendElides = false;
    legendLines = legendVisibleLines = legendTopLine = 0;
    // Line height fits the taller of the text and the 12-pixel swatch, plus 6 pixels of spacing.
    legendLineHeight = qMax(fm.height() + 6, kSwatch + 6);
    legendEntries = entries;
    if (entries == 0)
        return;
    // The legend never takes more than about a third of the width; longer labels are elided.
    const int maxInner = qMax(80, area.width() / 3) - 2 * kLegendPad - kTrackWidth - 4;
    legendEntryWidth = qMin(kSwatch + 6 + widest + 12, maxInner);
    legendElides = legendEntryWidth < kSwatch + 6 + widest + 12;
    legendVisibleLines = qMax(1, (area.height() - 2 * kLegendPad) / legendLineHeight);
    legendColumns = 1;
    // Extra columns come only when one column cannot show every entry: as many as fit in maxInner,
    // at most three. For example, 272 / 90 gives 3.
    if (legendEntries > legendVisibleLines)
        legendColumns = qBound(1, maxInner / legendEntryWidth, 3);
    legendLines = (legendEntries + legendColumns - 1) / legendColumns;
    // Decided before visible lines shrink to the needed count. For example, 20 entries in 3
    // columns need 7 lines; with room for only 5, the pane scrolls and gets the track.
    const bool scrolls = legendLines > legendVisibleLines;
    legendVisibleLines = qMin(legendVisibleLines, legendLines);
    legendTopLine = qBound(0, topLine, maxLegendTopLine());

    const int width = legendColumns * legendEntryWidth + 2 * kLegendPad + (scrolls ? kTrackWidth + 4 : 0);
    const int height = legendVisibleLines * legendLineHeight + 2 * kLegendPad;
    legend = QRect(area.right() + 1 - width, area.top() + (area.height() - height) / 2, width, height);
    if (scrolls)
        legendTrack = QRect(legend.right() - kLegendPad / 2 - kTrackWidth, legend.top() + kLegendPad, kTrackWidth,
                            height - 2 * kLegendPad);
    // Leaves a 14-pixel gap between the remaining area and the pane.
    area.setRight(legend.left() - 14);
}

QRect ChartLegend::legendEntryRect(int column) const
{
    if (legend.isEmpty() || column < 1 || column > legendEntries)
        return {};
    const int k = column - 1;
    const int line = k / legendColumns - legendTopLine;
    if (line < 0 || line >= legendVisibleLines)
        return {};
    return QRect(legend.left() + kLegendPad + (k % legendColumns) * legendEntryWidth,
                 legend.top() + kLegendPad + line * legendLineHeight, legendEntryWidth, legendLineHeight);
}

QRect ChartLegend::legendThumb() const
{
    if (legendTrack.isEmpty() || legendLines == 0)
        return {};
    // The thumb's height is the visible share of the track, never below 24 pixels. Its top moves
    // over the remaining travel in proportion to legendTopLine / max.
    const int h = qMax(24, legendTrack.height() * legendVisibleLines / legendLines);
    const int travel = legendTrack.height() - h;
    const int max = maxLegendTopLine();
    const int y = legendTrack.top() + (max > 0 ? travel * legendTopLine / max : 0);
    return QRect(legendTrack.left(), y, legendTrack.width(), h);
}

int ChartLegend::legendSeriesAt(QPoint p) const
{
    if (!legend.contains(p) || legendTrack.contains(p))
        return 0;
    // Integer division rounds toward zero, so points in the top or left padding would land on line
    // or column 0; the padding checks below reject them.
    const int line = (p.y() - legend.top() - kLegendPad) / legendLineHeight;
    const int col = (p.x() - legend.left() - kLegendPad) / legendEntryWidth;
    if (p.y() < legend.top() + kLegendPad || p.x() < legend.left() + kLegendPad || line >= legendVisibleLines
        || col >= legendColumns)
        return 0;
    // The last line may be only partly filled, so a column past the final entry yields 0.
    const int series = (legendTopLine + line) * legendColumns + col + 1;
    return series <= legendEntries ? series : 0;
}

} // namespace seatwatch
