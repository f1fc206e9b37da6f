// The archive's read side: hosts, usage series and the daily figures the summary is made of,
// and what the collector's catch-up asks (the last sample of a host, the minutes it lacks).
#include "archive/SampleArchive.h"

#include "archive/ArchiveRollups.h"
#include "archive/HourlyStore.h"
#include "archive/UsageSummary.h"
#include "archive/UserDayStore.h"

#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

namespace seatwatch {

namespace {

QString dayStart(const QDate &day)
{
    return archiveTimeText(naiveTime(day, QTime(0, 0)));
}

// "yyyy-MM-dd", "yyyy-MM-dd HH" or "yyyy-MM-dd HH:mm:ss".
QDateTime pointTime(const QString &text)
{
    // The three series shapes are told apart by length alone: a 13-character hour key gets its
    // minutes and seconds, a 10-character day gets midnight, and anything else is parsed as a full
    // time, so every point's start goes through archiveTime.
    if (text.size() == 13)
        return archiveTime(text + QStringLiteral(":00:00"));
    if (text.size() == 10)
        return archiveTime(text + QStringLiteral(" 00:00:00"));
    return archiveTime(text);
}

} // namespace

bool SampleArchive::hosts(QStringList &hosts, QString *error)
{
    // The roll-ups: a row per host and day, where the samples are half a million per host-year.
    return distinctHosts(m_db, QStringLiteral("license_daily"), hosts, error);
}

// The bound parameters follow a fixed order (host, lower bound, upper bound), so every query given
// here must have its three placeholders in that order.
bool SampleArchive::pointsQuery(const QString &sql, const QString &host, const QDate &from, const QDate &to,
                                const QString &purpose, QVector<UsagePoint> &points, QString *error)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!prepareSql(q, sql, purpose, error))
        return false;
    q.addBindValue(host);
    // Daily rows compare day text inclusively at both ends, while sample rows take taken_at from
    // midnight of from up to, but not including, midnight after to. For from = to = D that gives
    // day >= D and day <= D, or D 00:00 <= taken_at < D+1 00:00.
    const bool days = sql.contains(QLatin1String("license_daily"));
    q.addBindValue(days ? archiveDayText(from) : dayStart(from));
    q.addBindValue(days ? archiveDayText(to) : dayStart(to.addDays(1)));
    if (!execSql(q, purpose, error))
        return false;
    points.clear();
    // Columns are read by position (time key, in use, licences, lowest available, denied), so each
    // query must select them in that order.
    while (q.next()) {
        UsagePoint p;
        p.start = pointTime(q.value(0).toString());
        p.inUse = q.value(1).toInt();
        p.maxLicences = q.value(2).toInt();
        p.minAvailable = q.value(3).toInt();
        // A NULL denied, such as a SUM over rows without a delta, leaves the point's default
        // rather than becoming 0.
        if (!q.value(4).isNull())
            p.denied = q.value(4).toLongLong();
        points.append(p);
    }
    return true;
}

bool SampleArchive::series(const QString &host, const QDate &from, const QDate &to, Granularity granularity,
                           QVector<UsagePoint> &points, QString *error)
{
    const QString at = QStringLiteral("taken_at");
    QString sql;
    switch (granularity) {
    case Granularity::EachSample:
        sql = QStringLiteral("SELECT %1, in_use, max_licences, available, denied_delta FROM license_sample_rows"
                             " WHERE host = ? AND taken_at >= ? AND taken_at < ? ORDER BY taken_at")
                  .arg(timeText(m_dialect, at));
        break;
    // One point per clock hour: the highest use and licence count, the lowest availability and the
    // summed denied deltas of that hour's samples.
    case Granularity::HourlyPeak:
        sql = QStringLiteral("SELECT %1, MAX(in_use), MAX(max_licences), MIN(available), SUM(denied_delta) FROM license_sample_rows"
                             " WHERE host = ? AND taken_at >= ? AND taken_at < ? GROUP BY 1 ORDER BY 1")
                  .arg(hourText(m_dialect, at));
        break;
    case Granularity::DailyPeak:
        sql = QStringLiteral("SELECT %1, peak_in_use, max_licences, min_available, denied FROM license_daily"
                             " WHERE host = ? AND day >= ? AND day <= ? ORDER BY day")
                  .arg(dayText(m_dialect, QStringLiteral("day")));
        break;
    }
    // All three granularities share the binding and row reading in pointsQuery, which picks the
    // bounds' form from the table named in the SQL.
    return pointsQuery(sql, host, from, to, QStringLiteral("reading the usage of %1").arg(host), points, error);
}

bool SampleArchive::rollupsWithoutUsers(const QString &host, const QDate &from, const QDate &to,
                                        QVector<DailyRollup> &days, QString *error)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    const QString purpose = QStringLiteral("reading the daily figures of %1").arg(host);
    // Column 0 is the day text and rollupFromRow starts reading at column 1, so the roll-up
    // columns must follow the day in the select list.
    if (!runForHostDays(q, QStringLiteral("SELECT %1, %2 FROM license_daily WHERE host = ? AND day >= ? AND day <= ? ORDER BY day")
                               .arg(dayText(m_dialect, QStringLiteral("day")), rollupColumns(m_dialect)),
                        host, from, to, purpose, error))
        return false;
    days.clear();
    while (q.next())
        days.append(rollupFromRow(q, 1, pointTime(q.value(0).toString()).date()));
    return true;
}

