#include "chart/CalendarAxis.h"

namespace seatwatch {

namespace {

struct Step {
    qint64 seconds; // 0 for month steps
    int months;
    const char *format;
};

constexpr qint64 Hour = 3600;
constexpr qint64 Day = 24 * Hour;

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

} // namespace

QVector<CalendarTick> calendarTicks(const QDateTime &from, const QDateTime &to, int width, int minSpacing)
{
    QVector<CalendarTick> ticks;
    const qint64 span = from.secsTo(to);
    if (span <= 0 || width <= 0)
        return ticks;
    const double secondsPerPixel = double(span) / width;
    const Step *chosen = &steps[std::size(steps) - 1];
    for (const Step &s : steps) {
        const double stepSeconds = s.months > 0 ? s.months * 30.44 * Day : double(s.seconds);
        if (stepSeconds / secondsPerPixel >= minSpacing) {
            chosen = &s;
            break;
        }
    }
    const QString format = QString::fromLatin1(chosen->format);
    for (QDateTime t = firstTick(from, *chosen); t < to && ticks.size() < 1000;
         t = chosen->months > 0 ? t.addMonths(chosen->months) : t.addSecs(chosen->seconds))
        ticks.append({t, t.toString(format)});
    return ticks;
}

} // namespace seatwatch
