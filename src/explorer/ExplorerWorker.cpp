#include "explorer/ExplorerWorker.h"

#include "archive/SampleArchive.h"
#include "explorer/LatestSampleHost.h"

#include <QDeadlineTimer>
#include <QThread>

namespace seatwatch {

namespace {

QAtomicInt liveWorkers;

bool stopping()
{
    return QThread::currentThread()->isInterruptionRequested();
}

} // namespace

ExplorerWorker::ExplorerWorker()
{
    qRegisterMetaType<ArchiveLocation>();
    qRegisterMetaType<ExplorerRequest>();
    qRegisterMetaType<ExplorerAnswer>();
}

// Runs in the worker's thread as it ends, so the connection closes where it was made.
ExplorerWorker::~ExplorerWorker()
{
    m_archive.reset();
}

ExplorerWorker *ExplorerWorker::start()
{
    auto *thread = new QThread;
    thread->setObjectName(QStringLiteral("usage explorer queries"));
    auto *worker = new ExplorerWorker;
    worker->moveToThread(thread);
    // Whoever stops the worker need not outlive it: once its last call returns, the thread
    // deletes the worker (in the thread) and then itself.
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    liveWorkers.ref();
    connect(thread, &QObject::destroyed, [] { liveWorkers.deref(); });
    thread->start();
    return worker;
}

bool ExplorerWorker::stop(int waitMs)
{
    QThread *thread = this->thread();
    thread->requestInterruption();
    thread->quit();
    if (!thread->wait(QDeadlineTimer(waitMs)))
        return false; // still in a call: the thread deletes itself when that returns
    delete thread;    // ended, the worker with it; its pending deleteLater goes too
    return true;
}

int ExplorerWorker::liveCount()
{
    return liveWorkers.loadAcquire();
}

void ExplorerWorker::open(const ArchiveLocation &location, int statementTimeoutMs, const QString &programFolder,
                          const QDate &today)
{
    if (stopping())
        return;
    m_archive = std::make_unique<SampleArchive>();
    QString error;
    QStringList hosts;
    const bool ok = m_archive->openForReading(location, statementTimeoutMs, &error) && m_archive->hosts(hosts, &error);
    QString latest;
    if (ok)
        latest = latestSampleHost(ProgramFolder(programFolder), today, *m_archive, hosts);
    else
        m_archive.reset();
    emit opened(ok, error, hosts, latest);
}

void ExplorerWorker::query(const ExplorerRequest &request)
{
    if (request.id != m_latest.loadAcquire() || stopping())
        return;
    ExplorerAnswer answer;
    answer.request = request;
    if (!m_archive) {
        answer.error = QStringLiteral("the archive is not open");
    } else if (request.allHosts) {
        answer.ok = queryAllHosts(request, answer);
    } else {
        // The chart's points only for the chart, and from each sample when working hours filter them.
        answer.ok = (request.view != ExplorerView::Usage || request.hours.workingHoursOnly
                     || m_archive->series(request.host, request.from, request.to, request.granularity,
                                          answer.points, &answer.error))
            && m_archive->summary(request.host, request.from, request.to, answer.summary, &answer.error)
            && (!needsPlanning(request) || computePlanning(request, answer))
            && (request.view != ExplorerView::Users || readUsers(request, answer))
            && (request.view != ExplorerView::Users || request.user.isEmpty()
                || m_archive->userHoldings(request.host, request.from, request.to, request.user, request.hours,
                                           answer.holdings, &answer.error));
    }
    emit answered(answer);
}

// Every hour: the archive's per-user figures as they are kept; working hours only: computed
// from the holding intervals, each sample counting its cover inside working hours.
bool ExplorerWorker::readUsers(const ExplorerRequest &request, ExplorerAnswer &answer)
{
    if (!request.hours.workingHoursOnly)
        return m_archive->userHours(request.host, request.from, request.to, answer.users, &answer.error);
    return m_archive->userHours(request.host, request.from, request.to, request.hours, answer.users, nullptr,
                                &answer.error);
}

bool ExplorerWorker::needsPlanning(const ExplorerRequest &request)
{
    return (request.view != ExplorerView::Usage && request.view != ExplorerView::Users)
        || request.hours.workingHoursOnly;
}

bool ExplorerWorker::computePlanning(const ExplorerRequest &request, ExplorerAnswer &answer)
{
    const PlanningScope scope{request.from, request.to, request.hours};
    const bool capacity = request.view == ExplorerView::Heatmap || request.view == ExplorerView::Trend
        || request.view == ExplorerView::PoolSizing;
    const bool eachSample = request.view == ExplorerView::Usage && request.granularity == Granularity::EachSample;
    if (request.hours.keepsWholeHours() && !eachSample) {
        // The archive's hours, not a year of samples: the capacity figures, the chart's hourly
        // or daily peaks and the summary inside working hours.
        QVector<HourBucket> hours;
        if (!m_archive->hourBuckets(request.host, request.from, request.to, hours, &answer.error))
            return false;
        if (request.hours.workingHoursOnly)
            keepSummary(hoursSummary(hours, scope), answer);
        if (request.view == ExplorerView::Usage)
            answer.points = hourPoints(hours, scope, request.granularity);
        if (capacity && !stopping())
            computeCapacity(request, hours, scope, answer);
        return true;
    }
    // Each sample: the chart sample by sample, and the capacity views when working hours
    // begin or end inside an hour.
    QVector<UsagePoint> samples;
    if (!readSamples(request, samples, answer.error))
        return false;
    if (request.hours.workingHoursOnly)
        keepSummary(filteredSummary(samples, scope), answer);
    if (request.view == ExplorerView::Usage)
        answer.points = filteredPoints(samples, scope, request.granularity);
    if (capacity && !stopping()) {
        PlanningScope read = scope;
        const QVector<HourBucket> hours = scopedBuckets(sliceForScope(planningSeries(request.host, samples), scope), read);
        computeCapacity(request, hours, read, answer);
    }
    return true;
}

void ExplorerWorker::computeCapacity(const ExplorerRequest &request, const QVector<HourBucket> &hours,
                                     const PlanningScope &scope, ExplorerAnswer &answer)
{
    if (request.view == ExplorerView::Heatmap) {
        answer.heatmap = DemandHeatmap::compute({HostBuckets{request.host, hours}}, scope);
        return;
    }
    // The answer holds the range's sizing: the pool-sizing view shows that one.
    answer.capacity = capacityAnswer(request, hours, scope);
    if (request.view == ExplorerView::Trend)
        answer.trend = PeakTrend::compute(hours, scope);
    else
        answer.sizing = answer.capacity.sizing;
}

bool ExplorerWorker::readSamples(const ExplorerRequest &request, QVector<UsagePoint> &samples, QString &error)
{
    // A day either side: the sample before the range covers time inside its first day, and the
    // one after ends the cover of its last sample.
    return m_archive->series(request.host, request.from.addDays(-1), request.to.addDays(1), Granularity::EachSample,
                             samples, &error);
}

// The summary line of what the working hours keep; the users counted stay the range's.
CapacityAnswer ExplorerWorker::capacityAnswer(const ExplorerRequest &request, const QVector<HourBucket> &hours,
                                             const PlanningScope &scope, std::optional<int> poolSize)
{
    CapacitySettings settings;
    settings.thresholdHoursPerMonth = request.thresholdHoursPerMonth;
    settings.orderLeadDays = request.orderLeadDays;
    CapacityAnswer a = CapacityAnswer::compute(hours, scope, settings, poolSize);
    a.host = request.host;
    return a;
}

void ExplorerWorker::keepSummary(const UsageSummary &kept, ExplorerAnswer &answer)
{
    // The users are counted over the range, and the expiry is what the range's last report
    // said: neither depends on the hours kept.
    const UsageSummary whole = answer.summary;
    answer.summary = kept;
    answer.summary.distinctUsers = whole.distinctUsers;
    answer.summary.expiryKnown = whole.expiryKnown;
    answer.summary.earliestExpiry = whole.earliestExpiry;
}

} // namespace seatwatch
