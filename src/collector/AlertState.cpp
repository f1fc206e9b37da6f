#include "collector/AlertState.h"

#include "data/ProgramFolder.h"
#include "util/DurableFile.h"
#include "util/FileSystem.h"

namespace seatwatch {

ExpiryStep expiryStep(const std::optional<ExpiryEpisode> &kept, bool expiryKnown, const QDate &earliestExpiry,
                      const QDate &today, int warnDays)
{
    ExpiryStep step;
    step.keep = kept;
    if (!expiryKnown || warnDays <= 0)
        return step;
    const bool standing = kept && kept->warning;
    // An invalid date is a licence that never expires: always beyond the window.
    const bool within = earliestExpiry.isValid() && today.daysTo(earliestExpiry) <= warnDays;
    if (within) {
        // Within a standing episode the date follows the report (a licence row expiring even
        // sooner) without a second alert.
        step.send = !standing && !(kept && kept->expires == earliestExpiry);
        step.keep = ExpiryEpisode{earliestExpiry, true};
    } else if (standing) {
        step.ended = true;
        step.keep = ExpiryEpisode{kept->expires, false};
    }
    return step;
}

bool updateAlertState(const ProgramFolder &programFolder, const LicData &sample, const LicReport &report,
                      const QDate &today, const AlertThreshold &threshold, int warnDays, AlertDecision *decision,
                      QString *error)
{
    *decision = AlertDecision();
    const bool usage = threshold.isSet();
    const bool expiry = warnDays > 0 && report.expiryKnown;
    if (!usage && !expiry)
        return true; // nothing to decide: the file is not even read
    const QString fileName = ProgramFolder(programFolder).alertStateFile();
    QByteArray old;
    bool existed = false;
    if (!readWholeFile(fileName, old, &existed, error, 1024 * 1024)) // a few lines per licence host
        return false;
    QByteArray now = old;
    bool write = false;
    if (usage) {
        const bool wasAbove = alertStateIn(old, sample.LicHost);
        const AlertStep step = alertStep(wasAbove, sample.CurrentUsers, sample.MaxLicense, threshold);
        decision->sendUsage = step.send;
        write = step.above != wasAbove || !existed;
        now = withAlertState(now, sample.LicHost, step.above);
    }
    if (expiry) {
        const std::optional<ExpiryEpisode> kept = expiryEpisodeIn(old, sample.LicHost);
        decision->expiry = expiryStep(kept, report.expiryKnown, report.earliestExpiry, today, warnDays);
        if (decision->expiry.keep && decision->expiry.keep != kept) {
            now = withExpiryEpisode(now, sample.LicHost, *decision->expiry.keep);
            write = true;
        }
    }
    if (write && !replaceFileDurably(fileName, now, error, FileSync::ToDisk, FileAccess::OwnerAndGroup)) {
        *decision = AlertDecision(); // not kept, so not sent: the next run decides again
        return false;
    }
    return true;
}

} // namespace seatwatch
