/*
 * Keeps license_hourly in step with license_sample_rows. Each day is read from its sample rows
 * with readSamples, turned into hour buckets by hourBuckets and stored by storeDay, which deletes
 * the day's rows before insertHourly adds them again, so computing a day again replaces it.
 * refreshHourly picks the days a batch has made stale, rebuildHourly walks every host's samples
 * day by day, and readHourly returns the stored rows plus the latest day gathered on the spot. No
 * path stores the host's latest day, so readHourly needs the host's latest sample to fill that day
 * in. All statements run on the caller's connection and transaction.
 */
#include "archive/HourlyStore.h"

#include "archive/ArchiveTypes.h"
#include "archive/BulkCopy.h"
#include "archive/HoldingStore.h"

#include <QVariant>

#include <algorithm>
#include <limits>

namespace seatwatch {

namespace {

// Midnight at the start of the day, as archive time text. It is the inclusive start of a day's
// range and, for the next day, that range's exclusive end.
QString dayStart(const QDate &day)
{
    return archiveTimeText(naiveTime(day, QTime(0, 0)));
}

// Columns must come in sampleColumns' order. A NULL denied_delta leaves deniedSincePrevious at its
// default, and larger deltas are cut to the int maximum: 3,000,000,000 becomes 2,147,483,647.
PlanningSample sampleFrom(const QSqlQuery &q)
{
    PlanningSample s;
    s.takenAt = archiveTime(q.value(0).toString());
    s.inUse = q.value(1).toInt();
    s.maxLicences = q.value(2).toInt();
    s.available = q.value(3).toInt();
    if (!q.value(4).isNull())
        s.deniedSincePrevious = int(std::min<qint64>(q.value(4).toLongLong(), std::numeric_limits<int>::max()));
    return s;
}

// taken_at goes through the dialect's timeText so that column 0 reads as text that archiveTime
// parses on both back ends.
QString sampleColumns(ArchiveDialect dialect)
{
    return QStringLiteral("%1, in_use, max_licences, available, denied_delta").arg(timeText(dialect, QStringLiteral("taken_at")));
}

// host's samples with from <= taken_at < to (limit: at most that many, 0 for all), appended.
bool readSamples(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QString &from, const QString &to,
                 int limit, QVector<PlanningSample> &samples, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString purpose = QStringLiteral("reading the samples of %1 for its hourly figures").arg(host);
    // The upper bound and LIMIT are added only when asked for. An empty `to` means no upper bound,
    // which is how rebuildHourly reads a host's whole history. ORDER BY taken_at gives the
    // ascending order that the day grouping in rebuildHourly relies on.
    if (!prepareSql(q, QStringLiteral("SELECT %1 FROM license_sample_rows WHERE host = ? AND taken_at >= ?%2"
                                      " ORDER BY taken_at%3")
                           .arg(sampleColumns(dialect), to.isEmpty() ? QString() : QStringLiteral(" AND taken_at < ?"),
                                limit > 0 ? QStringLiteral(" LIMIT %1").arg(limit) : QString()),
                    purpose, error))
        return false;
    q.addBindValue(host);
    q.addBindValue(from);
    // Values are bound in the order of the placeholders, with `to` bound only when its condition
    // was added, so the counts match.
    if (!to.isEmpty())
        q.addBindValue(to);
    if (!execSql(q, purpose, error))
        return false;
    // Rows are appended without clearing, so samples already in the vector stay ahead of the new
    // ones.
    while (q.next())
        samples.append(sampleFrom(q));
    return true;
}

bool storeDay(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &day,
              const QVector<HourBucket> &buckets, QString *error)
{
    // Replaces one day's rows. The DELETE runs first so that a day computed again is not stored
    // twice, and a failed DELETE skips the insert.
    QSqlQuery del(db);
    const QString purpose = QStringLiteral("storing the hourly figures of %1 on %2").arg(host, archiveDayText(day));
    if (!prepareSql(del, QStringLiteral("DELETE FROM license_hourly WHERE host = ? AND day = ?"), purpose, error))
        return false;
    del.addBindValue(host);
    del.addBindValue(archiveDayText(day));
    return execSql(del, purpose, error) && insertHourly(db, dialect, host, {{day, buckets}}, error);
}

// Day's rows again from its samples.
bool recomputeDay(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &day, QString *error)
{
    // The range from midnight to the next midnight holds exactly the day's samples. If the day has
    // none left, its old rows are still deleted before insertHourly adds whatever hourBuckets
    // gives.
    HostSeries series;
    series.host = host;
    return readSamples(db, dialect, host, dayStart(day), dayStart(day.addDays(1)), 0, series.samples, error)
        && storeDay(db, dialect, host, day, hourBuckets(series), error);
}

} // namespace

bool insertHourly(QSqlDatabase &db, ArchiveDialect dialect, const QString &host,
                  const QVector<QPair<QDate, QVector<HourBucket>>> &days, QString *error)
{
    // Values go in this column list's order, 18 per bucket. hour_start is the bucket's start
    // seconds read as UTC and written as archive time text. A missing denied count or peak time is
    // written as a NULL of the column's type.
    BulkRows rows({QStringLiteral("host"), QStringLiteral("day"), QStringLiteral("hour_start"), QStringLiteral("samples"),
                   QStringLiteral("samples_with_denials"), QStringLiteral("peak"), QStringLiteral("ceiling"),
                   QStringLiteral("taken_peak"), QStringLiteral("taken_ceiling"), QStringLiteral("last_max"),
                   QStringLiteral("covered_secs"), QStringLiteral("none_free_secs"), QStringLiteral("denied"),
                   QStringLiteral("demand"), QStringLiteral("low_available"), QStringLiteral("taken_low_available"),
                   QStringLiteral("sum_in_use"), QStringLiteral("peak_at")});
    // One call may carry several days, and all their rows go into a single bulk insert.
    for (const auto &day : days) {
        const QString dayText = archiveDayText(day.first);
        for (const HourBucket &b : day.second)
            rows << host << dayText << archiveTimeText(QDateTime::fromSecsSinceEpoch(b.startSecs(), Qt::UTC)) << b.samples
                 << b.samplesWithDenials << b.peak << b.ceiling << b.takenPeak << b.takenCeiling << b.lastMaxLicences
                 << qlonglong(b.coveredSecs) << qlonglong(b.noneFreeSecs)
                 << (b.denied ? QVariant(qlonglong(*b.denied)) : QVariant(QMetaType(QMetaType::LongLong)))
                 << demandText(b.demand) << b.lowAvailable << b.takenLowAvailable << qlonglong(b.sumInUse)
                 << (b.peakAt.isValid() ? QVariant(archiveTimeText(b.peakAt)) : QVariant(QMetaType(QMetaType::QString)));
    }
    return bulkInsert(db, dialect, QStringLiteral("license_hourly"), rows,
                      QStringLiteral("storing the hourly figures of %1").arg(host), error);
}

bool refreshHourly(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const std::set<QDate> &written,
                   const QDateTime &lastBefore, QString *error)
{
    // With no day written, nothing is stale.
    if (written.empty())
        return true;
    // latest is the host's newest day after the batch: the later of the last written day and
    // lastBefore's day.
    QDate latest = *written.rbegin();
    if (lastBefore.isValid() && lastBefore.date() > latest)
        latest = lastBefore.date();
    // A day's hours depend on its own samples only: the written days change, and the day the
    // host was at becomes complete when the batch reaches a later one. The latest day is
    // not kept.
    std::set<QDate> days;
    // Example: lastBefore is on 2 March and the batch wrote 3 and 4 March. latest is 4 March, so
    // days gets 3 March here and 2 March below, since 2 March now has a later day. A usual run
    // that writes only 5 March after a sample of 5 March leaves days empty and reads nothing.
    for (const QDate &d : written)
        if (d < latest)
            days.insert(d);
    // lastBefore's day is stale only when the batch went past it. A batch that writes only into
    // older days leaves it alone.
    if (lastBefore.isValid() && lastBefore.date() < latest)
        days.insert(lastBefore.date());
    // Stops at the first failure, and the caller's rollback drops the days already stored.
    for (const QDate &d : days)
        if (!recomputeDay(db, dialect, host, d, error))
            return false;
    return true;
}

bool readHourly(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &from, const QDate &to,
                const QDateTime &last, QVector<HourBucket> &buckets, QString *error)
{
    // The output is cleared first, unlike in readSamples.
    buckets.clear();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString purpose = QStringLiteral("reading the hourly figures of %1").arg(host);
    if (!prepareSql(q, QStringLiteral("SELECT %1, samples, samples_with_denials, peak, ceiling, taken_peak, taken_ceiling,"
                                      " last_max, covered_secs, none_free_secs, denied, demand, low_available, taken_low_available,"
                                      " sum_in_use, %2 FROM license_hourly"
                                      " WHERE host = ? AND hour_start >= ? AND hour_start < ? ORDER BY hour_start")
                           .arg(timeText(dialect, QStringLiteral("hour_start")), timeText(dialect, QStringLiteral("peak_at"))),
                    purpose, error))
        return false;
    q.addBindValue(host);
    // Hours run from midnight of `from` up to the midnight after `to`, so both end days are whole.
    q.addBindValue(dayStart(from));
    q.addBindValue(dayStart(to.addDays(1)));
    if (!execSql(q, purpose, error))
        return false;
    // Reserves the range's hours plus one spare day; for from == to that is 48. The max with 0
    // keeps a `to` before `from` from giving a negative size.
    buckets.reserve(std::max<qint64>(0, from.daysTo(to) * 24 + 48));
    while (q.next()) {
        HourBucket b;
        // hour counts hours since the epoch: the start's seconds divided by SecsPerHour.
        b.hour = archiveTime(q.value(0).toString()).toSecsSinceEpoch() / SecsPerHour;
        b.samples = q.value(1).toInt();
        b.samplesWithDenials = q.value(2).toInt();
        b.peak = q.value(3).toInt();
        b.ceiling = q.value(4).toInt();
        b.takenPeak = q.value(5).toInt();
        b.takenCeiling = q.value(6).toInt();
        b.lastMaxLicences = q.value(7).toInt();
        b.coveredSecs = q.value(8).toLongLong();
        b.noneFreeSecs = q.value(9).toLongLong();
        if (!q.value(10).isNull())
            b.denied = q.value(10).toLongLong();
        // An unparsable demand fails the whole read, leaving the buckets read so far in the
        // vector.
        if (!parseDemandText(q.value(11).toString(), b.demand)) {
            if (error)
                *error = QStringLiteral("%1: a demand column that is not one").arg(purpose);
            return false;
        }
        b.lowAvailable = q.value(12).toInt();
        b.takenLowAvailable = q.value(13).toInt();
        b.sumInUse = q.value(14).toLongLong();
        if (!q.value(15).isNull())
            b.peakAt = archiveTime(q.value(15).toString());
        buckets.append(b);
    }
    // Releases the result before readSamples runs another statement on the same connection.
    q.finish();
    // The host's latest day is not kept: it is gathered from its samples.
    if (last.isValid() && last.date() >= from && last.date() <= to) {
        HostSeries series;
        series.host = host;
        if (!readSamples(db, dialect, host, dayStart(last.date()), dayStart(last.date().addDays(1)), 0, series.samples, error))
            return false;
        // end is the hour index of the midnight after `to`; gathered buckets from that hour on lie
        // outside the range and are dropped.
        const qint64 end = naiveTime(to.addDays(1), QTime(0, 0)).toSecsSinceEpoch() / SecsPerHour;
        for (const HourBucket &b : hourBuckets(series))
            if (b.hour < end)
                buckets.append(b);
    }
    buckets = mergedBuckets(buckets);
    return true;
}

bool rebuildHourly(QSqlDatabase &db, ArchiveDialect dialect, QString *error)
{
    // Every host's rows are cleared first, so a host without samples keeps none.
    if (!runSql(db, QStringLiteral("DELETE FROM license_hourly"), QStringLiteral("clearing the hourly figures"), error))
        return false;
    QStringList hosts;
    // The samples', not the roll-ups': rows written by hand may lack them.
    if (!distinctHosts(db, QStringLiteral("license_sample_rows"), hosts, error))
        return false;
    for (const QString &host : std::as_const(hosts)) {
        // One host at a time, read whole before writing: the PostgreSQL driver loses a streamed
        // result when another statement runs.
        QVector<PlanningSample> samples;
        // Reads from a fixed early time with no upper bound and no limit, which is the host's
        // whole history in ascending order.
        if (!readSamples(db, dialect, host, QStringLiteral("1900-01-01 00:00:00"), QString(), 0, samples, error))
            return false;
        // Walks runs of samples sharing a date, each run being one day. Example: with three
        // samples on 1 March and two on 2 March, the first run is stored; the second reaches the
        // end as the latest day, so the loop stops.
        qsizetype first = 0;
        while (first < samples.size()) {
            const QDate day = samples[first].takenAt.date();
            qsizetype end = first;
            while (end < samples.size() && samples[end].takenAt.date() == day)
                ++end;
            if (end == samples.size())
                break; // the latest day is not kept
            if (!storeDay(db, dialect, host, day, hourBuckets(HostSeries{host, samples.mid(first, end - first)}), error))
                return false;
            first = end;
        }
    }
    return true;
}

} // namespace seatwatch
