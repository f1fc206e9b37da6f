#pragma once
// The explorer's database work, on a thread of its own with its own read-only archive
// connection: requests come in and answers go out through queued calls, so the window never
// waits on a query. Only the newest request is answered; older ones still queued are dropped.
// Failures come back as answers with ok false and a reason. A worker whose query hangs is
// abandoned, never joined: start() gives it a thread that deletes both once it ends. Opening
// also finds the host to show first (LatestSampleHost), so no file is read on the window's thread.
// The capacity views and the working-hours summary read every sample of the range and are
// computed here too (ExplorerPlanning), never on the window's thread, and so is "All hosts": every
// host's samples summed per time bucket (PoolSum) for each view (ExplorerWorkerPool.cpp).
#include "data/ArchiveLocation.h"
#include "archive/ArchiveTypes.h"
#include "archive/HoldingIntervals.h"
#include "data/UserHours.h"
#include "explorer/ExplorerPlanning.h"
#include "planning/CapacityAnswer.h"

#include <QAtomicInt>
#include <QObject>

#include <memory>

namespace seatwatch {

class SampleArchive;

struct ExplorerRequest {
    int id = 0;
    QString host;
    bool allHosts = false; // the whole pool: every host of the archive summed (host is "All hosts")
    QDate from;
    QDate to;
    Granularity granularity = Granularity::DailyPeak;
    ExplorerView view = ExplorerView::Usage;
    HoursFilter hours; // working hours only: the summary and the capacity views count them alone
    double thresholdHoursPerMonth = PoolSizing::DefaultThresholdHoursPerMonth;
    int orderLeadDays = 0; // getLicData.conf's order_lead_days=, as --advise reads it
    QString user; // the users view: whose holdings to read too (none when empty)
};

struct ExplorerAnswer {
    ExplorerRequest request;
    bool ok = false;
    QString error;
    QVector<UsagePoint> points;
    UsageSummary summary;
    DemandHeatmap heatmap; // computed for the heatmap view only
    PoolSizing sizing;     // computed for the pool-sizing view only
    PeakTrend trend;       // computed for the trend view only
    CapacityAnswer capacity; // "buy N by DATE", leading the pool-sizing and trend views
    QVector<UserTime> users; // read for the users view only, in working hours alone with the filter on
    QVector<HoldingInterval> holdings; // the request's user's, for the users view
    qint64 poolPeriodSecs = 0; // "All hosts": the finest bucket, the slowest host's sampling period
};

class ExplorerWorker : public QObject {
    Q_OBJECT
public:
    // A worker on a new running thread.
    static ExplorerWorker *start();
    ~ExplorerWorker() override;

    // Called from the window's thread: the id of the newest request, so stale ones are skipped.
    void setLatestRequest(int id) { m_latest.storeRelease(id); }
    // Called from the window's thread: drops what is queued, ends the thread once the running
    // call returns, and waits at most waitMs for that. True when the thread has ended. The
    // worker may be gone when this returns: the caller forgets it.
    bool stop(int waitMs);

    // Workers whose thread still exists, abandoned ones included (tests wait for them to end).
    static int liveCount();

public slots:
    // programFolder and today: where the day files are, for the host of the latest sample.
    void open(const seatwatch::ArchiveLocation &location, int statementTimeoutMs, const QString &programFolder,
              const QDate &today);
    void query(const seatwatch::ExplorerRequest &request);

signals:
    // latestHost: the host of the program folder's latest sample (empty without hosts).
    void opened(bool ok, const QString &error, const QStringList &hosts, const QString &latestHost);
    void answered(const seatwatch::ExplorerAnswer &answer);

private:
    ExplorerWorker();
    static bool needsPlanning(const ExplorerRequest &request);
    // The working-hours summary and chart and the view's capacity figures: from the archive's
    // hours where whole hours are kept, else from each sample of the range.
    bool computePlanning(const ExplorerRequest &request, ExplorerAnswer &answer);
    bool readUsers(const ExplorerRequest &request, ExplorerAnswer &answer);
    // Every view of "All hosts" (ExplorerWorkerPool.cpp).
    bool queryAllHosts(const ExplorerRequest &request, ExplorerAnswer &answer);
    bool poolFromHours(const QStringList &hosts, const ExplorerRequest &request, ExplorerAnswer &answer, bool &pooled);
    bool poolFromSamples(const QStringList &hosts, const ExplorerRequest &request, ExplorerAnswer &answer);
    // The users view's figures of every host, summed, and the chosen user's holdings at each.
    bool allHostsUsers(const QStringList &hosts, const ExplorerRequest &request, ExplorerAnswer &answer);
    bool readSamples(const ExplorerRequest &request, QVector<UsagePoint> &samples, QString &error);
    static void computeCapacity(const ExplorerRequest &request, const QVector<HourBucket> &hours,
                                const PlanningScope &scope, ExplorerAnswer &answer);
    static void keepSummary(const UsageSummary &kept, ExplorerAnswer &answer);

public:
    // The answer sentence of the pool-sizing and trend views, on the scope's hours (working
    // hours only when the filter is on) at the view's threshold.
    static CapacityAnswer capacityAnswer(const ExplorerRequest &request, const QVector<HourBucket> &hours,
                                         const PlanningScope &scope, std::optional<int> poolSize = std::nullopt);

private:

    std::unique_ptr<SampleArchive> m_archive;
    QAtomicInt m_latest;
};

} // namespace seatwatch

Q_DECLARE_METATYPE(seatwatch::ArchiveLocation)
Q_DECLARE_METATYPE(seatwatch::ExplorerRequest)
Q_DECLARE_METATYPE(seatwatch::ExplorerAnswer)
