#pragma once
// What a licence host's alerts stand at, kept in data/getLicData.alert (data/AlertStateFile) so
// that an alert goes out once per episode across restarts and collectors running at once
// (callers hold the data lock): the usage threshold's crossing and the licence expiry's warning.
// The steps are pure functions; the file is replaced durably, and only when it changed.
// Failures: false + reason, the file as it was.
#include "data/ProgramFolder.h"
#include "collector/LicReportParser.h"
#include "data/AlertStateFile.h"
#include "data/AlertThreshold.h"
#include "data/oxLicenseTypes.h"

#include <QByteArray>
#include <QString>

namespace seatwatch {

// One report against the expiry warning. An episode starts when the earliest expiry is at most
// warnDays days away (or past); it ends when a later report shows it beyond that (the licence
// was renewed, or none expires). A report without the expiry neither starts nor ends one. The
// date warned of is kept after the end: a report that flaps back to it resumes that episode
// without a second alert, so each expiry date is alerted at most once.
struct ExpiryStep {
    bool send = false;  // a new episode: warn now
    bool ended = false; // the standing warning ended with this report
    std::optional<ExpiryEpisode> keep;
};
ExpiryStep expiryStep(const std::optional<ExpiryEpisode> &kept, bool expiryKnown, const QDate &earliestExpiry,
                      const QDate &today, int warnDays);

struct AlertDecision {
    bool sendUsage = false; // the threshold was reached from below
    ExpiryStep expiry;
};

// Reads the state file, takes the usage step (when threshold is set) and the expiry step (when
// warnDays > 0) for the sample of report taken on today, and writes the state back when it changed.
bool updateAlertState(const ProgramFolder &programFolder, const LicData &sample, const LicReport &report,
                      const QDate &today, const AlertThreshold &threshold, int warnDays, AlertDecision *decision,
                      QString *error);

} // namespace seatwatch
