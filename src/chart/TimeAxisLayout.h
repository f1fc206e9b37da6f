#pragma once
// The one label rule of every time axis (the window's sample timeline and the explorer's
// calendar, CalendarAxis): each label is measured in the chart's font, centred under its tick
// and kept inside the axis; of the candidate label sets, finest first, the first whose labels
// all stand a gap apart wins, and in the coarsest any label still touching the one before is
// dropped. For a timeline the sets are every hour (or date), every 2nd, 3rd, 4th, 6th or 12th
// hour (every 2nd, 5th, 10th or 15th day of the month). Pure geometry; cannot fail.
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

// A candidate label: its tick's widget x, the sample it names (-1 for a calendar tick), its text.
struct TimeLabel {
    int x = 0;
    int sample = -1;
    QString text;
};

// The rule itself: candidates(i) is label set i of sets, finest first; labels go at labelTop,
// kept between minLeft and maxRight.
QVector<TimeTickMark> fitTimeLabels(int sets, const std::function<QVector<TimeLabel>(int)> &candidates, int labelTop,
                                    const QFontMetrics &fm, int minLeft, int maxRight);

// The ticks under the bars and the breaks between them. barOf(sample) is the rectangle of the
// bar showing a sample (the same one for samples sharing a column), nullptr when it has none.
TimeAxisMarks layOutTimeAxis(const SampleTimeline &timeline, QRect plot, const QFontMetrics &fm,
                             const std::function<const QRect *(int)> &barOf);

// x[k]: widget x of ticks[k]'s sample, or a negative value when it has no bar. Labels are
// centred under their tick at labelTop, kept between minLeft and maxRight.
QVector<TimeTickMark> placeTimeTicks(const QVector<TimeTick> &ticks, const QVector<int> &x, bool days,
                                     int labelTop, const QFontMetrics &fm, int minLeft, int maxRight);

} // namespace seatwatch
