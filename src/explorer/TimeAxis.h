#pragma once
// Where the explorer's time axis puts its labels: a step from an hour to a quarter chosen so
// labels stand at least minSpacing pixels apart, aligned to whole hours, days, weeks (Mondays)
// or months, and a label format that fits the step. Pure: tests and the chart share it.
#include <QDateTime>
#include <QVector>

namespace seatwatch {

struct TimeTick {
    QDateTime at;
    QString label;
};

QVector<TimeTick> timeTicks(const QDateTime &from, const QDateTime &to, int width, int minSpacing = 80);

} // namespace seatwatch
