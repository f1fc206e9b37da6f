#pragma once
// The dashboard's front page: every configured host with its licences in use and the most
// there are now, today's sparkline (inline SVG from the planning room's SvgWriter), its alert
// and licence expiry state, or "no sample yet" or its last error. Server-rendered HTML without
// script, kept current by a meta refresh, fetching nothing from outside; every host name is
// escaped. Pure: the page of a snapshot at an instant; nothing fails.
#include "service/SiteSampler.h"

#include <QByteArray>
#include <QDateTime>

namespace seatwatch {

struct HtmlPage {
    QByteArray html;
    QByteArray contentSecurityPolicy; // the one the page's inline style needs and nothing more
};

HtmlPage frontPage(const SiteSnapshot &site, const QDateTime &now);

} // namespace seatwatch
