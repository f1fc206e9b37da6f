#include "archive/HoldingStore.h"

#include "archive/BulkCopy.h"

#include <QHash>
#include <QSet>
#include <QVariant>

namespace seatwatch {

namespace {

QString dayStart(const QDate &day)
{
    return archiveTimeText(naiveTime(day, QTime(0, 0)));
}

// The day's holdings that end at a sample, which is how the writer finds those still open: the
// host, the day's start and the sample's time bound in that order. SQLite gives TIMESTAMP
// columns numeric affinity and would try every row's end as a number before comparing; "+"
// drops the affinity, and the texts compare as stored. On a busy day of thousands of
// intervals that trial was most of a run's cost.
QString endingAt(ArchiveDialect dialect)
{
    return dialect == ArchiveDialect::Sqlite ? QStringLiteral("host = ? AND start_at >= ? AND +end_at = ?")
                                             : QStringLiteral("host = ? AND start_at >= ? AND end_at = ?");
}

// The collector's usual run: one sample after the host's last one of the same day. The
// holdings of its users still open at that last sample are moved on to it in one statement,
// without reading them first; only when fewer moved than the sample lists are the rest looked
// up, and they start here.
bool extendBySample(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDateTime &lastBefore,
                    const ArchiveSample &sample, QString *error)
{
    const QStringList users = sampleUserNames(sample.users);
    if (users.isEmpty())
        return true;
    const QString at = archiveTimeText(sample.takenAt);
    QSqlQuery u(db);
    const QString day = dayStart(sample.takenAt.date());
    if (!execBound(u, QStringLiteral("UPDATE license_holdings SET end_at = ? WHERE %1 AND %2")
                                    .arg(endingAt(dialect), userAmongNames(dialect)),
                   {at, host, day, archiveTimeText(lastBefore), namesValue(dialect, users)},
                   QStringLiteral("extending the licence holdings of %1").arg(host), error))
        return false;
    if (u.numRowsAffected() == users.size())
        return true;
    QSqlQuery q(db);
    if (!execBound(q, QStringLiteral("SELECT user_name FROM license_holdings WHERE ") + endingAt(dialect), {host, day, at},
                   QStringLiteral("reading the licence holdings of %1 at %2").arg(host, at), error))
        return false;
    QSet<QString> goingOn;
    while (q.next())
        goingOn.insert(q.value(0).toString());
    q.finish();
    QVector<HoldingInterval> starting;
    for (const QString &user : std::as_const(users))
        if (!goingOn.contains(user))
            starting.append(HoldingInterval{user, sample.takenAt, sample.takenAt});
    return insertHoldings(db, dialect, host, starting, error);
}

} // namespace

bool insertHoldings(QSqlDatabase &db, ArchiveDialect dialect, const QString &host,
                    const QVector<HoldingInterval> &intervals, QString *error)
{
    BulkRows rows({QStringLiteral("host"), QStringLiteral("user_name"), QStringLiteral("start_at"), QStringLiteral("end_at")});
    rows.reserve(intervals.size());
    for (const HoldingInterval &iv : intervals)
        rows << host << iv.user << archiveTimeText(iv.start) << archiveTimeText(iv.end);
    return bulkInsert(db, dialect, QStringLiteral("license_holdings"), rows,
                      QStringLiteral("storing the licence holdings of %1").arg(host), error);
}

bool appendHoldings(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDateTime &lastBefore,
                    const QVector<ArchiveSample> &sortedNew, QString *error)
{
    if (sortedNew.isEmpty())
        return true;
    const QDateTime first = sortedNew.first().takenAt;
    if (sortedNew.size() == 1 && lastBefore.isValid() && lastBefore.date() == first.date())
        return extendBySample(db, dialect, host, lastBefore, sortedNew.constFirst(), error);
    QVector<HoldingInterval> fresh = holdingIntervals(sortedNew);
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
            if (iv.start == first && open.contains(iv.user)) {
                extendTo[iv.end].append(iv.user);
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
            return execBound(u, QStringLiteral("UPDATE license_holdings SET end_at = ? WHERE %1%2")
                                    .arg(endingAt(dialect), staying.isEmpty() ? QString()
                                                           : QStringLiteral(" AND user_name NOT IN (%1)")
                                                                 .arg(marks.join(QStringLiteral(", ")))),
                             values, update, error)
                && insertHoldings(db, dialect, host, fresh, error);
        }
        for (auto it = extendTo.cbegin(); it != extendTo.cend(); ++it) {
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
    while (q.next())
        intervals.append({q.value(0).toString(), archiveTime(q.value(1).toString()), archiveTime(q.value(2).toString())});
    return true;
}

bool rewriteDayHoldings(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &day,
                        const QVector<ArchiveSample> &changed, QString *error)
{
    const QDateTime from = naiveTime(day, QTime(0, 0));
    const QDateTime to = naiveTime(day.addDays(1), QTime(0, 0));
    QVector<HoldingInterval> before;
    if (!readHoldings(db, dialect, host, from, to, before, error))
        return false;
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
        s.users = given.contains(s.takenAt) ? given.value(s.takenAt) : usersAt(before, s.takenAt).join(QLatin1Char(' '));
        samples.append(s);
    }
    q.finish();
    QSqlQuery del(db);
    const QString removing = QStringLiteral("removing the licence holdings of %1 on %2").arg(host, archiveDayText(day));
    if (!prepareSql(del, QStringLiteral("DELETE FROM license_holdings WHERE host = ? AND start_at >= ? AND start_at < ?"),
                    removing, error))
        return false;
    del.addBindValue(host);
    del.addBindValue(dayStart(day));
    del.addBindValue(archiveTimeText(to));
    return execSql(del, removing, error) && insertHoldings(db, dialect, host, holdingIntervals(samples), error);
}

} // namespace seatwatch

namespace seatwatch {

bool fillHoldingsFromUsers(QSqlDatabase &db, ArchiveDialect dialect, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString purpose = QStringLiteral("reading the users of every sample");
    if (!prepareSql(q, QStringLiteral("SELECT host, %1, users FROM license_samples"
                                      " ORDER BY host, taken_at").arg(timeText(dialect, QStringLiteral("taken_at"))),
                    purpose, error)
        || !execSql(q, purpose, error))
        return false;
    // A day at a time: intervals end at midnight, so a day's samples give its intervals alone.
    QHash<QString, QVector<HoldingInterval>> byHost;
    QString host;
    QVector<ArchiveSample> day;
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
        if (h != host || (!day.isEmpty() && s.takenAt.date() != day.constFirst().takenAt.date())) {
            flush();
            host = h;
        }
        day.append(s);
    }
    flush();
    q.finish();
    for (auto it = byHost.cbegin(); it != byHost.cend(); ++it)
        if (!insertHoldings(db, dialect, it.key(), it.value(), error))
            return false;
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
    times.clear();
    available.clear();
    while (q.next()) {
        times.append(QDateTime::fromSecsSinceEpoch(q.value(0).toLongLong(), Qt::UTC));
        available.append(q.value(1).toInt());
    }
    return true;
}

} // namespace seatwatch
