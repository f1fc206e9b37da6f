// `getLicData --import` of one host-year's day files (bench/archive/HostYear.h: 525,600 lines,
// one a minute, 25 users a sample) into an empty archive, the built program run as a whole
// process as an administrator runs it, beside the bulk-load floor of the same back end timed the
// same way (the tool's whole process): the sample rows and the holding intervals loaded from CSV
// by the back end's own tool (sqlite3's .import, psql's \copy) into an archive with the same
// schema and indexes (made by SampleArchive before the clock starts), then the daily, hourly and
// per-user-day roll-ups computed by SQL aggregates over the loaded rows, all in one transaction.
// The floor leaves out what only the import does: reading and parsing the day files, building
// the holding intervals from each sample's users, the coverage rule's capped cover per sample,
// the hourly demand levels and the counter deltas; its CSV files are written before the clock
// starts. Goals: within 2x of the floor, under 20 s on SQLite and 40 s on PostgreSQL (a
// throw-away server with fsync on). Each iteration runs the import and then the floor, so both
// see the same machine load; vs_floor is the ratio of their sums.
#include "BenchPgServer.h"
#include "BenchSupport.h"
#include "HostYear.h"

#include "archive/HoldingIntervals.h"
#include "archive/SampleArchive.h"
#include "data/ProgramFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace seatwatch;

