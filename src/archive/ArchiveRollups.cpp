#include "archive/ArchiveRollups.h"

#include "archive/UsageSummary.h"

#include <QVariant>

namespace seatwatch {

namespace {

QVariant countValue(const std::optional<qint64> &count)
{
    return count ? QVariant(qlonglong(*count)) : QVariant(QMetaType(QMetaType::LongLong));
}

// withEvents: the table has version 3's denied and revoked (the migration to version 2 writes
// the table without them).
bool storeRollup(QSqlDatabase &db, const QString &host, const DailyRollup &r, bool withEvents, QString *error)
{
    QSqlQuery q(db);
    QVariantList values{host, archiveDayText(r.day), r.samples, qlonglong(r.sumInUse), r.peakInUse,
                        archiveTimeText(r.peakAt), r.maxLicences, r.minAvailable, int(r.exhaustedHours),
                        // The day's users are license_user_daily's since version 4; the column stays, empty.
                        QStringLiteral("")};
    if (withEvents)
        values << countValue(r.events.denied) << countValue(r.events.revoked);
    return execBound(q, QStringLiteral(
            "INSERT INTO license_daily (host, day, samples, sum_in_use, peak_in_use, peak_at, max_licences,"
            " min_available, exhausted_hours, users%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?%2)"
            " ON CONFLICT (host, day) DO UPDATE SET samples = excluded.samples, sum_in_use = excluded.sum_in_use,"
            " peak_in_use = excluded.peak_in_use, peak_at = excluded.peak_at, max_licences = excluded.max_licences,"
            " min_available = excluded.min_available, exhausted_hours = excluded.exhausted_hours,"
            " users = excluded.users%3")
                           .arg(withEvents ? QStringLiteral(", denied, revoked") : QString(),
                                withEvents ? QStringLiteral(", ?, ?") : QString(),
                                withEvents ? QStringLiteral(", denied = excluded.denied, revoked = excluded.revoked")
                                           : QString()),
                     values, QStringLiteral("storing a daily roll-up"), error);
}

std::optional<qint64> countFrom(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<qint64>(value.toLongLong());
}

ArchiveSample sampleFrom(const QSqlQuery &q, int first)
{
    ArchiveSample s;
    s.takenAt = archiveTime(q.value(first).toString());
    s.maxLicences = q.value(first + 1).toInt();
    s.inUse = q.value(first + 2).toInt();
    s.available = q.value(first + 3).toInt();
    s.users = q.value(first + 4).toString();
    return s;
}

} // namespace

QString rollupColumns(ArchiveDialect dialect)
{
    return QStringLiteral("samples, sum_in_use, peak_in_use, %1, max_licences, min_available, exhausted_hours,"
                          " denied, revoked").arg(timeText(dialect, QStringLiteral("peak_at")));
}

DailyRollup rollupFromRow(const QSqlQuery &q, int first, const QDate &day)
{
    DailyRollup r;
    r.day = day;
    r.samples = q.value(first).toInt();
    r.sumInUse = q.value(first + 1).toLongLong();
    r.peakInUse = q.value(first + 2).toInt();
    r.peakAt = archiveTime(q.value(first + 3).toString());
    r.maxLicences = q.value(first + 4).toInt();
    r.minAvailable = q.value(first + 5).toInt();
    r.exhaustedHours = quint32(q.value(first + 6).toLongLong());
    r.events.denied = countFrom(q.value(first + 7));
    r.events.revoked = countFrom(q.value(first + 8));
    return r;
}

bool lockDay(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &day, QString *error)
{
    if (dialect != ArchiveDialect::Postgres)
        return true;
    QSqlQuery q(db);
    return execBound(q, QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"),
                     {host + QLatin1Char('|') + archiveDayText(day)}, QStringLiteral("locking a day"), error);
}

bool refreshDay(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &day, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString purpose = QStringLiteral("reading the samples of %1 on %2").arg(host, archiveDayText(day));
    if (!prepareSql(q, QStringLiteral("SELECT %1, max_licences, in_use, available, denied_delta, revoked_delta"
                                      " FROM license_sample_rows WHERE host = ? AND taken_at >= ? AND taken_at < ?"
                                      " ORDER BY taken_at")
                           .arg(timeText(dialect, QStringLiteral("taken_at"))), purpose, error))
        return false;
    q.addBindValue(host);
    q.addBindValue(archiveTimeText(naiveTime(day, QTime(0, 0))));
    q.addBindValue(archiveTimeText(naiveTime(day.addDays(1), QTime(0, 0))));
    if (!execSql(q, purpose, error))
        return false;
    QVector<ArchiveSample> samples;
    while (q.next()) {
        ArchiveSample s;
        s.takenAt = archiveTime(q.value(0).toString());
        s.maxLicences = q.value(1).toInt();
        s.inUse = q.value(2).toInt();
        s.available = q.value(3).toInt();
        s.deniedDelta = countFrom(q.value(4));
        s.revokedDelta = countFrom(q.value(5));
        samples.append(s);
    }
    q.finish();
    if (samples.isEmpty()) {
        QSqlQuery del(db);
        if (!prepareSql(del, QStringLiteral("DELETE FROM license_daily WHERE host = ? AND day = ?"),
                        QStringLiteral("removing a daily roll-up"), error))
            return false;
        del.addBindValue(host);
        del.addBindValue(archiveDayText(day));
        return execSql(del, QStringLiteral("removing a daily roll-up"), error);
    }
    const DailyRollup rollup = rollupDay(samples);
    return storeRollup(db, host, rollup, true, error);
}

bool extendDay(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &day,
               const QVector<ArchiveSample> &later, QString *error)
{
    QSqlQuery q(db);
    const QString purpose = QStringLiteral("reading the daily roll-up of %1 on %2").arg(host, archiveDayText(day));
    if (!execBound(q, QStringLiteral("SELECT %1 FROM license_daily WHERE host = ? AND day = ?").arg(rollupColumns(dialect)),
                   {host, archiveDayText(day)}, purpose, error))
        return false;
    DailyRollup earlier;
    if (q.next())
        earlier = rollupFromRow(q, 0, day);
    q.finish();
    return storeRollup(db, host, mergeRollups(earlier, rollupDay(later)), true, error);
}

bool rebuildRollups(QSqlDatabase &db, ArchiveDialect dialect, QString *error)
{
    if (!runSql(db, QStringLiteral("DELETE FROM license_daily"), QStringLiteral("clearing the daily roll-ups"), error))
        return false;
    QSqlQuery q(db);
    // The PostgreSQL driver streams forward-only results and loses them when another statement
    // runs meanwhile, as the roll-up writes below do.
    q.setForwardOnly(dialect == ArchiveDialect::Sqlite);
    const QString purpose = QStringLiteral("reading every sample");
    if (!prepareSql(q, QStringLiteral("SELECT host, %1, max_licences, in_use, available, users FROM license_samples"
                                      " ORDER BY host, taken_at").arg(timeText(dialect, QStringLiteral("taken_at"))),
                    purpose, error)
        || !execSql(q, purpose, error))
        return false;
    QString host;
    QVector<ArchiveSample> day;
    auto flush = [&]() { return day.isEmpty() || storeRollup(db, host, rollupDay(day), false, error); };
    while (q.next()) {
        const QString h = q.value(0).toString();
        ArchiveSample s = sampleFrom(q, 1);
        if (h != host || (!day.isEmpty() && s.takenAt.date() != day.first().takenAt.date())) {
            if (!flush())
                return false;
            day.clear();
            host = h;
        }
        day.append(s);
    }
    return flush();
}

} // namespace seatwatch
