/*
 * Parses a work-hours span into minutes of the day and measures how much of a time lies inside it,
 * using integer arithmetic on naive seconds since 1970. parse writes m_start and m_end only after
 * every check passes, and text prints them back. containsSecs and secsWithin split seconds into a
 * day number and a time of day with floorDiv, then test the weekday and the minute range.
 */
#include "data/WorkingHours.h"

#include "util/LogText.h"

#include <QRegularExpression>

#include <algorithm>

namespace seatwatch {

namespace {

constexpr qint64 SecsPerDay = 24 * 60 * 60;

qint64 floorDiv(qint64 a, qint64 b)
{
    // Rounds toward minus infinity, so times before 1970 land on the right day: floorDiv(-1,
    // 86400) gives -1, where plain division would give 0; b must be positive.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Days since 1970-01-01, a Thursday: Monday to Friday are 4, 5, 6, 0 and 1 modulo 7.
bool isWeekday(qint64 day)
{
    // Adding 3 moves day 0, a Thursday, to 3; the extra + 7 and second % 7 keep negative days in
    // 0..6, so day -1, a Wednesday, gives 2.
    const qint64 fromMonday = ((day + 3) % 7 + 7) % 7;
    return fromMonday < 5;
}

} // namespace

bool WorkingHours::parse(const QString &text, WorkingHours &hours, QString *reason)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d\\d):(\\d\\d)\\s*-\\s*(\\d\\d):(\\d\\d)\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    const auto refuse = [&](const QString &why) {
        if (reason)
            *reason = QStringLiteral("work_hours \"%1\" %2").arg(boundedLogText(text), why);
        return false;
    };
    if (!m.hasMatch())
        return refuse(QStringLiteral("is not HH:MM-HH:MM"));
    const int sh = m.captured(1).toInt(), sm = m.captured(2).toInt();
    const int eh = m.captured(3).toInt(), em = m.captured(4).toInt();
    if (sh > 23 || sm > 59 || em > 59 || eh > 24 || (eh == 24 && em != 0))
        return refuse(QStringLiteral("names no time of day"));
    const int start = sh * 60 + sm, end = eh * 60 + em;
    // Refuses spans across midnight such as "22:00-06:00", since start would not be below end.
    if (start >= end)
        return refuse(QStringLiteral("does not start before it ends"));
    hours.m_start = start;
    hours.m_end = end;
    return true;
}

QString WorkingHours::text() const
{
    const auto hhmm = [](int minute) {
        return QStringLiteral("%1:%2").arg(minute / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0'));
    };
    return hhmm(m_start) + QLatin1Char('-') + hhmm(m_end);
}

bool WorkingHours::containsSecs(qint64 naiveSecs) const
{
    const qint64 day = floorDiv(naiveSecs, SecsPerDay);
    // Always 0..1439, even before 1970: naiveSecs -60 gives day -1 and minute 1439.
    const qint64 minute = (naiveSecs - day * SecsPerDay) / 60;
    return isWeekday(day) && minute >= m_start && minute < m_end;
}

qint64 WorkingHours::secsWithin(qint64 fromNaiveSecs, qint64 secs) const
{
    if (secs <= 0)
        return 0;
    const qint64 to = fromNaiveSecs + secs;
    qint64 total = 0;
    // A sample covers minutes, rarely hours: walk the days it touches.
    for (qint64 day = floorDiv(fromNaiveSecs, SecsPerDay); day * SecsPerDay < to; ++day) {
        if (!isWeekday(day))
            continue;
        const qint64 lo = std::max(day * SecsPerDay + m_start * 60, fromNaiveSecs);
        const qint64 hi = std::min(day * SecsPerDay + m_end * 60, to);
        if (hi > lo)
            total += hi - lo;
    }
    return total;
}

} // namespace seatwatch
