#include "collector/MonthlyReport.h"

#include "archive/ArchivePlanning.h"
#include "archive/SampleArchive.h"
#include "planning/CapacityReport.h"

#include <algorithm>

namespace seatwatch {

namespace {

// A month of one host is read in one statement; a minute (or the server's lock) is plenty.
constexpr int StatementTimeoutMs = 60 * 1000;

MonthlyReportFailure failWith(MonthlyReportFailure kind, QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return kind;
}

} // namespace

MonthlyReportFailure monthlyReport(const ArchiveLocation &location, const QDate &month,
                                   CapacityReportFormat::Format format, const CapacitySettings &settings,
                                   QString &text, QString *error)
{
    const PlanningScope scope = CapacityReport::monthScope(month);
    SampleArchive archive;
    QString reason;
    QStringList hosts;
    if (!archive.openForReading(location, StatementTimeoutMs, &reason) || !archive.hosts(hosts, &reason))
        return failWith(MonthlyReportFailure::Archive, error, QStringLiteral("archive: ") + reason);
    // Each host's hours as the archive keeps them: a month of ten hosts is 7,440 rows, not
    // 446,400 samples.
    QVector<HostBuckets> series;
    QVector<QVector<UserTime>> users;
    for (const QString &host : hosts) {
        HostBuckets hours{host, {}};
        // From the earliest month the month-by-month comparison shows.
        if (!archive.hourBuckets(host, CapacityReport::comparisonStart(month), scope.to, hours.hours, &reason))
            return failWith(MonthlyReportFailure::Archive, error, QStringLiteral("archive: ") + reason);
        if (std::none_of(hours.hours.cbegin(), hours.hours.cend(), [&scope](const HourBucket &b) {
                return b.samples > 0 && scopeKeepsHour(scope, b);
            }))
            continue;
        QVector<UserTime> hostUsers;
        if (!archive.userHours(host, scope.from, scope.to, hostUsers, &reason))
            return failWith(MonthlyReportFailure::Archive, error, QStringLiteral("archive: ") + reason);
        series.append(hours);
        users.append(hostUsers);
    }
    if (series.isEmpty())
        return failWith(MonthlyReportFailure::NoSamples, error,
                        QStringLiteral("no samples for %1 in the archive").arg(month.toString(QStringLiteral("yyyy-MM"))));
    QVector<CapacitySection> sections;
    QVector<UserTime> everyone;
    for (int i = 0; i < series.size(); ++i) {
        sections.append(CapacityReport::section(series[i], month, users[i], settings));
        everyone += users[i];
    }
    // One user at several hosts counts the hours at each: the pool's top users by all they held.
    if (series.size() > 1)
        sections.append(CapacityReport::allHosts(series, month, everyone, settings));
    text = CapacityReportFormat::format(sections, format);
    return MonthlyReportFailure::None;
}

} // namespace seatwatch
