#pragma once
// The sample archive over Qt SQL: an SQLite file (created on first use, WAL, long busy
// timeout so that many writers queue instead of failing) or a PostgreSQL database. open()
// connects and brings the schema up to date. Every operation returns false plus a reason and
// changes nothing on failure: writes run in one transaction each. openForReading() never
// writes (a read-only SQLite file, a read-only PostgreSQL session with a statement timeout) and
// refuses an archive whose schema is not the current one. With a bounded RunDeadline set, every
// wait of open() and the writes (connecting, SQLite's busy timeout, PostgreSQL's lock and
// statement timeouts) is cut to the time it has left. One object is one connection, used from
// one thread.
#include "data/ArchiveLocation.h"
#include "archive/ArchiveSchema.h"
#include "archive/ArchiveSql.h"
#include "archive/ArchiveTypes.h"
#include "archive/CounterDelta.h"
#include "archive/HoldingIntervals.h"
#include "planning/HourBuckets.h"
#include "planning/PoolHours.h"
#include "util/RunDeadline.h"

#include <QSqlDatabase>

namespace seatwatch {

class SampleArchive {
public:
    SampleArchive();
    ~SampleArchive();
    SampleArchive(const SampleArchive &) = delete;
    SampleArchive &operator=(const SampleArchive &) = delete;

    // Applies to the next open() and to limitWaits().
    void setDeadline(const RunDeadline &deadline) { m_deadline = deadline; }
    // Cuts the open connection's waits to the time the deadline has left now.
    bool limitWaits(QString *error);

    // Connects and migrates to schemaVersion (only tests ask for less than the newest).
    bool open(const ArchiveLocation &location, QString *error, int schemaVersion = -1);
    // Connects without migrating an archive that holds rows (a new, empty one is set up):
    // version is the archive's schema version, for the caller to migrate outside its deadline
    // with migrate(). A newer version than this program knows is refused.
    bool openUnmigrated(const ArchiveLocation &location, int &version, QString *error);
    // Brings the open archive to the newest version, waiting as long as that takes.
    bool migrate(QString *error, const MigrationStepHook &afterStep = {});
    // After many rows at once (an import, a migration): PostgreSQL plans its queries by table
    // statistics, which autovacuum gathers only a while later, and without them takes a year's
    // user hours for a handful of rows (a join of seconds instead of milliseconds). Gathered
    // now; SQLite needs none. Best effort: false plus a reason, nothing else changes.
    bool refreshStatistics(QString *error);
    // For a reader that may not write: creates nothing, migrates nothing. A PostgreSQL
    // statement running longer than statementTimeoutMs (0: no limit) is cancelled by the server;
    // SQLite waits that long for a lock (0: not at all). (SampleArchiveReading.cpp)
    bool openForReading(const ArchiveLocation &location, int statementTimeoutMs, QString *error);
    bool isOpen() const { return m_db.isOpen(); }
    void close();
    const ArchiveLocation &location() const { return m_location; }
    ArchiveDialect dialect() const { return m_dialect; }
    QSqlDatabase &database() { return m_db; }

    // A later sample of the same host and minute replaces the earlier one. Each sample's
    // denial and revocation deltas are computed here against the host's previous known total.
    bool store(const ArchiveSample &sample, QString *error);
    bool storeBatch(const QVector<ArchiveSample> &samples, QString *error);
    // The candidates whose host and minute have no row yet (the catch-up after an outage).
    bool missingSamples(const QVector<ArchiveSample> &candidates, QVector<ArchiveSample> &missing, QString *error);
    // The time of host's latest row; invalid when it has none.
    bool lastSampleTime(const QString &host, QDateTime &takenAt, QString *error);

