// The collector's own work for one sample, without the licence command: parse the report,
// format the line, append it under the lock and bring the month file up to date.
#include "collector/Collector.h"
#include "collector/LicReportParser.h"
#include "collector/SampleStore.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace seatwatch;

namespace {

QString report(int inUse)
{
    QString r = QStringLiteral("License server on host \"lichost01\".\n\n"
                               "Maximum active users allowed: 25\nCurrent active users: %1\n"
                               "Available licenses: %2\n\nACTIVE users:\n"
                               "    User        Priority  Time-out in\n")
                    .arg(inUse)
                    .arg(25 - inUse);
    for (int u = 0; u < inUse; ++u)
        r += QStringLiteral("    user%1      none      30 minutes (at 09:%2:00)\n").arg(u).arg(u + 10);
    r += QStringLiteral("\nLicense Usage Statistics:\n    0 licenses revoked since Mon Dec 07 2026.\n"
                        "    3 licenses denied since Mon Dec 07 2026.\n");
    return r;
}

bool takeSample(SampleStore &store, const QString &text, const QDateTime &when)
{
    LicReport parsed;
    return parseLicReport(text, parsed, nullptr) && store.appendSample(when.date(), licDataFromReport(parsed, when), nullptr);
}

// Typical run: a busy day's report, the month line already holds a higher peak.
void BM_CollectorSample(benchmark::State &state)
{
    QTemporaryDir folder;
    SampleStore store(folder.path());
    const QDateTime when(QDate(2026, 12, 7), QTime(10, 30));
    const QString text = report(20);
    takeSample(store, report(25), when);
    for (auto _ : state) {
        if (!takeSample(store, text, when))
            state.SkipWithError("sample not stored");
    }
}
BENCHMARK(BM_CollectorSample)->Unit(benchmark::kMillisecond)->UseRealTime(); // the disk syncs count too

// Worst case: every sample is a new peak of its day, so the month file is rewritten each time.
void BM_CollectorSampleNewPeak(benchmark::State &state)
{
    QTemporaryDir folder;
    SampleStore store(folder.path());
    QStringList reports;
    for (int n = 0; n <= 25; ++n)
        reports << report(n);
    qint64 i = 0;
    for (auto _ : state) {
        const QDateTime when(QDate(2026, 1, 1).addDays(i / 26), QTime(7, 0).addSecs(60 * (i % 26)));
        if (!takeSample(store, reports[i % 26], when))
            state.SkipWithError("sample not stored");
        ++i;
    }
}
BENCHMARK(BM_CollectorSampleNewPeak)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole simulated run in process, plain (arg 0) or with the alert check and the metrics file
// written (arg 1): the difference is what alerts and metrics add to every run.
void BM_CollectorRun(benchmark::State &state)
{
    QTemporaryDir folder;
    QFile conf(QDir(folder.path()).filePath(QStringLiteral("getLicData.conf")));
    if (!conf.open(QIODevice::WriteOnly))
        state.SkipWithError("no settings file");
    conf.write(state.range(0) ? "mode=simulate\nalert_at=90%\nalert_command=true\nmetrics_file=seatwatch.prom\n"
                              : "mode=simulate\n");
    conf.close();
    Collector collector(folder.path(), [] { return QDateTime(QDate(2026, 12, 7), QTime(10, 30)); });
    for (auto _ : state) {
        if (collector.run({}) != 0)
            state.SkipWithError("run failed");
    }
}
BENCHMARK(BM_CollectorRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A flood of a report: 200,000 user rows naming 5,000 distinct users.
void BM_ParseReport200k(benchmark::State &state)
{
    QString r = QStringLiteral("License server on host \"lichost01\".\n\nMaximum active users allowed: 25000\n"
                               "Current active users: 20000\nAvailable licenses: 5000\n\nACTIVE users:\n"
                               "    User        Priority  Time-out in\n");
    for (int u = 0; u < 200000; ++u)
        r += QStringLiteral("    user%1      none      30 minutes (at 09:%2:00)\n").arg(u % 5000).arg(10 + u % 50);
    for (auto _ : state) {
        LicReport parsed;
        if (!parseLicReport(r, parsed, nullptr) || parsed.users.size() != 5000)
            state.SkipWithError("report not parsed");
    }
}
BENCHMARK(BM_ParseReport200k)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv); // commands run in an event loop
}