namespace {

QTemporaryDir &workFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// The year's day files in <work>/year/data, and the floor's CSV files of its sample rows and
// holding intervals in <work>; written once a run.
struct YearFiles {
    QString dataFolder, samplesCsv, holdingsCsv, error;
    qint64 lines = 0;
};

const YearFiles &yearFiles()
{
    static YearFiles files;
    static bool written = false;
    if (written)
        return files;
    written = true;
    const QString root = workFolder().filePath(QStringLiteral("year"));
    files.dataFolder = ProgramFolder(root).dataFolder();
    files.samplesCsv = workFolder().filePath(QStringLiteral("samples.csv"));
    files.holdingsCsv = workFolder().filePath(QStringLiteral("holdings.csv"));
    QDir().mkpath(files.dataFolder);
    QFile samples(files.samplesCsv), holdings(files.holdingsCsv);
    if (!samples.open(QIODevice::WriteOnly) || !holdings.open(QIODevice::WriteOnly)) {
        files.error = QStringLiteral("cannot write the CSV files");
        return files;
    }
    QFile day;
    QVector<ArchiveSample> daySamples;
    bool ok = true;
    auto endDay = [&] {
        for (const HoldingInterval &iv : holdingIntervals(daySamples))
            ok = holdings.write((daySamples.constFirst().host + QLatin1Char(',') + iv.user + QLatin1Char(',')
                                 + archiveTimeText(iv.start) + QLatin1Char(',') + archiveTimeText(iv.end) + QLatin1Char('\n'))
                                    .toUtf8()) > 0 && ok;
        daySamples.clear();
        ok = (!day.isOpen() || day.flush()) && ok;
        day.close();
    };
    generateHostYear([&](const ArchiveSample &s) {
        if (!daySamples.isEmpty() && daySamples.constFirst().takenAt.date() != s.takenAt.date())
            endDay();
        if (!day.isOpen()) {
            day.setFileName(ProgramFolder(root).dayFile(s.takenAt.date()));
            ok = day.open(QIODevice::WriteOnly) && ok;
        }
        daySamples.append(s);
        ++files.lines;
        ok = day.write(QStringLiteral("%1;%2;%3;%4;%5;%6;%7\r\n")
                           .arg(s.takenAt.date().toString(QStringLiteral("MM-dd-yyyy")),
                                s.takenAt.time().toString(QStringLiteral("HH:mm")), s.host)
                           .arg(s.maxLicences).arg(s.inUse).arg(s.available).arg(s.users).toUtf8()) > 0
            && ok;
        // Every column, as SQLite's .import takes them (it stores empty fields as '', psql as NULL).
        ok = samples.write(QStringLiteral("%1,%2,%3,%4,%5,,,,,,0,\n")
                               .arg(s.host, archiveTimeText(s.takenAt)).arg(s.maxLicences).arg(s.inUse).arg(s.available)
                               .toUtf8()) > 0
            && ok;
        return ok;
    });
    endDay();
    if (!ok || !samples.flush() || !holdings.flush())
        files.error = QStringLiteral("cannot write the host-year's files");
    return files;
}

// The floor's roll-ups: the same tables filled by plain aggregates over the loaded rows.
QString rollupSql(bool sqlite)
{
    const QString day = sqlite ? QStringLiteral("substr(taken_at, 1, 10)") : QStringLiteral("CAST(taken_at AS DATE)");
    const QString hour = sqlite ? QStringLiteral("substr(taken_at, 1, 13) || ':00:00'")
                                : QStringLiteral("date_trunc('hour', taken_at)");
    const QString held = sqlite ? QStringLiteral("strftime('%s', end_at) - strftime('%s', start_at) + 60")
                                : QStringLiteral("CAST(EXTRACT(EPOCH FROM end_at - start_at) AS BIGINT) + 60");
    const QString endDay = sqlite ? QStringLiteral("substr(end_at, 1, 10)") : QStringLiteral("CAST(end_at AS DATE)");
    return QStringLiteral(
               "INSERT INTO license_daily (host, day, samples, sum_in_use, peak_in_use, peak_at, max_licences,"
               " min_available, exhausted_hours, users, period_secs, gap_counts, last_at, last_available)"
               " SELECT host, %1, COUNT(*), SUM(in_use), MAX(in_use), MIN(taken_at), MAX(max_licences), MIN(available),"
               " SUM(CASE WHEN available <= 0 THEN 1 ELSE 0 END) / 60, '', 60, '', MAX(taken_at), MIN(available)"
               " FROM license_sample_rows GROUP BY host, %1;\n"
               "INSERT INTO license_hourly (host, hour_start, day, samples, samples_with_denials, peak, ceiling,"
               " taken_peak, taken_ceiling, last_max, covered_secs, none_free_secs, denied, demand)"
               " SELECT host, %2, %1, COUNT(*), 0, MAX(in_use), MAX(max_licences), MAX(in_use), MAX(max_licences),"
               " MAX(max_licences), 60 * COUNT(*), SUM(CASE WHEN available <= 0 THEN 60 ELSE 0 END), NULL, ''"
               " FROM license_sample_rows GROUP BY host, %2, %1;\n"
               "INSERT INTO license_user_daily (host, day, user_name, covered_secs, none_free_secs, first_at, last_at)"
               " SELECT host, %4, user_name, SUM(%3), SUM(%3), MIN(start_at), MAX(end_at)"
               " FROM license_holdings GROUP BY host, %4, user_name;\n")
        .arg(day, hour, held, endDay);
}

// Runs the floor on the archive at location, returning its wall time in ns (-1 on failure).
qint64 floorNs(const ArchiveLocation &location, PgCluster *server, const YearFiles &files, QString *error)
{
    const bool sqlite = location.kind == ArchiveLocation::Kind::Sqlite;
    QString script;
    QStringList arguments;
    if (sqlite) {
        script = QStringLiteral(".bail on\nBEGIN;\n.import --csv '%1' license_sample_rows\n"
                                ".import --csv '%2' license_holdings\n%3COMMIT;\n")
                     .arg(files.samplesCsv, files.holdingsCsv, rollupSql(true));
        arguments = {location.sqlitePath};
    } else {
        script = QStringLiteral("\\copy license_sample_rows FROM '%1' WITH (FORMAT csv)"
                                "\n\\copy license_holdings FROM '%2' WITH (FORMAT csv)\n%3")
                     .arg(files.samplesCsv, files.holdingsCsv, rollupSql(false));
        arguments = {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-1"), QStringLiteral("-v"),
                     QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), server->uri(location.database),
                     QStringLiteral("-f"), QStringLiteral("-")};
    }
    const QString program = sqlite ? QStringLiteral("sqlite3") : QStringLiteral("psql");
    QElapsedTimer clock;
    clock.start();
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForStarted()) {
        *error = program + QStringLiteral(" did not start (Debian: sqlite3, postgresql-client)");
        return -1;
    }
    tool.write(script.toUtf8());
    tool.closeWriteChannel();
    tool.waitForFinished(600000);
    const qint64 ns = clock.nsecsElapsed();
    const QByteArray err = tool.readAllStandardError();
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0 || !err.trimmed().isEmpty()) {
        *error = program + QStringLiteral(" failed: ") + QString::fromUtf8(err.left(500));
        return -1;
    }
    return ns;
}

