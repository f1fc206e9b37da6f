#include "data/AlertWatch.h"

namespace seatwatch {

AlertWatch::Step AlertWatch::observe(const AlertThreshold &threshold, int inUse, int maxLicenses)
{
    // An edited threshold is a new question: the old episode says nothing about it.
    if (threshold.kind != m_threshold.kind || threshold.value != m_threshold.value) {
        m_threshold = threshold;
        m_inEpisode = false;
    }
    // The same episodes as the collector's alert: one per reach from below the rearm level.
    const AlertStep next = alertStep(m_inEpisode, inUse, maxLicenses, threshold);
    m_inEpisode = next.above;
    Step step;
    step.warning = threshold.reached(inUse, maxLicenses);
    step.startsEpisode = next.send;
    return step;
}

QList<AlertWatch::ExpiryWarning> AlertWatch::observeExpiry(const QByteArray &stateFile, int warnDays)
{
    QList<ExpiryWarning> warnings;
    QSet<QString> hosts;
    if (warnDays > 0) {
        for (const HostExpiry &licence : expiryWarningsIn(stateFile)) {
            warnings << ExpiryWarning{licence, !m_expiringHosts.contains(licence.host)};
            hosts.insert(licence.host);
        }
    }
    m_expiringHosts = hosts;
    return warnings;
}

} // namespace seatwatch
