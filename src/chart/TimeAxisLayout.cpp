#include "chart/TimeAxisLayout.h"

#include "chart/LabelMeter.h"

#include <iterator>

namespace seatwatch {

namespace {
constexpr int kLabelGap = 8; // pixels between neighbouring labels at the least

// The set's labels placed; false at the first one touching the one before, unless keepGoing,
// in which case that one is dropped and the rest placed.
bool placeSet(const QVector<TimeLabel> &labels, int labelTop, const QFontMetrics &fm, LabelMeter &meter, int minLeft,
              int maxRight, bool keepGoing, QVector<TimeTickMark> &marks)
{
    marks.clear();
    for (const TimeLabel &t : labels) {
        const int width = meter.width(t.text) + 2;
        QRect label(t.x - width / 2, labelTop, width, fm.height());
        if (label.left() < minLeft)
            label.moveLeft(minLeft);
        if (label.right() > maxRight)
            label.moveRight(maxRight);
        if (!marks.isEmpty() && label.left() < marks.last().label.right() + kLabelGap) {
            if (!keepGoing)
                return false;
            continue; // dropped: the one before keeps its place
        }
        marks.append({t.x, t.sample, label, t.text});
    }
    return true;
}
} // namespace

QVector<TimeTickMark> fitTimeLabels(int sets, const std::function<QVector<TimeLabel>(int)> &candidates, int labelTop,
                                    const QFontMetrics &fm, int minLeft, int maxRight)
{
    QVector<TimeTickMark> marks;
    LabelMeter meter(fm);
    for (int i = 0; i < sets; ++i) {
        if (placeSet(candidates(i), labelTop, fm, meter, minLeft, maxRight, i == sets - 1, marks))
            break;
    }
    return marks;
}

QVector<TimeTickMark> placeTimeTicks(const QVector<TimeTick> &ticks, const QVector<int> &x, bool days,
                                     int labelTop, const QFontMetrics &fm, int minLeft, int maxRight)
{
    static const int hourStrides[] = {1, 2, 3, 4, 6, 12};
    static const int dayStrides[] = {1, 2, 5, 10, 15};
    const int *strides = days ? dayStrides : hourStrides;
    const int count = days ? int(std::size(dayStrides)) : int(std::size(hourStrides));
    return fitTimeLabels(
        count,
        [&](int set) {
            const int stride = strides[set];
            QVector<TimeLabel> labels;
            for (int k = 0; k < ticks.size(); ++k) {
                const TimeTick &t = ticks[k];
                if (x[k] >= 0 && (days ? (t.unit - 1) % stride : t.unit % stride) == 0)
                    labels.append({x[k], t.sample, t.label});
            }
            return labels;
        },
        labelTop, fm, minLeft, maxRight);
}

TimeAxisMarks layOutTimeAxis(const SampleTimeline &timeline, QRect plot, const QFontMetrics &fm,
                             const std::function<const QRect *(int)> &barOf)
{
    TimeAxisMarks marks;
    QVector<int> x;
    x.reserve(timeline.ticks.size());
    // Zoomed in, most bars lie outside the plot: their ticks are not labelled. Pushed to the
    // plot's edges they would collide and thin the visible labels down to one.
    for (const TimeTick &t : timeline.ticks) {
        const QRect *bar = barOf(t.sample);
        const int centre = bar ? bar->center().x() : -1;
        x.append(centre >= plot.left() && centre <= plot.right() ? centre : -1);
    }
    marks.ticks = placeTimeTicks(timeline.ticks, x, timeline.spansDates, plot.bottom() + 5, fm, plot.left() - 4,
                                 plot.right() + 8);
    for (int sample : timeline.breaks) {
        const QRect *bar = barOf(sample), *before = barOf(sample - 1);
        if (!bar || !before)
            continue;
        // Midway between the two bars; at a shared column's left edge when both are in it.
        marks.breaks.append(bar == before ? bar->left() : (before->right() + 1 + bar->left()) / 2);
    }
    return marks;
}

} // namespace seatwatch
