/*
 * Keeps a snapshot of dashboard contents fresh from a thread of its own: start() moves a context
 * object onto m_thread, whose timer calls round() every StatusSeconds and asks for figures every
 * FigureSeconds. Each round copies the last contents, lets compute() fill the copy from a fresh
 * reading connection, and swaps it in under m_mutex, so contents() holds the lock only for a copy.
 * refresh() queues a figures round on the same thread, so rounds never overlap; m_stopping, set by
 * the destructor, cuts a round short between hosts.
 */
#include "service/DashboardCache.h"

#include "archive/SampleArchive.h"
#include "dashboard/DashboardData.h"

#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace seatwatch {

namespace {

// A year of hourly rows per host in one statement: a minute is plenty.
constexpr int StatementTimeoutMs = 60 * 1000;

} // namespace

DashboardCache::DashboardCache(ArchiveLocation archive, CapacitySettings settings, Clock clock, Log log, Sampled sampled)
    : m_archive(std::move(archive)), m_settings(settings), m_clock(std::move(clock)), m_log(std::move(log)),
      m_sampled(std::move(sampled))
{
}

DashboardCache::~DashboardCache()
{
    // Set first, so a round in progress stops between hosts and the wait below ends sooner.
    m_stopping = true;
    if (m_context) {
        // Deleted on its own thread, with the timer it owns, before the thread ends.
        m_context->deleteLater();
        m_thread.quit();
        m_thread.wait();
    }
}

void DashboardCache::start()
{
    if (m_archive.kind == ArchiveLocation::Kind::Off || m_context)
        return;
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::started, m_context, [this] {
        auto *timer = new QTimer(m_context);
        int ticks = 0;
        QObject::connect(timer, &QTimer::timeout, m_context, [this, ticks]() mutable {
            // With 10 s ticks and 3600 s figures, every 360th tick has figures: tick 360 gives 360
            // % 360 == 0, about an hour after the immediate first round.
            round(++ticks % (FigureSeconds / StatusSeconds) == 0);
        });
        timer->start(StatusSeconds * 1000);
        round(true);
    });
    m_thread.start();
}

void DashboardCache::refresh()
{
    if (m_context)
        QMetaObject::invokeMethod(m_context, [this] { round(true); }, Qt::QueuedConnection);
}

DashboardContents DashboardCache::contents() const
{
    QMutexLocker lock(&m_mutex);
    return m_contents;
}

void DashboardCache::round(bool withFigures)
{
    DashboardContents next = contents();
    const QDateTime before = next.figuresAt;
    const QString failedBefore = next.error;
    const QMap<QString, HostFigures> hadFigures = next.hosts;
    compute(m_archive, m_settings, m_clock().date(), withFigures, m_sampled ? m_sampled() : QStringList(), next,
            m_stopping);
    next.statusAt = m_clock();
    // The figures time moves only when the round worked and it computed figures, found the host
    // set changed, or had no figures time yet.
    if (next.error.isEmpty() && (withFigures || next.hosts.keys() != hadFigures.keys() || !before.isValid()))
        next.figuresAt = next.statusAt;
    // Only a new, non-empty failure is logged, so one outage lasting many 10 s rounds logs once.
    if (m_log && next.error != failedBefore && !next.error.isEmpty())
        m_log(next.error);
    QMutexLocker lock(&m_mutex);
    m_contents = next;
}

bool DashboardCache::compute(const ArchiveLocation &location, const CapacitySettings &settings, const QDate &today,
                             bool withFigures, const QStringList &sampled, DashboardContents &contents,
                             const std::atomic<bool> &stop)
{
    if (location.kind == ArchiveLocation::Kind::Sqlite && !QFileInfo::exists(location.sqlitePath)) {
        contents.error.clear();
        return true;
    }
    SampleArchive archive;
    QString error;
    QStringList hosts;
    const auto failed = [&contents, &error] {
        contents.error = error;
        return false;
    };
    if (!archive.openForReading(location, StatementTimeoutMs, &error) || !archive.hosts(hosts, &error))
        return failed();
    QVector<DashboardHost> archived;
    for (const QString &host : std::as_const(hosts)) {
        if (stop)
            return false;
        if (sampled.contains(host))
            continue;
        DashboardHost status;
        status.host = host;
        if (!DashboardData::readStatus(archive, status, &error))
            return failed();
        archived.append(status);
    }
    contents.archived = archived;
    contents.error.clear();
    // A host the archive did not hold at the last round gets its figures now, not in an hour.
    const bool newHost = std::any_of(hosts.cbegin(), hosts.cend(), [&contents](const QString &h) { return !contents.hosts.contains(h); });
    if (!withFigures && !newHost)
        return true;
    QMap<QString, HostFigures> figures;
    for (const QString &host : std::as_const(hosts)) {
        if (stop)
            return false;
        HostFigures f;
        if (!DashboardData::readFigures(archive, host, today, settings, f, &error))
            return failed();
        figures.insert(host, f);
    }
    std::optional<HostFigures> site;
    if (hosts.size() > 1) {
        HostFigures f;
        if (!DashboardData::readFigures(archive, QString(), today, settings, f, &error))
            return failed();
        site = f;
    }
    // Figures replace the old ones only after every host and the pool have been read, so a failure
    // part-way leaves the previous set whole.
    contents.hosts = figures;
    contents.site = site;
    return true;
}

} // namespace seatwatch
