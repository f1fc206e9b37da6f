/*
 * Fills the daily report's denial and revocation figures from the archive named in the collector
 * settings. fill changes nothing unless open succeeded, and each call asks for one host and one
 * day.
 */
#include "collector/ReportEvents.h"

#include "data/CollectorSettings.h"

namespace seatwatch {

namespace {

// A report is quick or not worth waiting for.
constexpr int ReportStatementTimeoutMs = 10000;

} // namespace

bool ReportEvents::open(const QString &programFolder, QString *reason)
{
    CollectorSettings settings;
    if (!readCollectorSettings(programFolder, settings, reason))
        return false;
    if (settings.archiveLocation.kind == ArchiveLocation::Kind::Off) {
        if (reason)
            *reason = QStringLiteral("archive=off in getLicData.conf");
        return false;
    }
    return m_archive.openForReading(settings.archiveLocation, ReportStatementTimeoutMs, reason);
}

void ReportEvents::fill(DaySummary &summary)
{
    if (!m_archive.isOpen())
        return;
    EventTotals totals;
    QString error;
    // From and to are the same day, so the totals cover that day alone; on failure the summary
    // keeps whatever it held.
    if (!m_archive.eventTotals(summary.host, summary.date, summary.date, totals, &error)) {
        if (m_failure.isEmpty())
            m_failure = error;
        return;
    }
    summary.denied = totals.denied;
    summary.revoked = totals.revoked;
}

} // namespace seatwatch
