// CPU used by Seatwatch while it waits 5 s for a collector: the wait must sleep, not poll.
#include "util/ProcessRunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include <sys/resource.h>

using namespace seatwatch;

namespace {

// User plus system CPU time of this whole process, in seconds. For example, 0.02 s user and 0.01 s
// system give 0.03.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Writes a collector script that only sleeps 5 s, then makes it executable for its owner so the
// runner can start it.
void BM_WaitForFiveSecondCollector(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString collector = dir.filePath(QStringLiteral("getLicData"));
    QFile f(collector);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\nsleep 5\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    ProcessRunner runner;
    QEventLoop loop; // the application's own event loop in the program
    // The runner's finished signal ends the loop, so exec returns once the collector exits.
    QObject::connect(&runner, &ProcessRunner::finished, &loop, &QEventLoop::quit);
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const double before = processCpuSeconds();
        runner.start(collector, {}, dir.path());
        // Blocks in the event loop for about 5 s. Any CPU time used in this wait is what the
        // counter catches.
        loop.exec();
        cpu += processCpuSeconds() - before;
        wall += timer.elapsed() / 1000.0;
    }
    // For example, 0.05 s of CPU over 5.0 s of wall time reports 1 percent.
    state.counters["cpu_share_percent"] = 100.0 * cpu / wall;
}

} // namespace

// A single iteration, since each one waits about 5 s.
BENCHMARK(BM_WaitForFiveSecondCollector)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv);
}