    // Reading: every host, and one host's figures for the whole days from..to.
    bool hosts(QStringList &hosts, QString *error);
    bool series(const QString &host, const QDate &from, const QDate &to, Granularity granularity,
                QVector<UsagePoint> &points, QString *error);
    bool dailyRollups(const QString &host, const QDate &from, const QDate &to, QVector<DailyRollup> &days,
                      QString *error);
    bool summary(const QString &host, const QDate &from, const QDate &to, UsageSummary &summary, QString *error);
    // host's samples gathered per clock hour over the whole days from..to, for the capacity
    // views: kept for past days, gathered from the samples for the host's latest day.
    bool hourBuckets(const QString &host, const QDate &from, const QDate &to, QVector<HourBucket> &buckets,
                     QString *error);
    // "All hosts" per clock hour over the scope's days (PoolHours), and each host's latest hour
    // with samples in the scope, in the order of hosts; with `days`, also the pool in buckets
    // of a day, for a scope that keeps every hour (SampleArchivePool.cpp).
    bool poolHours(const QStringList &hosts, const PlanningScope &scope, PoolHours &pool, QVector<HostLatest> &latest,
                   QString *error, QVector<PoolBucket> *days = nullptr);
    bool sampleCount(qint64 &count, QString *error);
    // host's sampling period over the whole days from..to: the median gap of its days together.
    bool samplingPeriod(const QString &host, const QDate &from, const QDate &to, qint64 &secs, QString *error);
    // How many users were seen at any host in the whole days from..to.
    bool allHostsUserCount(const QDate &from, const QDate &to, int &count, QString *error);
    // Per user, sorted by name, over the whole days from..to, each day counted on its own (its
    // own sampling period, its last sample one period) and the days summed (SampleArchiveHoldings.cpp).
    bool userHours(const QString &host, const QDate &from, const QDate &to, QVector<UserTime> &users,
                   QString *error);
    // The same over every host, each user's days counted once.
    bool allHostsUserHours(const QDate &from, const QDate &to, QVector<UserTime> &users, QString *error);
    // The same counting only what the filter keeps (HoldingIntervals' userHoursOf), and, when
    // days is given, each user's days seen, so users can be summed over hosts.
    bool userHours(const QString &host, const QDate &from, const QDate &to, const HoursFilter &filter,
                   QVector<UserTime> &users, UserDays *days, QString *error);
    // One user's holdings over the whole days from..to, each with its last sample's cover, by time;
    // with the filter on, their parts inside working hours.
    bool userHoldings(const QString &host, const QDate &from, const QDate &to, const QString &user,
                      QVector<HoldingInterval> &holdings, QString *error)
    {
        return userHoldings(host, from, to, user, HoursFilter(), holdings, error);
    }
    bool userHoldings(const QString &host, const QDate &from, const QDate &to, const QString &user,
                      const HoursFilter &filter, QVector<HoldingInterval> &holdings, QString *error);
    // The denials and revocations of the whole days from..to; unset when none is known.
    bool eventTotals(const QString &host, const QDate &from, const QDate &to, EventTotals &totals, QString *error);
    // The earliest expiry the latest sample up to the end of day `to` that knew one gave.
    bool latestExpiry(const QString &host, const QDate &to, bool &known, QDate &earliest, QString *error);

private:
    bool connect(const ArchiveLocation &location, QString *error);
    bool connectSqliteForReading(const ArchiveLocation &location, QString *error);
    bool upsert(const QVector<ArchiveSample> &samples, QString *error); // (SampleArchiveWriting.cpp)
    bool previousTotals(const QString &host, const QDateTime &before, std::optional<CounterReading> &denied,
                        std::optional<CounterReading> &revoked, QString *error);
    bool computeDeltas(QVector<ArchiveSample> &sortedSamples, QString *error);
    // The host's sample times and free licences of from..to, and its holding intervals there.
    bool holdingsWithTimes(const QString &host, const QDate &from, const QDate &to, QVector<QDateTime> &times,
                           QVector<int> &available, QVector<HoldingInterval> &intervals, QString *error);
    // license_daily's rows alone; dailyRollups adds each day's users.
    bool rollupsWithoutUsers(const QString &host, const QDate &from, const QDate &to, QVector<DailyRollup> &days,
                             QString *error);
    bool pointsQuery(const QString &sql, const QString &host, const QDate &from, const QDate &to,
                     const QString &purpose, QVector<UsagePoint> &points, QString *error);

    QString m_name;
    QSqlDatabase m_db;
    ArchiveLocation m_location;
    ArchiveDialect m_dialect = ArchiveDialect::Sqlite;
    RunDeadline m_deadline;
    bool m_readOnly = false;
    int m_statementTimeoutMs = 0;
    int m_busyTimeoutMs = 0; // SQLite's, as last set: restored after the WAL is emptied
};

} // namespace seatwatch
