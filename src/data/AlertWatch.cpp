#include "data/AlertWatch.h"

namespace seatwatch {

AlertWatch::Step AlertWatch::observe(const AlertThreshold &threshold, int inUse, int maxLicenses)
{
    // An edited threshold is a new question: the old episode says nothing about it.
    if (threshold.kind != m_threshold.kind || threshold.value != m_threshold.value) {
        m_threshold = threshold;
        m_inEpisode = false;
    }
    Step step;
    if (!threshold.isSet())
        return step;
    step.warning = threshold.reached(inUse, maxLicenses);
    if (step.warning) {
        step.startsEpisode = !m_inEpisode;
        m_inEpisode = true;
    } else if (inUse <= threshold.rearmAtOrBelow(maxLicenses)) {
        m_inEpisode = false;
    }
    return step;
}

} // namespace seatwatch
