/*
 * Keeps license_user_daily, each user's time on licence per host and day, and the sampling state
 * in license_daily in step as samples arrive. storeUserDays either extends a day by one sample,
 * reading its state, closing the rows of users who left, opening rows for those who came and
 * writing the extended state, or recomputes whole days with refreshUserDay, which reads the day's
 * samples and holdings, replaces its rows and writes its state. Any mismatch on the incremental
 * path falls back to recomputing the day, and fillUserDays rebuilds every day of every host.
 */
#include "archive/UserDayStore.h"

#include "archive/HoldingStore.h"
#include "data/SampleCoverage.h"

#include <QVariant>

#include <algorithm>
#include <set>

namespace seatwatch {

namespace {

// Midnight of the day; refreshUserDay reads from one day's midnight up to the next day's.
QDateTime dayStart(const QDate &day)
{
    return naiveTime(day, QTime(0, 0));
}

// Only an existing license_daily row is updated; none is inserted here. The period is stored
// beside the gaps so readSampling can check they still agree.
bool writeSampling(QSqlDatabase &db, const QString &host, const QDate &day, const DaySampling &sampling, QString *error)
{
    QSqlQuery q(db);
    return execBound(q, QStringLiteral("UPDATE license_daily SET period_secs = ?, gap_counts = ?, last_at = ?,"
                                       " last_available = ?, covered_secs = ?, none_free_secs = ? WHERE host = ? AND day = ?"),
                     {qlonglong(sampling.period()), sampling.gapText(), archiveTimeText(sampling.lastAt),
                      sampling.lastAvailable, qlonglong(sampling.coveredSecs), qlonglong(sampling.noneFreeSecs), host,
                      archiveDayText(day)},
                     QStringLiteral("storing the sampling of %1 on %2").arg(host, archiveDayText(day)), error);
}

// The day's state as the writer left it; false in `found` when there is none to build on.
bool readSampling(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &day,
                  DaySampling &sampling, bool &found, QString *error)
{
    QSqlQuery q(db);
    if (!execBound(q, QStringLiteral("SELECT period_secs, gap_counts, %1, last_available, covered_secs, none_free_secs"
                                     " FROM license_daily"
                                     " WHERE host = ? AND day = ?").arg(timeText(dialect, QStringLiteral("last_at"))),
                   {host, archiveDayText(day)},
                   QStringLiteral("reading the sampling of %1 on %2").arg(host, archiveDayText(day)), error))
        return false;
    // A row lacking its period or its last time gives nothing to build on.
    found = q.next() && !q.value(0).isNull() && !q.value(2).isNull();
    if (found) {
        sampling.gaps = DaySampling::gapsFromText(q.value(1).toString());
        sampling.lastAt = archiveTime(q.value(2).toString());
        sampling.lastAvailable = q.value(3).toInt();
        sampling.coveredSecs = q.value(4).toLongLong();
        sampling.noneFreeSecs = q.value(5).toLongLong();
        // The stored state is used only if its last time parses and its gaps still give the stored
        // period; otherwise found turns false and the caller recomputes the day.
        found = sampling.lastAt.isValid() && sampling.period() == q.value(0).toLongLong();
    }
    return true;
}

bool removeUserDays(QSqlDatabase &db, const QString &host, const QDate &day, QString *error)
{
    QSqlQuery q(db);
    const QString purpose = QStringLiteral("removing the user hours of %1 on %2").arg(host, archiveDayText(day));
    return runForHostDays(q, QStringLiteral("DELETE FROM license_user_daily WHERE host = ? AND day >= ? AND day <= ?"), host,
                      day, day, purpose, error);
}

// Stores one day computed whole: its rows replace the day's, its state the day's state.
bool storeWholeDay(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &day,
                   const QVector<QDateTime> &times, const QVector<int> &available,
                   const QVector<HoldingInterval> &intervals, QString *error)
{
    // Removal comes first, so a day whose samples are gone ends with no rows; its license_daily
    // state is then left as it was.
    if (!removeUserDays(db, host, day, error))
        return false;
    if (times.isEmpty())
        return true;
    BulkRows rows(userDayColumns());
    const QString dayText = archiveDayText(day);
    for (const UserDay &u : userDaysOf(times, available, intervals))
        appendUserDay(rows, host, dayText, u);
    // The state is written only after the rows were inserted.
    return bulkInsert(db, dialect, QStringLiteral("license_user_daily"), rows,
                      QStringLiteral("storing the user hours of %1 on %2").arg(host, dayText), error)
        && writeSampling(db, host, day, sampledDay(times, available), error);
}

// The users who left close their rows with the day's sums before the new sample (the sample
// before it covering the gap); those who came open theirs at those sums. False in `matched`
// when the rows to close are not the open ones the holdings named.
bool moveUsersOn(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &day, const QDateTime &at,
                 const QDateTime &lastBefore, qint64 before, qint64 beforeNoneFree, const HoldingChange &change,
                 bool &matched, QString *error)
{
    matched = true;
    const QString dayText = archiveDayText(day);
    if (!change.left.isEmpty()) {
        QSqlQuery u(db);
        // Closing adds the stretch's seconds to the row: with open_from_secs 3600 and before 7200
        // the row gains 3600; open_from turns NULL and last_at becomes the last sample the user
        // held.
        if (!execBound(u, QStringLiteral("UPDATE license_user_daily SET covered_secs = covered_secs + (? - open_from_secs),"
                                         " none_free_secs = none_free_secs + (? - open_from_none_free_secs),"
                                         " open_from_secs = NULL, open_from_none_free_secs = NULL, last_at = ?"
                                         " WHERE host = ? AND day = ? AND open_from_secs IS NOT NULL AND %1")
                                  .arg(userAmongNames(dialect)),
                       {qlonglong(before), qlonglong(beforeNoneFree), archiveTimeText(lastBefore), host, dayText,
                        namesValue(dialect, change.left)},
                       QStringLiteral("closing the user hours of %1 at %2").arg(host, archiveTimeText(lastBefore)), error))
            return false;
        // Each leaver should close exactly one open row; any other count sets matched false and
        // returns before opening any row, so the caller recomputes the day.
        matched = u.numRowsAffected() == change.left.size();
        if (!matched)
            return true;
    }
    if (change.came.isEmpty())
        return true;
    QSqlQuery q(db);
    const QString atText = archiveTimeText(at);
    // A bare parameter in a select list is text to PostgreSQL: the date and time are cast.
    const bool pg = dialect == ArchiveDialect::Postgres;
    // A user who comes back the same day hits the conflict: the row keeps its sums and first_at
    // and is reopened from before, with last_at the new sample. Parameters run host, day, the time
    // twice, then the two open-from sums and the names.
    return execBound(q, QStringLiteral(
            "INSERT INTO license_user_daily (host, day, user_name, covered_secs, none_free_secs, first_at, last_at,"
            " open_from_secs, open_from_none_free_secs)"
            // WHERE: else SQLite takes ON CONFLICT for a join's ON.
            " SELECT ?, %1, names.user_name, 0, 0, %2, %2, ?, ? FROM %3 WHERE 1 = 1"
            " ON CONFLICT (host, day, user_name) DO UPDATE SET last_at = excluded.last_at,"
            " open_from_secs = excluded.open_from_secs, open_from_none_free_secs = excluded.open_from_none_free_secs")
            .arg(pg ? QStringLiteral("CAST(? AS DATE)") : QStringLiteral("?"),
                 pg ? QStringLiteral("CAST(? AS TIMESTAMP)") : QStringLiteral("?"), namesTable(dialect)),
        {host, dayText, atText, atText, qlonglong(before), qlonglong(beforeNoneFree), namesValue(dialect, change.came)},
        QStringLiteral("opening the user hours of %1 at %2").arg(host, atText), error);
}

// The collector's usual run: one sample after the day's latest. Only the rows of the users who
// came or went change, unless the period changed or the day's state is not the one to build on.
bool appendSample(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDateTime &lastBefore,
                  const ArchiveSample &sample, const HoldingChange &change, QString *error)
{
    const QDate day = sample.takenAt.date();
    DaySampling sampling;
    bool found = false;
    if (!readSampling(db, dialect, host, day, sampling, found, error))
        return false;
    // Without state, or with a state whose last sample is not the one this sample follows, the
    // state does not end where this sample continues, so the day is recomputed.
    if (!found || sampling.lastAt != lastBefore)
        return refreshUserDay(db, dialect, host, day, error);
    const qint64 period = sampling.period();
    // before and beforeNoneFree are the day's sums just before the new sample: the previous sample
    // now covers the real gap instead of one period, the same step append takes.
    const qint64 longer = coverOf(lastBefore.secsTo(sample.takenAt), period) - period;
    const qint64 before = sampling.coveredSecs + longer;
    const qint64 beforeNoneFree = sampling.noneFreeSecs + (sampling.lastAvailable <= 0 ? longer : 0);
    sampling.append(sample.takenAt, sample.available);
    // A new period would change what every row of the day covered, so the day is recomputed
    // instead of patched.
    if (sampling.period() != period)
        return refreshUserDay(db, dialect, host, day, error);
    bool matched = true;
    if (!moveUsersOn(db, dialect, host, day, sample.takenAt, lastBefore, before, beforeNoneFree, change, matched, error))
        return false;
    // The extended state is written only once the rows moved as expected.
    return matched ? writeSampling(db, host, day, sampling, error) : refreshUserDay(db, dialect, host, day, error);
}

} // namespace

bool refreshUserDay(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &day, QString *error)
{
    QVector<QDateTime> times;
    QVector<int> available;
    QVector<HoldingInterval> intervals;
    // Samples and holdings are read for the day's span and the whole day rewritten; each step runs
    // only if the one before succeeded.
    return readSampleTimes(db, dialect, host, dayStart(day), dayStart(day.addDays(1)), times, available, error)
        && readHoldings(db, dialect, host, dayStart(day), dayStart(day.addDays(1)), intervals, error)
        && storeWholeDay(db, dialect, host, day, times, available, intervals, error);
}

bool storeUserDays(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDateTime &lastBefore,
                   const QVector<ArchiveSample> &sortedNew, const HoldingChange *change, QString *error)
{
    // Only a single new sample with a known holding change goes the incremental way; a batch, or
    // no change, recomputes every day it touches.
    if (change && sortedNew.size() == 1)
        return appendSample(db, dialect, host, lastBefore, sortedNew.constFirst(), *change, error);
    // The set takes each day once and in ascending order; the first failing day stops the rest.
    std::set<QDate> days;
    for (const ArchiveSample &s : sortedNew)
        days.insert(s.takenAt.date());
    for (const QDate &day : days)
        if (!refreshUserDay(db, dialect, host, day, error))
            return false;
    return true;
}

QStringList userDayColumns()
{
    // This order must match the order in which appendUserDay streams its values.
    return {QStringLiteral("host"),     QStringLiteral("day"),           QStringLiteral("user_name"),
            QStringLiteral("covered_secs"), QStringLiteral("none_free_secs"), QStringLiteral("first_at"),
            QStringLiteral("last_at"),  QStringLiteral("open_from_secs"), QStringLiteral("open_from_none_free_secs")};
}

void appendUserDay(BulkRows &rows, const QString &host, const QString &dayText, const UserDay &u)
{
    // A closed row stores typed NULLs in the open-from columns, which moveUsersOn's IS NOT NULL
    // test and readUserHours' COALESCE rely on.
    const QVariant closed{QMetaType(QMetaType::LongLong)};
    rows << host << dayText << u.user << qlonglong(u.coveredSecs) << qlonglong(u.noneFreeSecs)
         << archiveTimeText(u.firstAt) << archiveTimeText(u.lastAt)
         << (u.open ? QVariant(qlonglong(u.openFromSecs)) : closed)
         << (u.open ? QVariant(qlonglong(u.openFromNoneFreeSecs)) : closed);
}

bool fillUserDays(QSqlDatabase &db, ArchiveDialect dialect, QString *error)
{
    QStringList hosts;
    // The samples', not the roll-ups': rows written by hand may lack them.
    if (!distinctHosts(db, QStringLiteral("license_sample_rows"), hosts, error))
        return false;
    // A host at a time, read whole before anything is written (the PostgreSQL driver loses a
    // streamed result when another statement runs).
    for (const QString &host : std::as_const(hosts)) {
        QVector<QDateTime> times;
        QVector<int> available;
        QVector<HoldingInterval> intervals;
        // The span from year 1 to year 9999 takes in every sample and holding of the host.
        const QDateTime from = dayStart(QDate(1, 1, 1));
        const QDateTime to = dayStart(QDate(9999, 12, 31));
        if (!readSampleTimes(db, dialect, host, from, to, times, available, error)
            || !readHoldings(db, dialect, host, from, to, intervals, error))
            return false;
        // Intervals lie within one day.
        QMap<QDate, QVector<HoldingInterval>> dayIntervals;
        // Intervals are grouped by the date they end on; a day without samples never uses its
        // group.
        for (const HoldingInterval &iv : std::as_const(intervals))
            dayIntervals[iv.end.date()].append(iv);
        // Each run of consecutive samples sharing a date is stored as one day; value() gives an
        // empty list for a day without intervals.
        for (qsizetype first = 0; first < times.size();) {
            const QDate day = times[first].date();
            qsizetype end = first;
            while (end < times.size() && times[end].date() == day)
                ++end;
            if (!storeWholeDay(db, dialect, host, day, times.mid(first, end - first), available.mid(first, end - first),
                               dayIntervals.value(day), error))
                return false;
            first = end;
        }
    }
    return true;
}

} // namespace seatwatch
