#include "chart/CalendarAxis.h"

#include <iterator>

namespace seatwatch {

namespace {

struct Step {
    qint64 seconds; // 0 for month steps
    int months;
    const char *format;
};

constexpr qint64 Hour = 3600;
constexpr qint64 Day = 24 * Hour;
constexpr int MinLabelPitch = 10; // no two labels, however short, stand closer than this

const Step steps[] = {
    {Hour, 0, "HH:mm"},        {3 * Hour, 0, "HH:mm"},    {6 * Hour, 0, "MM-dd HH:mm"},
    {12 * Hour, 0, "MM-dd HH:mm"}, {Day, 0, "MM-dd"},      {2 * Day, 0, "MM-dd"},
    {7 * Day, 0, "MM-dd"},     {14 * Day, 0, "MM-dd"},    {0, 1, "MMM yyyy"},
    {0, 3, "MMM yyyy"},        {0, 6, "MMM yyyy"},        {0, 12, "yyyy"},
};

// The first tick at or after from for the step.
QDateTime firstTick(const QDateTime &from, const Step &step)
{
    if (step.months > 0) {
        QDate d(from.date().year(), from.date().month(), 1);
        while ((d.month() - 1) % step.months != 0)
            d = d.addMonths(1);
        QDateTime t(d, QTime(0, 0), Qt::UTC);
        while (t < from)
            t = t.addMonths(step.months);
        return t;
    }
    QDateTime t(from.date(), QTime(0, 0), Qt::UTC);
    if (step.seconds == 7 * Day || step.seconds == 14 * Day)
        t = t.addDays(1 - t.date().dayOfWeek()); // Monday
    while (t < from)
        t = t.addSecs(step.seconds);
    return t;
}

// So many ticks that some two stand closer than any two labels can: the rule would refuse the
// step anyway, so its thousands of labels need not be made.
bool tooDense(qint64 span, QRect plot, const Step &step)
{
    const double stepSeconds = step.months > 0 ? step.months * 28.0 * Day : double(step.seconds);
    return span / stepSeconds > double(plot.width()) / MinLabelPitch + 1;
}

QVector<TimeLabel> stepLabels(const QDateTime &from, const QDateTime &to, QRect plot, const Step &step)
{
    QVector<TimeLabel> labels;
    const qint64 span = from.secsTo(to);
    const QString format = QString::fromLatin1(step.format);
    for (QDateTime t = firstTick(from, step); t < to;
         t = step.months > 0 ? t.addMonths(step.months) : t.addSecs(step.seconds))
        labels.append({plot.left() + int(plot.width() * (double(from.secsTo(t)) / span)), -1, t.toString(format)});
    return labels;
}

} // namespace

QVector<TimeTickMark> layOutCalendarAxis(const QDateTime &from, const QDateTime &to, QRect plot,
                                         const QFontMetrics &fm)
{
    if (from.secsTo(to) <= 0 || plot.width() <= 0)
        return {};
    QVector<const Step *> usable;
    for (const Step &step : steps) {
        if (&step == std::end(steps) - 1 || !tooDense(from.secsTo(to), plot, step))
            usable.append(&step);
    }
    return fitTimeLabels(
        int(usable.size()), [&](int set) { return stepLabels(from, to, plot, *usable[set]); }, plot.bottom() + 5,
        fm, plot.left() - 4, plot.right() + 8);
}

} // namespace seatwatch
