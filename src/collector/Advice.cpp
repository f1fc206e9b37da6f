#include "collector/Advice.h"

#include "archive/SampleArchive.h"
#include "planning/PoolSum.h"

#include <algorithm>

namespace seatwatch {

namespace {

// A quarter of hourly rows per host is read in one statement; a minute is plenty.
constexpr int StatementTimeoutMs = 60 * 1000;
constexpr qint64 StaleHours = 24;

AdviceFailure failWith(AdviceFailure kind, QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return kind;
}

// The hour of the host's last sample in the range; unset without one.
std::optional<qint64> latestSampleHour(const QVector<HourBucket> &hours, const PlanningScope &scope)
{
    for (auto it = hours.crbegin(); it != hours.crend(); ++it)
        if (it->samples > 0 && scopeKeepsHour(scope, *it))
            return it->hour;
    return std::nullopt;
}

} // namespace

AdviceFailure advise(const ArchiveLocation &location, const AdviceRequest &request, QString &text, QString *error)
{
    SampleArchive archive;
    QString reason;
    if (!archive.openForReading(location, StatementTimeoutMs, &reason))
        return failWith(AdviceFailure::Archive, error, QStringLiteral("archive: ") + reason);
    CapacityAnswer answer;
    const AdviceFailure failure = adviseFrom(archive, request, answer, error);
    if (failure == AdviceFailure::None)
        text = CapacityAnswerFormat::format(answer, request.format);
    return failure;
}

AdviceFailure adviseFrom(SampleArchive &archive, const AdviceRequest &request, CapacityAnswer &answer, QString *error)
{
    PlanningScope scope;
    scope.from = request.from;
    scope.to = request.to;
    QString reason;
    QStringList hosts;
    if (!archive.hosts(hosts, &reason))
        return failWith(AdviceFailure::Archive, error, QStringLiteral("archive: ") + reason);
    QStringList chosen;
    if (request.allHosts) {
        chosen = hosts;
    } else {
        QString host = request.host;
        if (host.isEmpty() && hosts.contains(request.settingsHost))
            host = request.settingsHost;
        if (host.isEmpty() && hosts.size() == 1)
            host = hosts.constFirst();
        if (host.isEmpty())
            return failWith(AdviceFailure::Unanswerable, error,
                            hosts.isEmpty() ? QStringLiteral("the archive holds no samples")
                                            : QStringLiteral("the archive holds several hosts (%1): give --host NAME "
                                                             "or --all-hosts")
                                                  .arg(hosts.join(QStringLiteral(", "))));
        if (!hosts.contains(host))
            return failWith(AdviceFailure::Unanswerable, error,
                            QStringLiteral("no host \"%1\" in the archive").arg(host));
        chosen = {host};
    }
    QVector<HostBuckets> read;
    for (const QString &host : std::as_const(chosen)) {
        HostBuckets hours{host, {}};
        if (!archive.hourBuckets(host, scope.from, scope.to, hours.hours, &reason))
            return failWith(AdviceFailure::Archive, error, QStringLiteral("archive: ") + reason);
        read.append(hours);
    }

    if (!request.allHosts) {
        answer = CapacityAnswer::compute(read.constFirst().hours, scope, request.settings);
        answer.host = read.constFirst().host;
    } else {
        // The pool's size is what every host offers now, not the last hour's sum of those that
        // happened to report in it.
        const int size = latestPoolSize(read, scope);
        qint64 poolLatest = -1;
        QVector<std::optional<qint64>> latest;
        for (const HostBuckets &h : std::as_const(read)) {
            latest.append(latestSampleHour(h.hours, scope));
            if (latest.last())
                poolLatest = std::max(poolLatest, *latest.last());
        }
        const QVector<HourBucket> pool = hourBuckets(PoolSum::fromHours(read, scope, SecsPerHour).asSeries());
        answer = CapacityAnswer::compute(pool, scope, request.settings, size);
        answer.allHosts = true;
        // The samples the hosts took, not the pool's hourly buckets.
        answer.samples = 0;
        for (const HostBuckets &h : std::as_const(read))
            for (const HourBucket &b : h.hours)
                answer.samples += scopeKeepsHour(scope, b) ? b.samples : 0;
        for (int i = 0; i < read.size(); ++i)
            if (!latest[i] || *latest[i] < poolLatest - StaleHours)
                answer.staleHosts.append(read[i].host);
    }
    if (!answer.hasSamples)
        return failWith(AdviceFailure::Unanswerable, error,
                        QStringLiteral("no samples from %1 to %2 in the archive")
                            .arg(scope.from.toString(Qt::ISODate), scope.to.toString(Qt::ISODate)));
    return AdviceFailure::None;
}

} // namespace seatwatch
