// The explorer's capacity views over one realistic host-year (bench/archive/HostYear.h: one
// sample a minute, 25 users at a time from 60 names) on both back ends, each from the worker's
// query to the painted view, as a user waits for it (the thread hop and the window's layout
// left out), beside the same SQL run alone in the sqlite3 or psql tool, timed by the tool:
// the summary's days, then the view's own rows. PostgreSQL runs on a throw-away
// server started here; without one its rows are skipped with the reason.
#include "BenchSupport.h"
#include "HostYear.h"
#include "BenchArchive.h"

#include "explorer/ExplorerWorker.h"
#include "explorer/HeatmapView.h"
#include "explorer/PoolSizingView.h"
#include "explorer/TrendView.h"
#include "explorer/UserTableView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>


using namespace seatwatch;

namespace {

const QDate yearFrom(2026, 1, 1);
const QDate yearTo(2026, 12, 31);

QTemporaryDir &workFolder()
{
    static QTemporaryDir dir;
    return dir;
}

BenchArchive &backend(int which)
{
    static BenchArchive backends[2];
    static bool built[2] = {false, false};
    if (!built[which]) {
        built[which] = true;
        backends[which] = makeBenchArchive(which, QStringLiteral("hostyear"), workFolder().path(), storeHostYear);
    }
    return backends[which];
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

void viewPainted(benchmark::State &state, ExplorerView view)
{
    const int which = int(state.range(0));
    state.SetLabel(backendName(which));
    BenchArchive &b = backend(which);
    if (!b.skipReason.isEmpty()) {
        state.SkipWithError(qPrintable(b.skipReason));
        return;
    }
    Worker worker(b.location);
    HeatmapView heatmap;
    PoolSizingView sizing;
    TrendView trend;
    UserTableView users;
    QWidget *widget = view == ExplorerView::Heatmap ? static_cast<QWidget *>(&heatmap)
        : view == ExplorerView::PoolSizing          ? static_cast<QWidget *>(&sizing)
        : view == ExplorerView::Trend               ? static_cast<QWidget *>(&trend)
                                                    : static_cast<QWidget *>(&users);
    widget->resize(1000, 500);
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    static int id = 0;
    qint64 queryNs = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        ExplorerRequest request;
        request.id = ++id;
        request.host = QStringLiteral("licsrv01");
        request.from = yearFrom;
        request.to = yearTo;
        request.view = view;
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

// The users view: each user's days of the year summed.
void BM_UsersSqlAlone(benchmark::State &state)
{
    sqlAlone(state, QStringLiteral("SELECT user_name, SUM(covered_secs), SUM(none_free_secs), COUNT(*), MIN(first_at),"
                                   " MAX(last_at) FROM license_user_daily WHERE host = 'licsrv01' AND day >= '2026-01-01'"
                                   " AND day <= '2026-12-31' GROUP BY user_name;\n"), 1);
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

} // namespace

BENCHMARK(BM_HeatmapYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_PoolSizingYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_TrendYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_UsersYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_HoursSqlAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_UsersSqlAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
