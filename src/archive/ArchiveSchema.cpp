#include "archive/ArchiveSchema.h"

#include "archive/ArchiveRollups.h"
#include "archive/HoldingStore.h"
#include "archive/EventRecount.h"
#include "archive/HourlyStore.h"
#include "archive/UserDayStore.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace seatwatch {

namespace {

QString timestampType(ArchiveDialect dialect)
{
    return dialect == ArchiveDialect::Postgres ? QStringLiteral("TIMESTAMP WITHOUT TIME ZONE") : QStringLiteral("TIMESTAMP");
}

// 1: the samples, one row per host and minute.
bool createSamples(QSqlDatabase &db, ArchiveDialect dialect, QString *error)
{
    return runSql(db, QStringLiteral(
        "CREATE TABLE license_samples ("
        " host TEXT NOT NULL,"
        " taken_at %1 NOT NULL,"
        " max_licences INTEGER NOT NULL,"
        " in_use INTEGER NOT NULL,"
        " available INTEGER NOT NULL,"
        " users TEXT NOT NULL DEFAULT '',"
        " CONSTRAINT license_samples_host_taken_at UNIQUE (host, taken_at))").arg(timestampType(dialect)),
        QStringLiteral("creating license_samples"), error);
}

// 2: daily roll-ups, so views over months read one row per day; filled from the samples kept.
bool createDaily(QSqlDatabase &db, ArchiveDialect dialect, QString *error)
{
    return runSql(db, QStringLiteral(
        "CREATE TABLE license_daily ("
        " host TEXT NOT NULL,"
        " day DATE NOT NULL,"
        " samples INTEGER NOT NULL,"
        " sum_in_use BIGINT NOT NULL,"
        " peak_in_use INTEGER NOT NULL,"
        " peak_at %1 NOT NULL,"
        " max_licences INTEGER NOT NULL,"
        " min_available INTEGER NOT NULL,"
        " exhausted_hours INTEGER NOT NULL,"
        " users TEXT NOT NULL,"
        " PRIMARY KEY (host, day))").arg(timestampType(dialect)),
        QStringLiteral("creating license_daily"), error)
        && rebuildRollups(db, dialect, error);
}

// What the license_samples view gives as a sample's users: whose holding interval holds its
// time (intervals lie within one day), in the order they came. The day bounds the key's first
// time column (end_at before version 6, start_at since), so each sample reads its day's
// intervals only; the other is compared row by row.
QString usersOfSample(ArchiveDialect dialect, bool keyedByStart)
{
    if (dialect == ArchiveDialect::Postgres)
        return QStringLiteral(
            "COALESCE((SELECT string_agg(h.user_name, ' ' ORDER BY h.start_at, h.user_name) FROM license_holdings h"
            " WHERE h.host = r.host AND h.end_at >= r.taken_at AND %1 AND h.start_at <= r.taken_at), '')")
            .arg(keyedByStart ? QStringLiteral("h.start_at >= CAST(r.taken_at AS DATE)")
                              : QStringLiteral("h.end_at < CAST(r.taken_at AS DATE) + 1"));
    return QStringLiteral(
        "COALESCE((SELECT group_concat(user_name, ' ') FROM (SELECT h.user_name FROM license_holdings h"
        " WHERE h.host = r.host AND h.end_at >= r.taken_at AND %1 AND h.start_at <= r.taken_at"
        " ORDER BY h.start_at, h.user_name)), '')")
        .arg(keyedByStart ? QStringLiteral("h.start_at >= date(r.taken_at)")
                          : QStringLiteral("h.end_at < date(r.taken_at, '+1 day')"));
}

// license_samples: the sample rows with their former columns, users from the holdings.
bool createSamplesView(QSqlDatabase &db, ArchiveDialect dialect, bool keyedByStart, QString *error)
{
    const QString newColumns = QStringLiteral(
        "denied_total, revoked_total, counting_since, denied_delta, revoked_delta, expiry_known, earliest_expiry");
    return runSql(db, QStringLiteral("CREATE VIEW license_samples AS SELECT r.host, r.taken_at, r.max_licences,"
                                     " r.in_use, r.available, %1 AS users, %2 FROM license_sample_rows r")
                          .arg(usersOfSample(dialect, keyedByStart), QStringLiteral("r.") + newColumns.split(QStringLiteral(", ")).join(QStringLiteral(", r."))),
                  QStringLiteral("creating the license_samples view"), error);
}

// 3: the licence server's denial and revocation totals with their deltas, the earliest expiry,
// and the users moved from each sample's text into holding intervals (a year of samples would
// otherwise repeat every name each minute). license_samples becomes a view with its former
// columns, so queries written against it keep working.
bool addEventsAndHoldings(QSqlDatabase &db, ArchiveDialect dialect, QString *error)
{
    const QString ts = timestampType(dialect);
    const QString rowColumns = QStringLiteral("host, taken_at, max_licences, in_use, available");
    return runSql(db, QStringLiteral(
               "CREATE TABLE license_sample_rows ("
               " host TEXT NOT NULL,"
               " taken_at %1 NOT NULL,"
               " max_licences INTEGER NOT NULL,"
               " in_use INTEGER NOT NULL,"
               " available INTEGER NOT NULL,"
               " denied_total BIGINT,"
               " revoked_total BIGINT,"
               " counting_since %1,"
               " denied_delta BIGINT,"
               " revoked_delta BIGINT,"
               " expiry_known SMALLINT NOT NULL DEFAULT 0,"
               " earliest_expiry DATE,"
               " CONSTRAINT license_sample_rows_host_taken_at UNIQUE (host, taken_at))").arg(ts),
               QStringLiteral("creating license_sample_rows"), error)
        && runSql(db, QStringLiteral("INSERT INTO license_sample_rows (%1) SELECT %1 FROM license_samples").arg(rowColumns),
                  QStringLiteral("copying the samples"), error)
        && runSql(db, QStringLiteral(
               "CREATE TABLE license_holdings ("
               " host TEXT NOT NULL,"
               " user_name TEXT NOT NULL,"
               " start_at %1 NOT NULL,"
               " end_at %1 NOT NULL,"
               " PRIMARY KEY (host, end_at, user_name))%2")
                          .arg(ts, dialect == ArchiveDialect::Sqlite ? QStringLiteral(" WITHOUT ROWID") : QString()),
                  QStringLiteral("creating license_holdings"), error)
        && fillHoldingsFromUsers(db, dialect, error)
        && runSql(db, QStringLiteral("ALTER TABLE license_daily ADD COLUMN denied BIGINT"),
                  QStringLiteral("adding license_daily.denied"), error)
        && runSql(db, QStringLiteral("ALTER TABLE license_daily ADD COLUMN revoked BIGINT"),
                  QStringLiteral("adding license_daily.revoked"), error)
        && runSql(db, QStringLiteral("DROP TABLE license_samples"), QStringLiteral("dropping the old samples table"), error)
        && createSamplesView(db, dialect, false, error);
}

// The day's covered seconds (license_daily) and a user row's open stretch (license_user_daily).
const QString coveredColumns[] = {QStringLiteral("covered_secs BIGINT NOT NULL DEFAULT 0"),
                                  QStringLiteral("none_free_secs BIGINT NOT NULL DEFAULT 0")};
const QString openColumns[] = {QStringLiteral("open_from_secs BIGINT"), QStringLiteral("open_from_none_free_secs BIGINT")};

// Adds those of columns ("name type") that table lacks.
bool addColumns(QSqlDatabase &db, const QString &table, const QStringList &columns, QString *error)
{
    const QSqlRecord present = db.record(table);
    for (const QString &column : columns) {
        const QString name = column.section(QLatin1Char(' '), 0, 0);
        if (!present.contains(name)
            && !runSql(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, column),
                       QStringLiteral("adding %1.%2").arg(table, name), error))
            return false;
    }
    return true;
}

