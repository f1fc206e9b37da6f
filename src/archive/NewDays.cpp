/*
 * Builds the rows of days new to the archive in memory and writes them in bulk. Sample rows are
 * built first; then computeTheRest builds the holding intervals, one license_daily row and its
 * license_user_daily rows per day, and hour buckets for every day except latestDay. writeNewDays
 * hands computeTheRest to the sample rows' bulkInsert, so those vectors are filled only once that
 * call runs it, and the later inserts use them. The inserts go in a fixed order, and each is
 * skipped once one fails. daysWithSamples reads which days of a range already have sample rows.
 */
#include "archive/NewDays.h"

#include "archive/BulkCopy.h"
#include "archive/HoldingStore.h"
#include "archive/HourlyStore.h"
#include "archive/UsageSummary.h"
#include "archive/UserDayStore.h"
#include "planning/HourBuckets.h"

#include <limits>

namespace seatwatch {

namespace {

// A present count becomes a number and a missing one a NULL typed as a 64-bit integer.
QVariant countValue(const std::optional<qint64> &count)
{
    return count ? QVariant(qlonglong(*count)) : QVariant(QMetaType(QMetaType::LongLong));
}

// Hour buckets take planning samples. deniedDelta becomes deniedSincePrevious, cut to the int
// maximum, and an unknown delta leaves it at its default.
PlanningSample planningSample(const ArchiveSample &s)
{
    PlanningSample p;
    p.takenAt = s.takenAt;
    p.inUse = s.inUse;
    p.maxLicences = s.maxLicences;
    p.available = s.available;
    if (s.deniedDelta)
        p.deniedSincePrevious = int(std::min<qint64>(*s.deniedDelta, std::numeric_limits<int>::max()));
    return p;
}

// One day's rows of license_daily (its roll-up and sampling state) and license_user_daily.
void addDayRows(const QString &host, const QVector<ArchiveSample> &day, const QVector<HoldingInterval> &intervals,
                BulkRows &daily, BulkRows &userDays)
{
    // day holds one host's samples of one date, ascending. times and available feed both
    // sampledDay and userDaysOf, index for index.
    const DailyRollup r = rollupDay(day, false);
    QVector<QDateTime> times;
    QVector<int> available;
    times.reserve(day.size());
    available.reserve(day.size());
    for (const ArchiveSample &s : day) {
        times.append(s.takenAt);
        available.append(s.available);
    }
    const DaySampling sampling = sampledDay(times, available);
    // The values below must follow writeNewDays' license_daily column list one for one, 18 per
    // day.
    const QString dayText = archiveDayText(r.day);
    // The day's users are license_user_daily's; the column stays, empty.
    daily << host << dayText << r.samples << qlonglong(r.sumInUse) << r.peakInUse << archiveTimeText(r.peakAt)
          << r.maxLicences << r.minAvailable << int(r.exhaustedHours) << QStringLiteral("")
          << countValue(r.events.denied) << countValue(r.events.revoked) << qlonglong(sampling.period())
          << sampling.gapText() << archiveTimeText(sampling.lastAt) << sampling.lastAvailable
          << qlonglong(sampling.coveredSecs) << qlonglong(sampling.noneFreeSecs);
    // Each user's hours of the day come from the day's intervals and sample times, giving one
    // license_user_daily row per UserDay.
    for (const UserDay &u : userDaysOf(times, available, intervals))
        appendUserDay(userDays, host, dayText, u);
}

} // namespace

QStringList sampleRowColumns()
{
    // The order is shared with appendSampleValues, so a column added here needs its value at the
    // same place there.
    return {QStringLiteral("host"),          QStringLiteral("taken_at"),       QStringLiteral("max_licences"),
            QStringLiteral("in_use"),        QStringLiteral("available"),      QStringLiteral("denied_total"),
            QStringLiteral("revoked_total"), QStringLiteral("counting_since"), QStringLiteral("denied_delta"),
            QStringLiteral("revoked_delta"), QStringLiteral("expiry_known"),   QStringLiteral("earliest_expiry")};
}

void appendSampleValues(QVariantList &values, const ArchiveSample &s)
{
    // Writes twelve values in sampleRowColumns' order. Unknown totals, deltas and times become
    // NULLs, and expiry_known becomes 1 or 0.
    values << s.host << archiveTimeText(s.takenAt) << s.maxLicences << s.inUse << s.available
           << countValue(s.deniedTotal) << countValue(s.revokedTotal)
           << (s.countingSince.isValid() ? QVariant(archiveTimeText(s.countingSince)) : QVariant(QMetaType(QMetaType::QString)))
           << countValue(s.deniedDelta) << countValue(s.revokedDelta) << (s.expiryKnown ? 1 : 0)
           << (s.earliestExpiry.isValid() ? QVariant(archiveDayText(s.earliestExpiry)) : QVariant(QMetaType(QMetaType::QString)));
}

bool daysWithSamples(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &from,
                     const QDate &to, std::set<QDate> &days, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The date part of taken_at: PostgreSQL formats the timestamp, and SQLite takes the first ten
    // characters of the stored text.
    const QString day = dialect == ArchiveDialect::Postgres ? QStringLiteral("to_char(taken_at, 'YYYY-MM-DD')")
                                                            : QStringLiteral("substr(taken_at, 1, 10)");
    // The range runs from midnight of `from` up to the midnight after `to`.
    if (!execBound(q, QStringLiteral("SELECT DISTINCT %1 FROM license_sample_rows WHERE host = ? AND taken_at >= ?"
                                     " AND taken_at < ?").arg(day),
                   {host, archiveTimeText(naiveTime(from, QTime(0, 0))), archiveTimeText(naiveTime(to.addDays(1), QTime(0, 0)))},
                   QStringLiteral("reading the days of %1 with samples").arg(host), error))
        return false;
    // Adds to days without clearing it; DISTINCT yields each date once.
    while (q.next())
        days.insert(QDate::fromString(q.value(0).toString(), Qt::ISODate));
    return true;
}

bool writeNewDays(QSqlDatabase &db, ArchiveDialect dialect, const QString &host,
                  const QVector<ArchiveSample> &sortedSamples, const QDate &latestDay, QString *error)
{
    // With no samples, nothing is written and no statement runs.
    if (sortedSamples.isEmpty())
        return true;
    BulkRows samples(sampleRowColumns());
    samples.reserve(sortedSamples.size());
    for (const ArchiveSample &s : sortedSamples)
        appendSampleValues(samples.values(), s);
    QVector<HoldingInterval> intervals;
    BulkRows daily({QStringLiteral("host"), QStringLiteral("day"), QStringLiteral("samples"), QStringLiteral("sum_in_use"),
                    QStringLiteral("peak_in_use"), QStringLiteral("peak_at"), QStringLiteral("max_licences"),
                    QStringLiteral("min_available"), QStringLiteral("exhausted_hours"), QStringLiteral("users"),
                    QStringLiteral("denied"), QStringLiteral("revoked"), QStringLiteral("period_secs"),
                    QStringLiteral("gap_counts"), QStringLiteral("last_at"), QStringLiteral("last_available"),
                    QStringLiteral("covered_secs"), QStringLiteral("none_free_secs")});
    BulkRows userDays(userDayColumns());
    QVector<QPair<QDate, QVector<HourBucket>>> hours;
    // The other tables' rows are computed while the server takes in the samples.
    const auto computeTheRest = [&] {
        // Intervals end at midnight at the latest, so each day's are its own.
        intervals = holdingIntervals(sortedSamples);
        // nextInterval walks the intervals once, in step with the days. Each day takes the
        // intervals that start on its date, so they must come ordered by start date.
        qsizetype nextInterval = 0;
        // sortedSamples is ascending, so each date's samples form one run.
        for (qsizetype first = 0; first < sortedSamples.size();) {
            const QDate day = sortedSamples[first].takenAt.date();
            qsizetype end = first;
            while (end < sortedSamples.size() && sortedSamples[end].takenAt.date() == day)
                ++end;
            const QVector<ArchiveSample> daySamples = sortedSamples.mid(first, end - first);
            QVector<HoldingInterval> dayIntervals;
            while (nextInterval < intervals.size() && intervals[nextInterval].start.date() == day)
                dayIntervals.append(intervals[nextInterval++]);
            addDayRows(host, daySamples, dayIntervals, daily, userDays);
            // Example: samples of 1 and 2 March with latestDay 2 March give daily rows for both
            // days but hour buckets only for 1 March.
            if (day != latestDay) { // the host's latest day is not kept
                HostSeries series;
                series.host = host;
                series.samples.reserve(daySamples.size());
                for (const ArchiveSample &s : daySamples)
                    series.samples.append(planningSample(s));
                hours.append({day, hourBuckets(series)});
            }
            first = end;
        }
    };
    // The sample rows go first, and the rest is computed during their insert. Then come intervals,
    // daily roll-ups, user hours and hourly figures, with && stopping at the first failure.
    return bulkInsert(db, dialect, QStringLiteral("license_sample_rows"), samples,
                      QStringLiteral("storing the samples of %1").arg(host), error, computeTheRest)
        && insertHoldings(db, dialect, host, intervals, error)
        && bulkInsert(db, dialect, QStringLiteral("license_daily"), daily,
                      QStringLiteral("storing the daily roll-ups of %1").arg(host), error)
        && bulkInsert(db, dialect, QStringLiteral("license_user_daily"), userDays,
                      QStringLiteral("storing the user hours of %1").arg(host), error)
        && insertHourly(db, dialect, host, hours, error);
}

} // namespace seatwatch
