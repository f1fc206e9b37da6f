#include "chart/ChartPainter.h"

#include <QFontMetrics>
#include <QPainter>

#include <iterator>

namespace seatwatch {

namespace {
const QColor kBackground(0xFF, 0xFF, 0xFF);
const QColor kGrid(0xE6, 0xE9, 0xEF);
const QColor kZeroLine(0x8A, 0x93, 0xA3);
const QColor kAxisText(0x5B, 0x64, 0x72);
const QColor kLegendText(0x2F, 0x36, 0x40);
const QColor kLegendFrame(0xDD, 0xE1, 0xE8);
const QColor kLegendHover(0xEE, 0xF2, 0xF8);
const QColor kTrack(0xEE, 0xF0, 0xF4);
const QColor kThumb(0xB4, 0xBC, 0xC8);
const QColor kCeiling(0x1F, 0x26, 0x30);
const QColor kExhausted(0xC0, 0x00, 0x00);
const QColor kBreak(0x5B, 0x64, 0x72);
constexpr int kCeilingWidth = 2;

void paintAxis(QPainter &p, const ChartLayout &l, const QFontMetrics &fm)
{
    p.setPen(kAxisText);
    for (double t : l.axis.ticks()) {
        const int y = l.yFor(t);
        if (t != 0.0)
            p.fillRect(QRect(l.plot.left(), y, l.plot.width(), 1), kGrid);
        const QRect label(0, y - fm.height() / 2, l.plot.left() - 8, fm.height());
        p.drawText(label, Qt::AlignRight | Qt::AlignVCenter, l.axis.tickText(t));
    }
}

void paintBars(QPainter &p, const ChartLayout &l, const ChartHover &hover)
{
    p.save();
    p.setClipRect(l.plot);
    for (const PlotBar &bar : l.plotBars) {
        if (bar.rect.isEmpty() || bar.rect.right() < l.plot.left() || bar.rect.left() > l.plot.right())
            continue;
        const bool hot = bar.series == hover.series && (hover.row == 0 || hover.row == bar.row);
        p.fillRect(bar.rect, hot ? seriesColor(bar.series).darker(135) : seriesColor(bar.series));
    }
    p.restore();
    // The zero line goes over the bars' feet so positive and negative bars share a clear base.
    p.fillRect(QRect(l.plot.left(), l.zeroY, l.plot.width(), 1), kZeroLine);
}

// Hour (or day) lines behind the bars, their labels under the plot.
void paintTimeTicks(QPainter &p, const ChartLayout &l)
{
    p.setPen(kAxisText);
    for (const TimeTickMark &tick : l.timeTicks) {
        if (tick.x < l.plot.left() || tick.x > l.plot.right())
            continue;
        p.fillRect(QRect(tick.x, l.plot.top(), 1, l.plot.height()), kGrid);
        p.drawText(tick.label, Qt::AlignCenter, tick.text);
    }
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

QColor exhaustedColor() { return kExhausted; }

QColor seriesColor(int column)
{
    // Red means "all in use" and nothing else: no colour here comes near the exhausted marks'
    // hue (no red, orange, pink or brown). Made once: every bar and legend entry asks.
    static const QColor palette[] = {
        QColor::fromRgb(0x4E79A7), QColor::fromRgb(0x59A14F), QColor::fromRgb(0x76B7B2), QColor::fromRgb(0xEDC948),
        QColor::fromRgb(0x8E6BBF), QColor::fromRgb(0x5F6B7A), QColor::fromRgb(0xA0CBE8), QColor::fromRgb(0x8CD17D),
        QColor::fromRgb(0x499894), QColor::fromRgb(0xB6992D)};
    const int n = int(std::size(palette));
    return palette[((column - 1) % n + n) % n];
}

void paintChart(QPainter &p, const ChartLayout &layout, const ChartGrid &grid, const ChartHover &hover)
{
    const QFontMetrics fm = p.fontMetrics();
    p.fillRect(p.window(), kBackground);
    paintAxis(p, layout, fm);
    paintTimeTicks(p, layout);
    paintBars(p, layout, hover);
    paintTimeBreaks(p, layout);
    paintCeiling(p, layout, fm);
    paintCategories(p, layout, grid);
    paintLegend(p, layout, grid, hover, fm);
}

} // namespace seatwatch