// 4: each user's time on licence per host and day, so hours over a year read a row per user and
// day instead of every sample's time; license_daily keeps how its day was sampled, so the
// writer extends the figures sample by sample. The users' text of license_daily gives way.
bool addUserDays(QSqlDatabase &db, ArchiveDialect dialect, QString *error)
{
    const QString ts = timestampType(dialect);
    // With the columns version 8 adds, which the filling below writes.
    const QStringList columns{QStringLiteral("period_secs INTEGER"), QStringLiteral("gap_counts TEXT"),
                              QStringLiteral("last_at %1").arg(ts), QStringLiteral("last_available INTEGER"),
                              coveredColumns[0], coveredColumns[1]};
    if (!addColumns(db, QStringLiteral("license_daily"), columns, error))
        return false;
    return runSql(db, QStringLiteral(
               "CREATE TABLE license_user_daily ("
               " host TEXT NOT NULL,"
               " day DATE NOT NULL,"
               " user_name TEXT NOT NULL,"
               " covered_secs BIGINT NOT NULL,"
               " none_free_secs BIGINT NOT NULL,"
               " first_at %1 NOT NULL,"
               " last_at %1 NOT NULL,"
               " %3, %4,"
               " PRIMARY KEY (host, day, user_name))%2")
                          .arg(ts, dialect == ArchiveDialect::Sqlite ? QStringLiteral(" WITHOUT ROWID") : QString(),
                               openColumns[0], openColumns[1]),
                  QStringLiteral("creating license_user_daily"), error)
        && fillUserDays(db, dialect, error)
        && runSql(db, QStringLiteral("UPDATE license_daily SET users = ''"), QStringLiteral("emptying license_daily.users"),
                  error);
}

