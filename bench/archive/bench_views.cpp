// The explorer's capacity views over one realistic host-year (bench/archive/HostYear.h: one
// sample a minute, 25 users at a time from 60 names) on both back ends, each from the worker's
// query to the painted view, as a user waits for it (the thread hop and the window's layout
// left out), beside the same SQL run alone in the sqlite3 or psql tool, timed by the tool:
// the summary's days, then the view's own rows. And every view of "All hosts" over ten such
// host-years (5.26 million samples; the first host's rows copied to nine more in SQL, so the
// hosts are alike but every row is really there), at the granularity a year is shown in, and
// over fifty (the first host's roll-ups copied to 49 more, but of its samples and holdings only
// its latest day: what those views and --advise read; 26 million sample rows would take the
// better part of an hour to write and none of them is read); and
// getLicData --report --month's work on those ten hosts (a section each and one for all). PostgreSQL runs on a throw-away
// server started here; without one its rows are skipped with the reason.
#include "BenchSupport.h"
#include "HostYear.h"
#include "BenchArchive.h"

#include "archive/UsageSummary.h"
#include "collector/Advice.h"
#include "collector/MonthlyReport.h"
#include "dashboard/DashboardData.h"
#include "dashboard/DashboardHtml.h"
#include "explorer/ExplorerChart.h"
#include "explorer/ExplorerWorker.h"
#include "explorer/HeatmapView.h"
#include "explorer/PoolSizingView.h"
#include "explorer/TrendView.h"
#include "explorer/UserTableView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <map>


using namespace seatwatch;

namespace {

const QDate yearFrom(2026, 1, 1);
const QDate yearTo(2026, 12, 31);

QTemporaryDir &workFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// The host-year's rows under more host names, table by table: of the samples and holdings
// only those from `since` on (null: all).
bool copyHostYear(SampleArchive &archive, int hosts, const char *since, QString *error)
{
    QSqlDatabase &db = archive.database();
    for (const char *table : {"license_sample_rows", "license_holdings", "license_daily", "license_user_daily", "license_hourly"}) {
        const QSqlRecord record = db.record(QLatin1String(table));
        QStringList columns;
        for (int i = 0; i < record.count(); ++i)
            if (record.fieldName(i) != QLatin1String("host"))
                columns << record.fieldName(i);
        const bool samples = QLatin1String(table) == QLatin1String("license_sample_rows");
        const bool holdings = QLatin1String(table) == QLatin1String("license_holdings");
        const QString recent = !since || (!samples && !holdings) ? QString()
            : QStringLiteral(" AND %1 >= '%2'").arg(samples ? QStringLiteral("taken_at") : QStringLiteral("start_at"),
                                                    QLatin1String(since));
        for (int h = 2; h <= hosts; ++h) {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("INSERT INTO %1 (host, %2) SELECT 'licsrv%3', %2 FROM %1 WHERE host = 'licsrv01'%4")
                            .arg(QLatin1String(table), columns.join(QStringLiteral(", ")))
                            .arg(h, 2, 10, QLatin1Char('0'))
                            .arg(recent))) {
                *error = QStringLiteral("copying %1: %2").arg(QLatin1String(table), q.lastError().text());
                return false;
            }
        }
    }
    return archive.refreshStatistics(error);
}

bool storeTenHostYears(SampleArchive &archive, QString *error)
{
    return storeHostYear(archive, error) && copyHostYear(archive, 10, nullptr, error);
}

bool storeFiftyHostYears(SampleArchive &archive, QString *error)
{
    return storeHostYear(archive, error) && copyHostYear(archive, 50, "2026-12-31 00:00:00", error);
}

