/*
 * Writes each sample to the archive over one connection that store() opens on demand and keeps,
 * with a CollectorArchive per host, cached by name, that is handed the connection before every
 * write. A failed open or write drops the connection and starts a back-off timer; while it runs
 * and no connection is held, store() returns at once. The first success resets the back-off, sets
 * the state to Ok and logs the recovery once.
 */
#include "service/ArchiveWriter.h"

#include "archive/SampleArchive.h"
#include "collector/CollectorArchive.h"
#include "util/RunDeadline.h"

namespace seatwatch {

namespace {

constexpr qint64 FirstBackOffMs = 1000;
constexpr qint64 LongestBackOffMs = 60 * 1000;
// Each write may wait this long in all, so a stuck server holds the thread, never the service.
constexpr qint64 WriteBudgetMs = 20 * 1000;

} // namespace

// Starts as Ok before any connection is tried; only an Off location gives Off, and store() then
// does nothing.
ArchiveWriter::ArchiveWriter(ArchiveLocation location, Log log)
    : m_location(std::move(location)), m_log(std::move(log)),
      m_state(static_cast<int>(m_location.kind == ArchiveLocation::Kind::Off ? State::Off : State::Ok))
{
}

ArchiveWriter::~ArchiveWriter() = default;

void ArchiveWriter::close()
{
    m_hosts.clear();
    m_connection.reset();
}

bool ArchiveWriter::connect(QString *error)
{
    auto archive = std::make_shared<SampleArchive>();
    archive->setDeadline(RunDeadline(WriteBudgetMs));
    int version = 0;
    if (!archive->openUnmigrated(m_location, version, error))
        return false;
    // The service is the long-running writer: it migrates at once, outside any sample's budget.
    if (!archive->migrate(error))
        return false;
    m_connection = std::move(archive);
    return true;
}

void ArchiveWriter::store(const QString &host, const ProgramFolder &folder, const ArchiveSample &sample)
{
    if (state() == State::Off)
        return;
    if (!m_connection && m_backOffMs > 0 && m_sinceFailure.elapsed() < m_backOffMs)
        return; // in the day file; the catch-up brings it once the archive answers
    QString error;
    const bool wasUnreachable = state() == State::Unreachable;
    if (!m_connection && !connect(&error)) {
        // Doubles per failed open: 1, 2, 4, 8, 16, 32, then 60 s from the seventh failure on; the
        // log shows it in whole seconds.
        m_backOffMs = m_backOffMs == 0 ? FirstBackOffMs : qMin(m_backOffMs * 2, LongestBackOffMs);
        m_sinceFailure.start();
        m_state = static_cast<int>(State::Unreachable);
        m_log(host, QStringLiteral("error 6"), QStringLiteral("sample stored; archive not updated: %1 (next try in %2 s)")
                                                   .arg(error).arg(m_backOffMs / 1000));
        return;
    }
    std::shared_ptr<CollectorArchive> &archive = m_hosts[host];
    if (!archive)
        archive = std::make_shared<CollectorArchive>(folder, m_location);
    // Both deadlines are renewed here, so each sample gets its own 20 s rather than what a
    // previous one left.
    archive->setDeadline(RunDeadline(WriteBudgetMs));
    m_connection->setDeadline(RunDeadline(WriteBudgetMs));
    archive->useConnection(m_connection);
    if (!m_connection->limitWaits(&error) || !archive->archive(sample, &error)) {
        m_connection.reset();
        archive->useConnection(nullptr);
        // A failed write restarts the back-off at 1 s, while repeated failed opens keep doubling
        // it.
        m_backOffMs = FirstBackOffMs;
        m_sinceFailure.start();
        m_state = static_cast<int>(State::Unreachable);
        m_log(host, QStringLiteral("error 6"), QStringLiteral("sample stored; archive not updated: ") + error);
        return;
    }
    m_backOffMs = 0;
    m_state = static_cast<int>(State::Ok);
    if (wasUnreachable)
        m_log(host, QStringLiteral("archive"), QStringLiteral("archive reachable again: %1").arg(m_location.describe()));
    for (const auto &[kind, text] : archive->lastCatchUp().logLines())
        m_log(host, kind, text);
}

} // namespace seatwatch
