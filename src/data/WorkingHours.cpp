#include "data/WorkingHours.h"

#include "util/LogText.h"

#include <QRegularExpression>

#include <algorithm>

namespace seatwatch {

namespace {

bool isWeekday(const QDate &day)
{
    return day.dayOfWeek() <= 5;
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

bool WorkingHours::contains(const QDateTime &time) const
{
    const int minute = time.time().hour() * 60 + time.time().minute();
    return isWeekday(time.date()) && minute >= m_start && minute < m_end;
}

qint64 WorkingHours::secsWithin(const QDateTime &from, qint64 secs) const
{
    if (secs <= 0)
        return 0;
    const QDateTime to = from.addSecs(secs);
    qint64 total = 0;
    // A sample covers minutes, rarely hours: walk the days it touches.
    for (QDate day = from.date(); day <= to.date(); day = day.addDays(1)) {
        if (!isWeekday(day))
            continue;
        const QDateTime dayStart(day, QTime(0, 0), Qt::UTC);
        const qint64 workFrom = dayStart.toSecsSinceEpoch() + m_start * 60;
        const qint64 workTo = dayStart.toSecsSinceEpoch() + m_end * 60;
        const qint64 lo = std::max(workFrom, from.toSecsSinceEpoch());
        const qint64 hi = std::min(workTo, to.toSecsSinceEpoch());
        if (hi > lo)
            total += hi - lo;
    }
    return total;
}

} // namespace seatwatch
