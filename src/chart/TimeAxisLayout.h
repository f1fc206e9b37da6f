#pragma once
// Which ticks of a timeline get a label under the plot: every hour (or date) when the labels
// fit side by side, otherwise every 2nd, 3rd, 4th, 6th or 12th hour (every 2nd, 5th, 10th or
// 15th day of the month), and any label still touching the one before is dropped. Pure
// geometry; cannot fail.
#include "data/SampleTimeline.h"

#include <QFontMetrics>
#include <QRect>
#include <QVector>

#include <functional>

namespace seatwatch {

struct TimeTickMark {
    int x = 0;    // widget x of the tick's sample
    int sample = 0;
    QRect label;  // where its text goes
    QString text;
};

struct TimeAxisMarks {
    QVector<TimeTickMark> ticks; // the labelled ones, left to right
    QVector<int> breaks;         // x of each break
};

// The ticks under the bars and the breaks between them. barOf(sample) is the rectangle of the
// bar showing a sample (the same one for samples sharing a column), nullptr when it has none.
TimeAxisMarks layOutTimeAxis(const SampleTimeline &timeline, QRect plot, const QFontMetrics &fm,
                             const std::function<const QRect *(int)> &barOf);

// x[k]: widget x of ticks[k]'s sample, or a negative value when it has no bar. Labels are
// centred under their tick at labelTop, kept between minLeft and maxRight.
QVector<TimeTickMark> placeTimeTicks(const QVector<TimeTick> &ticks, const QVector<int> &x, bool days,
                                     int labelTop, const QFontMetrics &fm, int minLeft, int maxRight);

} // namespace seatwatch