// which: 0 SQLite, 1 PostgreSQL; hosts: 1, 10 or 50 host-years.
BenchArchive &backend(int which, int hosts = 1)
{
    static std::map<int, BenchArchive> backends;
    const int slot = which * 100 + hosts;
    auto it = backends.find(slot);
    if (it == backends.end()) {
        const QString name = hosts == 1 ? QStringLiteral("hostyear") : QStringLiteral("hosts%1").arg(hosts);
        it = backends.emplace(slot, makeBenchArchive(which, name, workFolder().path(),
                                                     hosts == 1    ? storeHostYear
                                                     : hosts == 10 ? storeTenHostYears
                                                                   : storeFiftyHostYears)).first;
    }
    return it->second;
}

// One worker, opened once per back end, answering synchronously.
struct Worker {
    ExplorerWorker *worker = nullptr;
    ExplorerAnswer last;

    explicit Worker(const ArchiveLocation &location)
    {
        worker = ExplorerWorker::start();
        QObject::connect(worker, &ExplorerWorker::answered, worker,
                         [this](const ExplorerAnswer &a) { last = a; }, Qt::DirectConnection);
        QMetaObject::invokeMethod(worker, "open", Qt::BlockingQueuedConnection, Q_ARG(seatwatch::ArchiveLocation, location),
                                  Q_ARG(int, 0), Q_ARG(QString, QString()), Q_ARG(QDate, yearTo));
    }
    ~Worker() { worker->stop(10000); }

    bool ask(const ExplorerRequest &request)
    {
        worker->setLatestRequest(request.id);
        QMetaObject::invokeMethod(worker, "query", Qt::BlockingQueuedConnection,
                                  Q_ARG(seatwatch::ExplorerRequest, request));
        return last.ok;
    }
};

// hosts: 1 for licsrv01 alone, more for "All hosts" of an archive of that many host-years.
void viewPainted(benchmark::State &state, ExplorerView view, int hosts = 1)
{
    const int which = int(state.range(0));
    const bool allHosts = hosts > 1;
    state.SetLabel(backendName(which));
    BenchArchive &b = backend(which, hosts);
    if (!b.skipReason.isEmpty()) {
        state.SkipWithError(qPrintable(b.skipReason));
        return;
    }
    Worker worker(b.location);
    HeatmapView heatmap;
    PoolSizingView sizing;
    TrendView trend;
    UserTableView users;
    ExplorerChart chart;
    QWidget *widget = view == ExplorerView::Heatmap ? static_cast<QWidget *>(&heatmap)
        : view == ExplorerView::PoolSizing          ? static_cast<QWidget *>(&sizing)
        : view == ExplorerView::Trend               ? static_cast<QWidget *>(&trend)
        : view == ExplorerView::Usage               ? static_cast<QWidget *>(&chart)
                                                    : static_cast<QWidget *>(&users);
    widget->resize(1000, 500);
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    static int id = 0;
    qint64 queryNs = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        ExplorerRequest request;
        request.id = ++id;
        request.host = allHosts ? PoolSum::allHostsName() : QStringLiteral("licsrv01");
        request.allHosts = allHosts;
        request.from = yearFrom;
        request.to = yearTo;
        request.view = view;
        request.granularity = automaticGranularity(yearFrom, yearTo);
        clock.start();
        if (!worker.ask(request)) {
            state.SkipWithError(qPrintable(worker.last.error));
            return;
        }
        queryNs += clock.nsecsElapsed();
        const ExplorerAnswer &a = worker.last;
        if (view == ExplorerView::Heatmap)
            heatmap.setHeatmap(a.heatmap);
        else if (view == ExplorerView::PoolSizing)
            sizing.setPoolSizing(a.sizing);
        else if (view == ExplorerView::Trend)
            trend.setTrend(a.trend);
        else if (view == ExplorerView::Usage)
            chart.setSeries(a.points, request.granularity, request.from, request.to);
        else
            users.setUsers(a.users);
        QPainter p(&image);
        widget->render(&p);
    }
    state.counters["query_ms"] = benchmark::Counter(queryNs / 1e6, benchmark::Counter::kAvgIterations);
}

