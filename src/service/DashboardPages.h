#pragma once
// What the dashboard's pages show of this service: its configured hosts as the sampler last
// saw them (current to the last sample), every other host the archive holds and every figure as
// the cache last read them (src/service/DashboardCache). Pure; nothing fails.
#include "dashboard/DashboardModel.h"
#include "service/DashboardCache.h"
#include "service/SiteSampler.h"

namespace seatwatch {

constexpr int DashboardRefreshSeconds = 60;

DashboardHost dashboardHost(const HostStatus &host, const QDateTime &now);

FrontPageData frontPageData(const SiteSnapshot &site, const DashboardContents &cache, const QDateTime &now);

// A configured or archived host's page; unset when the name is neither.
std::optional<HostPageData> hostPageData(const QString &host, const SiteSnapshot &site, const DashboardContents &cache,
                                         const QDateTime &now);
HostPageData poolPageData(const DashboardContents &cache, const QDateTime &now);

} // namespace seatwatch
