#pragma once
// Follows the latest charted sample against the alert threshold, for the window: whether that
// sample is at or over the threshold, and whether it starts an episode (the first reach since
// use fell to the rearm level, or since the threshold changed). It follows the collector's
// licence expiry episodes from its alert state file the same way. Nothing can fail here; a
// threshold that is off never warns and ends any episode, and so does expiry_warn_days=0.
#include "data/AlertStateFile.h"
#include "data/AlertThreshold.h"

#include <QList>
#include <QSet>

namespace seatwatch {

class AlertWatch {
public:
    struct Step {
        bool warning = false;       // the sample is at or over the threshold
        bool startsEpisode = false; // say it once: the episode begins with this sample
    };

    Step observe(const AlertThreshold &threshold, int inUse, int maxLicenses);

    struct ExpiryWarning {
        HostExpiry licence;
        bool startsEpisode = false; // the host was not warned of at the last look
    };

    // The expiry warnings standing in the collector's alert state file (its bytes).
    QList<ExpiryWarning> observeExpiry(const QByteArray &stateFile, int warnDays);

private:
    AlertThreshold m_threshold;
    bool m_inEpisode = false;
    QSet<QString> m_expiringHosts;
};

} // namespace seatwatch