// A new, empty archive (schema made) for one run; for SQLite in folder's default place.
bool emptyArchive(int which, const QString &folder, ArchiveLocation &location, PgCluster *&server, QString *error)
{
    static int databases = 0;
    if (which == 0) {
        location = {};
        location.kind = ArchiveLocation::Kind::Sqlite;
        location.sqlitePath = ProgramFolder(folder).archiveFile();
        QDir().mkpath(ProgramFolder(folder).dataFolder());
    } else {
        server = benchPgServer(error);
        const QString name = QStringLiteral("import%1").arg(++databases);
        if (!server || !server->createDatabase(name, error))
            return false;
        location = server->location(name);
    }
    SampleArchive archive;
    return archive.open(location, error);
}

// getLicData --import of the year's day folder with archive= pointing at location; ns or -1.
qint64 importNs(const QString &folder, const QString &archiveSetting, const YearFiles &files, QString *error)
{
    QFile conf(QDir(folder).filePath(QStringLiteral("getLicData.conf")));
    const QString program = QDir(folder).filePath(QStringLiteral("getLicData"));
    if (!QFile::exists(program) && !QFile::copy(QStringLiteral(GETLICDATA_PATH), program)) {
        *error = QStringLiteral("cannot copy getLicData");
        return -1;
    }
    if (!conf.open(QIODevice::WriteOnly) || conf.write("archive=" + archiveSetting.toUtf8() + "\n") < 0 || !conf.flush()) {
        *error = QStringLiteral("cannot write getLicData.conf");
        return -1;
    }
    conf.close();
    QElapsedTimer clock;
    clock.start();
    QProcess run;
    run.start(program, {QStringLiteral("--import"), files.dataFolder});
    if (!run.waitForStarted() || !run.waitForFinished(900000)) {
        *error = QStringLiteral("getLicData --import did not finish");
        return -1;
    }
    const qint64 ns = clock.nsecsElapsed();
    const QString out = QString::fromUtf8(run.readAllStandardOutput() + run.readAllStandardError());
    if (run.exitCode() != 0 || !out.contains(QStringLiteral("imported %1 sample(s)").arg(files.lines))) {
        *error = QStringLiteral("getLicData --import failed: ") + out.left(500);
        return -1;
    }
    return ns;
}

void BM_ImportProcess(benchmark::State &state)
{
    const int which = int(state.range(0));
    state.SetLabel(which == 0 ? "sqlite" : "postgresql");
    const YearFiles &files = yearFiles();
    if (!files.error.isEmpty()) {
        state.SkipWithError(qPrintable(files.error));
        return;
    }
    static int round = 0;
    qint64 importTotal = 0, floorTotal = 0;
    for (auto _ : state) {
        QString error;
        const QString folder = workFolder().filePath(QStringLiteral("run%1").arg(++round));
        ArchiveLocation importInto, floorInto;
        PgCluster *server = nullptr;
        if (!QDir().mkpath(folder) || !emptyArchive(which, folder, importInto, server, &error)
            || !emptyArchive(which, folder + QStringLiteral("-floor"), floorInto, server, &error)) {
            state.SkipWithError(qPrintable(QStringLiteral("cannot make the archives: ") + error));
            return;
        }
        const qint64 imported = importNs(folder, which == 0 ? QStringLiteral("sqlite") : server->uri(importInto.database),
                                         files, &error);
        const qint64 floor = imported < 0 ? -1 : floorNs(floorInto, server, files, &error);
        if (floor < 0) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        importTotal += imported;
        floorTotal += floor;
        state.SetIterationTime(imported / 1e9);
        QDir(folder).removeRecursively();
        QDir(folder + QStringLiteral("-floor")).removeRecursively();
    }
    state.counters["lines"] = double(files.lines);
    state.counters["floor_s"] = benchmark::Counter(floorTotal / 1e9, benchmark::Counter::kAvgIterations);
    state.counters["vs_floor"] = double(importTotal) / double(floorTotal);
}

} // namespace

BENCHMARK(BM_ImportProcess)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char **argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv);
}
