// The read half of UserDayStore.h: sums over a range's days, distinct users, each day's users.
#include "archive/UserDayStore.h"

#include <QVariant>

#include <algorithm>

namespace seatwatch {

bool readUserHours(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &from, const QDate &to,
                   QVector<UserTime> &users, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString purpose = QStringLiteral("reading the user hours of %1").arg(host.isEmpty() ? QStringLiteral("all hosts") : host);
    // Over all hosts a day counts once, however many hosts saw the user on it. An open row adds
    // its stretch so far, the day's covered seconds since the stretch began, and was last seen
    // at the day's latest sample.
    const QString sql = QStringLiteral(
            "SELECT u.user_name, SUM(u.covered_secs + COALESCE(d.covered_secs - u.open_from_secs, 0)),"
            " SUM(u.none_free_secs + COALESCE(d.none_free_secs - u.open_from_none_free_secs, 0)), %1, %2, %3"
            " FROM license_user_daily u LEFT JOIN license_daily d ON d.host = u.host AND d.day = u.day"
            " WHERE %4u.day >= ? AND u.day <= ? GROUP BY u.user_name")
                            .arg(host.isEmpty() ? QStringLiteral("COUNT(DISTINCT u.day)") : QStringLiteral("COUNT(*)"),
                                 timeText(dialect, QStringLiteral("MIN(u.first_at)")),
                                 timeText(dialect, QStringLiteral("MAX(CASE WHEN u.open_from_secs IS NULL THEN u.last_at"
                                                                  " ELSE d.last_at END)")),
                                 host.isEmpty() ? QString() : QStringLiteral("u.host = ? AND "));
    // For a closed row open_from_secs is NULL, as is the license_daily side when no day row joins,
    // so the difference is NULL and COALESCE makes it 0; an open row adds the day's covered
    // seconds less its open_from_secs. With one host each user has one row per day, so COUNT(*)
    // counts days, while over all hosts COUNT(DISTINCT u.day) keeps a day seen on two hosts at
    // one.
    const bool ok = host.isEmpty() ? execBound(q, sql, {archiveDayText(from), archiveDayText(to)}, purpose, error)
                                   : runForHostDays(q, sql, host, from, to, purpose, error);
    if (!ok)
        return false;
    // The list is cleared only after the query ran, so on failure the caller's list is left as it
    // was.
    users.clear();
    while (q.next()) {
        UserTime u;
        u.user = q.value(0).toString();
        // Whole seconds become fractional hours: 5400 gives 1.5.
        u.hours = q.value(1).toLongLong() / 3600.0;
        u.hoursNoneFree = q.value(2).toLongLong() / 3600.0;
        u.daysSeen = q.value(3).toInt();
        u.firstSeen = archiveTime(q.value(4).toString());
        u.lastSeen = archiveTime(q.value(5).toString());
        users.append(u);
    }
    // The database's collation may differ from Qt's order.
    std::sort(users.begin(), users.end(), [](const UserTime &a, const UserTime &b) { return a.user < b.user; });
    return true;
}

bool countDistinctUsers(QSqlDatabase &db, const QString &host, const QDate &from, const QDate &to, int &count,
                        QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString purpose = QStringLiteral("counting the users of %1").arg(host.isEmpty() ? QStringLiteral("all hosts") : host);
    const bool ok = host.isEmpty()
        ? execBound(q, QStringLiteral("SELECT COUNT(DISTINCT user_name) FROM license_user_daily WHERE day >= ? AND day <= ?"),
                    {archiveDayText(from), archiveDayText(to)}, purpose, error)
        : runForHostDays(q, QStringLiteral("SELECT COUNT(DISTINCT user_name) FROM license_user_daily"
                                           " WHERE host = ? AND day >= ? AND day <= ?"), host, from, to, purpose, error);
    if (!ok)
        return false;
    // With no result row the count is 0; a user seen on many days or hosts counts once.
    count = q.next() ? q.value(0).toInt() : 0;
    return true;
}

bool readSamplingPeriod(QSqlDatabase &db, const QString &host, const QDate &from, const QDate &to, qint64 &secs,
                        QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString purpose = QStringLiteral("reading the sampling period of %1").arg(host);
    if (!runForHostDays(q, QStringLiteral("SELECT gap_counts FROM license_daily WHERE host = ? AND day >= ? AND day <= ?"),
                        host, from, to, purpose, error))
        return false;
    // Every day's gaps go into one histogram before the lower median is taken, so a day with many
    // samples weighs more than one with few; with no gaps at all period() returns the default
    // period.
    DaySampling all;
    while (q.next()) {
        // Text that gapsFromText cannot read adds nothing to the histogram.
        const QMap<qint64, int> gaps = DaySampling::gapsFromText(q.value(0).toString());
        for (auto it = gaps.cbegin(); it != gaps.cend(); ++it)
            all.gaps[it.key()] += it.value();
    }
    secs = all.period();
    return true;
}

bool readDayUsers(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &from, const QDate &to,
                  QMap<QDate, QStringList> &users, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString purpose = QStringLiteral("reading the users of %1 by day").arg(host);
    // The day is selected as text through dayText and parsed back as an ISO date to key the map.
    if (!runForHostDays(q, QStringLiteral("SELECT %1, user_name FROM license_user_daily WHERE host = ? AND day >= ?"
                                      " AND day <= ?").arg(dayText(dialect, QStringLiteral("day"))), host, from, to, purpose, error))
        return false;
    users.clear();
    while (q.next())
        users[QDate::fromString(q.value(0).toString(), Qt::ISODate)].append(q.value(1).toString());
    // Names within a day are sorted in Qt's order, whatever order the rows came in.
    for (QStringList &names : users)
        names.sort();
    return true;
}

} // namespace seatwatch
