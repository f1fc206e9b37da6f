// The archive's figures on both back ends, over an archive of 10 hosts x 365 days x 288
// samples (about 1.05 million rows): the explorer's 12-month daily-peak view and 30-day
// per-sample view of one host from the query to the painted chart (summary line included), the
// 12-month view's statements run alone in sqlite3 / psql (the ratio is the view's cost over them),
// and the import of one host's year of day files (105,120 lines) into an empty archive; and
// a collector run with the SQLite archive beside one with archive=off. Whole collector runs
// against archive=off: bench_collectorprocess.cpp; the monthly capacity report over ten
// realistic host-years: bench_views.cpp.
// PostgreSQL runs on a throw-away server started here (fsync on); without one those rows
// are skipped with the reason.
#include "BenchSupport.h"
#include "BenchArchive.h"

#include "archive/ArchiveImport.h"
#include "collector/Collector.h"
#include "archive/SampleArchive.h"
#include "archive/UsageSummary.h"
#include "explorer/ExplorerChart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

using namespace seatwatch;

namespace {

constexpr int Hosts = 10;
constexpr int Days = 365;
constexpr int SamplesPerDay = 288;
const QDate lastDay(2026, 12, 31);

// A working day's curve with some noise, ceiling 25, reached on some afternoons.
ArchiveSample generated(int host, const QDate &day, int slot)
{
    const int minute = slot * 5;
    const int hour = minute / 60;
    const quint32 noise = (quint32(host) * 2654435761u) ^ (quint32(day.toJulianDay()) * 40503u) ^ (quint32(slot) * 9973u);
    const bool working = day.dayOfWeek() <= 5 && hour >= 8 && hour < 18;
    int inUse = int(noise % 5) + (working ? 12 + int((noise >> 8) % 16) : 0);
    inUse = qMin(inUse, 25);
    QString users;
    for (int u = 0; u < qMin(inUse, 6); ++u)
        users += QStringLiteral("user%1 ").arg((noise >> (u * 3)) % 40);
    ArchiveSample sample;
    sample.host = QStringLiteral("licsrv%1").arg(host, 2, 10, QLatin1Char('0'));
    sample.takenAt = naiveTime(day, QTime(hour, minute % 60));
    sample.maxLicences = 25;
    sample.inUse = inUse;
    sample.available = 25 - inUse;
    sample.users = users.trimmed();
    return sample;
}

QTemporaryDir &workFolder()
{
    static QTemporaryDir dir;
    return dir;
}

bool fill(SampleArchive &archive, QString *error)
{
    for (int h = 0; h < Hosts; ++h) {
        QVector<ArchiveSample> week;
        for (int d = Days - 1; d >= 0; --d) {
            const QDate day = lastDay.addDays(-d);
            for (int s = 0; s < SamplesPerDay; ++s)
                week.append(generated(h, day, s));
            if (week.size() >= 7 * SamplesPerDay || d == 0) {
                if (!archive.storeBatch(week, error))
                    return false;
                week.clear();
            }
        }
    }
    return true;
}

// The full archive, built once per back end and run.
BenchArchive &backend(int which)
{
    static BenchArchive backends[2];
    static bool built[2] = {false, false};
    if (!built[which]) {
        built[which] = true;
        backends[which] = makeBenchArchive(which, QStringLiteral("year"), workFolder().path(), fill);
    }
    return backends[which];
}

// The average milliseconds from query to painted chart; 0 when skipped.
void viewPainted(benchmark::State &state, const QDate &from, Granularity granularity)
{
    BenchArchive &b = backend(int(state.range(0)));
    state.SetLabel(backendName(int(state.range(0))));
    if (!b.skipReason.isEmpty()) {
        state.SkipWithError(qPrintable(b.skipReason));
        return;
    }
    SampleArchive archive;
    QString error;
    if (!archive.open(b.location, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    ExplorerChart chart;
    chart.resize(1000, 400);
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    qsizetype points = 0;
    qint64 queryNs = 0, paintNs = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        QVector<UsagePoint> series;
        UsageSummary summary;
        if (!archive.series(QStringLiteral("licsrv03"), from, lastDay, granularity, series, &error)
            || !archive.summary(QStringLiteral("licsrv03"), from, lastDay, summary, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        queryNs += clock.nsecsElapsed();
        clock.start();
        chart.setSeries(series, granularity, from, lastDay);
        const QString line = summaryLine(summary);
        QPainter p(&image);
        chart.render(&p);
        paintNs += clock.nsecsElapsed();
        points = series.size();
        benchmark::DoNotOptimize(line);
    }
    state.counters["query_ms"] = benchmark::Counter(queryNs / 1e6, benchmark::Counter::kAvgIterations);
    state.counters["paint_ms"] = benchmark::Counter(paintNs / 1e6, benchmark::Counter::kAvgIterations);
    state.counters["points"] = double(points);
}

const QDate yearFrom = lastDay.addMonths(-12).addDays(1);

// bench.sh sets its time beside BM_DailyPeakYearSqlAlone's: each is a benchmark of its own, so
// the comparison holds whatever order the repetitions run in.
void BM_DailyPeakYearPainted(benchmark::State &state)
{
    viewPainted(state, yearFrom, Granularity::DailyPeak);
}

// The 12-month view's statements as the archive runs them (the series, the days' figures, the
// distinct users, the latest expiry), with the values written in.
QString yearViewSql(ArchiveDialect dialect)
{
    const QString where = QStringLiteral("WHERE host = 'licsrv03' AND day >= '%1' AND day <= '%2'")
                              .arg(archiveDayText(yearFrom), archiveDayText(lastDay));
    return QStringLiteral("SELECT %1, peak_in_use, max_licences, min_available, denied FROM license_daily %2 ORDER BY day;\n"
                          "SELECT %1, samples, sum_in_use, peak_in_use, %3, max_licences, min_available, exhausted_hours,"
                          " denied, revoked FROM license_daily %2 ORDER BY day;\n"
                          "SELECT COUNT(DISTINCT user_name) FROM license_user_daily %2;\n"
                          "SELECT %4 FROM license_sample_rows WHERE host = 'licsrv03' AND taken_at < '%5'"
                          " AND expiry_known = 1 ORDER BY taken_at DESC LIMIT 1;\n")
        .arg(dayText(dialect, QStringLiteral("day")), where, timeText(dialect, QStringLiteral("peak_at")),
             dayText(dialect, QStringLiteral("earliest_expiry")), archiveTimeText(naiveTime(lastDay.addDays(1), QTime(0, 0))));
}

// The same statements run alone by the command-line tool of the back end, timed by the tool
// itself (sqlite3's .timer, psql's \timing), so process start and printing do not count.
void BM_DailyPeakYearSqlAlone(benchmark::State &state)
{
    const int which = int(state.range(0));
    BenchArchive &b = backend(which);
    state.SetLabel(backendName(which));
    if (!b.skipReason.isEmpty()) {
        state.SkipWithError(qPrintable(b.skipReason));
        return;
    }
    const QString script = yearViewSql(which == 0 ? ArchiveDialect::Sqlite : ArchiveDialect::Postgres);
    double sqlMs = 0;
    for (auto _ : state) {
        QString error;
        if (!sqlAloneMs(b, script, 4, sqlMs, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    sqlMs /= double(state.iterations());
    state.counters["sql_ms"] = sqlMs;
}

void BM_SamplesMonthPainted(benchmark::State &state)
{
    viewPainted(state, lastDay.addDays(-29), Granularity::EachSample);
}

// One host's year as day files, written once.
QString dayFileFolder()
{
    static QString folder;
    if (!folder.isEmpty())
        return folder;
    folder = workFolder().filePath(QStringLiteral("dayfiles"));
    QDir().mkpath(folder);
    for (int d = Days - 1; d >= 0; --d) {
        const QDate day = lastDay.addDays(-d);
        QFile f(folder + QStringLiteral("/curData%1_%2.txt").arg(day.month(), 2, 10, QLatin1Char('0')).arg(day.day()));
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write day files");
        QByteArray bytes;
        for (int s = 0; s < SamplesPerDay; ++s) {
            const ArchiveSample a = generated(7, day, s);
            bytes += QStringLiteral("%1;%2;%3;%4;%5;%6;%7\r\n")
                         .arg(day.toString(QStringLiteral("MM-dd-yyyy")), a.takenAt.toString(QStringLiteral("HH:mm")), a.host)
                         .arg(a.maxLicences).arg(a.inUse).arg(a.available).arg(a.users)
                         .toUtf8();
        }
        f.write(bytes);
    }
    return folder;
}

void BM_ImportHostYear(benchmark::State &state)
{
    const int which = int(state.range(0));
    state.SetLabel(backendName(which));
    const QString folder = dayFileFolder();
    BenchArchive &b = backend(which); // for PostgreSQL: the server
    if (which == 1 && !b.cluster) {
        state.SkipWithError(qPrintable(b.skipReason));
        return;
    }
    static int round = 0;
    qint64 samples = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ArchiveLocation location;
        QString error;
        const QString name = QStringLiteral("import%1").arg(++round);
        if (which == 0) {
            location.kind = ArchiveLocation::Kind::Sqlite;
            location.sqlitePath = workFolder().filePath(name + QStringLiteral(".sqlite"));
        } else if (b.cluster->createDatabase(name, &error)) {
            location = b.cluster->location(name);
        } else {
            state.SkipWithError(qPrintable(error));
            return;
        }
        SampleArchive archive;
        if (!archive.open(location, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        state.ResumeTiming();
        ImportReport report;
        if (!importDayFiles(archive, folder, report, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        samples = report.samples;
    }
    state.counters["lines"] = double(samples);
}

// One collector run (simulated licence server) with archive=off and with the default SQLite
// archive: the archive may cost at most half a run more. The clock moves five minutes a run,
// so the day files grow to a real day's 288 lines and a new day starts after that.
void BM_CollectorRun(benchmark::State &state)
{
    const bool archived = state.range(0) == 1;
    state.SetLabel(archived ? "archive=sqlite" : "archive=off");
    QTemporaryDir folder;
    QFile conf(folder.filePath(QStringLiteral("getLicData.conf")));
    if (!conf.open(QIODevice::WriteOnly)
        || conf.write(archived ? "mode=simulate\nhost=licsrv01\n" : "mode=simulate\nhost=licsrv01\narchive=off\n") < 0) {
        state.SkipWithError("cannot write getLicData.conf");
        return;
    }
    conf.close();
    QDateTime now(QDate(2026, 12, 7), QTime(0, 0));
    Collector collector(folder.path(), [&now] { return now; });
    for (auto _ : state) {
        now = now.addSecs(300);
        if (collector.run({}) != 0) {
            state.SkipWithError("collector run failed");
            return;
        }
    }
}

} // namespace

BENCHMARK(BM_CollectorRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DailyPeakYearPainted)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DailyPeakYearSqlAlone)->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SamplesMonthPainted)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportHostYear)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
