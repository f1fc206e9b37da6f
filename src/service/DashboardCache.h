#pragma once
// The dashboard's figures that read the archive: every archived host's capacity answer,
// heatmap, last days and users and the pool's (src/dashboard/DashboardData), computed once an
// hour, whenever refresh() asks (after the settings change) and as soon as the archive holds a
// new host, and the state of every other host the archive holds, read every ten seconds. All on a thread of its own with a reading connection of
// its own, so a page never waits on the archive: contents() gives the last result under a lock.
// A failed round keeps the previous figures and says why in `error`; ending the cache stops a
// round between two hosts.
#include "dashboard/DashboardModel.h"
#include "data/ArchiveLocation.h"

#include <QMap>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <functional>

namespace seatwatch {

struct DashboardContents {
    QDateTime statusAt;  // when the hosts' states were read; invalid: not yet
    QDateTime figuresAt; // when the figures were computed; invalid: not yet
    QString error;       // why the last round failed; empty when it worked
    QVector<DashboardHost> archived; // every host the archive holds, by name
    QMap<QString, HostFigures> hosts;
    std::optional<HostFigures> site; // the pool, with two hosts or more
};

class DashboardCache {
public:
    using Clock = std::function<QDateTime()>;
    using Log = std::function<void(const QString &)>;
    // The hosts this service samples, as the archive names them: their state comes from the
    // sampler, so the cache does not read it.
    using Sampled = std::function<QStringList()>;
    static constexpr int StatusSeconds = 10;
    static constexpr int FigureSeconds = 3600;

    // log: said once whenever a round's failure differs from the last one's (from the cache's thread).
    DashboardCache(ArchiveLocation archive, CapacitySettings settings, Clock clock, Log log = {}, Sampled sampled = {});
    ~DashboardCache();
    DashboardCache(const DashboardCache &) = delete;
    DashboardCache &operator=(const DashboardCache &) = delete;

    void start();
    // The figures again soon, whatever their age.
    void refresh();
    DashboardContents contents() const;

    // One round on the caller's thread: the states of the hosts not in `sampled`, and the
    // figures too when withFigures. `stop` is read between hosts. A SQLite archive not made yet
    // is no failure: nothing has been sampled.
    static bool compute(const ArchiveLocation &archive, const CapacitySettings &settings, const QDate &today,
                        bool withFigures, const QStringList &sampled, DashboardContents &contents,
                        const std::atomic<bool> &stop);

private:
    void round(bool withFigures);

    ArchiveLocation m_archive;
    CapacitySettings m_settings;
    Clock m_clock;
    Log m_log;
    Sampled m_sampled;
    QThread m_thread;
    QObject *m_context = nullptr; // lives on m_thread
    std::atomic<bool> m_stopping{false};
    mutable QMutex m_mutex;
    DashboardContents m_contents;
};

} // namespace seatwatch