bool SampleArchive::dailyRollups(const QString &host, const QDate &from, const QDate &to, QVector<DailyRollup> &days,
                                 QString *error)
{
    QMap<QDate, QStringList> users;
    // If either read fails, days may already hold roll-ups without their users.
    if (!rollupsWithoutUsers(host, from, to, days, error) || !readDayUsers(m_db, m_dialect, host, from, to, users, error))
        return false;
    for (DailyRollup &d : days)
        d.users = users.value(d.day);
    return true;
}

bool SampleArchive::summary(const QString &host, const QDate &from, const QDate &to, UsageSummary &summary,
                            QString *error)
{
    // Distinct users are counted by the database: a year's days hold thousands of names.
    QVector<DailyRollup> days;
    if (!rollupsWithoutUsers(host, from, to, days, error))
        return false;
    // summarize sees only the roll-ups. The distinct user count and the expiry are written into
    // the summary afterwards, so a failure there leaves a summary that is already partly filled.
    summary = summarize(days);
    return countDistinctUsers(m_db, host, from, to, summary.distinctUsers, error)
        && latestExpiry(host, to, summary.expiryKnown, summary.earliestExpiry, error);
}

bool SampleArchive::samplingPeriod(const QString &host, const QDate &from, const QDate &to, qint64 &secs, QString *error)
{
    return readSamplingPeriod(m_db, host, from, to, secs, error);
}

bool SampleArchive::allHostsUserCount(const QDate &from, const QDate &to, int &count, QString *error)
{
    // An empty host string is passed where a host name would go.
    return countDistinctUsers(m_db, QString(), from, to, count, error);
}

bool SampleArchive::hourBuckets(const QString &host, const QDate &from, const QDate &to, QVector<HourBucket> &buckets,
                                QString *error)
{
    QDateTime last;
    // The host's last sample time goes to readHourly, and it is invalid when the host has no
    // samples.
    return lastSampleTime(host, last, error) && readHourly(m_db, m_dialect, host, from, to, last, buckets, error);
}

bool SampleArchive::sampleCount(qint64 &count, QString *error)
{
    QSqlQuery q(m_db);
    const QString purpose = QStringLiteral("counting the samples");
    if (!prepareSql(q, QStringLiteral("SELECT COUNT(*) FROM license_sample_rows"), purpose, error)
        || !execSql(q, purpose, error))
        return false;
    // COUNT(*) returns a row even on an empty table, and the 0 only covers a row that fails to
    // arrive.
    count = q.next() ? q.value(0).toLongLong() : 0;
    return true;
}

bool SampleArchive::lastSampleTime(const QString &host, QDateTime &takenAt, QString *error)
{
    // Cleared first, so a host without samples, or a failed query, leaves an invalid time that
    // callers can test.
    takenAt = QDateTime();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    const QString purpose = QStringLiteral("reading the last archived sample of %1").arg(host);
    if (!execBound(q, QStringLiteral("SELECT %1 FROM license_sample_rows WHERE host = ? ORDER BY taken_at DESC LIMIT 1")
                          .arg(timeText(m_dialect, QStringLiteral("taken_at"))), {host}, purpose, error))
        return false;
    if (q.next())
        takenAt = archiveTime(q.value(0).toString());
    return true;
}

bool SampleArchive::missingSamples(const QVector<ArchiveSample> &candidates, QVector<ArchiveSample> &missing,
                                   QString *error)
{
    // Each host's earliest and latest candidate time: for candidates at 10:00, 10:05 and 10:02
    // that is 10:00 to 10:05, read back in one query instead of one per sample.
    QMap<QString, QPair<QDateTime, QDateTime>> ranges;
    for (const ArchiveSample &s : candidates) {
        auto it = ranges.find(s.host);
        if (it == ranges.end())
            ranges.insert(s.host, {s.takenAt, s.takenAt});
        else
            *it = {qMin(it->first, s.takenAt), qMax(it->second, s.takenAt)};
    }
    QSet<QPair<QString, QDateTime>> present;
    for (auto it = ranges.cbegin(); it != ranges.cend(); ++it) {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        const QString purpose = QStringLiteral("reading the archived minutes of %1").arg(it.key());
        // The range is closed at both ends, so the earliest and latest candidates are both
        // checked.
        if (!execBound(q, QStringLiteral("SELECT %1 FROM license_sample_rows WHERE host = ? AND taken_at >= ? AND taken_at <= ?")
                              .arg(timeText(m_dialect, QStringLiteral("taken_at"))),
                       {it.key(), archiveTimeText(it->first), archiveTimeText(it->second)}, purpose, error))
            return false;
        while (q.next())
            present.insert({it.key(), archiveTime(q.value(0).toString())});
    }
    missing.clear();
    // Candidates keep their order, and duplicates of a missing minute are all returned.
    for (const ArchiveSample &s : candidates)
        if (!present.contains({s.host, s.takenAt}))
            missing.append(s);
    return true;
}

} // namespace seatwatch
