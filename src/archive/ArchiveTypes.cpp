#include "archive/ArchiveTypes.h"

#include <QTimeZone>

namespace seatwatch {

QDateTime naiveTime(const QDate &day, const QTime &time)
{
    return QDateTime(day, time, Qt::UTC);
}

int decimalDigits(QStringView t, int from, int n)
{
    if (from < 0 || from + n > t.size())
        return -1;
    int v = 0;
    for (int i = from; i < from + n; ++i) {
        const char16_t c = t.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// Read for every row of a query, so by hand: the format parser costs far more than the query.
QDateTime archiveTime(const QString &text)
{
    const QString t = text.trimmed();
    if ((t.size() != 19 && t.size() != 16) || t.at(4) != QLatin1Char('-') || t.at(7) != QLatin1Char('-')
        || (t.at(10) != QLatin1Char(' ') && t.at(10) != QLatin1Char('T')) || t.at(13) != QLatin1Char(':')
        || (t.size() == 19 && t.at(16) != QLatin1Char(':')))
        return {};
    const QDate day(decimalDigits(t, 0, 4), decimalDigits(t, 5, 2), decimalDigits(t, 8, 2));
    const int seconds = t.size() == 19 ? decimalDigits(t, 17, 2) : 0;
    const QTime time(decimalDigits(t, 11, 2), decimalDigits(t, 14, 2), seconds);
    if (!day.isValid() || !time.isValid() || decimalDigits(t, 0, 4) < 0)
        return {};
    return naiveTime(day, time);
}

QString archiveTimeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString archiveDayText(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace seatwatch
