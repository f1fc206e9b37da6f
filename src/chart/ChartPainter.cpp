#include "chart/ChartPainter.h"

#include <QFontMetrics>
#include <QPainter>

namespace seatwatch {

namespace {
// Read once from the shared palette: the painter asks for them thousands of times a frame.
const QColor kBackground = chartcolor::background();
const QColor kGrid = chartcolor::grid();
const QColor kZeroLine = chartcolor::zeroLine();
const QColor kAxisText = chartcolor::axisText();
const QColor kLegendText = chartcolor::legendText();
const QColor kLegendFrame = chartcolor::legendFrame();
const QColor kLegendHover = chartcolor::legendHover();
const QColor kTrack = chartcolor::track();
const QColor kThumb = chartcolor::thumb();
const QColor kCeiling = chartcolor::ceiling();
const QColor kExhausted = exhaustedColor();
const QColor kBreak = chartcolor::timeBreak();
constexpr int kCeilingWidth = 2;

void paintBars(QPainter &p, const ChartLayout &l, const ChartHover &hover)
{
    p.save();
    p.setClipRect(l.plot);
    for (const PlotBar &bar : l.plotBars) {
        if (bar.rect.isEmpty() || bar.rect.right() < l.plot.left() || bar.rect.left() > l.plot.right())
            continue;
        const bool hot = bar.series == hover.series && (hover.row == 0 || hover.row == bar.row);
        p.fillRect(bar.rect, hot ? hoverColor(seriesColor(bar.series)) : seriesColor(bar.series));
    }
    p.restore();
    // The zero line goes over the bars' feet so positive and negative bars share a clear base.
    p.fillRect(QRect(l.plot.left(), l.zeroY, l.plot.width(), 1), kZeroLine);
}

// A break in time: a dashed line through the plot, over the bars, and a cut in the zero line.
void paintTimeBreaks(QPainter &p, const ChartLayout &l)
{
    if (l.timeBreaks.isEmpty())
        return;
    p.save();
    p.setClipRect(l.plot.adjusted(0, 0, 0, 1));
    p.setPen(QPen(kBreak, 1, Qt::DashLine));
    for (int x : l.timeBreaks) {
        if (x < l.plot.left() || x > l.plot.right())
            continue;
        p.drawLine(x, l.plot.top(), x, l.plot.bottom());
        p.fillRect(QRect(x - 2, l.zeroY - 2, 5, 5), kBackground);
        p.fillRect(QRect(x - 3, l.zeroY - 3, 1, 7), kBreak);
        p.fillRect(QRect(x + 3, l.zeroY - 3, 1, 7), kBreak);
    }
    p.restore();
}

// The licence ceiling as a step line over the bars, the red marks of the samples in which no
// licence was free, then the "Max N" labels on top of everything in the plot.
void paintCeiling(QPainter &p, const ChartLayout &l, const QFontMetrics &fm)
{
    if (l.ceilingRuns.isEmpty())
        return;
    const QRect markArea = l.plot.adjusted(0, -kCeilingWidth, 0, 8);
    p.save();
    p.setClipRect(l.plot.adjusted(0, -kCeilingWidth, 0, 0));
    for (int i = 0; i < l.ceilingRuns.size(); ++i) {
        const CeilingRun &run = l.ceilingRuns[i];
        p.fillRect(QRect(run.left, run.y - kCeilingWidth + 1, run.right - run.left, kCeilingWidth), kCeiling);
        if (run.joinsPrevious) {
            const int y0 = qMin(run.y, l.ceilingRuns[i - 1].y);
            const int y1 = qMax(run.y, l.ceilingRuns[i - 1].y);
            p.fillRect(QRect(run.left - kCeilingWidth / 2, y0 - kCeilingWidth + 1, kCeilingWidth, y1 - y0 + kCeilingWidth),
                       kCeiling);
        }
    }
    // Marks go over the line: a full bar's cap sits right on it.
    p.setClipRect(markArea);
    for (const QRect &mark : l.exhaustedMarks)
        p.fillRect(mark, kExhausted);
    p.restore();
    p.setPen(kCeiling);
    for (const CeilingRun &run : l.ceilingRuns) {
        if (run.label.isEmpty())
            continue;
        p.fillRect(run.label, kBackground);
        p.drawText(QPoint(run.label.left() + 3, run.label.top() + fm.ascent()), ChartLayout::ceilingText(run.value));
    }
}

void paintCategories(QPainter &p, const ChartLayout &l, const ChartGrid &grid)
{
    if (!l.timeTicks.isEmpty())
        return; // the time axis names the bars; the single category's "Time" would sit on it
    p.setPen(kAxisText);
    for (int r = 1; r <= l.rows; ++r) {
        const QRect slot = l.categorySlots[r - 1];
        if (slot.right() >= l.plot.left() && slot.left() <= l.plot.right())
            p.drawText(slot.intersected(QRect(l.plot.left(), slot.top(), l.plot.width(), slot.height())),
                       Qt::AlignCenter, grid.rowLabel(r));
    }
}

void paintLegend(QPainter &p, const ChartLayout &l, const ChartGrid &grid, const ChartHover &hover,
                 const QFontMetrics &fm)
{
    if (l.legend.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(kLegendFrame);
    // Outline only: the pane already has the background colour, and an antialiased fill of the
    // whole pane costs more than all the bars together.
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(l.legend).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.setRenderHint(QPainter::Antialiasing, false);

    const int first = l.legendTopLine * l.legendColumns + 1;
    const int last = qMin(l.columns, (l.legendTopLine + l.legendVisibleLines) * l.legendColumns);
    for (int c = first; c <= last; ++c) {
        const QRect e = l.legendEntryRect(c);
        if (c == hover.series)
            p.fillRect(e, kLegendHover);
        const QRect swatch(e.left() + 2, e.center().y() - 5, 11, 11);
        p.fillRect(swatch, seriesColor(c));
        const QRect text = e.adjusted(swatch.width() + 8, 0, -4, 0);
        p.setPen(l.isExhausted(c) ? kExhausted : kLegendText);
        // Drawn at a baseline rather than into a box: the boxed form lays text out again for
        // every entry and doubles the cost of the legend.
        const QString label = l.legendText(grid, c);
        const int baseline = e.top() + (e.height() - fm.height()) / 2 + fm.ascent();
        p.drawText(QPoint(text.left(), baseline),
                   l.legendElides ? fm.elidedText(label, Qt::ElideRight, text.width()) : label);
    }

    if (!l.legendTrack.isEmpty()) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(kTrack);
        p.drawRoundedRect(l.legendTrack, 4, 4);
        p.setBrush(kThumb);
        p.drawRoundedRect(l.legendThumb(), 4, 4);
    }
    p.restore();
}
} // namespace

void paintTimeAxis(QPainter &p, const QVector<TimeTickMark> &ticks, QRect plot)
{
    p.setPen(kAxisText);
    for (const TimeTickMark &tick : ticks) {
        if (tick.x < plot.left() || tick.x > plot.right())
            continue;
        p.fillRect(QRect(tick.x, plot.top(), 1, plot.height()), kGrid);
        p.drawText(tick.label, Qt::AlignCenter, tick.text);
    }
}

void paintValueAxis(QPainter &p, const ValueAxis &axis, QRect plot)
{
    const QFontMetrics fm = p.fontMetrics();
    p.setPen(kAxisText);
    for (double t : axis.ticks()) {
        const int y = axis.yFor(t, plot);
        if (t != 0.0)
            p.fillRect(QRect(plot.left(), y, plot.width(), 1), kGrid);
        const QRect label(0, y - fm.height() / 2, plot.left() - 8, fm.height());
        p.drawText(label, Qt::AlignRight | Qt::AlignVCenter, axis.tickText(t));
    }
}

void paintChart(QPainter &p, const ChartLayout &layout, const ChartGrid &grid, const ChartHover &hover)
{
    const QFontMetrics fm = p.fontMetrics();
    p.fillRect(p.window(), kBackground);
    paintValueAxis(p, layout.axis, layout.plot);
    paintTimeAxis(p, layout.timeTicks, layout.plot);
    paintBars(p, layout, hover);
    paintTimeBreaks(p, layout);
    paintCeiling(p, layout, fm);
    paintCategories(p, layout, grid);
    paintLegend(p, layout, grid, hover, fm);
}

} // namespace seatwatch
