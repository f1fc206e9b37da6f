// seatwatchd's answers that must stay fast however many hosts it samples: /metrics for 1,000
// hosts (target < 20 ms) and the front page for 50 hosts with a whole day of one-minute samples
// each (target < 200 ms), both from a snapshot as the web threads read it.
#include "service/SiteWeb.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

using namespace seatwatch;

namespace {

// Builds a site of hosts that have all sampled successfully. Host i has i % 50 of 50 seats in use
// and i denials in total, with expiry 200 days ahead. It gets samplesToday one-minute usage points
// from today's midnight in UTC; point m uses (m*7 + i) % 50 seats.
SiteSnapshot site(int hosts, int samplesToday)
{
    SiteSnapshot s;
    s.archive = ArchiveWriter::State::Ok;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < hosts; ++i) {
        HostStatus h;
        // A distinct name for each host, such as lic7.example.com.
        h.name = QStringLiteral("lic%1.example.com").arg(i);
        h.since = now.addSecs(-3600);
        h.lastSample = now;
        h.samples = 1000;
        h.tried = true;
        h.lastStored.LicHost = h.name;
        h.lastStored.MaxLicense = 50;
        h.lastStored.CurrentUsers = i % 50;
        h.lastStored.AvailableLicense = 50 - i % 50;
        h.metrics.success = true;
        h.metrics.sample = h.lastStored;
        h.metrics.host = h.name;
        h.metrics.deniedTotal = i;
        h.metrics.revokedTotal = 0;
        h.metrics.expirySeconds = now.addDays(200).toSecsSinceEpoch();
        h.metrics.lastSuccessSeconds = now.toSecsSinceEpoch();
        h.today = now.date();
        for (int m = 0; m < samplesToday; ++m)
            h.usage.append(UsagePoint{QDateTime(now.date(), QTime(0, 0).addSecs(m * 60), Qt::UTC), (m * 7 + i) % 50, 50,
                                      50 - (m * 7 + i) % 50, std::nullopt});
        s.hosts.append(h);
    }
    return s;
}

void BM_Metrics1000Hosts(benchmark::State &state)
{
    // 1,000 hosts with no usage points; /metrics is the cost being measured here.
    const SiteSnapshot s = site(1000, 0);
    // The lambda returns s by value, so each call of the provider hands back its own copy of the
    // snapshot. The clock is the real current time.
    const SiteWeb web([&s] { return s; }, ArchiveLocation(), [] { return QDateTime::currentDateTime(); });
    for (auto _ : state) {
        const WebResponse r = web.answer(WebRequest{"/metrics", {}});
        benchmark::DoNotOptimize(r.body.data());
    }
}
BENCHMARK(BM_Metrics1000Hosts)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrontPage50Hosts(benchmark::State &state)
{
    // 50 hosts with 1,440 points each: 72,000 usage points behind the front page.
    const SiteSnapshot s = site(50, 1440);
    const SiteWeb web([&s] { return s; }, ArchiveLocation(), [] { return QDateTime::currentDateTime(); });
    for (auto _ : state) {
        const WebResponse r = web.answer(WebRequest{"/", {}});
        benchmark::DoNotOptimize(r.body.data());
    }
}
BENCHMARK(BM_FrontPage50Hosts)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The application object exists before any benchmark runs and lasts until they all finish.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
