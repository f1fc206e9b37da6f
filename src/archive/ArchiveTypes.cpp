#include "archive/ArchiveTypes.h"

#include <QTimeZone>

namespace seatwatch {

QDateTime naiveTime(const QDate &day, const QTime &time)
{
    return QDateTime(day, time, Qt::UTC);
}

QDateTime archiveTime(const QString &text)
{
    QString t = text.trimmed();
    if (t.size() > 10 && t.at(10) == QLatin1Char('T'))
        t[10] = QLatin1Char(' ');
    const QDate day = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    QTime time = QTime::fromString(t.mid(11, 8), QStringLiteral("HH:mm:ss"));
    if (!time.isValid() && t.size() == 16)
        time = QTime::fromString(t.mid(11), QStringLiteral("HH:mm"));
    if (!day.isValid() || !time.isValid())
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
