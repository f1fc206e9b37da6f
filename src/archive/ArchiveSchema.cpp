#include "archive/ArchiveSchema.h"

#include "archive/ArchiveRollups.h"

#include <QSqlQuery>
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

using Migration = bool (*)(QSqlDatabase &, ArchiveDialect, QString *);
const Migration migrations[] = {createSamples, createDaily};
static_assert(sizeof(migrations) / sizeof(migrations[0]) == ArchiveSchemaVersion);

bool hasVersionTable(QSqlDatabase &db)
{
    return db.tables(QSql::Tables).contains(QStringLiteral("schema_version"), Qt::CaseInsensitive);
}

bool queryVersion(QSqlDatabase &db, int &version, QString *error)
{
    QSqlQuery q(db);
    const QString purpose = QStringLiteral("reading the schema version");
    if (!prepareSql(q, QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM schema_version"), purpose, error)
        || !execSql(q, purpose, error))
        return false;
    version = q.next() ? q.value(0).toInt() : 0;
    return true;
}

} // namespace

bool readSchemaVersion(QSqlDatabase &db, int &version, QString *error)
{
    if (!hasVersionTable(db)) {
        version = 0;
        return true;
    }
    return queryVersion(db, version, error);
}

bool migrateArchive(QSqlDatabase &db, ArchiveDialect dialect, int targetVersion, QString *error)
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
    }
    return tx.commit(error);
}

} // namespace seatwatch
