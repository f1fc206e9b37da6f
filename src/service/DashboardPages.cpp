/*
 * Turns the sampler's snapshot and the cache's last contents into the data of the front, host and
 * pool pages. Configured hosts come from the sampler through dashboardHost(); archived hosts and
 * all figures come from the cache, and the two are matched through archivedName(), because the
 * cache holds names as the archive stores them.
 */
#include "service/DashboardPages.h"

#include "data/LicLineWriter.h"

#include <QSet>

namespace seatwatch {

namespace {

QString archiveState(ArchiveWriter::State state)
{
    switch (state) {
    case ArchiveWriter::State::Off:
        return QStringLiteral("off");
    case ArchiveWriter::State::Ok:
        return QStringLiteral("ok");
    case ArchiveWriter::State::Unreachable:
        break;
    }
    // Reached from Unreachable and from any value outside the enum.
    return QStringLiteral("unreachable");
}

// A name as the day files and the archive keep it (a ";" would split the line).
QString archivedName(const QString &host)
{
    return sanitizeLicText(host);
}

const DashboardHost *archivedHost(const DashboardContents &cache, const QString &host)
{
    for (const DashboardHost &h : cache.archived)
        if (h.host == host)
            return &h;
    return nullptr;
}

} // namespace

DashboardHost dashboardHost(const HostStatus &h, const QDateTime &now)
{
    DashboardHost d;
    d.host = h.name;
    d.configured = true;
    if (h.lastSample.isValid())
        d.lastSample = naiveTime(h.lastSample.date(), h.lastSample.time());
    d.lastError = h.lastError;
    d.late = h.isLate(now);
    d.inUse = h.lastStored.CurrentUsers;
    d.maxLicences = h.lastStored.MaxLicense;
    // Today's curve is shown only when it belongs to now's date, so after midnight it stays empty.
    if (h.today == now.date())
        d.today = h.usage;
    d.alertActive = h.alertReached;
    d.alertText = QStringLiteral("alert level reached");
    if (h.metrics.success && h.metrics.expirySeconds) {
        d.expiryKnown = true;
        d.earliestExpiry = QDateTime::fromSecsSinceEpoch(*h.metrics.expirySeconds).date();
    }
    d.expiryWarnDays = h.expiryWarnDays;
    return d;
}

FrontPageData frontPageData(const SiteSnapshot &site, const DashboardContents &cache, const QDateTime &now)
{
    FrontPageData data;
    data.generatedAt = now;
    data.refreshSecs = DashboardRefreshSeconds;
    data.archiveState = archiveState(site.archive);
    QSet<QString> configured;
    for (const HostStatus &h : site.hosts) {
        data.hosts.append(dashboardHost(h, now));
        configured.insert(archivedName(h.name));
    }
    // Archived hosts the service also samples are left out, so each host is listed once,
    // configured ones first in the snapshot's order.
    for (const DashboardHost &h : cache.archived)
        if (!configured.contains(h.host))
            data.hosts.append(h);
    data.site = cache.site;
    return data;
}

std::optional<HostPageData> hostPageData(const QString &host, const SiteSnapshot &site, const DashboardContents &cache,
                                         const QDateTime &now)
{
    HostPageData data;
    data.generatedAt = now;
    data.refreshSecs = DashboardRefreshSeconds;
    const auto configured = std::find_if(site.hosts.cbegin(), site.hosts.cend(),
                                         [&host](const HostStatus &h) { return h.name == host; });
    // A configured host wins over the archive's copy of the same host; the name is matched raw
    // here but sanitized for the figures below.
    if (configured != site.hosts.cend())
        data.status = dashboardHost(*configured, now);
    else if (const DashboardHost *archived = archivedHost(cache, host))
        data.status = *archived;
    else
        return std::nullopt;
    const auto figures = cache.hosts.constFind(archivedName(host));
    if (figures != cache.hosts.cend())
        data.figures = *figures;
    return data;
}

HostPageData poolPageData(const DashboardContents &cache, const QDateTime &now)
{
    HostPageData data;
    data.generatedAt = now;
    data.refreshSecs = DashboardRefreshSeconds;
    data.allHosts = true;
    // Unset when the archive holds fewer than two hosts, as compute() reads the pool only then.
    data.figures = cache.site;
    return data;
}

} // namespace seatwatch
