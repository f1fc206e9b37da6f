#include "chart/TimeAxisLayout.h"

#include <iterator>

namespace seatwatch {

namespace {
constexpr int kLabelGap = 8; // pixels between neighbouring labels at the least

QVector<TimeTickMark> marksEvery(const QVector<TimeTick> &ticks, const QVector<int> &x, bool days, int stride,
                                 int labelTop, const QFontMetrics &fm, int minLeft, int maxRight, bool *collide)
{
    QVector<TimeTickMark> marks;
    *collide = false;
    for (int k = 0; k < ticks.size(); ++k) {
        const TimeTick &t = ticks[k];
        if (x[k] < 0 || (days ? (t.unit - 1) % stride : t.unit % stride) != 0)
            continue;
        const int width = fm.horizontalAdvance(t.label) + 4;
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
    for (int i = 0; i < count; ++i) {
        bool collide = false;
        marks = marksEvery(ticks, x, days, strides[i], labelTop, fm, minLeft, maxRight, &collide);
        if (!collide)
            break;
    }
    return marks;
}

} // namespace seatwatch
