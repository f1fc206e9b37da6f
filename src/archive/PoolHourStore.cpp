#include "archive/PoolHourStore.h"

#include "archive/ArchiveTypes.h"

#include <QVariant>

namespace seatwatch {

namespace {

QString dayStart(const QDate &day)
{
    return archiveTimeText(naiveTime(day, QTime(0, 0)));
}

std::optional<qint64> knownCount(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<qint64>(value.toLongLong());
}

// The range's rows without those of each cut host from its latest day's start on, and the values
// bound to it.
QString keptRows(const QDate &from, const QDate &to, const QVector<HostCut> &cuts, QVariantList &values)
{
    QString sql = QStringLiteral("hour_start >= ? AND hour_start < ?");
    values = {dayStart(from), dayStart(to.addDays(1))};
    for (const HostCut &c : cuts) {
        sql += QStringLiteral(" AND (host <> ? OR hour_start < ?)");
        values << c.host << dayStart(c.last.date());
    }
    return sql;
}

} // namespace

bool readPoolHours(QSqlDatabase &db, ArchiveDialect dialect, const QDate &from, const QDate &to,
                   const QVector<HostCut> &cuts, PoolHours &pool, QString *error)
{
    QVariantList values;
    const QString kept = keptRows(from, to, cuts, values);
    // Inner: one host's rows of an hour merged (a day's last cover reaches into the next day's
    // first hour, a row of its own); outer: the hosts added, taken figures where the host
    // sampled in the hour, the covering sample's where it only covered it.
    const QString sql = QStringLiteral(
        "SELECT %1, CAST(SUM(CASE WHEN s > 0 THEN tp WHEN cov > 0 THEN p ELSE 0 END) AS BIGINT),"
        " CAST(SUM(CASE WHEN s > 0 THEN tc WHEN cov > 0 THEN c ELSE 0 END) AS BIGINT),"
        " CAST(SUM(CASE WHEN s > 0 THEN tl WHEN cov > 0 THEN l ELSE 0 END) AS BIGINT),"
        " CAST(SUM(CASE WHEN s > 0 OR cov > 0 THEN 1 ELSE 0 END) AS BIGINT),"
        " CAST(SUM(CASE WHEN s > 0 THEN d END) AS BIGINT), CAST(SUM(s) AS BIGINT), CAST(SUM(p) AS BIGINT),"
        " CAST(SUM(c) AS BIGINT), CAST(SUM(cov) AS BIGINT), CAST(SUM(nf) AS BIGINT), CAST(SUM(d) AS BIGINT)"
        " FROM (SELECT hour_start, SUM(samples) AS s, MAX(taken_peak) AS tp, MAX(taken_ceiling) AS tc,"
        " MIN(CASE WHEN samples > 0 THEN taken_low_available END) AS tl, MAX(peak) AS p, MAX(ceiling) AS c,"
        " MIN(low_available) AS l, SUM(covered_secs) AS cov, SUM(none_free_secs) AS nf, SUM(denied) AS d"
        " FROM license_hourly WHERE %2 GROUP BY host, hour_start) h"
        " GROUP BY hour_start ORDER BY hour_start")
                            .arg(timeText(dialect, QStringLiteral("hour_start")), kept);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!execBound(q, sql, values, QStringLiteral("summing the hourly figures of all hosts"), error))
        return false;
    while (q.next()) {
        PoolHour h;
        h.pool.inUse = q.value(1).toInt();
        h.pool.maxLicences = q.value(2).toInt();
        h.pool.available = q.value(3).toInt();
        h.pool.hosts = q.value(4).toInt();
        if (const auto denied = knownCount(q.value(5)))
            h.pool.denied = int(*denied);
        h.samples = q.value(6).toLongLong();
        h.peak = q.value(7).toLongLong();
        h.ceiling = q.value(8).toLongLong();
        h.coveredSecs = q.value(9).toLongLong();
        h.noneFreeSecs = q.value(10).toLongLong();
        h.denied = knownCount(q.value(11));
        pool.addSummed(archiveTime(q.value(0).toString()).toSecsSinceEpoch() / SecsPerHour, h);
    }
    return true;
}

