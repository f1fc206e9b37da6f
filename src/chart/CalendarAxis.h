#pragma once
// A time axis over calendar time (the explorer's chart): ticks every hour, 3, 6 or 12 hours,
// day, 2 days, week or fortnight (from Mondays), month, quarter, half year or year, aligned to
// whole periods, each step with a label format that fits it. Which step is used is the one
// label rule every time axis follows (fitTimeLabels in TimeAxisLayout): the finest step whose
// measured labels do not touch. Pure; cannot fail.
#include "chart/TimeAxisLayout.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QRect>
#include <QVector>

namespace seatwatch {

// The labelled ticks of from..to (naive times) drawn across plot, labels under it.
QVector<TimeTickMark> layOutCalendarAxis(const QDateTime &from, const QDateTime &to, QRect plot,
                                         const QFontMetrics &fm);

} // namespace seatwatch
