#include "chart/TimeAxisLayout.h"

#include "chart/LabelMeter.h"

#include <iterator>

namespace seatwatch {

namespace {
constexpr int kLabelGap = 8; // pixels between neighbouring labels at the least

QVector<TimeTickMark> marksEvery(const QVector<TimeTick> &ticks, const QVector<int> &x, bool days, int stride,
                                 int labelTop, const QFontMetrics &fm, LabelMeter &meter, int minLeft, int maxRight,
                                 bool *collide)
{
    QVector<TimeTickMark> marks;
    *collide = false;
    for (int k = 0; k < ticks.size(); ++k) {
        const TimeTick &t = ticks[k];
        if (x[k] < 0 || (days ? (t.unit - 1) % stride : t.unit % stride) != 0)
            continue;
        const int width = meter.width(t.label) + 2;
        QRect label(x[k] - width / 2, labelTop, width, fm.height());
        if (label.left() < minLeft)
            label.moveLeft(minLeft);
        if (label.right() > maxRight)
            label.moveRight(maxRight);
        if (!marks.isEmpty() && label.left() < marks.last().label.right() + kLabelGap) {
            *collide = true;
            continue; // dropped: the one before keeps its place
        }
        marks.append({x[k], t.sample, label, t.label});
    }
    return marks;
}
} // namespace

QVector<TimeTickMark> placeTimeTicks(const QVector<TimeTick> &ticks, const QVector<int> &x, bool days,
                                     int labelTop, const QFontMetrics &fm, int minLeft, int maxRight)
{
    static const int hourStrides[] = {1, 2, 3, 4, 6, 12};
    static const int dayStrides[] = {1, 2, 5, 10, 15};
    const int *strides = days ? dayStrides : hourStrides;
    const int count = days ? int(std::size(dayStrides)) : int(std::size(hourStrides));
    QVector<TimeTickMark> marks;
    LabelMeter meter(fm);
    for (int i = 0; i < count; ++i) {
        bool collide = false;
        marks = marksEvery(ticks, x, days, strides[i], labelTop, fm, meter, minLeft, maxRight, &collide);
        if (!collide)
            break;
    }
    return marks;
}

TimeAxisMarks layOutTimeAxis(const SampleTimeline &timeline, QRect plot, const QFontMetrics &fm,
                             const std::function<const QRect *(int)> &barOf)
{
    TimeAxisMarks marks;
    QVector<int> x;
    x.reserve(timeline.ticks.size());
    for (const TimeTick &t : timeline.ticks) {
        const QRect *bar = barOf(t.sample);
        x.append(bar ? bar->center().x() : -1);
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
