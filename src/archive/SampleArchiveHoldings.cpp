// The archive's answers about who held the licences and what the licence server counted:
// per-user hours from their daily rows, one user's holdings from the holding intervals,
// denials and revocations from the daily roll-ups, the earliest licence expiry from the samples.
#include "archive/SampleArchive.h"

#include "archive/HoldingStore.h"
#include "archive/UserDayStore.h"

#include <QSqlQuery>
#include <QVariant>

namespace seatwatch {

bool SampleArchive::holdingsWithTimes(const QString &host, const QDate &from, const QDate &to,
                                      QVector<QDateTime> &times, QVector<int> &available,
                                      QVector<HoldingInterval> &intervals, QString *error)
{
    const QDateTime start = naiveTime(from, QTime(0, 0));
    const QDateTime end = naiveTime(to.addDays(1), QTime(0, 0));
    // The host's sample times of the range: the rule's covered time needs every one of them.
    return readSampleTimes(m_db, m_dialect, host, start, end, times, available, error)
        && readHoldings(m_db, m_dialect, host, start, end, intervals, error);
}

bool SampleArchive::userHours(const QString &host, const QDate &from, const QDate &to, QVector<UserTime> &users,
                              QString *error)
{
    return readUserHours(m_db, m_dialect, host, from, to, users, error);
}

bool SampleArchive::allHostsUserHours(const QDate &from, const QDate &to, QVector<UserTime> &users, QString *error)
{
    // PostgreSQL sums a million rows by user faster than they would travel here; SQLite sorts them.
    return m_dialect == ArchiveDialect::Sqlite ? scanAllHostsUserHours(m_db, from, to, users, error)
                                               : readUserHours(m_db, m_dialect, QString(), from, to, users, error);
}

bool SampleArchive::userHours(const QString &host, const QDate &from, const QDate &to, const HoursFilter &filter,
                              QVector<UserTime> &users, UserDays *days, QString *error)
{
    QVector<QDateTime> times;
    QVector<int> available;
    QVector<HoldingInterval> intervals;
    if (!holdingsWithTimes(host, from, to, times, available, intervals, error))
        return false;
    users = userHoursOf(times, available, intervals, filter, days);
    return true;
}

bool SampleArchive::userHoldings(const QString &host, const QDate &from, const QDate &to, const QString &user,
                                 const HoursFilter &filter, QVector<HoldingInterval> &holdings, QString *error)
{
    QVector<QDateTime> times;
    QVector<int> available;
    QVector<HoldingInterval> intervals;
    if (!holdingsWithTimes(host, from, to, times, available, intervals, error))
        return false;
    holdings = coveredHoldings(times, intervals, user, filter);
    return true;
}

bool SampleArchive::eventTotals(const QString &host, const QDate &from, const QDate &to, EventTotals &totals,
                                QString *error)
{
    QSqlQuery q(m_db);
    const QString purpose = QStringLiteral("reading the denials of %1").arg(host);
    if (!prepareSql(q, QStringLiteral("SELECT SUM(denied), SUM(revoked) FROM license_daily"
                                      " WHERE host = ? AND day >= ? AND day <= ?"), purpose, error))
        return false;
    q.addBindValue(host);
    q.addBindValue(archiveDayText(from));
    q.addBindValue(archiveDayText(to));
    if (!execSql(q, purpose, error))
        return false;
    totals = EventTotals();
    // SUM over nothing known is NULL: unknown, not 0.
    if (q.next()) {
        if (!q.value(0).isNull())
            totals.denied = q.value(0).toLongLong();
        if (!q.value(1).isNull())
            totals.revoked = q.value(1).toLongLong();
    }
    return true;
}

bool SampleArchive::latestExpiry(const QString &host, const QDate &to, bool &known, QDate &earliest, QString *error)
{
    QSqlQuery q(m_db);
    const QString purpose = QStringLiteral("reading the licence expiry of %1").arg(host);
    if (!prepareSql(q, QStringLiteral("SELECT %1 FROM license_sample_rows WHERE host = ? AND taken_at < ?"
                                      " AND expiry_known = 1 ORDER BY taken_at DESC LIMIT 1")
                           .arg(dayText(m_dialect, QStringLiteral("earliest_expiry"))), purpose, error))
        return false;
    q.addBindValue(host);
    q.addBindValue(archiveTimeText(naiveTime(to.addDays(1), QTime(0, 0))));
    if (!execSql(q, purpose, error))
        return false;
    known = q.next();
    earliest = known && !q.value(0).isNull() ? QDate::fromString(q.value(0).toString(), Qt::ISODate) : QDate();
    return true;
}

} // namespace seatwatch
