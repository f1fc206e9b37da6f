#pragma once
// What the service answers over HTTP, apart from the HTTP itself (WebServer): /metrics (the
// figures getLicData writes for each host, plus the service's own), /healthz (the archive and
// every configured host, 503 when a host is late or the archive unreachable) and /advise.json
// (getLicData --advise's capacity answer in JSON: 400 for a bad date, 404 for a host neither
// configured nor archived, 503 without a readable archive), and the dashboard's pages
// (src/dashboard: the front page, each host's, the pool's, a month's report; 404 for any other
// address). answer() is safe on any thread: it
// reads the sampler's snapshot and, for /advise.json, the archive through a connection of its
// own; it never fails, every problem is an HTTP status with a one-line reason.
#include "data/ArchiveLocation.h"
#include "service/DashboardCache.h"
#include "service/SiteSampler.h"
#include "service/WebServer.h"

#include <QDateTime>

#include <functional>

namespace seatwatch {

class SiteWeb {
public:
    using Clock = std::function<QDateTime()>;
    using Snapshot = std::function<SiteSnapshot()>;
    using Dashboard = std::function<DashboardContents()>;

    SiteWeb(Snapshot snapshot, ArchiveLocation archive, Clock clock, Dashboard dashboard = {});

    WebResponse answer(const WebRequest &request) const;

    QByteArray metrics(const SiteSnapshot &site) const;
    QByteArray health(const SiteSnapshot &site, bool *healthy) const;

private:
    WebResponse advice(const WebRequest &request, const SiteSnapshot &site) const;
    WebResponse page(const QString &path, const SiteSnapshot &site) const;

    Snapshot m_snapshot;
    ArchiveLocation m_archive;
    Clock m_clock;
    Dashboard m_dashboard;
};

} // namespace seatwatch