// 5: the samples per clock hour (archive/HourlyStore), so the capacity views over a year read
// hours instead of samples; and an index of the samples that know an expiry. The table is
// filled by the next step, whose columns its rows need.
bool addHourly(QSqlDatabase &db, ArchiveDialect dialect, QString *error)
{
    return runSql(db, QStringLiteral(
               "CREATE TABLE license_hourly ("
               " host TEXT NOT NULL,"
               " hour_start %1 NOT NULL,"
               " day DATE NOT NULL,"
               " samples INTEGER NOT NULL,"
               " samples_with_denials INTEGER NOT NULL,"
               " peak INTEGER NOT NULL,"
               " ceiling INTEGER NOT NULL,"
               " taken_peak INTEGER NOT NULL,"
               " taken_ceiling INTEGER NOT NULL,"
               " last_max INTEGER NOT NULL,"
               " covered_secs BIGINT NOT NULL,"
               " none_free_secs BIGINT NOT NULL,"
               " denied BIGINT,"
               " demand TEXT NOT NULL,"
               " PRIMARY KEY (host, hour_start, day))").arg(timestampType(dialect)),
               QStringLiteral("creating license_hourly"), error)
        && runSql(db, QStringLiteral("CREATE INDEX license_hourly_day ON license_hourly (host, day)"),
                  QStringLiteral("indexing license_hourly"), error)
        // The summary's latest known expiry: without it, a host whose reports never list
        // licences has every sample read to find none.
        && runSql(db, QStringLiteral("CREATE INDEX license_sample_rows_expiry ON license_sample_rows (host, taken_at)"
                                     " WHERE expiry_known = 1"),
                  QStringLiteral("indexing the samples that know an expiry"), error);
}

// 6: license_holdings keyed by where an interval starts, not where it ends, so the collector's
// run moves the open intervals on to its sample in place instead of deleting and inserting each
// one in the key (hundreds a run with hundreds of users). Intervals lie within one day, so
// readers bound start_at by the day. The view over the table is made again with it.
bool keyHoldingsByStart(QSqlDatabase &db, ArchiveDialect dialect, QString *error)
{
    const QString ts = timestampType(dialect);
    return runSql(db, QStringLiteral("DROP VIEW license_samples"), QStringLiteral("dropping the license_samples view"), error)
        && runSql(db, QStringLiteral(
               "CREATE TABLE license_holdings_by_start ("
               " host TEXT NOT NULL,"
               " user_name TEXT NOT NULL,"
               " start_at %1 NOT NULL,"
               " end_at %1 NOT NULL,"
               " PRIMARY KEY (host, start_at, user_name))%2")
                          .arg(ts, dialect == ArchiveDialect::Sqlite ? QStringLiteral(" WITHOUT ROWID") : QString()),
                  QStringLiteral("creating license_holdings_by_start"), error)
        // No two intervals of a user start at one sample; should an archive hold such, the
        // longer one stands.
        && runSql(db, QStringLiteral("INSERT INTO license_holdings_by_start (host, user_name, start_at, end_at)"
                                     " SELECT host, user_name, start_at, MAX(end_at) FROM license_holdings"
                                     " GROUP BY host, start_at, user_name"),
                  QStringLiteral("copying the licence holdings"), error)
        && runSql(db, QStringLiteral("DROP TABLE license_holdings"), QStringLiteral("dropping the old holdings table"), error)
        && runSql(db, QStringLiteral("ALTER TABLE license_holdings_by_start RENAME TO license_holdings"),
                  QStringLiteral("renaming the holdings table"), error)
        && createSamplesView(db, dialect, true, error);
}

// 7: the fewest licences free in each hour, the in-use figures added and when the hour's
// peak came, so "All hosts" and the working-hours summary read hours, not every sample;
// the rows again for every day before each host's latest.
bool addHourlyFigures(QSqlDatabase &db, ArchiveDialect dialect, QString *error)
{
    const QString columns[] = {QStringLiteral("low_available INTEGER NOT NULL DEFAULT 0"),
                               QStringLiteral("taken_low_available INTEGER NOT NULL DEFAULT 0"),
                               QStringLiteral("sum_in_use BIGINT NOT NULL DEFAULT 0"),
                               QStringLiteral("peak_at %1").arg(timestampType(dialect))};
    for (const QString &column : columns)
        if (!runSql(db, QStringLiteral("ALTER TABLE license_hourly ADD COLUMN ") + column,
                    QStringLiteral("adding license_hourly.") + column.section(QLatin1Char(' '), 0, 0), error))
            return false;
    return rebuildHourly(db, dialect, error);
}