void BM_HeatmapYear(benchmark::State &state) { viewPainted(state, ExplorerView::Heatmap); }
void BM_PoolSizingYear(benchmark::State &state) { viewPainted(state, ExplorerView::PoolSizing); }
void BM_TrendYear(benchmark::State &state) { viewPainted(state, ExplorerView::Trend); }
void BM_UsersYear(benchmark::State &state) { viewPainted(state, ExplorerView::Users); }
void BM_AllHostsUsageYear(benchmark::State &state) { viewPainted(state, ExplorerView::Usage, 10); }
void BM_AllHostsUsageFiftyHostYears(benchmark::State &state) { viewPainted(state, ExplorerView::Usage, 50); }
void BM_AllHostsHeatmapYear(benchmark::State &state) { viewPainted(state, ExplorerView::Heatmap, 10); }
void BM_AllHostsHeatmapFiftyHostYears(benchmark::State &state) { viewPainted(state, ExplorerView::Heatmap, 50); }
void BM_AllHostsPoolSizingYear(benchmark::State &state) { viewPainted(state, ExplorerView::PoolSizing, 10); }
void BM_AllHostsPoolSizingFiftyHostYears(benchmark::State &state) { viewPainted(state, ExplorerView::PoolSizing, 50); }
void BM_AllHostsTrendYear(benchmark::State &state) { viewPainted(state, ExplorerView::Trend, 10); }
void BM_AllHostsTrendFiftyHostYears(benchmark::State &state) { viewPainted(state, ExplorerView::Trend, 50); }
void BM_AllHostsUsersYear(benchmark::State &state) { viewPainted(state, ExplorerView::Users, 10); }
void BM_AllHostsUsersFiftyHostYears(benchmark::State &state) { viewPainted(state, ExplorerView::Users, 50); }

// The monthly capacity report of the ten hosts in HTML, from opening the archive to the text.
void BM_MonthlyReportTenHosts(benchmark::State &state)
{
    const int which = int(state.range(0));
    state.SetLabel(backendName(which));
    BenchArchive &b = backend(which, 10);
    if (!b.skipReason.isEmpty()) {
        state.SkipWithError(qPrintable(b.skipReason));
        return;
    }
    for (auto _ : state) {
        QString text, error;
        if (monthlyReport(b.location, QDate(2026, 6, 1), CapacityReportFormat::Format::Html, CapacitySettings(), text,
                          &error)
            != MonthlyReportFailure::None) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        benchmark::DoNotOptimize(text.size());
    }
}

// getLicData --advise's answer over the year, from opening the archive to the JSON text: one
// host of the host-year archive, or all hosts of an archive of ten or fifty host-years.
void adviseYear(benchmark::State &state, int hosts)
{
    const int which = int(state.range(0));
    const bool allHosts = hosts > 1;
    state.SetLabel(backendName(which));
    BenchArchive &b = backend(which, hosts);
    if (!b.skipReason.isEmpty()) {
        state.SkipWithError(qPrintable(b.skipReason));
        return;
    }
    AdviceRequest request;
    request.host = allHosts ? QString() : QStringLiteral("licsrv01");
    request.allHosts = allHosts;
    request.from = yearFrom;
    request.to = yearTo;
    request.format = CapacityAnswerFormat::Format::Json;
    for (auto _ : state) {
        QString text, error;
        if (advise(b.location, request, text, &error) != AdviceFailure::None) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        benchmark::DoNotOptimize(text.size());
    }
}

