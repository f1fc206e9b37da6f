/*
 * Keeps the license_holdings table in step with each host's samples. A row holds one user's
 * interval, and one still running at the host's latest sample is stored with end_at set to
 * openHoldingEnd. moveHoldingsOn and closeOpenHoldings keep that open form as samples arrive.
 * appendHoldings extends the stored intervals of the previous sample's day and inserts the rest as
 * closed rows, and reopenHoldings and openLatestHoldings turn intervals ending at the latest
 * sample back into open ones. readHoldings returns intervals with open ends resolved;
 * rewriteDayHoldings and fillHoldingsFromUsers rebuild them from samples; readSampleTimes supplies
 * the times and free counts the hour figures use.
 */
#include "archive/HoldingStore.h"

#include "archive/BulkCopy.h"

#include <QHash>
#include <QSet>
#include <QVariant>

#include <algorithm>

namespace seatwatch {

namespace {

// Midnight of the day as stored text; used as the lower bound on start_at, since no interval
// starts on an earlier day and still reaches this one.
QString dayStart(const QDate &day)
{
    return archiveTimeText(naiveTime(day, QTime(0, 0)));
}

// The day's holdings that end at a sample, which is how a write that closed them finds those to
// open again: the host, the day's start and the sample's time bound in that order. SQLite gives TIMESTAMP
// columns numeric affinity and would try every row's end as a number before comparing; "+"
// drops the affinity, and the texts compare as stored. On a busy day of thousands of
// intervals that trial was most of a run's cost.
QString endingAt(ArchiveDialect dialect)
{
    return dialect == ArchiveDialect::Sqlite ? QStringLiteral("host = ? AND start_at >= ? AND +end_at = ?")
                                             : QStringLiteral("host = ? AND start_at >= ? AND end_at = ?");
}

// The host's open intervals through their partial index. SQLite is told to use it: its planner
// would weigh the key's day range against it and may scan the day's thousands of intervals.
QString openHoldings(ArchiveDialect dialect)
{
    return dialect == ArchiveDialect::Sqlite ? QStringLiteral("license_holdings INDEXED BY license_holdings_open")
                                             : QStringLiteral("license_holdings");
}

// The open marker is written into the SQL text as a literal rather than bound as a parameter.
QString isOpen()
{
    return QStringLiteral("end_at = '%1'").arg(openHoldingEnd);
}

// With open set, every row's end_at is openHoldingEnd whatever iv.end holds; otherwise it is
// iv.end as text. All rows go to one bulkInsert call.
bool insertRows(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QVector<HoldingInterval> &intervals,
                bool open, QString *error)
{
    BulkRows rows({QStringLiteral("host"), QStringLiteral("user_name"), QStringLiteral("start_at"), QStringLiteral("end_at")});
    rows.reserve(intervals.size());
    for (const HoldingInterval &iv : intervals)
        rows << host << iv.user << archiveTimeText(iv.start) << (open ? openHoldingEnd : archiveTimeText(iv.end));
    return bulkInsert(db, dialect, QStringLiteral("license_holdings"), rows,
                      QStringLiteral("storing the licence holdings of %1").arg(host), error);
}

} // namespace

bool moveHoldingsOn(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDateTime &lastBefore,
                    const ArchiveSample &sample, HoldingChange &change, QString *error)
{
    // The open names come as one text: a row per name costs more to fetch than the text to split.
    QSqlQuery q(db);
    // Both aggregates join the names with a space, matching the split below; no open rows gives a
    // NULL, which becomes an empty list.
    const QString names = dialect == ArchiveDialect::Postgres ? QStringLiteral("string_agg(user_name, ' ')")
                                                              : QStringLiteral("group_concat(user_name, ' ')");
    if (!execBound(q, QStringLiteral("SELECT %1 FROM %2 WHERE host = ? AND %3").arg(names, openHoldings(dialect), isOpen()),
                   {host}, QStringLiteral("reading the open licence holdings of %1").arg(host), error))
        return false;
    const QStringList open = q.next() ? q.value(0).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList();
    // Releases the read before the update runs on the same connection.
    q.finish();
    const QStringList users = sampleUserNames(sample.users);
    const QSet<QString> listed(users.cbegin(), users.cend());
    const QSet<QString> held(open.cbegin(), open.cend());
    QStringList &left = change.left;
    left.clear();
    change.came.clear();
    // left holds open users missing from this sample, came holds listed users not yet open: open
    // {ann, bob} with sample "bob cy" gives left {ann} and came {cy}.
    for (const QString &user : open)
        if (!listed.contains(user))
            left.append(user);
    QVector<HoldingInterval> came;
    for (const QString &user : users)
        if (!held.contains(user)) {
            came.append(HoldingInterval{user, sample.takenAt, sample.takenAt});
            change.came.append(user);
        }
    if (!left.isEmpty()) {
        QSqlQuery u(db);
        // Holdings of users gone from this sample end at lastBefore, the host's previous sample;
        // all their names are bound as the single value namesValue builds.
        if (!execBound(u, QStringLiteral("UPDATE %1 SET end_at = ? WHERE host = ? AND %2 AND %3")
                              .arg(openHoldings(dialect), isOpen(), userAmongNames(dialect)),
                       {archiveTimeText(lastBefore), host, namesValue(dialect, left)},
                       QStringLiteral("ending the licence holdings of %1").arg(host), error))
            return false;
    }
    // Only newcomers are inserted, in open form; users who are still listed need no write.
    return insertRows(db, dialect, host, came, true, error);
}

bool closeOpenHoldings(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDateTime &lastBefore,
                       QString *error)
{
    // An invalid lastBefore leaves nothing to close and counts as success.
    if (!lastBefore.isValid())
        return true;
    QSqlQuery u(db);
    return execBound(u, QStringLiteral("UPDATE %1 SET end_at = ? WHERE host = ? AND %2").arg(openHoldings(dialect), isOpen()),
                     {archiveTimeText(lastBefore), host},
                     QStringLiteral("closing the licence holdings of %1").arg(host), error);
}

bool reopenHoldings(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDateTime &latest,
                    QString *error)
{
    if (!latest.isValid())
        return true;
    QSqlQuery u(db);
    // Intervals of latest's day that end exactly at latest get the open marker back; the binds
    // follow endingAt's order: host, day start, time.
    return execBound(u, QStringLiteral("UPDATE license_holdings SET end_at = '%1' WHERE ").arg(openHoldingEnd) + endingAt(dialect),
                     {host, dayStart(latest.date()), archiveTimeText(latest)},
                     QStringLiteral("opening the licence holdings of %1").arg(host), error);
}

bool insertHoldings(QSqlDatabase &db, ArchiveDialect dialect, const QString &host,
                    const QVector<HoldingInterval> &intervals, QString *error)
{
    return insertRows(db, dialect, host, intervals, false, error);
}

bool appendHoldings(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDateTime &lastBefore,
                    const QVector<ArchiveSample> &sortedNew, QString *error)
{
    if (sortedNew.isEmpty())
        return true;
    const QDateTime first = sortedNew.first().takenAt;
    QVector<HoldingInterval> fresh = holdingIntervals(sortedNew);
    // A stored interval can go on only when the host's previous sample is on the first new
    // sample's day; otherwise every fresh interval is inserted as new.
    if (lastBefore.isValid() && lastBefore.date() == first.date()) {
        // Who still held a licence at the host's last sample: a user listed again goes on.
        QSqlQuery q(db);
        const QString purpose = QStringLiteral("reading the open licence holdings of %1").arg(host);
        if (!execBound(q, QStringLiteral("SELECT user_name FROM license_holdings WHERE ") + endingAt(dialect),
                       {host, dayStart(first.date()), archiveTimeText(lastBefore)}, purpose, error))
            return false;
        QSet<QString> open;
        while (q.next())
            open.insert(q.value(0).toString());
        // Extended per new end, so a run of one sample is one statement.
        QHash<QDateTime, QStringList> extendTo;
        QVector<HoldingInterval> starting;
        starting.reserve(fresh.size());
        QSet<QString> staying = open;
        for (HoldingInterval &iv : fresh) {
            // A fresh interval starting at the first new sample, for a user held at lastBefore, is
            // the same stretch going on: ann held at 10:00 and listed at 10:05 and 10:10 has her
            // stored row extended to 10:10.
            if (iv.start == first && open.contains(iv.user)) {
                extendTo[iv.end].append(iv.user);
                // What remains in staying is the users held at lastBefore who do not go on; their
                // rows keep lastBefore as their end.
                staying.remove(iv.user);
            } else {
                starting.append(std::move(iv));
            }
        }
        fresh = std::move(starting);
        // A few hundred names a statement keeps under every back end's limit of parameters.
        constexpr qsizetype NamesPerStatement = 500;
        const QString update = QStringLiteral("extending the licence holdings of %1").arg(host);
        // All open holdings but a few go on to one end (the run of one sample, a few users gone):
        // those few are named instead of the many.
        if (extendTo.size() == 1 && staying.size() < extendTo.cbegin().value().size()
            && staying.size() <= NamesPerStatement) {
            const QStringList marks(staying.size(), QStringLiteral("?"));
            QVariantList values{archiveTimeText(extendTo.cbegin().key()), host, dayStart(first.date()),
                                archiveTimeText(lastBefore)};
            for (const QString &user : std::as_const(staying))
                values.append(user);
            QSqlQuery u(db);
            // This path returns here, so the per-end loop below does not run; the remaining fresh
            // intervals are inserted after the update.
            return execBound(u, QStringLiteral("UPDATE license_holdings SET end_at = ? WHERE %1%2")
                                    .arg(endingAt(dialect), staying.isEmpty() ? QString()
                                                           : QStringLiteral(" AND user_name NOT IN (%1)")
                                                                 .arg(marks.join(QStringLiteral(", ")))),
                             values, update, error)
                && insertHoldings(db, dialect, host, fresh, error);
        }
        for (auto it = extendTo.cbegin(); it != extendTo.cend(); ++it) {
            // Names go in chunks of NamesPerStatement: 1200 names make statements of 500, 500 and
            // 200.
            for (qsizetype at = 0; at < it.value().size(); at += NamesPerStatement) {
                const QStringList names = it.value().mid(at, NamesPerStatement);
                QSqlQuery u(db);
                const QStringList marks(names.size(), QStringLiteral("?"));
                QVariantList values{archiveTimeText(it.key()), host, dayStart(first.date()), archiveTimeText(lastBefore)};
                for (const QString &user : names)
                    values.append(user);
                if (!execBound(u, QStringLiteral("UPDATE license_holdings SET end_at = ? WHERE %1 AND user_name IN (%2)")
                                      .arg(endingAt(dialect), marks.join(QStringLiteral(", "))),
                               values, update, error))
                    return false;
            }
        }
    }
    // Intervals that do not continue a stored one are stored closed, with their real ends.
    return insertHoldings(db, dialect, host, fresh, error);
}

bool readHoldings(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDateTime &from,
                  const QDateTime &to, QVector<HoldingInterval> &intervals, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString purpose = QStringLiteral("reading the licence holdings of %1").arg(host);
    // An interval lies within one day: none that reaches from on starts before from's day.
    if (!prepareSql(q, QStringLiteral("SELECT user_name, %1, %2 FROM license_holdings"
                                      " WHERE host = ? AND start_at >= ? AND end_at >= ? AND start_at < ?")
                           .arg(timeText(dialect, QStringLiteral("start_at")), timeText(dialect, QStringLiteral("end_at"))),
                    purpose, error))
        return false;
    q.addBindValue(host);
    q.addBindValue(dayStart(from.date()));
    q.addBindValue(archiveTimeText(from));
    q.addBindValue(archiveTimeText(to));
    if (!execSql(q, purpose, error))
        return false;
    intervals.clear();
    bool anyOpen = false;
    while (q.next()) {
        const QString end = q.value(2).toString();
        // An open row gets an invalid end for now; the latest sample is looked up only when at
        // least one row is open.
        const bool open = end == openHoldingEnd;
        anyOpen = anyOpen || open;
        intervals.append({q.value(0).toString(), archiveTime(q.value(1).toString()), open ? QDateTime() : archiveTime(end)});
    }
    // The read is released before latestSampleOf runs its own query.
    q.finish();
    if (!anyOpen)
        return true;
    // Open intervals end at the host's latest sample; one before `from` reaches no further.
    QDateTime last;
    if (!latestSampleOf(db, dialect, host, last, error))
        return false;
    for (HoldingInterval &iv : intervals)
        if (!iv.end.isValid())
            iv.end = std::max(iv.start, last);
    intervals.erase(std::remove_if(intervals.begin(), intervals.end(), [&](const HoldingInterval &iv) { return iv.end < from; }),
                    intervals.end());
    return true;
}

bool rewriteDayHoldings(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &day,
                        const QVector<ArchiveSample> &changed, QString *error)
{
    // The day spans [midnight, next midnight).
    const QDateTime from = naiveTime(day, QTime(0, 0));
    const QDateTime to = naiveTime(day.addDays(1), QTime(0, 0));
    QVector<HoldingInterval> before;
    if (!readHoldings(db, dialect, host, from, to, before, error))
        return false;
    // Each sample of the day takes its users from `changed` when listed there, and otherwise from
    // the stored intervals through usersAt.
    QHash<QDateTime, QString> given;
    for (const ArchiveSample &s : changed)
        given.insert(s.takenAt, s.users);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString purpose = QStringLiteral("reading the sample times of %1 on %2").arg(host, archiveDayText(day));
    if (!prepareSql(q, QStringLiteral("SELECT %1 FROM license_sample_rows WHERE host = ? AND taken_at >= ?"
                                      " AND taken_at < ? ORDER BY taken_at").arg(timeText(dialect, QStringLiteral("taken_at"))),
                    purpose, error))
        return false;
    q.addBindValue(host);
    q.addBindValue(dayStart(day));
    q.addBindValue(archiveTimeText(to));
    if (!execSql(q, purpose, error))
        return false;
    QVector<ArchiveSample> samples;
    while (q.next()) {
        ArchiveSample s;
        s.takenAt = archiveTime(q.value(0).toString());
        // Joined with spaces, the form holdingIntervals splits on.
        s.users = given.contains(s.takenAt) ? given.value(s.takenAt) : usersAt(before, s.takenAt).join(QLatin1Char(' '));
        samples.append(s);
    }
    q.finish();
    // The delete runs only after the day's users have been read back from the old intervals, which
    // it removes.
    QSqlQuery del(db);
    const QString removing = QStringLiteral("removing the licence holdings of %1 on %2").arg(host, archiveDayText(day));
    if (!prepareSql(del, QStringLiteral("DELETE FROM license_holdings WHERE host = ? AND start_at >= ? AND start_at < ?"),
                    removing, error))
        return false;
    del.addBindValue(host);
    del.addBindValue(dayStart(day));
    del.addBindValue(archiveTimeText(to));
    // The rebuilt day is stored closed; the insert runs only if the delete succeeded.
    return execSql(del, removing, error) && insertHoldings(db, dialect, host, holdingIntervals(samples), error);
}

} // namespace seatwatch

