#pragma once
// Follows the latest charted sample against the alert threshold, for the window: whether that
// sample is at or over the threshold, and whether it starts an episode (the first reach since
// use fell to the rearm level, or since the threshold changed). Nothing can fail here; a
// threshold that is off never warns and ends any episode.
#include "data/AlertThreshold.h"

namespace seatwatch {

class AlertWatch {
public:
    struct Step {
        bool warning = false;       // the sample is at or over the threshold
        bool startsEpisode = false; // say it once: the episode begins with this sample
    };

    Step observe(const AlertThreshold &threshold, int inUse, int maxLicenses);

private:
    AlertThreshold m_threshold;
    bool m_inEpisode = false;
};

} // namespace seatwatch
