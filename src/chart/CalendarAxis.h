#pragma once
// A time axis over calendar time (the explorer's chart): a step from an hour to a year chosen
// so labels stand at least minSpacing pixels apart, aligned to whole hours, days, weeks
// (Mondays) or months, and a label format that fits the step. The main window's chart, whose
// bars are samples rather than moments, labels them through TimeAxisLayout. Pure; cannot fail.
#include <QDateTime>
#include <QVector>

namespace seatwatch {

struct CalendarTick {
    QDateTime at;
    QString label;
};

QVector<CalendarTick> calendarTicks(const QDateTime &from, const QDateTime &to, int width, int minSpacing = 80);

} // namespace seatwatch
