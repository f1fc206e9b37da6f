#pragma once
// The dashboard's pages as whole HTML documents, drawn from DashboardModel's values alone:
// no script, nothing fetched from anywhere (pictures are inline SVG), one style block whose
// hash the Content-Security-Policy names, and a meta refresh so an open page stays current.
// Every host and user name is escaped for HTML, SVG and the address it links to. The pages are
// well-formed XML as well, so a test can read every text and link back. Pure; nothing fails.
#include "dashboard/DashboardModel.h"

namespace seatwatch {

class DashboardHtml {
public:
    static QString frontPage(const FrontPageData &data);
    // One host's page, or the pool's when data.figures says allHosts.
    static QString hostPage(const HostPageData &data);
    // A short page for an address that names nothing (the server answers it with 404).
    static QString notFoundPage(const QString &what);

    // The header the server sends with every page: nothing but the page's own style block.
    static QString contentSecurityPolicy();
};

} // namespace seatwatch
