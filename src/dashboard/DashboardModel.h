#pragma once
// What the web dashboard shows, as plain values: each host's state now (read for every page:
// cheap) and its figures over the last days (read in the background: a year of hourly rows per
// host). The pages are drawn from these alone (src/dashboard/DashboardHtml), so a page never
// waits on the archive for more than the light part. Nothing here fails.
#include "archive/ArchiveTypes.h"
#include "data/UserHours.h"
#include "planning/CapacityAnswer.h"
#include "planning/DemandHeatmap.h"

#include <QDateTime>
#include <QVector>

#include <optional>

namespace seatwatch {

struct DashboardHost {
    QString host;
    bool configured = false;  // sampled by this service (else only found in the archive)
    QDateTime lastSample;     // the archive's clock; invalid while none was taken
    QString lastError;        // why the last sample failed; empty when it worked
    bool late = false;        // no sample within three periods
    int inUse = 0;
    int maxLicences = 0;
    QVector<UsagePoint> today; // every sample of the host's latest day
    bool alertActive = false;  // the usage alert's episode is open
    QString alertText;
    bool expiryKnown = false;
    QDate earliestExpiry; // invalid with expiryKnown: no licence expires
    int expiryWarnDays = 0; // 0: no warning set
};

// Figures over a range of whole days for one host or, with allHosts, the pool of every host.
struct HostFigures {
    QString host;
    bool allHosts = false;
    QDate from;
    QDate to;
    bool hasAnswer = false;
    CapacityAnswer answer;
    DemandHeatmap heatmap;
    QVector<UsagePoint> dailyPeaks; // the last 30 days, one point a day with samples
    QVector<UserTime> users;        // the last 30 days, most hours first
    QVector<QDate> months;          // first days of the months with samples, newest first
};

struct FrontPageData {
    QDateTime generatedAt;
    int refreshSecs = 60;
    QString archiveState; // "ok", "unreachable" or "off"
    QVector<DashboardHost> hosts; // configured first, then the archive's others, each by name
    std::optional<HostFigures> site; // the pool's answer, once computed
};

struct HostPageData {
    QDateTime generatedAt;
    int refreshSecs = 60;
    bool allHosts = false; // the pool's page: no state of its own
    DashboardHost status;
    std::optional<HostFigures> figures; // not computed yet: the page says so
};

} // namespace seatwatch
