// Whole getLicData runs (the built program started as a process, as Seatwatch starts it)
// with the archive, each beside its archive=off twin; part of bench_archive.
#include "BenchPgServer.h"
#include "CollectorDay.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

using namespace seatwatch;

namespace {

// A whole getLicData run as Seatwatch starts it, at 07:00 or 23:00 with the day so far in the
// day file (and, archived, in the archive) at one sample a minute, 25 or 500 users a sample
// (the same each minute, or varying as sessions end and begin), denials known. Archive off,
// SQLite or PostgreSQL. Each archived case runs the archive=off twin of the same day and
// minute alternately with it and reports the ratio (vs_off), so both see the same machine load.
// A PostgreSQL case also runs its floor (floor_ms, vs_floor): a third archive=off twin with a
// bare libpq client started beside it that only connects to the same archive and runs one
// statement, so the floor leaves out Qt's driver and every write of the run; floor_vs_off says
// what any run that connects to this server at all costs against archive=off.
// The clock moves one minute a run, as the collector's timer does.
void BM_CollectorProcess(benchmark::State &state)
{
    const int hour = int(state.range(0));
    const int users = int(state.range(1));
    const int which = int(state.range(2)); // 0: off, 1: SQLite, 2: PostgreSQL
    const bool varying = state.range(3) != 0;
    const int answerMs = int(state.range(4));
    state.SetLabel(QStringLiteral("%1:00 %2 %3users archive=%4%5")
                       .arg(hour, 2, 10, QLatin1Char('0')).arg(users)
                       .arg(varying ? QStringLiteral("varying ") : QString())
                       .arg(which == 0 ? QStringLiteral("off") : which == 1 ? QStringLiteral("sqlite") : QStringLiteral("postgresql"))
                       .arg(answerMs > 0 ? QStringLiteral(", licence server answers in %1 ms").arg(answerMs) : QString())
                       .toStdString());
    if (collectorday::libfaketime().isEmpty()) {
        state.SkipWithError("libfaketime is not installed (Debian package faketime)");
        return;
    }
    QString error;
    ArchiveLocation location;
    QString archive = QStringLiteral("off");
    if (which == 1) {
        archive.clear(); // the default: data/archive.sqlite
    } else if (which == 2) {
        static int databases = 0;
        const QString name = QStringLiteral("collector%1").arg(++databases);
        PgCluster *server = benchPgServer(&error);
        if (!server || !server->createDatabase(name, &error)) {
            state.SkipWithError(qPrintable(QStringLiteral("PostgreSQL: ") + error));
            return;
        }
        archive = server->uri(name);
        location = server->location(name);
    }
    collectorday::Folder folder, off, floor;
    if (which == 1) {
        location.kind = ArchiveLocation::Kind::Sqlite;
        location.sqlitePath = ProgramFolder(folder.path()).archiveFile();
    }
    const int minutes = hour * 60;
    if (!folder.lay(QStringLiteral(GETLICDATA_PATH), users, archive, &error, varying, answerMs)
        || !folder.fill(minutes, which == 0 ? nullptr : &location, &error)
        || (which != 0 && (!off.lay(QStringLiteral(GETLICDATA_PATH), users, QStringLiteral("off"), &error, varying, answerMs)
                           || !off.fill(minutes, nullptr, &error)))
        || (which == 2 && (!floor.lay(QStringLiteral(GETLICDATA_PATH), users, QStringLiteral("off"), &error, varying, answerMs)
                           || !floor.fill(minutes, nullptr, &error)))) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    // One run first, untimed, as the day's earlier runs leave the folder: the mark of where the
    // catch-up ended (the filled day file has none, so this run reads it whole), and the WAL
    // of the filling batch written back.
    int minute = minutes;
    const auto floorRun = [&](int m) {
        return floor.runBeside(m, QStringLiteral(BARE_PGCONNECT_PATH), {archive});
    };
    if (!folder.prepare(minute) || !off.prepare(minute) || (which == 2 && !floor.prepare(minute)) || !folder.run(minute)
        || (which != 0 && !off.run(minute)) || (which == 2 && !floorRun(minute))) {
        state.SkipWithError("collector run failed");
        return;
    }
    ++minute;
    QElapsedTimer clock;
    qint64 offNs = 0, floorNs = 0, archivedNs = 0;
    for (auto _ : state) {
        if (!folder.prepare(minute) || !off.prepare(minute) || (which == 2 && !floor.prepare(minute))) {
            state.SkipWithError("cannot write the licence report");
            return;
        }
        if (which != 0) {
            clock.start();
            if (!off.run(minute)) {
                state.SkipWithError("collector run failed (archive=off)");
                return;
            }
            offNs += clock.nsecsElapsed();
        }
        if (which == 2) {
            clock.start();
            if (!floorRun(minute)) {
                state.SkipWithError("floor run failed (archive=off beside a bare connection)");
                return;
            }
            floorNs += clock.nsecsElapsed();
        }
        clock.start();
        const bool ran = folder.run(minute);
        const qint64 ns = clock.nsecsElapsed();
        if (!ran) {
            state.SkipWithError("collector run failed");
            return;
        }
        archivedNs += ns;
        state.SetIterationTime(ns / 1e9);
        ++minute;
    }
    if (which != 0 && offNs > 0) {
        state.counters["off_ms"] = benchmark::Counter(offNs / 1e6, benchmark::Counter::kAvgIterations);
        state.counters["vs_off"] = double(archivedNs) / double(offNs);
    }
    if (which == 2 && offNs > 0 && floorNs > 0) {
        state.counters["floor_ms"] = benchmark::Counter(floorNs / 1e6, benchmark::Counter::kAvgIterations);
        state.counters["vs_floor"] = double(archivedNs) / double(floorNs);
        state.counters["floor_vs_off"] = double(floorNs) / double(offNs);
    }
}

} // namespace

// 31 runs a case keep the clock within the hour (07:00-07:30, 23:00-23:30). The licence
// command answers at once; the last cases give it the 50 ms of a licence server elsewhere on
// the network, which a PostgreSQL archive's connection is made during.
BENCHMARK(BM_CollectorProcess)
    ->ArgsProduct({{7, 23}, {25, 500}, {0, 1, 2}, {0, 1}, {0}})
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_CollectorProcess)
    ->ArgsProduct({{7, 23}, {25, 500}, {1, 2}, {1}, {50}})
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
