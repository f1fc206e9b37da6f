/*
 * Recomputes every sample row's denied and revoked deltas from the totals stored beside them, one
 * host at a time. recountEvents lists the hosts of license_sample_rows and hands each to
 * recountHost, passing one running count of changed rows. recountHost reads the host's rows that
 * have a total, in time order, and passes each counter's successive readings through counterDelta.
 * It writes back only the rows whose deltas differ, then calls refreshDay once for each day it
 * touched. The first failing statement stops the whole run and returns false.
 */
#include "archive/EventRecount.h"

#include "archive/ArchiveRollups.h"
#include "archive/ArchiveTypes.h"
#include "archive/CounterDelta.h"

#include <QVariant>

#include <set>

namespace seatwatch {

namespace {

// One row's totals and stored deltas; takenAt stays the exact text read, so the UPDATE's WHERE
// clause matches that row.
struct CountedRow {
    QString takenAt; // as stored, to find the row again
    std::optional<qint64> deniedTotal, revokedTotal;
    QDateTime since;
    std::optional<qint64> deniedDelta, revokedDelta;
};

// SQL NULL becomes an empty optional, so a missing total or delta stays distinct from a real zero.
std::optional<qint64> countFrom(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<qint64>(value.toLongLong());
}

// The reverse of countFrom: an empty optional becomes a null QVariant typed as LongLong, so the
// bound parameter writes SQL NULL into the column.
QVariant countValue(const std::optional<qint64> &count)
{
    return count ? QVariant(qlonglong(*count)) : QVariant(QMetaType(QMetaType::LongLong));
}

// One host's rows with a known total, read whole: the PostgreSQL driver loses a streamed result
// when another statement runs, as the updates do.
bool readCountedRows(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, QVector<CountedRow> &rows,
                     QString *error)
{
    QSqlQuery q(db);
    // Rows with neither total are never read, so their stored deltas are left as they are;
    // ordering by taken_at makes each reading follow the one before it.
    if (!execBound(q, QStringLiteral("SELECT %1, denied_total, revoked_total, %2, denied_delta, revoked_delta"
                                     " FROM license_sample_rows WHERE host = ? AND (denied_total IS NOT NULL"
                                     " OR revoked_total IS NOT NULL) ORDER BY taken_at")
                          .arg(timeText(dialect, QStringLiteral("taken_at")),
                               timeText(dialect, QStringLiteral("counting_since"))),
                   {host}, QStringLiteral("reading the totals of %1").arg(host), error))
        return false;
    while (q.next())
        rows.append(CountedRow{q.value(0).toString(), countFrom(q.value(1)), countFrom(q.value(2)),
                               archiveTime(q.value(3).toString()), countFrom(q.value(4)), countFrom(q.value(5))});
    return true;
}

bool recountHost(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, qint64 &changed, QString *error)
{
    QVector<CountedRow> rows;
    if (!readCountedRows(db, dialect, host, rows, error))
        return false;
    // The last reading of each counter; each stays empty until the first row carrying that total,
    // so counterDelta then gets no previous reading.
    std::optional<CounterReading> denied, revoked;
    std::set<QDate> days;
    QSqlQuery update(db);
    for (const CountedRow &row : std::as_const(rows)) {
        std::optional<qint64> deniedDelta, revokedDelta;
        // A row without a denied total leaves deniedDelta empty and does not move `denied` on;
        // with totals 10, null, 15, the third row is measured against 10.
        if (row.deniedTotal) {
            const CounterReading now{*row.deniedTotal, row.since};
            deniedDelta = counterDelta(denied, now);
            denied = now;
        }
        if (row.revokedTotal) {
            const CounterReading now{*row.revokedTotal, row.since};
            revokedDelta = counterDelta(revoked, now);
            revoked = now;
        }
        // Optionals compare equal when both are empty or both hold the same value; such rows cost
        // no write and add no day.
        if (deniedDelta == row.deniedDelta && revokedDelta == row.revokedDelta)
            continue;
        if (!execBound(update, QStringLiteral("UPDATE license_sample_rows SET denied_delta = ?, revoked_delta = ?"
                                              " WHERE host = ? AND taken_at = ?"),
                       {countValue(deniedDelta), countValue(revokedDelta), host, row.takenAt},
                       QStringLiteral("counting the events of %1 at %2 again").arg(host, row.takenAt), error))
            return false;
        ++changed;
        // Only days that hold a changed row are collected, and the date comes from the row's own
        // stored time.
        days.insert(archiveTime(row.takenAt).date());
    }
    // std::set keeps each day once and in date order; every day is refreshed only after all of the
    // host's updates have run.
    for (const QDate &day : days)
        if (!refreshDay(db, dialect, host, day, error))
            return false;
    return true;
}

} // namespace

// rowsChanged is written only when every host succeeds; an early return leaves it untouched.
bool recountEvents(QSqlDatabase &db, ArchiveDialect dialect, QString *error, qint64 *rowsChanged)
{
    QStringList hosts;
    if (!distinctHosts(db, QStringLiteral("license_sample_rows"), hosts, error))
        return false;
    qint64 changed = 0;
    for (const QString &host : std::as_const(hosts))
        if (!recountHost(db, dialect, host, changed, error))
            return false;
    if (rowsChanged)
        *rowsChanged = changed;
    return true;
}

} // namespace seatwatch