bool readPoolDays(QSqlDatabase &db, ArchiveDialect dialect, const QDate &from, const QDate &to,
                  const QVector<HostCut> &cuts, QVector<PoolBucket> &days, QString *error)
{
    QVariantList values;
    const QString kept = keptRows(from, to, cuts, values);
    const QString hour = hourText(dialect, QStringLiteral("hour_start"));
    // A host's hours merged, then its day: the figures of its samples taken that day, or, without
    // any, those of the sample whose cover reaches the day's first hour; then the hosts added.
    const QString sql = QStringLiteral(
        "SELECT day_key, CAST(SUM(CASE WHEN s > 0 THEN tp WHEN f = 1 THEN fp ELSE 0 END) AS BIGINT),"
        " CAST(SUM(CASE WHEN s > 0 THEN tc WHEN f = 1 THEN fc ELSE 0 END) AS BIGINT),"
        " CAST(SUM(CASE WHEN s > 0 THEN tl WHEN f = 1 THEN fl ELSE 0 END) AS BIGINT),"
        " CAST(SUM(CASE WHEN s > 0 OR f = 1 THEN 1 ELSE 0 END) AS BIGINT), CAST(SUM(CASE WHEN s > 0 THEN d END) AS BIGINT)"
        " FROM (SELECT day_key, SUM(s) AS s, MAX(CASE WHEN s > 0 THEN tp END) AS tp, MAX(CASE WHEN s > 0 THEN tc END) AS tc,"
        " MIN(CASE WHEN s > 0 THEN tl END) AS tl, SUM(CASE WHEN s > 0 THEN d END) AS d,"
        " MAX(CASE WHEN stand_in = 1 THEN p END) AS fp, MAX(CASE WHEN stand_in = 1 THEN c END) AS fc,"
        " MAX(CASE WHEN stand_in = 1 THEN l END) AS fl, MAX(stand_in) AS f"
        " FROM (SELECT host, substr(%1, 1, 10) AS day_key,"
        " CASE WHEN substr(%1, 12, 2) = '00' AND SUM(samples) = 0 AND SUM(covered_secs) > 0 THEN 1 ELSE 0 END AS stand_in,"
        " SUM(samples) AS s, MAX(taken_peak) AS tp, MAX(taken_ceiling) AS tc,"
        " MIN(CASE WHEN samples > 0 THEN taken_low_available END) AS tl, MAX(peak) AS p, MAX(ceiling) AS c,"
        " MIN(low_available) AS l, SUM(denied) AS d"
        " FROM license_hourly WHERE %2 GROUP BY host, hour_start) h GROUP BY host, day_key) g"
        " GROUP BY day_key ORDER BY day_key")
                            .arg(hour, kept);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!execBound(q, sql, values, QStringLiteral("summing the daily peaks of all hosts"), error))
        return false;
    days.clear();
    while (q.next()) {
        PoolBucket b;
        b.start = naiveTime(QDate::fromString(q.value(0).toString(), Qt::ISODate), QTime(0, 0));
        b.inUse = q.value(1).toInt();
        b.maxLicences = q.value(2).toInt();
        b.available = q.value(3).toInt();
        b.hosts = q.value(4).toInt();
        if (const auto denied = knownCount(q.value(5)))
            b.denied = int(*denied);
        if (b.hosts > 0)
            days.append(b);
    }
    return true;
}

bool readLatestHour(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const PlanningScope &scope,
                    const QDateTime &before, HostLatest &latest, QString *error)
{
    latest = HostLatest{host, std::nullopt, 0};
    const QDateTime end = naiveTime(scope.to.addDays(1), QTime(0, 0));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Backwards from the end: with working hours only, the first few may lie outside them (and
    // PostgreSQL's driver fetches the whole result, so every hour only then).
    if (!execBound(q, QStringLiteral("SELECT %1, last_max FROM license_hourly WHERE host = ? AND hour_start >= ?"
                                     " AND hour_start < ? AND samples > 0 ORDER BY hour_start DESC%2")
                          .arg(timeText(dialect, QStringLiteral("hour_start")),
                               scope.filter.workingHoursOnly ? QString() : QStringLiteral(" LIMIT 1")),
                   {host, dayStart(scope.from), archiveTimeText(before.isValid() && before < end ? before : end)},
                   QStringLiteral("reading the latest hour of %1").arg(host), error))
        return false;
    while (q.next()) {
        const qint64 secs = archiveTime(q.value(0).toString()).toSecsSinceEpoch();
        if (scope.coversSecs(secs)) {
            latest.hour = secs / SecsPerHour;
            latest.maxLicences = q.value(1).toInt();
            break;
        }
    }
    return true;
}

} // namespace seatwatch
