#include "archive/UserDayStore.h"

#include "archive/HoldingStore.h"
#include "data/SampleCoverage.h"

#include <QVariant>

#include <algorithm>

namespace seatwatch {

namespace {

QDateTime dayStart(const QDate &day)
{
    return naiveTime(day, QTime(0, 0));
}

// Adds rows to the day's (a user already there keeps the first sample and sums the rest).
bool addUserDays(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &day,
                 const QVector<UserDay> &rows, QString *error)
{
    // As the samples: many rows a statement for a server, one prepared row for SQLite.
    const qsizetype perStatement = dialect == ArchiveDialect::Postgres ? 250 : 1;
    const QString purpose = QStringLiteral("storing the user hours of %1 on %2").arg(host, archiveDayText(day));
    QSqlQuery full(db);
    bool fullPrepared = false;
    for (qsizetype first = 0; first < rows.size(); first += perStatement) {
        const qsizetype n = qMin(perStatement, rows.size() - first);
        QSqlQuery partial(db);
        QSqlQuery &q = n == perStatement ? full : partial;
        if (n != perStatement || !fullPrepared) {
            const QStringList tuples(n, QStringLiteral("(?, ?, ?, ?, ?, ?, ?)"));
            if (!prepareSql(q, QStringLiteral(
                    "INSERT INTO license_user_daily (host, day, user_name, covered_secs, none_free_secs, first_at, last_at)"
                    " VALUES %1 ON CONFLICT (host, day, user_name) DO UPDATE SET"
                    " covered_secs = license_user_daily.covered_secs + excluded.covered_secs,"
                    " none_free_secs = license_user_daily.none_free_secs + excluded.none_free_secs,"
                    " last_at = excluded.last_at").arg(tuples.join(QStringLiteral(", "))), purpose, error))
                return false;
            fullPrepared = fullPrepared || n == perStatement;
        }
        for (qsizetype i = 0; i < n; ++i) {
            const UserDay &u = rows.at(first + i);
            const int base = int(i * 7);
            q.bindValue(base, host);
            q.bindValue(base + 1, archiveDayText(day));
            q.bindValue(base + 2, u.user);
            q.bindValue(base + 3, qlonglong(u.coveredSecs));
            q.bindValue(base + 4, qlonglong(u.noneFreeSecs));
            q.bindValue(base + 5, archiveTimeText(u.firstAt));
            q.bindValue(base + 6, archiveTimeText(u.lastAt));
        }
        if (!execSql(q, purpose, error))
            return false;
    }
    return true;
}

// One sample appended, the collector's usual run: its users are the holdings ending at it
// (extended already), so the database adds its cover to their rows in one statement instead
// of one per user.
bool addSampleUsers(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const ArchiveSample &sample,
                    qint64 cover, QString *error)
{
    // The sample's users are the holdings open at it, which the holdings were just brought to:
    // named here, rather than looked for among the day's intervals.
    const QStringList users = sampleUserNames(sample.users);
    if (users.isEmpty())
        return true;
    QSqlQuery q(db);
    const QString at = archiveTimeText(sample.takenAt);
    const QString purpose = QStringLiteral("storing the user hours of %1 at %2").arg(host, at);
    // A bare parameter in a select list is text to PostgreSQL: the date and times are cast.
    const bool pg = dialect == ArchiveDialect::Postgres;
    return execBound(q, QStringLiteral(
            "INSERT INTO license_user_daily (host, day, user_name, covered_secs, none_free_secs, first_at, last_at)"
            // WHERE: else SQLite takes ON CONFLICT for a join's ON.
            " SELECT ?, %1, names.user_name, ?, ?, %2, %2 FROM %3 WHERE 1 = 1"
            " ON CONFLICT (host, day, user_name) DO UPDATE SET"
            " covered_secs = license_user_daily.covered_secs + excluded.covered_secs,"
            " none_free_secs = license_user_daily.none_free_secs + excluded.none_free_secs,"
            " last_at = excluded.last_at")
            .arg(pg ? QStringLiteral("CAST(? AS DATE)") : QStringLiteral("?"),
                 pg ? QStringLiteral("CAST(? AS TIMESTAMP)") : QStringLiteral("?"), namesTable(dialect)),
        {host, archiveDayText(sample.takenAt.date()), qlonglong(cover), qlonglong(sample.available <= 0 ? cover : 0), at, at,
         namesValue(dialect, users)},
        purpose, error);
}

bool writeSampling(QSqlDatabase &db, const QString &host, const QDate &day, const DaySampling &sampling, QString *error)
{
    QSqlQuery q(db);
    return execBound(q, QStringLiteral("UPDATE license_daily SET period_secs = ?, gap_counts = ?, last_at = ?,"
                                       " last_available = ? WHERE host = ? AND day = ?"),
                     {qlonglong(sampling.period()), sampling.gapText(), archiveTimeText(sampling.lastAt),
                      sampling.lastAvailable, host, archiveDayText(day)},
                     QStringLiteral("storing the sampling of %1 on %2").arg(host, archiveDayText(day)), error);
}

// The day's state as the writer left it; false in `found` when there is none to build on.
bool readSampling(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &day,
                  DaySampling &sampling, bool &found, QString *error)
{
    QSqlQuery q(db);
    if (!execBound(q, QStringLiteral("SELECT period_secs, gap_counts, %1, last_available FROM license_daily"
                                     " WHERE host = ? AND day = ?").arg(timeText(dialect, QStringLiteral("last_at"))),
                   {host, archiveDayText(day)},
                   QStringLiteral("reading the sampling of %1 on %2").arg(host, archiveDayText(day)), error))
        return false;
    found = q.next() && !q.value(0).isNull() && !q.value(2).isNull();
    if (found) {
        sampling.gaps = DaySampling::gapsFromText(q.value(1).toString());
        sampling.lastAt = archiveTime(q.value(2).toString());
        sampling.lastAvailable = q.value(3).toInt();
        found = sampling.lastAt.isValid() && sampling.period() == q.value(0).toLongLong();
    }
    return true;
}

// Only the previous last sample's cover changes on an append: from one period to the gap.
bool extendPreviousCover(QSqlDatabase &db, const QString &host, const QDateTime &previous, int previousAvailable,
                         qint64 addSecs, QString *error)
{
    if (addSecs == 0)
        return true;
    QSqlQuery q(db);
    return execBound(q, QStringLiteral("UPDATE license_user_daily SET covered_secs = covered_secs + ?,"
                                       " none_free_secs = none_free_secs + ? WHERE host = ? AND day = ? AND last_at = ?"),
                     {qlonglong(addSecs), qlonglong(previousAvailable <= 0 ? addSecs : 0), host,
                      archiveDayText(previous.date()), archiveTimeText(previous)},
                     QStringLiteral("extending the user hours of %1 at %2").arg(host, archiveTimeText(previous)), error);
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
    if (!removeUserDays(db, host, day, error))
        return false;
    if (times.isEmpty())
        return true;
    DaySampling sampling;
    for (qsizetype i = 0; i < times.size(); ++i)
        sampling.append(times[i], available[i]);
    return addUserDays(db, dialect, host, day, userDaysOf(times, available, intervals), error)
        && writeSampling(db, host, day, sampling, error);
}

// Samples after every earlier one of their day: adjusts the day's rows, or computes the day
// again when its period changed or its state is not the one to build on.
bool appendToDay(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &day,
                 const QDateTime &lastBefore, const QVector<ArchiveSample> &later, QString *error)
{
    DaySampling sampling;
    if (lastBefore.isValid() && lastBefore.date() == day) {
        bool found = false;
        if (!readSampling(db, dialect, host, day, sampling, found, error))
            return false;
        if (!found || sampling.lastAt != lastBefore)
            return refreshUserDay(db, dialect, host, day, error);
    }
    const qint64 period = sampling.period();
    const QDateTime previous = sampling.lastAt;
    const int previousAvailable = sampling.lastAvailable;
    for (const ArchiveSample &s : later)
        sampling.append(s.takenAt, s.available);
    if (sampling.period() != period)
        return refreshUserDay(db, dialect, host, day, error);
    const qint64 added = previous.isValid() ? coverOf(previous.secsTo(later.constFirst().takenAt), period) - period : 0;
    return extendPreviousCover(db, host, previous, previousAvailable, added, error)
        && (later.size() == 1 ? addSampleUsers(db, dialect, host, later.constFirst(), period, error)
                              : addUserDays(db, dialect, host, day, appendedUserDays(later, period), error))
        && writeSampling(db, host, day, sampling, error);
}

} // namespace

bool refreshUserDay(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &day, QString *error)
{
    QVector<QDateTime> times;
    QVector<int> available;
    QVector<HoldingInterval> intervals;
    return readSampleTimes(db, dialect, host, dayStart(day), dayStart(day.addDays(1)), times, available, error)
        && readHoldings(db, dialect, host, dayStart(day), dayStart(day.addDays(1)), intervals, error)
        && storeWholeDay(db, dialect, host, day, times, available, intervals, error);
}

bool storeUserDays(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDateTime &lastBefore,
                   const QVector<ArchiveSample> &sortedNew, QString *error)
{
    if (sortedNew.isEmpty())
        return true;
    const bool appended = !lastBefore.isValid() || sortedNew.constFirst().takenAt > lastBefore;
    QMap<QDate, QVector<ArchiveSample>> byDay;
    for (const ArchiveSample &s : sortedNew)
        byDay[s.takenAt.date()].append(s);
    for (auto it = byDay.cbegin(); it != byDay.cend(); ++it) {
        const bool ok = appended ? appendToDay(db, dialect, host, it.key(), lastBefore, it.value(), error)
                                 : refreshUserDay(db, dialect, host, it.key(), error);
        if (!ok)
            return false;
    }
    return true;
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
        const QDateTime from = dayStart(QDate(1, 1, 1));
        const QDateTime to = dayStart(QDate(9999, 12, 31));
        if (!readSampleTimes(db, dialect, host, from, to, times, available, error)
            || !readHoldings(db, dialect, host, from, to, intervals, error))
            return false;
        // Intervals lie within one day.
        QMap<QDate, QVector<HoldingInterval>> dayIntervals;
        for (const HoldingInterval &iv : std::as_const(intervals))
            dayIntervals[iv.end.date()].append(iv);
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