// seatwatchd's page of one host over the host-year archive: everything it takes, the
// background's part (the host's state and its figures over 90 days, read from the archive on a
// connection of its own) apart from the page drawn from them, which is all a request waits for.
void BM_DashboardHostYear(benchmark::State &state)
{
    const int which = int(state.range(0));
    const bool withFigures = state.range(1) != 0;
    state.SetLabel(std::string(backendName(which)) + (withFigures ? ", state and figures read" : ", page drawn"));
    BenchArchive &b = backend(which);
    if (!b.skipReason.isEmpty()) {
        state.SkipWithError(qPrintable(b.skipReason));
        return;
    }
    SampleArchive archive;
    QString error;
    if (!archive.openForReading(b.location, 0, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    HostPageData page;
    page.generatedAt = QDateTime(yearTo, QTime(18, 0), Qt::UTC);
    page.status.host = QStringLiteral("licsrv01");
    HostFigures figures;
    const auto read = [&] {
        return DashboardData::readStatus(archive, page.status, &error)
            && DashboardData::readFigures(archive, page.status.host, yearTo, CapacitySettings(), figures, &error);
    };
    if (!read()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    page.figures = figures;
    for (auto _ : state) {
        if (withFigures && !read()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        const QString html = DashboardHtml::hostPage(page);
        benchmark::DoNotOptimize(html.size());
    }
}

void BM_AdviseHostYear(benchmark::State &state) { adviseYear(state, 1); }
void BM_AdviseTenHostYears(benchmark::State &state) { adviseYear(state, 10); }
void BM_AdviseFiftyHostYears(benchmark::State &state) { adviseYear(state, 50); }

// The statements a view runs, timed alone by the back end's own tool: the summary's days, then
// the view's own (statements: how many sql holds; %1 and %2 stand for the sample and hour times).
void sqlAlone(benchmark::State &state, const QString &sql, int statements)
{
    const int which = int(state.range(0));
    state.SetLabel(which == 0 ? "sqlite3" : "psql");
    BenchArchive &b = backend(which);
    if (!b.skipReason.isEmpty()) {
        state.SkipWithError(qPrintable(b.skipReason));
        return;
    }
    const QString time = which == 0 ? QStringLiteral("%1") : QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24:MI:SS')");
    const QString daily = QStringLiteral("SELECT %1, samples, sum_in_use, peak_in_use, %2, max_licences, min_available,"
                                         " exhausted_hours, users, denied, revoked FROM license_daily WHERE host = 'licsrv01'"
                                         " AND day >= '2026-01-01' AND day <= '2026-12-31' ORDER BY day;\n")
                              .arg(time.arg(QStringLiteral("day")), time.arg(QStringLiteral("peak_at")));
    const QString script = daily + QString(sql)
                                       .replace(QStringLiteral("%1"), time.arg(QStringLiteral("taken_at")))
                                       .replace(QStringLiteral("%2"), time.arg(QStringLiteral("hour_start")));
    double ms = 0;
    for (auto _ : state) {
        QString error;
        if (!sqlAloneMs(b, script, 1 + statements, ms, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    state.counters["sql_ms"] = ms / double(state.iterations());
}

// The users view: each user's days of the year summed, open rows with their day's cover.
void BM_UsersSqlAlone(benchmark::State &state)
{
    sqlAlone(state, QStringLiteral("SELECT u.user_name, SUM(u.covered_secs + COALESCE(d.covered_secs - u.open_from_secs, 0)),"
                                   " SUM(u.none_free_secs + COALESCE(d.none_free_secs - u.open_from_none_free_secs, 0)),"
                                   " COUNT(*), MIN(u.first_at),"
                                   " MAX(CASE WHEN u.open_from_secs IS NULL THEN u.last_at ELSE d.last_at END)"
                                   " FROM license_user_daily u LEFT JOIN license_daily d ON d.host = u.host AND d.day = u.day"
                                   " WHERE u.host = 'licsrv01' AND u.day >= '2026-01-01'"
                                   " AND u.day <= '2026-12-31' GROUP BY u.user_name;\n"), 1);
}

// The heatmap, pool-sizing and trend views: the year's hours, then the latest day's samples.
void BM_HoursSqlAlone(benchmark::State &state)
{
    sqlAlone(state, QStringLiteral("SELECT %2, samples, samples_with_denials, peak, ceiling, taken_peak, taken_ceiling,"
                                   " last_max, covered_secs, none_free_secs, denied, demand FROM license_hourly"
                                   " WHERE host = 'licsrv01' AND hour_start >= '2026-01-01 00:00:00'"
                                   " AND hour_start < '2027-01-01 00:00:00' ORDER BY hour_start;\n"
                                   "SELECT %1, in_use, max_licences, available, denied_delta FROM license_sample_rows"
                                   " WHERE host = 'licsrv01' AND taken_at >= '2026-12-31 00:00:00'"
                                   " AND taken_at < '2027-01-01 00:00:00' ORDER BY taken_at;\n"), 2);
}

// What an "All hosts" view over the year asks, timed alone: per host its days' gaps, its latest
// sample, its hours and its latest day's samples, its denials and its latest expiry; then the
// users of all hosts counted.
void BM_AllHostsSqlAlone(benchmark::State &state)
{
    const int which = int(state.range(0));
    state.SetLabel(which == 0 ? "sqlite3" : "psql");
    BenchArchive &b = backend(which, 10);
    if (!b.skipReason.isEmpty()) {
        state.SkipWithError(qPrintable(b.skipReason));
        return;
    }
    const auto time = [which](const char *column) {
        return which == 0 ? QString::fromLatin1(column)
                          : QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24:MI:SS')").arg(QLatin1String(column));
    };
    QString script;
    for (int h = 1; h <= 10; ++h) {
        const QString host = QStringLiteral("'licsrv%1'").arg(h, 2, 10, QLatin1Char('0'));
        script += QStringLiteral("SELECT gap_counts FROM license_daily WHERE host = %1 AND day >= '2026-01-01'"
                                 " AND day <= '2026-12-31';\n"
                                 "SELECT %2 FROM license_sample_rows WHERE host = %1 ORDER BY taken_at DESC LIMIT 1;\n"
                                 "SELECT %3, samples, samples_with_denials, peak, ceiling, taken_peak, taken_ceiling,"
                                 " last_max, covered_secs, none_free_secs, denied, demand, low_available,"
                                 " taken_low_available, sum_in_use, %4 FROM license_hourly WHERE host = %1"
                                 " AND hour_start >= '2026-01-01 00:00:00' AND hour_start < '2027-01-01 00:00:00'"
                                 " ORDER BY hour_start;\n"
                                 "SELECT %2, in_use, max_licences, available, denied_delta FROM license_sample_rows"
                                 " WHERE host = %1 AND taken_at >= '2026-12-31 00:00:00'"
                                 " AND taken_at < '2027-01-01 00:00:00' ORDER BY taken_at;\n"
                                 "SELECT SUM(denied), SUM(revoked) FROM license_daily WHERE host = %1"
                                 " AND day >= '2026-01-01' AND day <= '2026-12-31';\n"
                                 "SELECT earliest_expiry FROM license_sample_rows WHERE host = %1"
                                 " AND taken_at < '2027-01-01 00:00:00' AND expiry_known = 1 ORDER BY taken_at DESC LIMIT 1;\n")
                      .arg(host, time("taken_at"), time("hour_start"), time("peak_at"));
    }
    script += QStringLiteral("SELECT COUNT(DISTINCT user_name) FROM license_user_daily WHERE day >= '2026-01-01'"
                             " AND day <= '2026-12-31';\n");
    double ms = 0;
    for (auto _ : state) {
        QString error;
        if (!sqlAloneMs(b, script, 10 * 6 + 1, ms, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    state.counters["sql_ms"] = ms / double(state.iterations());
}

} // namespace

BENCHMARK(BM_HeatmapYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_PoolSizingYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_TrendYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_UsersYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_AllHostsUsageYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_AllHostsHeatmapYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_AllHostsPoolSizingYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_AllHostsTrendYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_AllHostsUsersYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_AllHostsUsageFiftyHostYears)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_AllHostsHeatmapFiftyHostYears)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_AllHostsPoolSizingFiftyHostYears)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_AllHostsTrendFiftyHostYears)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_AllHostsUsersFiftyHostYears)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_AllHostsSqlAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_DashboardHostYear)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_AdviseHostYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_AdviseTenHostYears)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_AdviseFiftyHostYears)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_MonthlyReportTenHosts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HoursSqlAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_UsersSqlAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
