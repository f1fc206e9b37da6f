#include "archive/PoolHourStore.h"

#include "archive/ArchiveTypes.h"
#include "archive/NumberRows.h"

#include <QVariant>

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>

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

// A row of a day's last cover reaching into the next day: its hour lies on another day than its own.
QString spillRow(ArchiveDialect dialect)
{
    return QStringLiteral("substr(%1, 1, 10) <> substr(%2, 1, 10)")
        .arg(dayText(dialect, QStringLiteral("day")), timeText(dialect, QStringLiteral("hour_start")));
}

// The rows of the whole days from..to, on every host. SQLite compares the column's text as it
// is: with the column's numeric affinity it would try each row's bound value as a number first.
QString rangeRows(ArchiveDialect dialect)
{
    return dialect == ArchiveDialect::Sqlite ? QStringLiteral("+hour_start >= ? AND +hour_start < ?")
                                             : QStringLiteral("hour_start >= ? AND hour_start < ?");
}

// The range's rows without those of each cut host from its latest day's start on, and the values
// bound to it.
QString keptRows(ArchiveDialect dialect, const QDate &from, const QDate &to, const QVector<HostCut> &cuts,
                 QVariantList &values)
{
    QString sql = rangeRows(dialect);
    values = {dayStart(from), dayStart(to.addDays(1))};
    for (const HostCut &c : cuts) {
        sql += QStringLiteral(" AND (host <> ? OR hour_start < ?)");
        values << c.host << dayStart(c.last.date());
    }
    return sql;
}

// What the pool and its heatmap take of a host's hour, the hour as a number.
QString hourColumns(ArchiveDialect dialect)
{
    return QStringLiteral("%1, samples, taken_peak, taken_ceiling, taken_low_available, peak, ceiling, low_available,"
                          " covered_secs, none_free_secs, denied")
        .arg(dialect == ArchiveDialect::Postgres ? QStringLiteral("CAST(EXTRACT(EPOCH FROM hour_start) AS BIGINT) / 3600")
                                                 // julianday() gives a number; strftime() would write text to be read back
                                                 : QStringLiteral("CAST((julianday(hour_start) - 2440587.5) * 24 + 0.5 AS INTEGER)"));
}

HourBucket bucketOf(const NumberRow &row, int first)
{
    HourBucket b;
    b.hour = row.at(first);
    b.samples = int(row.at(first + 1));
    b.takenPeak = int(row.at(first + 2));
    b.takenCeiling = int(row.at(first + 3));
    b.takenLowAvailable = int(row.at(first + 4));
    b.peak = int(row.at(first + 5));
    b.ceiling = int(row.at(first + 6));
    b.lowAvailable = int(row.at(first + 7));
    b.coveredSecs = row.at(first + 8);
    b.noneFreeSecs = row.at(first + 9);
    b.denied = row.known(first + 10);
    return b;
}

HourBucket bucketFrom(const QSqlQuery &q, int first)
{
    HourBucket b;
    b.hour = q.value(first).toLongLong();
    b.samples = q.value(first + 1).toInt();
    b.takenPeak = q.value(first + 2).toInt();
    b.takenCeiling = q.value(first + 3).toInt();
    b.takenLowAvailable = q.value(first + 4).toInt();
    b.peak = q.value(first + 5).toInt();
    b.ceiling = q.value(first + 6).toInt();
    b.lowAvailable = q.value(first + 7).toInt();
    b.coveredSecs = q.value(first + 8).toLongLong();
    b.noneFreeSecs = q.value(first + 9).toLongLong();
    b.denied = knownCount(q.value(first + 10));
    return b;
}

} // namespace

bool readPoolHours(QSqlDatabase &db, ArchiveDialect dialect, const QDate &from, const QDate &to,
                   const QVector<HostCut> &cuts, PoolHours &pool, QString *error)
{
    // Each row as it lies (no order, no grouping: SQLite would sort every row for either), the
    // rows a day's last cover puts into the next day's hours left for below.
    const QString purpose = QStringLiteral("reading the hourly figures of all hosts");
    bool spills = false;
    if (!forEachNumberRow(db, dialect,
                          QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END, %2 FROM license_hourly WHERE %3")
                              .arg(spillRow(dialect), hourColumns(dialect), rangeRows(dialect)),
                          {dayStart(from), dayStart(to.addDays(1))}, purpose,
                          [&](const NumberRow &row) {
                              if (row.at(0) == 1)
                                  spills = true;
                              else
                                  pool.addHostHour(bucketOf(row, 1));
                          },
                          error))
        return false;
    if (!spills)
        return true;
    // The hours such rows reach, with the reached day's own row where there is one: merged per
    // host and hour as one bucket, which then stands in the pool instead of that own row.
    QVariantList values;
    const QString kept = keptRows(dialect, from, to, cuts, values);
    values << dayStart(from) << dayStart(to.addDays(1));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!execBound(q, QStringLiteral("SELECT host, CASE WHEN %1 THEN 1 ELSE 0 END, %2 FROM license_hourly WHERE %3"
                                     " AND (host, hour_start) IN (SELECT host, hour_start FROM license_hourly"
                                     " WHERE hour_start >= ? AND hour_start < ? AND %1) ORDER BY host, hour_start")
                          .arg(spillRow(dialect), hourColumns(dialect), kept),
                   values, purpose, error))
        return false;
    QString host;
    HourBucket merged;
    std::optional<HourBucket> own;
    bool any = false;
    const auto settle = [&] {
        if (!any)
            return;
        pool.addHostHour(merged);
        if (own)
            pool.addHostHour(*own, -1);
    };
    while (q.next()) {
        const HourBucket b = bucketFrom(q, 2);
        const QString rowHost = q.value(0).toString();
        if (!any || rowHost != host || b.hour != merged.hour) {
            settle();
            host = rowHost;
            merged = b;
            own.reset();
            any = true;
        } else {
            mergeBucket(merged, b);
        }
        if (q.value(1).toInt() == 0)
            own = b;
    }
    settle();
    return true;
}

