// One host-year at one sample a minute with 25 users at a time (bench/archive/HostYear.h):
// the archive's size on SQLite and PostgreSQL (goal: under 150 MB on SQLite), the time to
// migrate it from schema version 2, where every sample kept its users as text, and from version
// 3, before per-user hours were kept per day (goal: under a minute each), and per-user hours of
// the whole year (goal: under 200 ms). PostgreSQL runs on a
// throw-away server started here; without one its rows are skipped with the reason.
#include "BenchSupport.h"
#include "HostYear.h"
#include "BenchPgServer.h"

#include "archive/ArchiveSchema.h"
#include "archive/SampleArchive.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>


using namespace seatwatch;

namespace {

QTemporaryDir &workFolder()
{
    static QTemporaryDir dir;
    return dir;
}

bool location(int which, const QString &name, ArchiveLocation &where, QString *error)
{
    if (which == 0) {
        where = {};
        where.kind = ArchiveLocation::Kind::Sqlite;
        where.sqlitePath = workFolder().filePath(name + QStringLiteral(".sqlite"));
        QFile::remove(where.sqlitePath);
        return true;
    }
    PgCluster *server = benchPgServer(error);
    if (!server || !server->createDatabase(name, error))
        return false;
    where = server->location(name);
    return true;
}

// Bytes the archive takes: the SQLite file after a checkpoint, or PostgreSQL's tables with
// their indexes and TOAST.
qint64 archiveBytes(SampleArchive &archive)
{
    QSqlQuery q(archive.database());
    if (archive.dialect() == ArchiveDialect::Sqlite) {
        q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        return QFileInfo(archive.location().sqlitePath).size();
    }
    q.exec(QStringLiteral("SELECT SUM(pg_total_relation_size(c.oid)) FROM pg_class c"
                          " JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = 'public' AND c.relkind = 'r'"));
    return q.next() ? q.value(0).toLongLong() : -1;
}

// The year as schema version 2 kept it: users as text in every sample row.
bool storeYearVersionTwo(SampleArchive &archive, QString *error)
{
    WriteTransaction tx(archive.database(), archive.dialect());
    if (!tx.begin(error))
        return false;
    QSqlQuery q(archive.database());
    if (!q.prepare(QStringLiteral("INSERT INTO license_samples (host, taken_at, max_licences, in_use, available, users)"
                                  " VALUES (?, ?, ?, ?, ?, ?)")))
        return false;
    const bool ok = generateHostYear([&](const ArchiveSample &s) {
        q.bindValue(0, s.host);
        q.bindValue(1, archiveTimeText(s.takenAt));
        q.bindValue(2, s.maxLicences);
        q.bindValue(3, s.inUse);
        q.bindValue(4, s.available);
        q.bindValue(5, s.users);
        return q.exec() || (*error = q.lastError().text(), false);
    });
    return ok && tx.commit(error);
}

void BM_HostYearSize(benchmark::State &state)
{
    const int which = int(state.range(0));
    for (auto _ : state) {
        ArchiveLocation where;
        QString error;
        SampleArchive archive;
        if (!location(which, QStringLiteral("size%1").arg(state.iterations()), where, &error)
            || !archive.open(where, &error) || !storeHostYear(archive, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        state.counters["archive_mb"] = double(archiveBytes(archive)) / 1e6;
        QElapsedTimer timer;
        timer.start();
        QVector<UserTime> hours;
        if (!archive.userHours(QStringLiteral("licsrv01"), QDate(2026, 1, 1), QDate(2026, 12, 31), hours, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        state.counters["user_hours_ms"] = double(timer.nsecsElapsed()) / 1e6;
        state.counters["users"] = double(hours.size());
    }
}

void BM_HostYearMigration(benchmark::State &state)
{
    const int which = int(state.range(0));
    const int from = int(state.range(1));
    for (auto _ : state) {
        ArchiveLocation where;
        QString error;
        {
            SampleArchive old;
            if (!location(which, QStringLiteral("migrate%1from%2").arg(state.iterations()).arg(from), where, &error)
                || !old.open(where, &error, 2) || !storeYearVersionTwo(old, &error)) {
                state.SkipWithError(qPrintable(error));
                return;
            }
            state.counters["version2_mb"] = double(archiveBytes(old)) / 1e6;
            // Version 3 from it, untimed: this program writes only the newest version.
            if (from == 3 && !migrateArchive(old.database(), old.dialect(), 3, &error)) {
                state.SkipWithError(qPrintable(error));
                return;
            }
        }
        SampleArchive archive;
        int version = 0;
        QElapsedTimer timer;
        timer.start();
        if (!archive.openUnmigrated(where, version, &error) || !archive.migrate(&error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        state.counters["migrate_s"] = double(timer.nsecsElapsed()) / 1e9;
        state.counters["archive_mb"] = double(archiveBytes(archive)) / 1e6;
        // What the migration wrote: one row per user and day.
        QSqlQuery rows(archive.database());
        rows.exec(QStringLiteral("SELECT COUNT(*) FROM license_user_daily"));
        state.counters["user_day_rows"] = rows.next() ? rows.value(0).toDouble() : -1;
    }
}

} // namespace

BENCHMARK(BM_HostYearSize)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HostYearMigration)->Args({0, 2})->Args({1, 2})->Args({0, 3})->Args({1, 3})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv);
}
