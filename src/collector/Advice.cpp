/*
 * Answers a capacity question from the sample archive. advise opens the archive for reading with a
 * one-minute statement timeout, hands it to adviseFrom, and formats the answer into text only when
 * adviseFrom succeeds. adviseFrom chooses the host or hosts, then reads either one host's hourly
 * buckets or the pooled hours of all hosts. It computes the CapacityAnswer from those figures and,
 * for the pool, names the hosts whose latest sample lags. A range with no samples is reported as
 * Unanswerable rather than as an empty answer.
 */
#include "collector/Advice.h"

#include "archive/SampleArchive.h"
#include "planning/PoolSum.h"

#include <algorithm>

namespace seatwatch {

namespace {

// A quarter of hourly rows per host is read in one statement; a minute is plenty.
constexpr int StatementTimeoutMs = 60 * 1000;
constexpr qint64 StaleHours = 24;

// Stores the reason only when the caller asked for one, and returns the kind so that each failure
// is a single return statement.
AdviceFailure failWith(AdviceFailure kind, QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return kind;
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
    // Text is written only on success, so a failed call leaves the caller's text as it was.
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
        // The host is chosen in this order: the one asked for, then the settings' host if the
        // archive holds it, then the archive's only host. Example: the archive holds a and b, no
        // host is asked for and the settings name c, so this fails with the text "several hosts
        // (a, b)".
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
        // A host named explicitly but absent from the archive is refused instead of giving an
        // empty answer.
        if (!hosts.contains(host))
            return failWith(AdviceFailure::Unanswerable, error,
                            QStringLiteral("no host \"%1\" in the archive").arg(host));
        chosen = {host};
    }
    if (!request.allHosts) {
        QVector<HourBucket> hours;
        if (!archive.hourBuckets(chosen.constFirst(), scope.from, scope.to, hours, &reason))
            return failWith(AdviceFailure::Archive, error, QStringLiteral("archive: ") + reason);
        answer = CapacityAnswer::compute(hours, scope, request.settings);
        answer.host = chosen.constFirst();
    } else {
        // The hosts added per hour as their hourly rows are read; each host's latest day from its samples.
        PoolHours pool;
        QVector<HostLatest> latest;
        if (!archive.poolHours(chosen, scope, pool, latest, &reason))
            return failWith(AdviceFailure::Archive, error, QStringLiteral("archive: ") + reason);
        // The pool's size is what every host offers now, not the last hour's sum of those that
        // happened to report in it.
        qint64 poolLatest = -1;
        // poolLatest becomes the latest hour of any host, or stays -1 when no host has one.
        for (const HostLatest &h : std::as_const(latest))
            if (h.hour)
                poolLatest = std::max(poolLatest, *h.hour);
        answer = CapacityAnswer::compute(hourBuckets(pool.poolSum(scope).asSeries()), scope, request.settings,
                                         latestPoolSize(latest));
        answer.allHosts = true;
        // The samples the hosts took, not the pool's hourly buckets.
        answer.samples = int(pool.samples(scope));
        // Example: poolLatest is 1000, so a host at 975 is stale (975 < 976) and a host at 976 is
        // not. A host with no latest hour is always stale.
        for (const HostLatest &h : std::as_const(latest))
            if (!h.hour || *h.hour < poolLatest - StaleHours)
                answer.staleHosts.append(h.host);
    }
    // The answer is filled even on this failure, but the caller is told that it cannot be used.
    if (!answer.hasSamples)
        return failWith(AdviceFailure::Unanswerable, error,
                        QStringLiteral("no samples from %1 to %2 in the archive")
                            .arg(scope.from.toString(Qt::ISODate), scope.to.toString(Qt::ISODate)));
    return AdviceFailure::None;
}

} // namespace seatwatch