bool readPoolDays(QSqlDatabase &db, ArchiveDialect dialect, const QStringList &hosts, const QDate &from,
                  const QDate &to, const QVector<HostCut> &cuts, QVector<PoolBucket> &days, QString *error)
{
    // A day's peak is each host's own of the day, added, as PoolSum::fromHours takes them: the
    // rows gathered per host and day in one scan (a host's own statement would look every row
    // up through the key).
    std::unordered_map<std::string, qsizetype> hostIndex;
    QVector<qint64> cutHour(hosts.size(), std::numeric_limits<qint64>::max());
    for (qsizetype i = 0; i < hosts.size(); ++i) {
        hostIndex.emplace(hosts[i].toStdString(), i);
        for (const HostCut &c : cuts)
            if (c.host == hosts[i])
                cutHour[i] = naiveTime(c.last.date(), QTime(0, 0)).toSecsSinceEpoch() / SecsPerHour;
    }
    // Per host and day: its samples' figures (every merged hour with samples is one row with
    // samples, the rows a cover puts into an hour add none), and its first hour merged, whose
    // covering sample stands in for a day without samples.
    struct HostDay {
        bool sampled = false;
        int takenPeak = 0, takenCeiling = 0, takenLowAvailable = 0;
        std::optional<qint64> denied;
        qint64 firstSamples = 0, firstCovered = 0;
        int peak = 0, ceiling = 0, lowAvailable = 0;
        bool firstSeen = false;
    };
    const qint64 firstDay = naiveTime(from, QTime(0, 0)).toSecsSinceEpoch() / SecsPerDay;
    const qsizetype dayCount = std::max<qint64>(0, from.daysTo(to) + 1);
    QVector<HostDay> hostDays(hosts.size() * dayCount);
    // The rows come by host (as they were written, a day at a time): the name is looked up
    // when it changes.
    std::string lastHost;
    qsizetype host = -1;
    if (!forEachNumberRow(db, dialect,
                          QStringLiteral("SELECT host, %1 FROM license_hourly WHERE %2").arg(hourColumns(dialect), rangeRows(dialect)),
                          {dayStart(from), dayStart(to.addDays(1))},
                          QStringLiteral("reading the daily peaks of all hosts"),
                          [&](const NumberRow &row) {
                              if (row.text(0) != lastHost || lastHost.empty()) {
                                  lastHost = row.text(0);
                                  const auto it = hostIndex.find(lastHost);
                                  host = it != hostIndex.end() ? it->second : -1;
                              }
                              const HourBucket h = bucketOf(row, 1);
                              const qint64 day = h.hour * SecsPerHour / SecsPerDay - firstDay;
                              if (host < 0 || h.hour >= cutHour[host] || day < 0 || day >= dayCount)
                                  return;
                              HostDay &d = hostDays[host * dayCount + day];
                              if (h.samples > 0) {
                                  d.takenPeak = d.sampled ? std::max(d.takenPeak, h.takenPeak) : h.takenPeak;
                                  d.takenCeiling = d.sampled ? std::max(d.takenCeiling, h.takenCeiling) : h.takenCeiling;
                                  d.takenLowAvailable = d.sampled ? std::min(d.takenLowAvailable, h.takenLowAvailable)
                                                                  : h.takenLowAvailable;
                                  d.sampled = true;
                              }
                              if (h.denied)
                                  d.denied = d.denied.value_or(0) + *h.denied;
                              if (h.hour * SecsPerHour % SecsPerDay == 0) {
                                  d.peak = d.firstSeen ? std::max(d.peak, h.peak) : h.peak;
                                  d.ceiling = d.firstSeen ? std::max(d.ceiling, h.ceiling) : h.ceiling;
                                  d.lowAvailable = d.firstSeen ? std::min(d.lowAvailable, h.lowAvailable) : h.lowAvailable;
                                  d.firstSeen = true;
                                  d.firstSamples += h.samples;
                                  d.firstCovered += h.coveredSecs;
                              }
                          },
                          error, 1))
        return false;
    QMap<qint64, PoolBucket> sums;
    for (qsizetype i = 0; i < hostDays.size(); ++i) {
        const HostDay &d = hostDays[i];
        const qint64 start = (firstDay + i % dayCount) * SecsPerDay;
        PoolBucket b{QDateTime::fromSecsSinceEpoch(start, Qt::UTC), 0, 0, 0, 1, std::nullopt};
        if (d.sampled) {
            b.inUse = d.takenPeak;
            b.maxLicences = d.takenCeiling;
            b.available = d.takenLowAvailable;
            b.denied = d.denied ? std::optional<int>(int(*d.denied)) : std::nullopt;
        } else if (d.firstSeen && d.firstSamples == 0 && d.firstCovered > 0) {
            b.inUse = d.peak;
            b.maxLicences = d.ceiling;
            b.available = d.lowAvailable;
        } else {
            continue;
        }
        addPoolBucket(sums[start], b);
    }
    days = sums.values().toVector();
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
