#pragma once
// The administrator's alert command (alert_command= in getLicData.conf): its words with the
// placeholders {host}, {in_use}, {max}, {available}, {date} (mm-dd-yyyy) and {time} (HH:MM)
// replaced by the sample's values in every word, run without a shell and bounded by the
// collector's timeout and the run's deadline like the licence command. A failure comes back
// as ok = false + reason.
#include "collector/LicCommand.h"
#include "data/oxLicenseTypes.h"

#include <QStringList>

namespace seatwatch {

QStringList alertCommandLine(const QStringList &words, const LicData &sample);

LicCommandResult sendAlert(const QStringList &words, const LicData &sample, int timeoutSeconds,
                           const RunDeadline &deadline = RunDeadline());

} // namespace seatwatch
