/*
 * Runs the service's sampling on the main thread. Each host's timer calls due(), which marks the
 * host busy and queues its name. pump() starts queued hosts while fewer than maxParallel licence
 * commands run, and a finished command or a simulator report goes to answered(). answered() hands
 * the report to the store pool, and stored() then updates the host's status, sends alerts and
 * passes the sample to the archive thread. publish() copies the statuses under a mutex for
 * snapshot(), and stop() with finishIfStopping() waits for commands and stores before calling
 * back. Hosts are looked up by name after every asynchronous step, so one removed by a reload is
 * dropped without harm.
 */
#include "service/SiteSampler.h"

#include "collector/AlertCommand.h"
#include "collector/CollectorArchive.h"
#include "collector/SimulatedServer.h"
#include "collector/UsageSimulator.h"
#include "service/HostFolderName.h"
#include "service/HostSample.h"
#include "service/LicenceQuery.h"
#include "util/LogText.h"

#include <QDir>

#include <cstdio>
#include <cstdlib>

namespace seatwatch {

namespace {

// Cap for the message part of each log line; the host name part is cut at 300 characters instead.
constexpr qsizetype MaxLogTextChars = 2000;
constexpr int AlertTimeoutSeconds = 60;
// If the archive thread has not ended within this time, the destructor ends the process with
// _Exit(0).
constexpr unsigned long ArchiveGraceMs = 3000; // of the 5 s an ending service is given

} // namespace

// One host's state, owned by m_hosts. busy stays set from due() until answered() reports an error
// or stored() runs, so a timer tick in between is skipped. query is set only while a licence
// command of this host runs; simulated hosts never get one.
struct SiteSampler::Host {
    HostSettings settings;
    ProgramFolder folder{QString()};
    QTimer timer;
    bool busy = false; // due, querying or storing
    HostStatus status;
    std::unique_ptr<UsageSimulator> simulator;
    LicenceQuery *query = nullptr;
    QElapsedTimer turn; // since the current sample's turn came
};

// Counts from the last sample, or from since while there is none. With a period of 60 and a last
// sample at 10:00:00 the host is late from 10:03:01, since 181 > 180. If neither time is valid,
// the host is never late.
bool HostStatus::isLate(const QDateTime &now) const
{
    const QDateTime from = lastSample.isValid() ? lastSample : since;
    return from.isValid() && from.secsTo(now) > 3 * qint64(periodSeconds);
}

// The archive writer is created here without a parent and moved to its own thread, where all later
// calls to it are queued.
SiteSampler::SiteSampler(QString settingsFile, ServiceSettings settings, Clock clock)
    : m_settingsFile(std::move(settingsFile)), m_settings(std::move(settings)), m_clock(std::move(clock))
{
    // Bounded to 1..4 store threads: 8 cores give 4, a single core gives 1.
    m_storePool.setMaxThreadCount(qBound(1, QThread::idealThreadCount(), 4));
    m_archive = new ArchiveWriter(m_settings.archiveLocation,
                                  [this](const QString &host, const QString &kind, const QString &text) {
                                      log(host, kind, text);
                                  });
    m_archive->moveToThread(&m_archiveThread);
    // The writer is deleted once the archive thread has finished, not by this object.
    connect(&m_archiveThread, &QThread::finished, m_archive, &QObject::deleteLater);
    m_archiveThread.setObjectName(QStringLiteral("archive"));
    m_archiveThread.start();
}

// Order matters: timers stop and running commands are deleted first so nothing new starts. The
// stores then finish, and only after that is the archive told to close and its thread to quit.
SiteSampler::~SiteSampler()
{
    for (auto &[name, host] : m_hosts) {
        host->timer.stop();
        delete host->query;
        host->query = nullptr;
    }
    m_storePool.waitForDone();
    QMetaObject::invokeMethod(m_archive, [a = m_archive] { a->close(); }, Qt::QueuedConnection);
    m_archiveThread.quit();
    if (!m_archiveThread.wait(ArchiveGraceMs)) {
        // A server that does not answer holds the thread; every sample is in its day file
        // already and the next start catches the archive up, so the service ends anyway.
        log(QString(), QStringLiteral("warning"), QStringLiteral("ended while the archive was still answering"));
        // _Exit skips destructors and atexit handlers, so a QThread that is still running is never
        // destroyed.
        std::_Exit(0);
    }
}

// The text has the archive= setting's secrets masked before it is cut to MaxLogTextChars. An empty
// host leaves out the "host NAME: " part, and each line is flushed at once.
void SiteSampler::log(const QString &host, const QString &kind, const QString &text) const
{
    const QString stamp = m_clock().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString where = host.isEmpty() ? QString() : QStringLiteral("host %1: ").arg(boundedLogText(host, 300));
    const QString line = QStringLiteral("seatwatchd: %1 %2%3: %4\n")
                             .arg(stamp, where, kind,
                                  boundedLogText(maskSecrets(text, archiveSecrets(m_settings.archive)), MaxLogTextChars));
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

// Logs the archive as "off" or by its description, then applies the settings given to the
// constructor. With no hosts, no timer is started.
void SiteSampler::start()
{
    log(QString(), QStringLiteral("notice"),
        QStringLiteral("started with %1 host(s), archive %2").arg(m_settings.hosts.size())
            .arg(m_settings.archiveLocation.kind == ArchiveLocation::Kind::Off ? QStringLiteral("off")
                                                                              : m_settings.archiveLocation.describe()));
    if (m_settings.hosts.isEmpty())
        log(QString(), QStringLiteral("notice"), QStringLiteral("no [host NAME] section: running idle"));
    apply(m_settings);
}

// Works in three steps: drop hosts no longer named, create or update each named one, then store
// the settings, publish and pump. The pump matters because max_parallel may have grown. A store
// still in flight for a dropped host later reaches stored(), which finds no host and only checks
// for stopping.
void SiteSampler::apply(const ServiceSettings &settings)
{
    // Hosts no longer named stop; a running command of theirs is ended.
    for (auto it = m_hosts.begin(); it != m_hosts.end();) {
        if (!settings.host(it->first)) {
            if (it->second->query) {
                delete it->second->query; // ends its command and reports nothing
                // The deleted command's finished handler never runs, so its slot is given back
                // here.
                --m_running;
            }
            m_waiting.removeAll(it->first);
            log(it->first, QStringLiteral("notice"), QStringLiteral("no longer in the settings: not sampled any more"));
            it = m_hosts.erase(it);
        } else {
            ++it;
        }
    }
    for (const HostSettings &h : settings.hosts) {
        // operator[] inserts an empty pointer for a new name, so !slot marks a host added by this
        // call.
        auto &slot = m_hosts[h.name];
        const bool added = !slot;
        if (added) {
            slot = std::make_unique<Host>();
            slot->status.name = h.name;
            slot->status.since = m_clock();
            slot->status.metrics.host = h.name;
            // The folder is set only when the host is added; a later reload does not move it.
            slot->folder = ProgramFolder::ofDataFolder(QDir(settings.dataFolder).filePath(hostFolderName(h.name)));
        }
        Host &host = *slot;
        // Compared before host.settings is overwritten. For a new host the result is unused,
        // because the added branch starts the timer anyway.
        const bool periodChanged = host.settings.periodSeconds != h.periodSeconds;
        host.settings = h;
        host.status.periodSeconds = h.periodSeconds;
        // A simulator is created only when simulate= turns on, so an existing one keeps its state
        // across reloads; it is dropped when simulate= is off.
        if (h.sampling.simulate && !host.simulator) {
            // The seed is odd, hence never zero, and the same name always gives the same seed.
            host.simulator = std::make_unique<UsageSimulator>(qHash(h.name) | 1u, h.name);
            const QDateTime now = m_clock();
            QDateTime first;
            QString error;
            QDir().mkpath(host.folder.dataFolder());
            // The proposed first start is 06:00 today, or now if that is earlier: starting at
            // 04:30 gives 04:30, starting at 14:00 gives 06:00. On failure the warning is logged
            // and the simulator is used without a first start.
            if (keepSimulatedServerStart(host.folder, std::min(now, QDateTime(now.date(), QTime(6, 0))), &first, &error))
                host.simulator->setFirstStart(first);
            else
                log(h.name, QStringLiteral("warning"), error);
        } else if (!h.sampling.simulate) {
            host.simulator.reset();
        }
        if (added) {
            // A precise timer avoids the up-to-5% slack of Qt's coarse timers, which would make a
            // 60 s period wander by up to 3 s.
            host.timer.setTimerType(Qt::PreciseTimer);
            // Captures the name, not the Host, and looks it up on each tick, so a tick after
            // removal does nothing.
            connect(&host.timer, &QTimer::timeout, this, [this, name = h.name] {
                if (auto it = m_hosts.find(name); it != m_hosts.end())
                    due(*it->second);
            });
            log(h.name, QStringLiteral("notice"),
                QStringLiteral("sampled every %1 s into %2").arg(h.periodSeconds).arg(host.folder.dataFolder()));
            host.timer.start(h.periodSeconds * 1000);
            // The first sample is taken as soon as control returns to the event loop, not a full
            // period later.
            QTimer::singleShot(0, this, [this, name = h.name] {
                if (auto it = m_hosts.find(name); it != m_hosts.end())
                    due(*it->second);
            });
        } else if (periodChanged) {
            // Restarting also moves the phase: the next sample comes one new period after the
            // reload.
            host.timer.start(h.periodSeconds * 1000);
        }
    }
    m_settings = settings;
    publish();
    pump();
}

// Only [host] sections and max_parallel are taken from the re-read file. Every other setting keeps
// its running value, and a change to one of them is only warned about.
void SiteSampler::reload()
{
    ServiceSettings fresh;
    QString error;
    if (!readServiceSettings(m_settingsFile, fresh, &error)) {
        log(QString(), QStringLiteral("error 2"), QStringLiteral("settings not reloaded, the old ones stay: ") + error);
        return;
    }
    // The settings are compared as string lists, so changing only the port from 9731 to 9732
    // already triggers the warning.
    const auto fixed = [](const ServiceSettings &s) {
        return QStringList{s.dataFolder, s.archive, s.listenAddress, QString::number(s.listenPort), s.webUsers,
                           s.tlsCert, s.tlsKey};
    };
    if (fixed(fresh) != fixed(m_settings))
        log(QString(), QStringLiteral("warning"),
            QStringLiteral("data=, archive=, listen= and the web settings take effect at the next start"));
    ServiceSettings kept = m_settings;
    kept.hosts = fresh.hosts;
    kept.maxParallel = fresh.maxParallel;
    log(QString(), QStringLiteral("notice"), QStringLiteral("settings reloaded: %1 host(s)").arg(kept.hosts.size()));
    apply(kept);
}

// Does nothing while stopping. A host whose previous sample is still queued, querying or storing
// is skipped, so each host has at most one sample in flight. turn starts here, so the measured
// cycle includes time spent waiting for a slot.
void SiteSampler::due(Host &host)
{
    if (m_stopped)
        return;
    if (host.busy) {
        log(host.settings.name, QStringLiteral("warning"),
            QStringLiteral("sample skipped: the one before is still running"));
        return;
    }
    host.busy = true;
    host.turn.start();
    m_waiting.append(host.settings.name);
    pump();
}

// Takes waiting hosts first in, first out. For example, with max_parallel=2 and three hosts due,
// two start and the third waits until a finished handler calls pump() again. Names of hosts
// removed in the meantime are skipped.
void SiteSampler::pump()
{
    while (!m_stopped && !m_waiting.isEmpty() && m_running < m_settings.maxParallel) {
        const QString name = m_waiting.takeFirst();
        auto it = m_hosts.find(name);
        if (it != m_hosts.end())
            query(*it->second);
    }
}

void SiteSampler::query(Host &host)
{
    const QString name = host.settings.name;
    // A simulated answer is made at once and takes no slot, so m_running is unchanged.
    if (host.simulator) {
        const QDateTime now = m_clock();
        answered(name, host.simulator->reportAt(now), QString(), now);
        return;
    }
    // Counted before the command starts, so pump()'s bound holds while it runs.
    ++m_running;
    host.query = new LicenceQuery(this);
    connect(host.query, &LicenceQuery::finished, this, [this, name](const LicCommandResult &result) {
        // The slot is given back even if the host was removed meanwhile.
        --m_running;
        auto it = m_hosts.find(name);
        if (it != m_hosts.end()) {
            // deleteLater because this object is the one emitting finished right now.
            it->second->query->deleteLater();
            it->second->query = nullptr;
        }
        answered(name, result.output, result.error, m_clock());
        pump();
    });
    host.query->start(host.settings.sampling.command, host.settings.sampling.commandArguments(),
                      host.settings.sampling.timeoutSeconds);
}

// An error counts a failure, frees the host and stores nothing. Otherwise the store runs on the
// pool with copies of the folder and sampling settings, so a reload during the store does not
// change them. The outcome comes back to stored() as a queued call on this object's thread.
void SiteSampler::answered(const QString &name, const QString &reportText, const QString &error, const QDateTime &when)
{
    auto it = m_hosts.find(name);
    if (it == m_hosts.end())
        return;
    Host &host = *it->second;
    if (!error.isEmpty()) {
        host.busy = false;
        host.status.lastError = error;
        ++host.status.failures;
        host.status.metrics.success = false;
        host.status.tried = true;
        log(name, QStringLiteral("error 3"), error);
        publish();
        finishIfStopping();
        return;
    }
    // Counted before the task starts, so finishIfStopping() cannot call back while this sample is
    // still on its way.
    ++m_storing;
    m_storePool.start([this, name, folder = host.folder, sampling = host.settings.sampling, reportText, when] {
        const HostSampleOutcome outcome = storeHostSample(folder, sampling, reportText, when);
        QMetaObject::invokeMethod(this, [this, name, outcome] { stored(name, outcome); }, Qt::QueuedConnection);
    });
}

void SiteSampler::stored(const QString &name, const HostSampleOutcome &outcome)
{
    --m_storing;
    auto it = m_hosts.find(name);
    if (it == m_hosts.end()) {
        finishIfStopping();
        return;
    }
    Host &host = *it->second;
    host.busy = false;
    for (const auto &[kind, text] : outcome.logLines)
        log(name, kind, text);
    if (!outcome.ok) {
        host.status.lastError = outcome.error;
        ++host.status.failures;
        host.status.metrics.success = false;
        host.status.tried = true;
        publish();
        // Errors starting with "unreadable" are logged as error 4, all others as error 5.
        log(name, outcome.error.startsWith(QLatin1String("unreadable")) ? QStringLiteral("error 4")
                                                                         : QStringLiteral("error 5"),
            outcome.error);
        finishIfStopping();
        return;
    }
    host.status.lastError.clear();
    host.status.lastSample = m_clock();
    ++host.status.samples;
    host.status.lastStored = outcome.sample;
    const QDateTime taken = host.status.lastSample;
    // The day is taken from the clock at storing time. A sample stored just after midnight starts
    // a new usage list even if its report is from the day before.
    if (host.status.today != taken.date()) {
        host.status.today = taken.date();
        host.status.usage.clear();
    }
    host.status.usage.append(UsagePoint{naiveTime(taken.date(), taken.time()), outcome.sample.CurrentUsers,
                                        outcome.sample.MaxLicense, outcome.sample.AvailableLicense, std::nullopt});
    host.status.expiryWarnDays = host.settings.sampling.expiryWarnDays;
    host.status.alertReached = host.settings.sampling.alertAt.reached(outcome.sample.CurrentUsers,
                                                                       outcome.sample.MaxLicense);
    host.status.metrics = metricsSnapshot(true, outcome.sample, outcome.report);
    host.status.metrics.host = name;
    host.status.metrics.lastSuccessSeconds = host.status.lastSample.toSecsSinceEpoch();
    host.status.tried = true;
    // Nanoseconds to seconds: 1500000000 ns gives 1.5. A turn that was never started gives 0.
    m_lastCycleSeconds = host.turn.isValid() ? host.turn.nsecsElapsed() / 1e9 : 0;
    publish();
    if (!outcome.alertStateError.isEmpty())
        log(name, QStringLiteral("error 7"), QStringLiteral("alert state not updated: ") + outcome.alertStateError);
    // Without alert_command the alert is only logged. Alert commands are not counted in m_running,
    // so max_parallel does not bound them and stop() does not wait for them.
    if (outcome.alerts.sendUsage) {
        const LicData &s = outcome.sample;
        const QString what = QStringLiteral("%1: %2 of %3 licences in use at %4 %5 (alert_at=%6)")
                                 .arg(s.LicHost, QString::number(s.CurrentUsers), QString::number(s.MaxLicense),
                                      s.TDate, s.TTime, host.settings.sampling.alertAt.text());
        if (host.settings.sampling.alertCommand.isEmpty()) {
            log(name, QStringLiteral("alert"), QStringLiteral("reached for %1; no alert_command").arg(what));
        } else {
            const QStringList line = alertCommandLine(host.settings.sampling.alertCommand, s);
            auto *alert = new LicenceQuery(this);
            connect(alert, &LicenceQuery::finished, this, [this, name, what, alert](const LicCommandResult &r) {
                alert->deleteLater();
                log(name, r.ok ? QStringLiteral("alert") : QStringLiteral("error 7"),
                    r.ok ? QStringLiteral("sent for %1").arg(what)
                         : QStringLiteral("alert for %1 not sent: %2").arg(what, r.error));
            });
            alert->start(line.front(), line.mid(1), AlertTimeoutSeconds, QStringLiteral("alert command"));
        }
    }
    const ExpiryStep &expiry = outcome.alerts.expiry;
    if (expiry.send && expiry.keep) {
        const QDate expires = expiry.keep->expires;
        log(name, QStringLiteral("warning"),
            QStringLiteral("licence on %1 %2 %3 (expiry_warn_days=%4)")
                .arg(outcome.sample.LicHost, expires < m_clock().date() ? QStringLiteral("expired") : QStringLiteral("expires"),
                     expires.toString(Qt::ISODate), QString::number(host.settings.sampling.expiryWarnDays)));
        if (!host.settings.sampling.alertCommand.isEmpty()) {
            const QStringList line = alertCommandLine(host.settings.sampling.alertCommand, outcome.sample,
                                                      AlertEvent::Expiry, expires);
            auto *alert = new LicenceQuery(this);
            connect(alert, &LicenceQuery::finished, this, [this, name, alert](const LicCommandResult &r) {
                alert->deleteLater();
                if (!r.ok)
                    log(name, QStringLiteral("error 7"), QStringLiteral("expiry alert not sent: ") + r.error);
            });
            alert->start(line.front(), line.mid(1), AlertTimeoutSeconds, QStringLiteral("alert command"));
        }
    }
    // Once stopping begins, samples still go to their day files but are no longer passed to the
    // archive.
    if (!m_stopped) {
        ArchiveSample archived;
        QString error;
        if (CollectorArchive::sampleOf(outcome.sample, outcome.report, archived, &error)) {
            QMetaObject::invokeMethod(m_archive, [a = m_archive, name, folder = host.folder, archived] {
                a->store(name, folder, archived);
            }, Qt::QueuedConnection);
        } else {
            log(name, QStringLiteral("error 6"), QStringLiteral("sample stored; archive not updated: ") + error);
        }
    }
    finishIfStopping();
}

// Lists hosts in the settings' order and copies them, so readers on other threads never touch
// m_hosts.
void SiteSampler::publish()
{
    QList<HostStatus> list;
    for (const HostSettings &h : m_settings.hosts) {
        if (auto it = m_hosts.find(h.name); it != m_hosts.end())
            list.append(it->second->status);
    }
    QMutexLocker lock(&m_publishedMutex);
    m_published = list;
    m_publishedCycleSeconds = m_lastCycleSeconds;
}

SiteSnapshot SiteSampler::snapshot() const
{
    SiteSnapshot s;
    s.archive = m_archive->state();
    // Hosts and cycle time are copied under one lock, so they always come from the same publish().
    QMutexLocker lock(&m_publishedMutex);
    s.hosts = m_published;
    s.lastCycleSeconds = m_publishedCycleSeconds;
    return s;
}

// A second call is ignored. A non-empty m_stopped marks stopping from here on. Hosts still waiting
// for a slot are dropped from the queue.
void SiteSampler::stop(std::function<void()> done)
{
    if (m_stopped)
        return;
    m_stopped = std::move(done);
    log(QString(), QStringLiteral("notice"), QStringLiteral("ending: samples already taken are stored first"));
    m_waiting.clear();
    for (auto &[name, host] : m_hosts) {
        host->timer.stop();
        if (host->query)
            host->query->abort(); // its sample was not taken yet: nothing is lost
    }
    finishIfStopping();
}

// Calls back only once no command runs and no store is in flight. The callback is swapped for an
// empty one, which keeps m_stopped non-empty so stopping stays set, and a later call only
// schedules that empty one. The callback runs from the event loop, after the current caller has
// returned.
void SiteSampler::finishIfStopping()
{
    if (!m_stopped || m_storing > 0 || m_running > 0)
        return;
    const std::function<void()> done = std::exchange(m_stopped, [] {});
    QTimer::singleShot(0, this, done);
}

} // namespace seatwatch