namespace seatwatch {

bool fillHoldingsFromUsers(QSqlDatabase &db, ArchiveDialect dialect, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString purpose = QStringLiteral("reading the users of every sample");
    // Ordering by host and then time makes each host's day a contiguous run of rows.
    if (!prepareSql(q, QStringLiteral("SELECT host, %1, users FROM license_samples"
                                      " ORDER BY host, taken_at").arg(timeText(dialect, QStringLiteral("taken_at"))),
                    purpose, error)
        || !execSql(q, purpose, error))
        return false;
    // A day at a time: intervals end at midnight, so a day's samples give its intervals alone.
    QHash<QString, QVector<HoldingInterval>> byHost;
    QString host;
    QVector<ArchiveSample> day;
    // Builds the buffered day's intervals under the current host and empties the buffer.
    auto flush = [&] {
        if (!day.isEmpty())
            byHost[host] += holdingIntervals(day);
        day.clear();
    };
    while (q.next()) {
        ArchiveSample s;
        const QString h = q.value(0).toString();
        s.takenAt = archiveTime(q.value(1).toString());
        s.users = q.value(2).toString();
        // A change of host or date ends the buffered day; host is updated only after flush, so the
        // finished day is filed under its own host.
        if (h != host || (!day.isEmpty() && s.takenAt.date() != day.constFirst().takenAt.date())) {
            flush();
            host = h;
        }
        day.append(s);
    }
    flush();
    q.finish();
    // Inserts start only after the whole read is finished.
    for (auto it = byHost.cbegin(); it != byHost.cend(); ++it)
        if (!insertHoldings(db, dialect, it.key(), it.value(), error))
            return false;
    return true;
}

bool openLatestHoldings(QSqlDatabase &db, ArchiveDialect dialect, QString *error)
{
    QStringList hosts;
    if (!distinctHosts(db, QStringLiteral("license_sample_rows"), hosts, error))
        return false;
    for (const QString &host : std::as_const(hosts)) {
        QDateTime latest;
        // Each host's latest sample time is looked up, and that host's intervals ending at it are
        // reopened.
        if (!latestSampleOf(db, dialect, host, latest, error) || !reopenHoldings(db, dialect, host, latest, error))
            return false;
    }
    return true;
}

bool readSampleTimes(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDateTime &from,
                     const QDateTime &to, QVector<QDateTime> &times, QVector<int> &available, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString purpose = QStringLiteral("reading the sample times of %1").arg(host);
    // Seconds, not text: a year holds half a million samples, and a number is read far faster.
    const QString seconds = dialect == ArchiveDialect::Postgres ? QStringLiteral("CAST(EXTRACT(EPOCH FROM taken_at) AS BIGINT)")
                                                                : QStringLiteral("CAST(strftime('%s', taken_at) AS INTEGER)");
    if (!prepareSql(q, QStringLiteral("SELECT %1, available FROM license_sample_rows WHERE host = ? AND taken_at >= ?"
                                      " AND taken_at < ? ORDER BY taken_at").arg(seconds), purpose, error))
        return false;
    q.addBindValue(host);
    q.addBindValue(archiveTimeText(from));
    q.addBindValue(archiveTimeText(to));
    if (!execSql(q, purpose, error))
        return false;
    // times and available are filled side by side: the same index is the same sample.
    times.clear();
    available.clear();
    while (q.next()) {
        // The seconds become a UTC QDateTime again.
        times.append(QDateTime::fromSecsSinceEpoch(q.value(0).toLongLong(), Qt::UTC));
        available.append(q.value(1).toInt());
    }
    return true;
}

} // namespace seatwatch
