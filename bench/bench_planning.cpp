// The planning figures over a year of one-minute samples for 10 hosts (5.26 M samples): each
// view for one host and for all hosts, and the monthly report of all hosts in HTML, against a
// bare pass over the same samples (the floor any figure pays for reading them once).
#include "BenchSupport.h"
#include "planning/CapacityReportFormat.h"
#include "planning/DemandHeatmap.h"
#include "planning/PeakTrend.h"
#include "planning/PoolSizing.h"
#include "planning/PoolSum.h"

#include <QCoreApplication>

using namespace seatwatch;

namespace {

// Ten hosts, named lic00 to lic09 below; with 525,600 minutes each they make the 5.26 M samples.
constexpr int Hosts = 10;
const QDate First(2025, 1, 1);

// Busy working days, quiet nights and weekends, a few minutes full, denials now and then.
const QVector<HostSeries> &year()
{
    // Built once, on the first call, and kept for the whole run; main makes that call before any
    // benchmark, so no timing includes building the year.
    static const QVector<HostSeries> hosts = [] {
        QVector<HostSeries> all;
        quint32 seed = 12345;
        // A linear congruential generator with a fixed seed, so every run sees the same year. The
        // shift drops the low 8 bits of each step.
        const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
        for (int h = 0; h < Hosts; ++h) {
            HostSeries s;
            s.host = QStringLiteral("lic%1").arg(h, 2, 10, QLatin1Char('0'));
            s.samples.reserve(366 * 1440);
            // Each host starts h minutes after midnight UTC, so host 3's samples fall at 00:03,
            // 00:04 and so on.
            const QDateTime start(First, QTime(0, h % 60), Qt::UTC);
            for (int m = 0; m < 365 * 1440; ++m) {
                const QDateTime t = start.addSecs(qint64(m) * 60);
                // Monday to Friday (dayOfWeek 1 to 5), from 08:00 up to 17:59.
                const bool busy = t.date().dayOfWeek() <= 5 && t.time().hour() >= 8 && t.time().hour() < 18;
                // Busy minutes draw 0..25 and add 2, giving 2..27 capped at 25. The draws 23, 24
                // and 25 all give a full pool, so 3 in 26 busy minutes are full. Quiet minutes
                // give 0..5 and are never full.
                const int inUse = std::min(25, int(next() % (busy ? 26 : 6)) + (busy ? 2 : 0));
                // Only a full minute draws a denial count of 0, 1 or 2; every other minute has 0.
                // Only full minutes take a second draw.
                std::optional<int> denied = inUse >= 25 ? std::optional<int>(int(next() % 3)) : std::optional<int>(0);
                // A pool of 25 seats, with 25 - inUse of them left.
                s.samples.append({t, inUse, 25, 25 - inUse, denied});
            }
            all.append(s);
        }
        return all;
    }();
    return hosts;
}

// From 2025-01-01 to 2025-12-31 (First plus 364 days), the days the samples cover.
PlanningScope yearScope()
{
    PlanningScope scope;
    scope.from = First;
    scope.to = First.addDays(364);
    return scope;
}

void BM_BarePass(benchmark::State &state)
{
    const HostSeries &host = year().first();
    for (auto _ : state) {
        int peak = 0;
        for (const PlanningSample &s : host.samples)
            peak = std::max(peak, s.inUse + int(s.takenAt.toSecsSinceEpoch() & 1));
        benchmark::DoNotOptimize(peak);
    }
}

void BM_PoolSizingOneHost(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PoolSizing::compute(year().first(), yearScope()).suggestedSize());
}

void BM_PeakTrendOneHost(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PeakTrend::compute(year().first(), yearScope()).slopePerDay());
}

void BM_HeatmapOneHost(benchmark::State &state)
{
    // Reading one cell of the result keeps the compiler from discarding the computation.
    for (auto _ : state)
        benchmark::DoNotOptimize(DemandHeatmap::compute({year().first()}, yearScope()).cell(2, 10).peak);
}

void BM_HeatmapAllHosts(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DemandHeatmap::compute(year(), yearScope()).cell(2, 10).peak);
}

void BM_PoolSumAllHosts(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PoolSum::compute(year(), yearScope(), 3600).buckets().size());
}

void BM_MonthlyReportAllHostsHtml(benchmark::State &state)
{
    // June 2025, inside the sampled year.
    const QDate month(2025, 6, 1);
    for (auto _ : state) {
        QVector<CapacitySection> sections;
        // One section per host, then one for all hosts together: 11 sections in all.
        for (const HostSeries &h : year())
            sections.append(CapacityReport::section(h, month, std::nullopt));
        sections.append(CapacityReport::allHosts(year(), month, std::nullopt));
        benchmark::DoNotOptimize(CapacityReportFormat::html(sections).size());
    }
}

} // namespace

// Times are reported in milliseconds of wall-clock time.
BENCHMARK(BM_BarePass)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PoolSizingOneHost)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeakTrendOneHost)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HeatmapOneHost)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HeatmapAllHosts)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PoolSumAllHosts)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MonthlyReportAllHostsHtml)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    year(); // made once, before any timing
    return runBenchmarks<QCoreApplication>(argc, argv);
}
