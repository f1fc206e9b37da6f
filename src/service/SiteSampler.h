#pragma once
// The service's sampling: each configured host on its own period, licence commands running at
// once up to max_parallel, each host's samples stored in its folder <data>/<hostFolderName>/
// (laid out as a program folder's data/) on worker threads, then handed to the archive's
// thread. A sample still running (or waiting for a free slot) when the next is due makes the
// next one skipped, and logged. Every failure is logged to standard error with the host and
// kept as the host's last error; none stops the others. reload() reads the settings file
// again (a refused file keeps the old settings, logged); stop() kills the running commands,
// lets the samples already taken reach their day files and calls back.
#include "service/ArchiveWriter.h"
#include "service/ServiceSettings.h"
#include "archive/ArchiveTypes.h"
#include "collector/Metrics.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QPointF>
#include <QVector>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

namespace seatwatch {

class LicenceQuery;
class UsageSimulator;

// What the service knows of one host now, for /healthz, /metrics and the pages.
struct HostStatus {
    QString name;
    int periodSeconds = 60;
    QDateTime since;      // when the service began sampling it
    QDateTime lastSample; // invalid: none yet
    QString lastError;    // empty: the last try went well
    quint64 samples = 0;
    quint64 failures = 0;
    MetricsSnapshot metrics; // the last try's figures, as getLicData's metrics file has them
    bool tried = false;      // metrics hold a try
    LicData lastStored;      // the last sample stored (for the pages)
    QDate today;                // the day of `usage`
    QVector<UsagePoint> usage;  // today's samples, in the archive's clock (local wall time)
    int expiryWarnDays = 30;    // expiry_warn_days= of the host
    bool alertReached = false; // alert_at reached at the last sample

    // No sample within three periods (counted from the start while there was none).
    bool isLate(const QDateTime &now) const;
};

// What the web side reads, copied under a lock: the configured hosts in the file's order.
struct SiteSnapshot {
    QList<HostStatus> hosts;
    ArchiveWriter::State archive = ArchiveWriter::State::Off;
    double lastCycleSeconds = 0; // the last sample's time from its turn to its day-file line
};

class SiteSampler : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    SiteSampler(QString settingsFile, ServiceSettings settings, Clock clock);
    ~SiteSampler() override;

    void start();
    void reload();
    void stop(std::function<void()> done);

    const ServiceSettings &settings() const { return m_settings; }
    // Safe from any thread.
    SiteSnapshot snapshot() const;

    // One line to standard error: "seatwatchd: <time> host <name>: <kind>: <text>".
    void log(const QString &host, const QString &kind, const QString &text) const;

private:
    struct Host;

    void apply(const ServiceSettings &settings);
    void due(Host &host);
    void pump();
    void query(Host &host);
    void answered(const QString &name, const QString &reportText, const QString &error, const QDateTime &when);
    void stored(const QString &name, const struct HostSampleOutcome &outcome);
    void finishIfStopping();
    void publish(); // the hosts' statuses, for snapshot()

    QString m_settingsFile;
    ServiceSettings m_settings;
    Clock m_clock;
    std::map<QString, std::unique_ptr<Host>> m_hosts;
    QList<QString> m_waiting; // due, waiting for a free slot
    int m_running = 0;        // licence commands running
    int m_storing = 0;        // samples on their way to the day files
    QThreadPool m_storePool;
    QThread m_archiveThread;
    ArchiveWriter *m_archive = nullptr; // lives on m_archiveThread
    std::function<void()> m_stopped;    // set: stopping
    mutable QMutex m_publishedMutex;
    QList<HostStatus> m_published;
    double m_lastCycleSeconds = 0;      // main thread's
    double m_publishedCycleSeconds = 0; // under m_publishedMutex
};

} // namespace seatwatch