// 8: the intervals still held at each host's latest sample are kept open (HoldingStore.h) and
// indexed apart, and so are the user rows of each day's latest stretch (UserDayFigures.h), so
// the collector's run writes only the rows of the users who came or went. Every day's user rows
// are computed again in the open form.
bool openHoldings(QSqlDatabase &db, ArchiveDialect dialect, QString *error)
{
    return addColumns(db, QStringLiteral("license_daily"), {coveredColumns[0], coveredColumns[1]}, error)
        && addColumns(db, QStringLiteral("license_user_daily"), {openColumns[0], openColumns[1]}, error)
        && runSql(db, QStringLiteral("CREATE INDEX license_holdings_open ON license_holdings (host, user_name)"
                                     " WHERE end_at = '%1'").arg(openHoldingEnd),
                  QStringLiteral("indexing the open licence holdings"), error)
        && openLatestHoldings(db, dialect, error) && fillUserDays(db, dialect, error);
}

// 9: every sample's denials and revocations counted again from the stored totals (a collector
// outside UTC took each run for a server restart and stored the whole total), with the days'
// figures that sum them; the hourly figures all again, their demand counting a sample's
// refused requests only up to the pool's size.
bool recountStoredEvents(QSqlDatabase &db, ArchiveDialect dialect, QString *error)
{
    return recountEvents(db, dialect, error) && rebuildHourly(db, dialect, error);
}

using Migration = bool (*)(QSqlDatabase &, ArchiveDialect, QString *);
const Migration migrations[] = {createSamples, createDaily, addEventsAndHoldings, addUserDays, addHourly,
                                 keyHoldingsByStart, addHourlyFigures, openHoldings, recountStoredEvents};
static_assert(sizeof(migrations) / sizeof(migrations[0]) == ArchiveSchemaVersion);

bool hasVersionTable(QSqlDatabase &db)
{
    return db.tables(QSql::Tables).contains(QStringLiteral("schema_version"), Qt::CaseInsensitive);
}

bool queryVersion(QSqlDatabase &db, int &version, QString *error)
{
    QSqlQuery q(db);
    const QString purpose = QStringLiteral("reading the schema version");
    if (!execBound(q, QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM schema_version"), {}, purpose, error))
        return false;
    version = q.next() ? q.value(0).toInt() : 0;
    return true;
}

} // namespace

bool readSchemaVersion(QSqlDatabase &db, int &version, QString *error)
{
    // Asked straight away: the catalog is read only when that fails, as it does for a new archive
    // (a round trip saved on every open of one that has its table).
    if (queryVersion(db, version, nullptr))
        return true;
    if (!hasVersionTable(db)) {
        version = 0;
        return true;
    }
    return queryVersion(db, version, error);
}

bool migrateArchive(QSqlDatabase &db, ArchiveDialect dialect, int targetVersion, QString *error,
                    const MigrationStepHook &afterStep)
{
    targetVersion = qBound(0, targetVersion, ArchiveSchemaVersion);
    int version = 0;
    if (!readSchemaVersion(db, version, error))
        return false;
    if (version > ArchiveSchemaVersion) {
        if (error)
            *error = QStringLiteral("the archive has schema version %1; this program knows versions up to %2")
                         .arg(version).arg(ArchiveSchemaVersion);
        return false;
    }
    if (version >= targetVersion)
        return true;

    // Another process may be migrating at this moment: take the lock, then look again.
    WriteTransaction tx(db, dialect);
    if (!tx.begin(error))
        return false;
    if (dialect == ArchiveDialect::Postgres
        && !runSql(db, QStringLiteral("SELECT pg_advisory_xact_lock(1300013)"), QStringLiteral("locking the schema"), error))
        return false;
    if (!hasVersionTable(db)
        && !runSql(db, QStringLiteral("CREATE TABLE schema_version (version INTEGER PRIMARY KEY,"
                                      " applied_at %1 NOT NULL DEFAULT CURRENT_TIMESTAMP)").arg(timestampType(dialect)),
                   QStringLiteral("creating schema_version"), error))
        return false;
    if (!queryVersion(db, version, error))
        return false;
    for (int v = version + 1; v <= targetVersion; ++v) {
        if (!migrations[v - 1](db, dialect, error))
            return false;
        QSqlQuery q(db);
        const QString purpose = QStringLiteral("recording schema version %1").arg(v);
        if (!prepareSql(q, QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"), purpose, error))
            return false;
        q.addBindValue(v);
        if (!execSql(q, purpose, error))
            return false;
        if (afterStep)
            afterStep(v);
    }
    return tx.commit(error);
}

} // namespace seatwatch
